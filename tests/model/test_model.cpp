// The query model: stored order and positions, join names, the join-condition link,
// the cascades on removal, the renaming rules and the view restrictions.
#include "DMQuerys.h"
#include "ModelRows.h"
#include "QuerysTexts.h"
#include "ScriptedUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace modeltest;

namespace {

using Texts = std::vector<std::string>;

// Gives each test a fresh open model. The messenger is connected but the diagram is not, so a test
// that checks diagram requests must call SetDiagram itself before it changes rows.
class QuerysDMTest : public testing::Test {
protected:
  QuerysDMTest() {
    // The script holds no answers, so a question the model asks in one of these tests throws
    // std::logic_error instead of passing unnoticed.
    FDm.SetMessenger(&FMessenger);
    FDm.OpenTables();
  }

  TQuerysDM FDm;
  TScriptedMessenger FMessenger;
  TRecordingDiagram FDiagram;
};

// AddColumn puts each row before the current one and numbers it with the row count plus one: A
// gets 1, B goes above it with 2, C on top with 3. Stored order and positions therefore run in
// opposite directions until the view is sorted.
TEST_F(QuerysDMTest, RowsAddedWithoutMovingStandInReverseOrderWithTheirPositions) {
  AddColumn(FDm, "A");
  AddColumn(FDm, "B");
  AddColumn(FDm, "C");
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "FieldString"), (Texts{"C", "B", "A"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "SelectPosition"), (Texts{"3", "2", "1"}));

  FDm.VirtualUsedFields.SortOn("SelectPosition");
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "FieldString"), (Texts{"A", "B", "C"}));
}

TEST_F(QuerysDMTest, NewRowsGetTheirDefaults) {
  FDm.VirtualJoins.Edit(); // on an empty view this starts a new row
  EXPECT_EQ(FDm.VirtualJoins.State(), TMemState::Insert);
  EXPECT_EQ(FDm.VirtualJoins.FieldByName("joinname").AsString(), "0");
  // The null check is needed beside the value check below: a null can read as a plain default, as
  // Processed shows further down, so only IsNull proves that the 0 was really set. Field names are
  // found in any letter case.
  EXPECT_FALSE(FDm.VirtualJoins.FieldByName("JoinType").IsNull());
  EXPECT_EQ(FDm.VirtualJoins.FieldByName("JOINTYPE").AsInteger(), 0);
  FDm.VirtualJoins.FieldByName("TAB_1").SetAsString("r0");
  FDm.VirtualJoins.FieldByName("TAB_2").SetAsString("r1");
  FDm.VirtualJoins.Post();

  // The join posted above is the current one, so the new condition takes over its name "0" without
  // the test setting it.
  FDm.VirtualJoinFields.Insert();
  EXPECT_EQ(FDm.VirtualJoinFields.FieldByName("JOINNAME").AsString(), "0");
  EXPECT_FALSE(FDm.VirtualJoinFields.FieldByName("OPERATOR").IsNull());
  EXPECT_FALSE(FDm.VirtualJoinFields.FieldByName("OPERATORLINK").IsNull());
  FDm.VirtualJoinFields.Cancel();

  FDm.VirtualOrderedFields.Insert();
  EXPECT_FALSE(FDm.VirtualOrderedFields.FieldByName("Ordering").IsNull());
  EXPECT_EQ(FDm.VirtualOrderedFields.FieldByName("Ordering").AsInteger(), 0);
  FDm.VirtualOrderedFields.Cancel();

  FDm.VirtualTables.Insert();
  EXPECT_TRUE(FDm.VirtualTables.FieldByName("Processed").IsNull());
  EXPECT_FALSE(FDm.VirtualTables.FieldByName("Processed").AsBoolean());
  // Post must throw here; reaching FAIL means the row was accepted. The refused row stays in
  // Insert state, so what was typed is not lost and the caller can correct or cancel it.
  try {
    FDm.VirtualTables.Post();
    FAIL() << "a relation without a name was stored";
  } catch (const EMemTableError &error) {
    EXPECT_STREQ(error.what(), "Relation must have a value");
  }
  EXPECT_EQ(FDm.VirtualTables.State(), TMemState::Insert);
}

