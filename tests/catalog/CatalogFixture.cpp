/*
 * Gives the catalog tests a schema, the relation names it should yield, and access to a database
 * that does not go through the catalog. DDL runs through the raw client API on an attachment
 * opened for that one call, and its change is committed before the call returns normally. The
 * attachment count uses the connection and statement classes instead and leaves its own connection
 * out. SchemaRelations repeats names from Schema by hand, so the two must change together.
 */
#include "CatalogFixture.h"

#include "FbClientApi.h"
#include "TFbConnection.h"
#include "TFbError.h"
#include "TFbStatement.h"
#include "TestSupport.h"

namespace catalogtest {

// NOTE is added last and then moved to position 2, which pushes CUSTNO to 3 and AMOUNT to 4.
const char *const Schema =
    "CREATE TABLE CUSTOMER (CUSTNO INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL,"
    " CITY VARCHAR(30));\n"
    "CREATE TABLE ORDERS (ORDERNO INTEGER NOT NULL, CUSTNO INTEGER, AMOUNT NUMERIC(12,2));\n"
    "ALTER TABLE ORDERS ADD NOTE VARCHAR(80);\n"
    "ALTER TABLE ORDERS ALTER COLUMN NOTE POSITION 2;\n"
    "CREATE VIEW BIG_ORDERS (ORDERNO, AMOUNT) AS SELECT ORDERNO, AMOUNT FROM ORDERS"
    " WHERE AMOUNT > 100;\n"
    "CREATE TABLE \"\xc3\x84RGER\" (\"GR\xc3\x9c\xc3\x9f\" VARCHAR(10));\n"
    "CREATE TABLE \"ORDER ITEMS\" (\"ITEM NO\" INTEGER NOT NULL);\n"
    "CREATE TABLE A_RELATION_NAME_OF_31_BYTES_XY (F INTEGER);\n"
    "CREATE TABLE DROPPED_LATER (X INTEGER);\n";

// The order is by byte: the blank in ORDER ITEMS sorts before the S of ORDERS, and the byte C3
// sorts after every ASCII letter.
std::vector<std::string> SchemaRelations() {
  return {"A_RELATION_NAME_OF_31_BYTES_XY",
          "BIG_ORDERS",
          "CUSTOMER",
          "DROPPED_LATER",
          "ORDER ITEMS",
          "ORDERS",
          "\xc3\x84RGER"};
}

void ExecuteDdl(const std::string &database, const std::string &statement) {
  const TFbClientApi &api = FbClientApi();
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  // Each parameter is a tag, a one-byte length and then the bytes themselves, so the name must
  // follow directly.
  std::string dpb = {isc_dpb_version1, isc_dpb_user_name,
                     static_cast<char>(zepltest::TestUser().size())};
  dpb += zepltest::TestUser();
  api.AttachDatabase(status, 0, database.c_str(), &db, static_cast<short>(dpb.size()), dpb.data());
  ThrowIfFailed(api, status);
  isc_tr_handle tr = 0;
  static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait};
  api.StartTransaction(status, &tr, 1, &db, static_cast<short>(sizeof tpb), tpb);
  ThrowIfFailed(api, status);
  isc_stmt_handle stmt = 0;
  api.AllocateStatement(status, &db, &stmt);
  api.Prepare(status, &tr, &stmt, 0, statement.c_str(), SQL_DIALECT_V6, nullptr);
  if (status[1] == 0)
    api.Execute(status, &tr, &stmt, SQL_DIALECT_V6, nullptr);
  // Clean-up writes to a second status array, because reusing status would overwrite the error
  // that is about to be thrown.
  if (status[0] == 1 && status[1] != 0) {
    ISC_STATUS_ARRAY ignored{};
    api.RollbackTransaction(ignored, &tr);
    api.DetachDatabase(ignored, &db);
    ThrowIfFailed(api, status);
  }
  api.FreeStatement(status, &stmt, DSQL_drop);
  api.CommitTransaction(status, &tr);
  ThrowIfFailed(api, status);
  api.DetachDatabase(status, &db);
}

int OtherAttachments(const std::string &database, const std::string &user,
                     const std::string &password) {
  TFbConnection connection;
  connection.SetDatabaseName(database);
  connection.SetUserName(user);
  connection.SetPassword(password);
  connection.Connect();
  TFbStatement count(connection, "SELECT COUNT(*) FROM MON$ATTACHMENTS"
                                 " WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"
                                 " AND MON$SYSTEM_FLAG = 0");
  // COUNT(*) yields exactly one row, even for zero attachments.
  count.Execute();
  count.Fetch();
  return static_cast<int>(std::get<std::int64_t>(count.Value(0)));
}

bool IsEngineRelation(const std::string &name) {
  return name.rfind("MON$", 0) == 0 || name.rfind("SEC$", 0) == 0;
}

} // namespace catalogtest
