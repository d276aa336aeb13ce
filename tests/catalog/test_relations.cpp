// The catalog module against real databases opened by the embedded engine: the relation
// list, the fields following the current relation, read-only result sets, and the
// connection steps of the builder window.
#include "CatalogFixture.h"
#include "DMRelations.h"
#include "TFbError.h"
#include "TFbStatement.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using catalogtest::IsEngineRelation;

// Reads the rows by index through ValueAt instead of First and Next, so the current row stays put.
// That matters for Relations, whose current row decides what RelationFields holds, and the first
// test checks RecNo after two such reads.
std::vector<std::string> Column(TMemTable &table, const std::string &field) {
  std::vector<std::string> values;
  for (int i = 0; i < table.ViewCount(); ++i) {
    TMemValue value = table.ValueAt(i, table.FieldByName(field).Index());
    // A null or a number becomes a visible placeholder. std::get alone would throw on it and end
    // the test without showing the other values.
    values.push_back(std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                                : "<not text>");
  }
  return values;
}

// Keeps the order of the list, so comparing the result with an expected vector checks the sorting
// as well as the names.
std::vector<std::string> UserRelations(TMemTable &relations) {
  std::vector<std::string> names;
  for (const std::string &name : Column(relations, "RDB$RELATION_NAME"))
    if (!IsEngineRelation(name))
      names.push_back(name);
  return names;
}

// The database is made once and shared by the tests of this suite, while each test gets its own
// module and connection. A test that changes the schema must therefore undo it, as the one with
// SHORT_LIVED does.
class Relations : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Dir = std::make_unique<zepltest::TempDir>();
    Database = Dir->File("catalog.fdb");
    zepltest::CopyDatabase(Database, catalogtest::Schema);
  }
  // Each test's FDm is destroyed before this runs, so no module is still attached to the database
  // when the directory object goes.
  static void TearDownTestSuite() { Dir.reset(); }

  // The values come before OpenCatalog because applying a different one to an open catalog
  // disconnects it.
  void SetUp() override {
    FDm.ApplyDatabaseName(Database);
    FDm.ApplyUserName(zepltest::TestUser());
    FDm.ApplyPassword(zepltest::TestPassword());
    FDm.OpenCatalog();
  }

  // Moving to the relation also brings its fields into RelationFields. A failed ASSERT leaves only
  // this helper, not the calling test, which then goes on with whatever row is current; the
  // streamed name tells which lookup failed.
  void Select(const std::string &relation) {
    ASSERT_TRUE(FDm.Relations.Locate("RDB$RELATION_NAME", relation)) << relation;
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Database;
  TRelationsDM FDm;
};

TEST_F(Relations, ListHoldsTablesAndViewsByNameWithoutSystemRelationsOrPadding) {
  EXPECT_EQ(UserRelations(FDm.Relations), catalogtest::SchemaRelations());
  for (const std::string &name : Column(FDm.Relations, "RDB$RELATION_NAME")) {
    // rfind with start 0 can match only at the beginning: "RDB$FIELDS" gives 0 and fails, while a
    // name with RDB$ further in gives npos and passes.
    EXPECT_NE(name.rfind("RDB$", 0), 0u) << name;
    // Firebird keeps these names in blank-padded CHAR columns, so a last character that is a blank
    // would mean the padding was not cut.
    EXPECT_NE(name.back(), ' ') << name;
  }
  // Columns are found by name; the view tells itself apart only by its own columns.
  EXPECT_EQ(FDm.Relations.RecNo(), 0);
  Select("BIG_ORDERS");
  EXPECT_FALSE(FDm.Relations.FieldByName("RDB$VIEW_SOURCE").IsNull());
  Select("CUSTOMER");
  EXPECT_TRUE(FDm.Relations.FieldByName("RDB$VIEW_SOURCE").IsNull());
  EXPECT_EQ(FDm.Relations.FieldByName("RDB$SYSTEM_FLAG").AsInteger(), 0);
}