TEST_F(QuerysDMTest, FieldSizesAreEnforced) {
  FDm.VirtualJoins.Insert();
  // Names of Firebird 4: 63 characters of up to four bytes.
  EXPECT_THROW(FDm.VirtualJoins.FieldByName("TAB_1").SetAsString(std::string(253, 'T')),
               EMemTableError);
  // 63 characters of four bytes make 252, the longest text that fits; the 253 above is the first
  // length refused. The size counts bytes, not characters.
  FDm.VirtualJoins.FieldByName("TAB_1").SetAsString(std::string(252, 'T'));
  FDm.VirtualJoins.Cancel();
  FDm.VirtualWhere.Insert();
  EXPECT_THROW(FDm.VirtualWhere.FieldByName("ModBefore").SetAsString("(((((("), EMemTableError);
  EXPECT_THROW(FDm.VirtualWhere.FieldByName("Operator").SetAsString(std::string(41, '=')),
               EMemTableError);
  FDm.VirtualWhere.Cancel();
}

// Uses its own models instead of the fixture, because the counter belongs to the model object and
// its start at zero is part of what is checked.
TEST(QuerysDMJoinCounter, CountsAcrossRunsAndStartsAtZeroForANewModel) {
  TQuerysDM dm;
  dm.OpenTables();
  EXPECT_EQ(AddJoin(dm, "r0", "r1"), "0");
  EXPECT_EQ(AddJoin(dm, "r1", "r2"), "1");
  dm.CloseTables();
  dm.OpenTables();
  EXPECT_EQ(dm.VirtualJoins.RecordCount(), 0) << "a new run starts empty";
  EXPECT_EQ(AddJoin(dm, "r0", "r1"), "2") << "the counter is never reset";
  dm.VirtualJoins.Insert();
  dm.VirtualJoins.Cancel();
  // The numbers 0, 1 and 2 went to stored joins and 3 to the cancelled row, so the counter, which
  // holds the next number, stands at 4. Join names may therefore have gaps.
  EXPECT_EQ(dm.JoinCounter, 4) << "a join row begun and abandoned still used a number";

  TQuerysDM fresh;
  fresh.OpenTables();
  EXPECT_EQ(AddJoin(fresh, "r0", "r1"), "0");
}

// RecordCount and ViewTexts see only the conditions of the current join, while StoredCount sees
// those of every join. Making another join current is enough to switch the view; nothing is stored
// or reloaded by the test.
TEST_F(QuerysDMTest, JoinConditionsFollowTheCurrentJoin) {
  const std::string first = AddJoin(FDm, "r0", "r1");
  AddJoinCondition(FDm, "CUSTNO", "CUSTNO");
  AddJoinCondition(FDm, "BRANCH", "BRANCH");
  const std::string second = AddJoin(FDm, "r1", "r2");
  EXPECT_EQ(FDm.VirtualJoinFields.RecordCount(), 0);
  AddJoinCondition(FDm, "ONO", "ONO");

  ASSERT_TRUE(FDm.VirtualJoins.Locate("JOINNAME", first));
  EXPECT_EQ(ViewTexts(FDm.VirtualJoinFields, "TAB_1FIELDNAME"), (Texts{"CUSTNO", "BRANCH"}));
  // The switch to another join must also put the conditions' cursor on the first row, not leave it
  // where the last added condition stood.
  EXPECT_TRUE(FDm.VirtualJoinFields.Bof());
  EXPECT_EQ(FDm.VirtualJoinFields.FieldByName("TAB_1FIELDNAME").AsString(), "CUSTNO");
  ASSERT_TRUE(FDm.VirtualJoins.Locate("JOINNAME", second));
  EXPECT_EQ(ViewTexts(FDm.VirtualJoinFields, "TAB_1FIELDNAME"), (Texts{"ONO"}));
  // Two conditions of the first join and one of the second, although only the latter is in view.
  EXPECT_EQ(FDm.VirtualJoinFields.StoredCount(), 3);
}

