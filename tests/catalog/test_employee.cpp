// Firebird's employee example (package firebird3.0-examples): its JOB table has an ARRAY
// column, which the client layer does not read. The statement is still described, checked
// and previewed, the array shown as a placeholder.
#include "TFbConnection.h"
#include "TFbStatement.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include <dlfcn.h>

namespace {

const char *const EmployeeScript = "/usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz";

// The example's script without its own CREATE DATABASE (the fixture makes the database).
std::string EmployeeSql() {
  std::string output;
  if (zepltest::RunProgram({"zcat", EmployeeScript}, "", output) != 0)
    throw std::runtime_error("cannot read " + std::string(EmployeeScript) + ": " + output);
  const std::size_t create = output.find("create database 'employee.fdb';");
  if (create == std::string::npos)
    throw std::runtime_error("the employee script has no CREATE DATABASE line");
  output.erase(create, std::strlen("create database 'employee.fdb';"));
  return output;
}

// The client library's array calls, looked up as the catalog looks up its entry points
// (linking the library in directly would make its converters count as leaks at exit).
struct TArrayCalls {
  decltype(&isc_attach_database) Attach;
  decltype(&isc_start_transaction) Start;
  decltype(&isc_array_lookup_bounds) LookupBounds;
  decltype(&isc_array_put_slice) PutSlice;
  decltype(&isc_dsql_allocate_statement) Allocate;
  decltype(&isc_dsql_prepare) Prepare;
  decltype(&isc_dsql_describe_bind) DescribeBind;
  decltype(&isc_dsql_execute) Execute;
  decltype(&isc_dsql_free_statement) Free;
  decltype(&isc_commit_transaction) Commit;
  decltype(&isc_detach_database) Detach;
  decltype(&fb_interpret) Interpret;
};

template <typename F> void Find(void *library, const char *name, F &f) {
  f = reinterpret_cast<F>(dlsym(library, name));
  if (!f)
    throw std::runtime_error(std::string("libfbclient.so.2 has no ") + name);
}

TArrayCalls ArrayCalls() {
  void *library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library)
    throw std::runtime_error("cannot load libfbclient.so.2");
  TArrayCalls c{};
  Find(library, "isc_attach_database", c.Attach);
  Find(library, "isc_start_transaction", c.Start);
  Find(library, "isc_array_lookup_bounds", c.LookupBounds);
  Find(library, "isc_array_put_slice", c.PutSlice);
  Find(library, "isc_dsql_allocate_statement", c.Allocate);
  Find(library, "isc_dsql_prepare", c.Prepare);
  Find(library, "isc_dsql_describe_bind", c.DescribeBind);
  Find(library, "isc_dsql_execute", c.Execute);
  Find(library, "isc_dsql_free_statement", c.Free);
  Find(library, "isc_commit_transaction", c.Commit);
  Find(library, "isc_detach_database", c.Detach);
  Find(library, "fb_interpret", c.Interpret);
  return c;
}

// Gives the CEO's job a list of languages. The script cannot fill an array (SQL has no
// array values), so the slice is written through the client library's array calls.
void WriteLanguages(const std::string &database) {
  const TArrayCalls api = ArrayCalls();
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
  auto check = [&](const char *what) {
    if (status[0] == 1 && status[1] != 0) {
      char text[512];
      const ISC_STATUS *vector = status;
      api.Interpret(text, sizeof text, &vector);
      throw std::runtime_error(std::string(what) + ": " + text);
    }
  };
  api.Attach(status, 0, database.c_str(), &db, sizeof dpb, dpb);
  check("attach");
  isc_tr_handle tr = 0;
  api.Start(status, &tr, 1, &db, 0, nullptr);
  check("start");
  ISC_ARRAY_DESC desc{};
  api.LookupBounds(status, &db, &tr, "JOB", "LANGUAGE_REQ", &desc);
  check("lookup bounds");
  desc.array_desc_dtype = blr_text; // sent as CHAR(15) elements, stored as the column's type
  desc.array_desc_length = 15;
  char slice[5][15];
  std::memset(slice, ' ', sizeof slice);
  for (int i = 0; const char *language : {"English", "French", "German", "Italian", "Spanish"})
    std::memcpy(slice[i++], language, std::strlen(language));
  ISC_QUAD id{};
  ISC_LONG length = sizeof slice;
  api.PutSlice(status, &db, &tr, &id, &desc, slice, &length);
  check("put slice");
  isc_stmt_handle stmt = 0;
  api.Allocate(status, &db, &stmt);
  check("allocate");
  XSQLDA in{};
  in.version = SQLDA_VERSION1;
  in.sqln = 1;
  const char sql[] = "UPDATE JOB SET LANGUAGE_REQ = ? WHERE JOB_CODE = 'CEO'";
  api.Prepare(status, &tr, &stmt, 0, sql, 3, nullptr);
  check("prepare");
  api.DescribeBind(status, &stmt, 3, &in);
  check("describe");
  in.sqlvar[0].sqldata = reinterpret_cast<char *>(&id);
  in.sqlvar[0].sqlind = nullptr;
  in.sqlvar[0].sqltype &= ~1;
  api.Execute(status, &tr, &stmt, 3, &in);
  check("update");
  api.Free(status, &stmt, DSQL_drop);
  api.Commit(status, &tr);
  check("commit");
  api.Detach(status, &db);
}