TEST_F(Relations, FieldsFollowTheCurrentRelationInPositionOrder) {
  struct TCase {
    std::string Relation;
    std::vector<std::string> Fields;
    std::vector<std::string> NullFlags; // "1" for NOT NULL, "" when the flag is null
  };
  // The fields of ORDERS are not in alphabetical order, so a list sorted by name would fail.
  // ORDERNO is NOT NULL in ORDERS but has no flag in the view BIG_ORDERS. The other names try an
  // inner blank, which trimming must keep, characters outside ASCII, and a long name.
  const TCase cases[] = {
      {"ORDERS", {"ORDERNO", "NOTE", "CUSTNO", "AMOUNT"}, {"1", "", "", ""}},
      {"CUSTOMER", {"CUSTNO", "NAME", "CITY"}, {"1", "1", ""}},
      {"BIG_ORDERS", {"ORDERNO", "AMOUNT"}, {"", ""}},
      {"ORDER ITEMS", {"ITEM NO"}, {"1"}},
      {"\xc3\x84RGER", {"GR\xc3\x9c\xc3\x9f"}, {""}},
      {"A_RELATION_NAME_OF_31_BYTES_XY", {"F"}, {""}},
  };
  for (const TCase &c : cases) {
    Select(c.Relation);
    EXPECT_EQ(Column(FDm.RelationFields, "RDB$FIELD_NAME"), c.Fields) << c.Relation;
    std::vector<std::string> flags, positions, owners;
    // Walks with the cursor, unlike Column, and so leaves RelationFields past its last row. The
    // RecNo check further down shows that the next move in Relations puts it back on the first.
    for (FDm.RelationFields.First(); !FDm.RelationFields.Eof(); FDm.RelationFields.Next()) {
      flags.push_back(FDm.RelationFields.FieldByName("RDB$NULL_FLAG").IsNull()
                          ? ""
                          : FDm.RelationFields.FieldByName("RDB$NULL_FLAG").AsString());
      positions.push_back(FDm.RelationFields.FieldByName("RDB$FIELD_POSITION").AsString());
      owners.push_back(FDm.RelationFields.FieldByName("RDB$RELATION_NAME").AsString());
    }
    EXPECT_EQ(flags, c.NullFlags) << c.Relation;
    // The positions are compared as text, which agrees with their numeric order only for single
    // digits, as "10" sorts before "9". The largest case here has four fields, positions 0 to 3.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << c.Relation;
    // Expects the relation's name once per field: a row left over from the previous relation, or a
    // missing row, makes the vectors differ.
    EXPECT_EQ(owners, std::vector<std::string>(c.Fields.size(), c.Relation));
  }

  // Plain cursor moves are followed too, and the fields start at their first row.
  FDm.Relations.First();
  // The list is sorted by name, so the second row is BIG_ORDERS and row 0 is
  // A_RELATION_NAME_OF_31_BYTES_XY. Locate is not used here, which shows that the fields follow
  // Next and MoveTo too.
  FDm.Relations.Next();
  EXPECT_EQ(FDm.RelationFields.FieldByName("RDB$RELATION_NAME").AsString(), "BIG_ORDERS");
  EXPECT_EQ(FDm.RelationFields.RecNo(), 0);
  FDm.Relations.MoveTo(0);
  EXPECT_EQ(FDm.RelationFields.FieldByName("RDB$RELATION_NAME").AsString(),
            "A_RELATION_NAME_OF_31_BYTES_XY");
}

TEST_F(Relations, ResultSetsCannotBeChanged) {
  // Counted before the refused calls, so that a call which throws but still adds or removes a row
  // is noticed.
  const int relations = FDm.Relations.RecordCount();
  const int fields = FDm.RelationFields.RecordCount();
  for (TMemTable *table : {&FDm.Relations, &FDm.RelationFields}) {
    EXPECT_THROW(table->Edit(), EMemTableError) << table->Name();
    EXPECT_THROW(table->Insert(), EMemTableError) << table->Name();
    EXPECT_THROW(table->Append(), EMemTableError) << table->Name();
    EXPECT_THROW(table->Delete(), EMemTableError) << table->Name();
    // The refusal must come before the state changes: a table left in an edit or insert state
    // would have a pending change although the call threw.
    EXPECT_EQ(table->State(), TMemState::Browse) << table->Name();
  }
  EXPECT_EQ(FDm.Relations.RecordCount(), relations);
  EXPECT_EQ(FDm.RelationFields.RecordCount(), fields);
  EXPECT_EQ(&FDm.RelationsSrc.DataSet(), &FDm.Relations);
  EXPECT_EQ(&FDm.RelationFieldsSrc.DataSet(), &FDm.RelationFields);
}