TEST_F(QuerysDMTest, RemovingAJoinRemovesAllItsConditionsAndItsEdge) {
  FDm.SetDiagram(&FDiagram);
  FDiagram.Objects = {1, 2, 3, 4};
  const std::string first = AddJoin(FDm, "r0", "r1", QuerysCodes::JoinInner, 3);
  AddJoinCondition(FDm, "A", "A");
  AddJoinCondition(FDm, "B", "B");
  const std::string second = AddJoin(FDm, "r1", "r2", QuerysCodes::JoinLeftOuter, 4);
  AddJoinCondition(FDm, "C", "C");
  ASSERT_EQ(FDm.VirtualJoinFields.RecordCount(), 1)
      << "the first join's conditions are out of view";

  // The first join has to be made current again, since adding the second moved the cursor. Its
  // conditions then come into view, and Last places their cursor on B, so the removal must also
  // reach A, which stands before the cursor.
  ASSERT_TRUE(FDm.VirtualJoins.Locate("JOINNAME", first));
  FDm.VirtualJoinFields.Last();
  FDm.VirtualJoins.Delete();
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "JOINNAME"), (Texts{second}));
  EXPECT_EQ(FDm.VirtualJoinFields.StoredCount(), 1);
  // The second join becomes current after the removal, which brings its own condition C back into
  // view.
  EXPECT_EQ(ViewTexts(FDm.VirtualJoinFields, "TAB_1FIELDNAME"), (Texts{"C"}));
  EXPECT_EQ(FDiagram.Requests, (Texts{"delete 3", "redraw"}));
  EXPECT_EQ(FDiagram.Objects, (std::set<std::int32_t>{1, 2, 4}));
}

// Covers three ways in which the diagram cannot help: a join without an edge, a diagram that
// throws, and no diagram at all. The rows must go in each case, and the user is shown no message.
TEST_F(QuerysDMTest, RemovingAJoinWithoutEdgeOrWithAFailingDiagramStillRemovesIt) {
  FDm.SetDiagram(&FDiagram);
  FDiagram.Objects = {1, 2};
  AddJoin(FDm, "r0", "r1"); // the link options dialog was cancelled: no edge
  FDm.VirtualJoins.Delete();
  // An empty edge id is passed on as 0. The request is still made, but it matches no object, so
  // both objects stay.
  EXPECT_EQ(FDiagram.Requests, (Texts{"delete 0", "redraw"}));
  EXPECT_EQ(FDiagram.Objects.size(), 2U) << "diagram objects are numbered from 1";

  AddJoin(FDm, "r0", "r1", QuerysCodes::JoinInner, 2);
  AddJoinCondition(FDm, "A", "A");
  // DeleteObjectById now records the request and then throws. The error must not leave Delete, or
  // the join and its condition would stay stored.
  FDiagram.FailDelete = true;
  FDm.VirtualJoins.Delete();
  EXPECT_EQ(FDm.VirtualJoins.StoredCount(), 0);
  EXPECT_EQ(FDm.VirtualJoinFields.StoredCount(), 0);

  FDm.SetDiagram(nullptr);
  AddJoin(FDm, "r0", "r1", QuerysCodes::JoinInner, 1);
  FDm.VirtualJoins.Delete();
  EXPECT_EQ(FDm.VirtualJoins.StoredCount(), 0);
  EXPECT_TRUE(FMessenger.Texts.empty());
}

// Deleting the row itself asks only for a redraw here. The request to delete a vertex belongs to
// RemoveRelation, which makes it before it deletes the row.
TEST_F(QuerysDMTest, RemovingARelationRedrawsTheDiagram) {
  FDm.SetDiagram(&FDiagram);
  AddTable(FDm, "CUSTOMER", "r0", 1);
  FDm.VirtualTables.Delete();
  EXPECT_EQ(FDiagram.Requests, (Texts{"redraw"}));
}

// A column r0.NAME (alias N) used by every dependent table, next to look-alikes that
// must never be touched.
class QuerysDMColumnTest : public QuerysDMTest {
protected:
  // Rows go in before the current one, so the views show them in reverse: the left sides read
  // r0.name, N, UPPER(r0.NAME), r0.NAME, and the expected lists of the tests follow that order. A
  // new row added here shifts those lists.
  QuerysDMColumnTest() {
    for (TMemTable *conditions : {&FDm.VirtualWhere, &FDm.VirtualHaving}) {
      AddCondition(FDm, *conditions, "r0.NAME", "=", "'x'");
      AddCondition(FDm, *conditions, "UPPER(r0.NAME)", "=", "r0.NAME");
      AddCondition(FDm, *conditions, "N", "<>", "N");
      AddCondition(FDm, *conditions, "r0.name", "=", "r0.NAMES");
    }
    AddGrouped(FDm, "r0.NAME", "N");
    AddGrouped(FDm, "r0.CITY");
    AddGrouped(FDm, "r0.NAME");
    AddOrdered(FDm, "r0.NAME", "N");
    AddOrdered(FDm, "r0.NAMES");
    AddColumn(FDm, "r0.CITY");
    // Must stay the last column added: it is then the current row, which the tests delete or
    // change without locating it first.
    AddColumn(FDm, "r0.NAME", "N", QuerysCodes::Dimension, "r0.NAME");
  }

