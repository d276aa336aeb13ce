// Proves the platform the library builds on: a database made from a fixture by the
// embedded engine (no server) is opened through libfbclient.so.2 loaded with dlopen,
// and queried with the plain ISC API.
#include "TestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ibase.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

struct Client {
  void *Handle = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
  ~Client() {
    if (Handle)
      dlclose(Handle);
  }
  template <typename F> F Get(const char *name) { return reinterpret_cast<F>(dlsym(Handle, name)); }
};

std::string StatusText(Client &client, const ISC_STATUS *status) {
  // decltype takes the function's type from ibase.h without using the symbol itself, so the test
  // needs no link against the client library.
  auto interprete = client.Get<decltype(&fb_interpret)>("fb_interpret");
  std::string text;
  char buf[512];
  const ISC_STATUS *p = status;
  // fb_interpret moves p past each message it has formatted and returns 0 when none is left, which
  // ends the loop.
  while (interprete(buf, sizeof buf, &p) > 0)
    text += std::string(buf) + "\n";
  return text;
}

TEST(Platform, EmbeddedDatabaseIsCreatedOpenedAndQueried) {
  zepltest::TempDir dir;
  std::string db = dir.File("platform.fdb");
  zepltest::CreateDatabase(db, "CREATE TABLE CUSTOMER (CUSTNO INTEGER NOT NULL PRIMARY KEY,"
                               " NAME VARCHAR(40));\n"
                               "INSERT INTO CUSTOMER VALUES (1, 'Miller');\n"
                               "INSERT INTO CUSTOMER VALUES (2, 'Jones');\n");

  Client client;
  ASSERT_NE(client.Handle, nullptr) << dlerror();
  auto attach = client.Get<decltype(&isc_attach_database)>("isc_attach_database");
  auto detach = client.Get<decltype(&isc_detach_database)>("isc_detach_database");
  auto startTrans = client.Get<decltype(&isc_start_transaction)>("isc_start_transaction");
  auto commit = client.Get<decltype(&isc_commit_transaction)>("isc_commit_transaction");
  auto allocStmt =
      client.Get<decltype(&isc_dsql_allocate_statement)>("isc_dsql_allocate_statement");
  auto prepare = client.Get<decltype(&isc_dsql_prepare)>("isc_dsql_prepare");
  auto execute = client.Get<decltype(&isc_dsql_execute)>("isc_dsql_execute");
  auto fetch = client.Get<decltype(&isc_dsql_fetch)>("isc_dsql_fetch");
  auto freeStmt = client.Get<decltype(&isc_dsql_free_statement)>("isc_dsql_free_statement");
  ASSERT_TRUE(attach && detach && startTrans && commit && allocStmt && prepare && execute &&
              fetch && freeStmt);

  ISC_STATUS_ARRAY status{};
  isc_db_handle dbh = 0;
  std::string dpb = {isc_dpb_version1, isc_dpb_user_name, 6};
  dpb += "SYSDBA";
  ASSERT_EQ(attach(status, 0, db.c_str(), &dbh, static_cast<short>(dpb.size()), dpb.data()), 0)
      << StatusText(client, status);

  isc_tr_handle tr = 0;
  ASSERT_EQ(startTrans(status, &tr, 1, &dbh, 0, nullptr), 0) << StatusText(client, status);
  isc_stmt_handle stmt = 0;
  ASSERT_EQ(allocStmt(status, &dbh, &stmt), 0);

  std::vector<char> buffer(XSQLDA_LENGTH(1));
  auto *out = reinterpret_cast<XSQLDA *>(buffer.data());
  out->version = SQLDA_VERSION1;
  out->sqln = 1;
  const char *sql = "SELECT NAME FROM CUSTOMER ORDER BY CUSTNO";
  ASSERT_EQ(prepare(status, &tr, &stmt, 0, sql, 3, out), 0) << StatusText(client, status);
  ASSERT_EQ(out->sqld, 1);
  XSQLVAR &var = out->sqlvar[0];
  ASSERT_EQ(var.sqltype & ~1, SQL_VARYING);
  std::vector<char> data(var.sqllen + 2);
  short nullInd = 0;
  var.sqldata = data.data();
  var.sqlind = &nullInd;
  ASSERT_EQ(execute(status, &tr, &stmt, 1, nullptr), 0) << StatusText(client, status);

  std::vector<std::string> names;
  while (fetch(status, &stmt, 1, out) == 0) {
    short len;
    std::memcpy(&len, data.data(), sizeof len);
    names.emplace_back(data.data() + 2, len);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Miller", "Jones"}));

  freeStmt(status, &stmt, DSQL_drop);
  commit(status, &tr);
  EXPECT_EQ(detach(status, &dbh), 0) << StatusText(client, status);
}

} // namespace

namespace {

// The demo's database must build from examples/sample.sql as it stands.
TEST(Platform, SampleSchemaBuilds) {
  zepltest::TempDir dir;
  EXPECT_NO_THROW(zepltest::CreateDatabase(
      dir.File("sample.fdb"), zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql")));
}

} // namespace

namespace {

// Each caller gets its own file copied from the one fixture made for the script.
TEST(Platform, CopiedDatabasesAreIndependent) {
  zepltest::TempDir dir;
  const std::string script = "CREATE TABLE T (A INTEGER);\n";
  zepltest::CopyDatabase(dir.File("a.fdb"), script);
  zepltest::CopyDatabase(dir.File("b.fdb"), script);
  EXPECT_TRUE(std::filesystem::exists(dir.File("a.fdb")));
  EXPECT_EQ(std::filesystem::file_size(dir.File("a.fdb")),
            std::filesystem::file_size(dir.File("b.fdb")));
}

} // namespace