TEST_F(Relations, RelationWithoutFieldsGivesEmptyFieldsAndMovingOnRecovers) {
  // Firebird refuses a table or view without columns, but a relation dropped after the
  // list was read is still listed and has none: the fields query reads committed data.
  catalogtest::ExecuteDdl(Database, "CREATE TABLE SHORT_LIVED (X INTEGER)");
  // The list is read when the catalog opens, so the new table appears only after closing and
  // opening again.
  FDm.CloseCatalog();
  FDm.OpenCatalog();
  // Puts the current row on another relation before the drop. The later move to SHORT_LIVED then
  // queries its fields when they are already gone.
  Select("CUSTOMER");
  catalogtest::ExecuteDdl(Database, "DROP TABLE SHORT_LIVED");
  Select("SHORT_LIVED");
  EXPECT_TRUE(FDm.RelationFields.Active());
  EXPECT_TRUE(FDm.RelationFields.IsEmpty());
  // -1 means that there is no current row; a filled table starts at 0.
  EXPECT_EQ(FDm.RelationFields.RecNo(), -1);
  Select("CUSTOMER");
  EXPECT_EQ(Column(FDm.RelationFields, "RDB$FIELD_NAME"),
            (std::vector<std::string>{"CUSTNO", "NAME", "CITY"}));
}

TEST_F(Relations, SameConnectionValuesChangeNothingOtherValuesDisconnectFirst) {
  Select("ORDERS");
  FDm.ApplyDatabaseName(Database);
  FDm.ApplyUserName(zepltest::TestUser());
  FDm.ApplyPassword(zepltest::TestPassword());
  EXPECT_TRUE(FDm.MasterConnection.Connected());
  ASSERT_TRUE(FDm.QueriesOpen());
  // The current row and its four fields are still there, which a silent disconnect and reopen
  // would have reset to the first row.
  EXPECT_EQ(FDm.Relations.FieldByName("RDB$RELATION_NAME").AsString(), "ORDERS");
  EXPECT_EQ(FDm.RelationFields.RecordCount(), 4);

  // One changed value is enough to close both tables and the connection. The new password is kept
  // for the next open, which still succeeds below because the embedded engine does not check
  // passwords.
  FDm.ApplyPassword(zepltest::TestPassword() + "x");
  EXPECT_FALSE(FDm.MasterConnection.Connected());
  EXPECT_FALSE(FDm.Relations.Active());
  EXPECT_FALSE(FDm.RelationFields.Active());
  EXPECT_TRUE(FDm.MasterConnection.PasswordEquals(zepltest::TestPassword() + "x"));

  // A second run with the values of the first: they stay assigned, nothing is redone.
  FDm.OpenCatalog();
  FDm.CloseCatalog();
  EXPECT_EQ(FDm.MasterConnection.DatabaseName(), Database);
  FDm.ApplyDatabaseName(Database);
  FDm.OpenCatalog();
  EXPECT_EQ(UserRelations(FDm.Relations), catalogtest::SchemaRelations());

  // The catalog is open again at this point, so this shows the disconnect for the user name as the
  // password showed it above.
  FDm.ApplyUserName("SOMEONE");
  EXPECT_FALSE(FDm.MasterConnection.Connected());
  EXPECT_EQ(FDm.MasterConnection.UserName(), "SOMEONE");
}

TEST_F(Relations, CloseCatalogClosesQueriesThenDisconnects) {
  // Counts the attachments from outside the module: the 1 is FDm's own, and it must fall to 0 once
  // the catalog is closed. Connected() alone would only report what the module believes.
  EXPECT_EQ(catalogtest::OtherAttachments(Database, zepltest::TestUser(), ""), 1);
  FDm.CloseCatalog();
  EXPECT_FALSE(FDm.Relations.Active());
  EXPECT_FALSE(FDm.RelationFields.Active());
  EXPECT_FALSE(FDm.MasterConnection.Connected());
  EXPECT_EQ(catalogtest::OtherAttachments(Database, zepltest::TestUser(), ""), 0);
  // OpenQueries does not connect by itself; that is OpenCatalog's part. Without a connection it
  // throws and leaves the tables closed.
  EXPECT_THROW(FDm.OpenQueries(), std::runtime_error);
  EXPECT_FALSE(FDm.Relations.Active());
}