  // Changes the current column (r0.NAME) as a grid would and stores it.
  void ChangeColumn(const std::string &field, const TMemValue &value) {
    // Edit and not Insert, because the dependent tables follow a change to a stored column only; a
    // new row renames nothing. Each call stores one field, so every change runs through the model
    // separately.
    FDm.VirtualUsedFields.Edit();
    FDm.VirtualUsedFields.FieldByName(field).SetValue(value);
    FDm.VirtualUsedFields.Post();
  }

  Texts Where(const char *field) { return ViewTexts(FDm.VirtualWhere, field); }
  Texts Having(const char *field) { return ViewTexts(FDm.VirtualHaving, field); }
};

// A condition goes when either whole side equals r0.NAME, in the same letter case. That takes
// r0.NAME = 'x' by its left side and UPPER(r0.NAME) = r0.NAME by its right. The alias N, the
// lower-case r0.name and the longer r0.NAMES do not count as uses.
TEST_F(QuerysDMColumnTest, RemovingAColumnRemovesExactlyTheRowsUsingItsText) {
  FDm.VirtualUsedFields.Delete();
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "FieldString"), (Texts{"r0.CITY"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "FieldString"), (Texts{"r0.CITY"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualOrderedFields, "FieldString"), (Texts{"r0.NAMES"}));
  for (const Texts &left : {Where("ExpLeft"), Having("ExpLeft")})
    EXPECT_EQ(left, (Texts{"r0.name", "N"})) << "UPPER(r0.NAME) = r0.NAME goes by its right side";
}

// Whole texts are compared, never parts of them: UPPER(r0.NAME) keeps the old name on the left
// while the right side of the same condition becomes r0.FIRSTNAME. Unlike a new alias, a new text
// reaches both GROUP BY items of the column.
TEST_F(QuerysDMColumnTest, RenamingAColumnChangesExactMatchesOnly) {
  ChangeColumn("FieldString", std::string("r0.FIRSTNAME"));
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "FieldString"),
            (Texts{"r0.FIRSTNAME", "r0.CITY", "r0.FIRSTNAME"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualOrderedFields, "FieldString"),
            (Texts{"r0.NAMES", "r0.FIRSTNAME"}));
  for (const Texts &left : {Where("ExpLeft"), Having("ExpLeft")})
    EXPECT_EQ(left, (Texts{"r0.name", "N", "UPPER(r0.NAME)", "r0.FIRSTNAME"}));
  for (const Texts &right : {Where("ExprRight"), Having("ExprRight")})
    EXPECT_EQ(right, (Texts{"r0.NAMES", "N", "r0.FIRSTNAME", "'x'"}));
}

TEST_F(QuerysDMColumnTest, ChangesThatKeepTheTextTouchNoCondition) {
  // Taken before the changes, as the three edits below are stored one after another on the same
  // column and each must leave these lists alone.
  const Texts whereLeft = Where("ExpLeft");
  const Texts whereRight = Where("ExprRight");
  const Texts groupedAliases = ViewTexts(FDm.VirtualGroupedFields, "FieldAlias");
  ChangeColumn("DimAggre", QuerysCodes::Aggregation);
  ChangeColumn("SelectPosition", 9);
  ChangeColumn("FieldAlias", TMemValue{}); // clearing the alias
  EXPECT_EQ(Where("ExpLeft"), whereLeft);
  EXPECT_EQ(Where("ExprRight"), whereRight);
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "FieldAlias"), groupedAliases)
      << "a cleared alias leaves the items' aliases as they were";
}

// Items are found by the column's text and conditions by the old alias. The first r0.NAME item
// therefore gets X although it had no alias, the later one keeps N, and the condition N <> N
// becomes X <> X.
TEST_F(QuerysDMColumnTest, ANewAliasReachesTheFirstItemsAndConditions) {
  ChangeColumn("FieldAlias", std::string("X"));
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "FieldAlias"), (Texts{"X", "", "N"}))
      << "only the first GROUP BY item of the column";
  EXPECT_EQ(ViewTexts(FDm.VirtualOrderedFields, "FieldAlias"), (Texts{"", "X"}));
  for (const Texts &left : {Where("ExpLeft"), Having("ExpLeft")})
    EXPECT_EQ(left, (Texts{"r0.name", "X", "UPPER(r0.NAME)", "r0.NAME"}));
  for (const Texts &right : {Where("ExprRight"), Having("ExprRight")})
    EXPECT_EQ(right, (Texts{"r0.NAMES", "X", "r0.NAME", "'x'"}));
}