class Employee : public testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(EmployeeScript))
      return;
    Dir = std::make_unique<zepltest::TempDir>();
    Path = Dir->File("employee.fdb");
    zepltest::CopyDatabase(Path, EmployeeSql());
    try {
      WriteLanguages(Path);
    } catch (const std::exception &error) {
      Setup = error.what();
    }
  }
  static void TearDownTestSuite() { Dir.reset(); }
  void SetUp() override {
    if (!std::filesystem::exists(EmployeeScript))
      ZEPL_SKIP_OR_FAIL(std::string(EmployeeScript) + " is missing (scripts/setup installs "
                                                      "firebird3.0-examples)");
    ASSERT_EQ(Setup, "");
    FConnection.SetDatabaseName(Path);
    FConnection.SetUserName(zepltest::TestUser());
    FConnection.Connect();
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Path;
  static inline std::string Setup;
  TFbConnection FConnection;
};

TEST_F(Employee, SelectAllFromJobChecksAndPreviewsWithTheArrayAsAPlaceholder) {
  // Check: the statement is described, every column named.
  const TFbConnection::TDescription description = FConnection.Describe("SELECT * FROM JOB");
  EXPECT_EQ(description.Columns, (std::vector<std::string>{"JOB_CODE", "JOB_GRADE", "JOB_COUNTRY",
                                                           "JOB_TITLE", "MIN_SALARY", "MAX_SALARY",
                                                           "JOB_REQUIREMENT", "LANGUAGE_REQ"}));

  // Preview: every row, the CEO's languages as "(array)", the other jobs' as null.
  TFbStatement preview(FConnection, "SELECT * FROM JOB ORDER BY JOB_CODE, JOB_GRADE, JOB_COUNTRY");
  preview.Execute();
  std::vector<std::vector<TFbCell>> rows;
  preview.FetchCells(100, [&](std::vector<TFbCell> &&row) { rows.push_back(std::move(row)); });
  ASSERT_EQ(rows.size(), 31u);
  int arrays = 0;
  for (const auto &row : rows) {
    const TFbCell &languages = row[7];
    if (row[0].Text == "CEO") {
      EXPECT_EQ(languages.Kind, TFbCellKind::Unknown);
      EXPECT_EQ(languages.Text, "(array)");
      EXPECT_EQ(row[3].Text, "Chief Executive Officer");
      EXPECT_EQ(row[4].Text, "130000.00");
      ++arrays;
    } else {
      EXPECT_EQ(languages.Kind, TFbCellKind::Null) << row[0].Text;
    }
  }
  EXPECT_EQ(arrays, 1);

  // Read as values (the catalog's way), the array is its placeholder too.
  TFbStatement statement(FConnection, "SELECT LANGUAGE_REQ FROM JOB WHERE JOB_CODE = 'CEO'");
  EXPECT_EQ(statement.Column(0).Type, TFbColumnType::Unknown);
  statement.Execute();
  ASSERT_TRUE(statement.Fetch());
  EXPECT_EQ(std::get<std::string>(statement.Value(0)), "(array)");
}

} // namespace