TEST(RelationsCatalog, BlobFieldsReadTheBytesOfADirectQueryAndRefuseToReadOnceClosed) {
  zepltest::TempDir dir;
  const std::string database = dir.File("blobs.fdb");
  zepltest::CopyDatabase(database, catalogtest::Schema);
  catalogtest::ExecuteDdl(database, "COMMENT ON TABLE ORDERS IS 'Orders as the shop takes them'");

  // The blob columns of every relation, read at once by a plain statement.
  std::map<std::string, std::map<std::string, TFbValue>> direct;
  {
    // The block ends this connection before the module opens its own, so the expected bytes are
    // plain copies that depend on no open attachment.
    TFbConnection connection;
    connection.SetDatabaseName(database);
    connection.SetUserName(zepltest::TestUser());
    connection.Connect();
    TFbStatement statement(connection, TRelationsDM::RelationsSql);
    statement.Execute();
    std::size_t name = 0;
    for (std::size_t i = 0; i < statement.ColumnCount(); ++i)
      if (statement.Column(i).Name == "RDB$RELATION_NAME")
        name = i;
    while (statement.Fetch())
      for (std::size_t i = 0; i < statement.ColumnCount(); ++i)
        if (statement.Column(i).Type == TFbColumnType::Blob)
          direct[std::get<std::string>(statement.Value(name))][statement.Column(i).Name] =
              statement.Value(i);
  }

  TRelationsDM dm;
  dm.ApplyDatabaseName(database);
  dm.ApplyUserName(zepltest::TestUser());
  dm.OpenCatalog();
  ASSERT_EQ(static_cast<std::size_t>(dm.Relations.RecordCount()), direct.size());
  int contents = 0;
  for (dm.Relations.First(); !dm.Relations.Eof(); dm.Relations.Next()) {
    const std::string relation = dm.Relations.FieldByName("RDB$RELATION_NAME").AsString();
    for (const auto &[column, value] : direct.at(relation)) {
      const TMemField &field = dm.Relations.FieldByName(column);
      const auto *bytes = std::get_if<std::string>(&value);
      // The module shows an empty blob as null, so both cases of the direct query expect the same
      // result.
      if (bytes == nullptr || bytes->empty()) {
        EXPECT_TRUE(field.IsNull()) << relation << " " << column;
      } else {
        EXPECT_EQ(field.AsString(), *bytes) << relation << " " << column;
        // Counts the blobs that really had bytes. Without it the test would also pass if every
        // blob read as null on both sides.
        ++contents;
      }
    }
  }
  EXPECT_GT(contents, 2) << "view source, BLR and the comment at least";
  ASSERT_TRUE(dm.Relations.Locate("RDB$RELATION_NAME", std::string("ORDERS")));
  EXPECT_EQ(dm.Relations.FieldByName("RDB$DESCRIPTION").AsString(),
            "Orders as the shop takes them");

  // The rows kept after the attachment went away (the module's own close discards them
  // first): a blob not read yet cannot be read, and no other blob is read in its place.
  dm.OpenQueries();
  ASSERT_TRUE(dm.Relations.Locate("RDB$RELATION_NAME", std::string("BIG_ORDERS")));
  // This handler is what closes the queries before a disconnect. With it removed the rows outlive
  // the attachment, and the test has to call CloseQueries itself at the end.
  dm.MasterConnection.BeforeDisconnect = nullptr;
  dm.MasterConnection.Disconnect();
  try {
    const std::string source = dm.Relations.FieldByName("RDB$VIEW_SOURCE").AsString();
    ADD_FAILURE() << "read after the catalog closed: " << source;
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "The blob can no longer be read: the database connection that "
                               "fetched it has been closed.");
  }
  dm.CloseQueries();
  EXPECT_FALSE(dm.Relations.Active());
}