TEST_F(QuerysDMColumnTest, StoringANewColumnRenamesNothing) {
  AddColumn(FDm, "r0.NAME"); // a second column with the same text
  // The text N equals the alias that the conditions use. If storing a new row were treated like a
  // change, its alias Y could spread to them.
  FDm.VirtualUsedFields.Insert();
  FDm.VirtualUsedFields.FieldByName("FieldString").SetAsString("N");
  FDm.VirtualUsedFields.FieldByName("FieldAlias").SetAsString("Y");
  FDm.VirtualUsedFields.Post();
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "FieldAlias"), (Texts{"", "", "N"}));
  EXPECT_EQ(Where("ExpLeft"), (Texts{"r0.name", "N", "UPPER(r0.NAME)", "r0.NAME"}));
}

// The joins stand as r2 (full), r1 (left), r0 (inner), newest first. The restrictions sort by one
// value each: whatever is not inner counts as outer, and whatever is not an aggregation counts as
// a dimension, including an empty DimAggre and the unknown 7.
TEST_F(QuerysDMTest, ViewRestrictionsFollowTheFlagsAndOutliveClosing) {
  AddJoin(FDm, "r0", "r1", QuerysCodes::JoinInner);
  AddJoin(FDm, "r1", "r2", QuerysCodes::JoinLeftOuter);
  AddJoin(FDm, "r2", "r3", QuerysCodes::JoinFullOuter);
  AddColumn(FDm, "r0.A", "", QuerysCodes::Dimension);
  AddColumn(FDm, "SUM(r0.B)", "", QuerysCodes::Aggregation);
  AddColumn(FDm, "r0.C", "", 0); // DimAggre empty
  AddColumn(FDm, "r0.D", "", 7);
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "DimAggre"), (Texts{"7", "", "2", "1"}));

  FDm.ShowOuterJoins();
  EXPECT_TRUE(FDm.OuterJoinView);
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "TAB_1"), (Texts{"r2", "r1"}));
  FDm.ShowInnerJoins();
  EXPECT_FALSE(FDm.OuterJoinView);
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "TAB_1"), (Texts{"r0"}));
  FDm.ShowDimensions();
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "FieldString"), (Texts{"r0.D", "r0.C", "r0.A"}));
  FDm.ShowAggregations();
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "FieldString"), (Texts{"SUM(r0.B)"}));

  // Closing drops the rows but not the restriction set by ShowInnerJoins. Of the two joins added
  // next, the right outer one is stored but out of view, so the count is 1 until ShowAllJoins
  // makes it 2.
  FDm.CloseTables();
  FDm.OpenTables();
  AddJoin(FDm, "r0", "r1", QuerysCodes::JoinRightOuter);
  AddJoin(FDm, "r0", "r1", QuerysCodes::JoinInner);
  EXPECT_EQ(FDm.VirtualJoins.RecordCount(), 1) << "the inner-join restriction is still in force";
  FDm.ShowAllJoins();
  EXPECT_EQ(FDm.VirtualJoins.RecordCount(), 2);
  FDm.ShowAllUsedFields();
  EXPECT_FALSE(FDm.VirtualUsedFields.Filtered());
}

TEST_F(QuerysDMTest, ResetProcessedClearsEveryMark) {
  AddTable(FDm, "CUSTOMER", "r0");
  AddTable(FDm, "ORDERS", "r1");
  for (FDm.VirtualTables.First(); !FDm.VirtualTables.Eof(); FDm.VirtualTables.Next()) {
    FDm.VirtualTables.Edit();
    FDm.VirtualTables.FieldByName("Processed").SetAsBoolean(true);
    FDm.VirtualTables.Post();
  }
  FDm.ResetProcessed();
  // Compares with a stored false, not merely with something that reads as false: a row's mark
  // starts as null, and AsBoolean gives false for that too.
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(FDm.VirtualTables.ValueAt(row, 3), TMemValue{false});
}