// Tables, views and selectable procedures in one list by name, each marked with its
// kind; executable and packaged procedures are not sources of a SELECT and stay out.
TEST(RelationsCatalog, ListTellsTablesViewsAndSelectableProceduresApart) {
  zepltest::TempDir dir;
  const std::string database = dir.File("procedures.fdb");
  // SET TERM lets the bodies contain semicolons. Firebird takes a procedure with SUSPEND as
  // selectable, so B_PROC qualifies and D_EXEC does not. The first letters mix the kinds, so
  // procedures merely appended after the relations would come out in the wrong order.
  zepltest::CreateDatabase(
      database, "CREATE TABLE A_TABLE (ID INTEGER NOT NULL, CITY VARCHAR(30));\n"
                "CREATE VIEW C_VIEW (ID) AS SELECT ID FROM A_TABLE;\n"
                "SET TERM ^ ;\n"
                "CREATE PROCEDURE B_PROC (CITY VARCHAR(30), LIMIT_N INTEGER = 5)\n"
                "RETURNS (NAME VARCHAR(40), N INTEGER NOT NULL, Z_LAST DATE) AS\n"
                "BEGIN N = 1; SUSPEND; END^\n"
                "CREATE PROCEDURE D_EXEC (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X; END^\n"
                "CREATE PACKAGE PK AS BEGIN PROCEDURE E_IN_PACKAGE RETURNS (X INTEGER); END^\n"
                "CREATE PACKAGE BODY PK AS BEGIN\n"
                "PROCEDURE E_IN_PACKAGE RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END\n"
                "END^\n"
                "SET TERM ; ^\n");
  TRelationsDM dm;
  dm.ApplyDatabaseName(database);
  dm.ApplyUserName(zepltest::TestUser());
  dm.OpenCatalog();

  std::vector<std::string> listed;
  for (dm.Relations.First(); !dm.Relations.Eof(); dm.Relations.Next()) {
    const std::string name = dm.Relations.FieldByName("RDB$RELATION_NAME").AsString();
    if (!IsEngineRelation(name))
      listed.push_back(name + " " + dm.Relations.FieldByName(TRelationsDM::KindField).AsString());
    else
      EXPECT_EQ(dm.Relations.FieldByName(TRelationsDM::KindField).AsString(), "Table") << name;
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"A_TABLE Table", "B_PROC Procedure", "C_VIEW View"}));
  EXPECT_EQ(dm.KindOf("B_PROC"), TRelationKind::Procedure);
  EXPECT_EQ(dm.KindOf("C_VIEW"), TRelationKind::View);
  EXPECT_EQ(dm.KindOf("A_TABLE"), TRelationKind::Table);
  // A name that is not in the list has no kind, even though the database does have a procedure
  // called D_EXEC.
  EXPECT_EQ(dm.KindOf("D_EXEC"), std::nullopt);

  // A procedure's fields are its output parameters, in their order, with their NOT NULL
  // flags; the fields follow as the current row moves between the kinds.
  ASSERT_TRUE(dm.Relations.Locate("RDB$RELATION_NAME", std::string("B_PROC")));
  EXPECT_EQ(dm.Relations.FieldByName("RDB$SYSTEM_FLAG").AsInteger(), 0);
  EXPECT_TRUE(dm.Relations.FieldByName("RDB$VIEW_SOURCE").IsNull());
  // N would come before NAME if the outputs were sorted by name, so this order can only be that of
  // the declaration. The input CITY must not appear among them.
  EXPECT_EQ(Column(dm.RelationFields, "RDB$FIELD_NAME"),
            (std::vector<std::string>{"NAME", "N", "Z_LAST"}));
  EXPECT_EQ(Column(dm.RelationFields, "RDB$RELATION_NAME"),
            (std::vector<std::string>(3, "B_PROC")));
  std::vector<std::string> flags;
  for (dm.RelationFields.First(); !dm.RelationFields.Eof(); dm.RelationFields.Next())
    flags.push_back(dm.RelationFields.FieldByName("RDB$NULL_FLAG").AsString());
  EXPECT_EQ(flags, (std::vector<std::string>{"", "1", ""}));
  ASSERT_TRUE(dm.Relations.Locate("RDB$RELATION_NAME", std::string("C_VIEW")));
  EXPECT_EQ(Column(dm.RelationFields, "RDB$FIELD_NAME"), std::vector<std::string>{"ID"});
  ASSERT_TRUE(dm.Relations.Locate("RDB$RELATION_NAME", std::string("A_TABLE")));
  EXPECT_EQ(Column(dm.RelationFields, "RDB$FIELD_NAME"), (std::vector<std::string>{"ID", "CITY"}));

  // The outputs' declared types, as a table's fields have theirs.
  ASSERT_TRUE(dm.FieldType("B_PROC", "NAME"));
  EXPECT_EQ(dm.FieldType("B_PROC", "NAME")->Text, "VARCHAR(40)");
  EXPECT_EQ(dm.FieldType("B_PROC", "Z_LAST")->Text, "DATE");
  EXPECT_FALSE(dm.FieldType("B_PROC", "CITY")); // an input
  EXPECT_EQ(dm.FieldType("A_TABLE", "CITY")->Text, "VARCHAR(30)");

  // The inputs a call needs.
  EXPECT_EQ(dm.InputsOf("B_PROC"),
            (std::vector<TProcedureInput>{{"CITY", false}, {"LIMIT_N", true}}));
  // A table and a packaged procedure give an empty list, not an error, so an empty result does not
  // prove that the name is a procedure.
  EXPECT_TRUE(dm.InputsOf("A_TABLE").empty());
  EXPECT_TRUE(dm.InputsOf("E_IN_PACKAGE").empty());
}