TEST_F(QuerysDMTest, OpenAndCloseTouchTheNineQueryTablesOnly) {
  TMemTable *queryTables[] = {
      &FDm.VirtualTables,     &FDm.VirtualUsedFields,    &FDm.VirtualJoins,
      &FDm.VirtualJoinFields, &FDm.VirtualGroupedFields, &FDm.VirtualOrderedFields,
      &FDm.VirtualWhere,      &FDm.VirtualHaving,        &FDm.VirtualColumns};
  for (TMemTable *table : queryTables)
    EXPECT_TRUE(table->Active()) << table->Name();
  EXPECT_FALSE(FDm.SaveTo.Active());
  // Opened by the test so that CloseTables has a chance to close it by mistake; it must still be
  // open afterwards.
  FDm.SaveTo.Open();
  AddTable(FDm, "CUSTOMER", "r0");
  FDm.CloseTables();
  for (TMemTable *table : queryTables)
    EXPECT_FALSE(table->Active()) << table->Name();
  EXPECT_TRUE(FDm.SaveTo.Active());
  // The link between joins and conditions has to survive closing, or conditions would no longer
  // follow the current join in the next run.
  EXPECT_EQ(FDm.VirtualJoinFields.Master(), &FDm.VirtualJoins);
}

// What the user types into a grid cell or a dialog is stored only when it follows the rules
// a design's texts follow on load: a control character in any text, or an alias that is not
// a name, is refused with a message that shows the text escaped, and the row stays unstored.
TEST_F(QuerysDMTest, TextsThatWouldChangeTheStatementAreRefusedOnEntry) {
  // Every table used by a case needs a row, because Edit on an empty view starts a new row, and
  // the state after a refusal would then be Insert instead of Edit.
  AddTable(FDm, "CUSTOMER", "r0");
  AddColumn(FDm, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  AddCondition(FDm, FDm.VirtualWhere, "r0.NAME", "=", "'A'");
  AddGrouped(FDm, "r0.NAME");
  const std::string notAName = "is not a name: an alias is a letter followed by letters, "
                               "digits, \"_\" and \"$\", or a name in double quotes";
  const struct {
    const char *Name;
    TMemTable *Table;
    const char *Field;
    // A std::string with a given length, since the first case holds a NUL: built from the bare
    // literal it would end after 'A and the forbidden character would never reach the model.
    std::string Text;
    std::string Error; // empty: stored
  } cases[] = {
      {"NUL in a WHERE value", &FDm.VirtualWhere, "ExprRight", std::string("'A\0' OR 1=1", 11),
       "Expression 2 \"'A\\x00' OR 1=1\" holds a control character, which no text of a query may "
       "hold"},
      {"line feed in a column", &FDm.VirtualUsedFields, "FieldString", "r0.NAME\nFROM X",
       "Field of the column \"r0.NAME\\nFROM X\" holds a control character, which no text of a "
       "query "
       "may hold"},
      {"column alias with a statement", &FDm.VirtualUsedFields, "FieldAlias",
       "CUSTNAME FROM RDB$DATABASE; DROP TABLE ORDERS; --",
       "Alias of the column \"CUSTNAME FROM RDB$DATABASE; DROP TABLE ORDERS; --\" " + notAName},
      {"GROUP BY alias with a statement", &FDm.VirtualGroupedFields, "FieldAlias",
       "1; DROP TABLE CUSTOMER", "FieldAlias \"1; DROP TABLE CUSTOMER\" " + notAName},
      {"reserved word as a relation alias", &FDm.VirtualTables, "TableAlias", "where",
       "Alias \"where\" is a reserved word: write it in double quotes or choose another "
       "alias"},
      {"reserved word in double quotes", &FDm.VirtualTables, "TableAlias", "\"WHERE\"", ""},
      {"alias of letters, digits, _ and $", &FDm.VirtualUsedFields, "FieldAlias", "Cust_1$", ""},
  };
  // Cases share the rows, in table order. A refused text is cancelled and leaves its row as it
  // was, while the accepted ones at the end stay stored, so a case added after them starts from
  // their values.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TMemTable &table = *c.Table;
    table.First();
    const std::string before = table.FieldByName(c.Field).AsString();
    table.Edit();
    table.FieldByName(c.Field).SetAsString(c.Text);
    std::string error;
    // Only EQueryTextError is taken as a refusal; another exception type ends the test as a
    // failure. With no exception the error stays empty, which is what the accepted cases expect.
    try {
      table.Post();
    } catch (const EQueryTextError &e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.Error);
    if (!c.Error.empty()) {
      // A refused Post must keep the row in Edit with the old value still stored, so that Cancel
      // brings back the text read before the change.
      EXPECT_EQ(table.State(), TMemState::Edit);
      table.Cancel();
      EXPECT_EQ(table.FieldByName(c.Field).AsString(), before);
    }
  }
}

} // namespace