TEST(RelationsCatalog, DatabaseWithOnlySystemRelationsListsNoUserRelation) {
  zepltest::TempDir dir;
  const std::string database = dir.File("empty.fdb");
  zepltest::CreateDatabase(database, "");
  TRelationsDM dm;
  dm.ApplyDatabaseName(database);
  dm.ApplyUserName(zepltest::TestUser());
  dm.OpenCatalog();
  // Firebird 3's monitoring and security tables do not begin with RDB$ and so stay in
  // the list; every listed relation is a system relation.
  EXPECT_TRUE(UserRelations(dm.Relations).empty());
  for (dm.Relations.First(); !dm.Relations.Eof(); dm.Relations.Next())
    EXPECT_EQ(dm.Relations.FieldByName("RDB$SYSTEM_FLAG").AsInteger(), 1)
        << dm.Relations.FieldByName("RDB$RELATION_NAME").AsString();
}

TEST(RelationsCatalog, FailedOpenLeavesNothingConnectedAndTheModuleUsable) {
  zepltest::TempDir dir;
  TRelationsDM dm;
  dm.ApplyDatabaseName(dir.File("nothing-here.fdb"));
  dm.ApplyUserName(zepltest::TestUser());
  try {
    dm.OpenCatalog();
    // FAIL returns from the test without throwing, so the handler below sees only the error from
    // OpenCatalog, whose text must name the file.
    FAIL() << "a missing database was opened";
  } catch (const TFbError &error) {
    EXPECT_NE(std::string(error.what()).find("nothing-here.fdb"), std::string::npos);
  }
  EXPECT_FALSE(dm.MasterConnection.Connected());
  EXPECT_FALSE(dm.Relations.Active());

  const std::string database = dir.File("there.fdb");
  zepltest::CreateDatabase(database, "CREATE TABLE T (A INTEGER);");
  // Only the database name is replaced. The user name applied before the failed open is still in
  // place, and the same module then opens normally.
  dm.ApplyDatabaseName(database);
  dm.OpenCatalog();
  EXPECT_EQ(UserRelations(dm.Relations), std::vector<std::string>{"T"});
}

TEST(RelationsCatalog, ModuleDisconnectsWhenDestroyed) {
  zepltest::TempDir dir;
  const std::string database = dir.File("library.fdb");
  zepltest::CreateDatabase(database, "CREATE TABLE T (A INTEGER);");
  auto dm = std::make_unique<TRelationsDM>();
  EXPECT_FALSE(dm->MasterConnection.Connected());
  dm->ApplyDatabaseName(database);
  dm->ApplyUserName(zepltest::TestUser());
  dm->OpenCatalog();
  EXPECT_EQ(catalogtest::OtherAttachments(database, zepltest::TestUser(), ""), 1);
  // The catalog is still open here, with no CloseCatalog before it, so the destructor alone has to
  // end the attachment counted above.
  dm.reset();
  EXPECT_EQ(catalogtest::OtherAttachments(database, zepltest::TestUser(), ""), 0);
}

} // namespace
