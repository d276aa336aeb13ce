// The query model: stored order and positions, join names, the join-condition link,
// the cascades on removal, the renaming rules and the view restrictions.
#include "DMQuerys.h"
#include "ModelRows.h"
#include "ScriptedUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace modeltest;

namespace {

using Texts = std::vector<std::string>;

// The constructor attaches the messenger but leaves the diagram unattached, so a test about
// diagram requests has to call SetDiagram itself. No answers are scripted here, so a question from
// the model ends the test with an exception.
class QuerysDMTest : public testing::Test {
protected:
  QuerysDMTest() {
    Dm.SetMessenger(&Messenger);
    Dm.OpenTables();
  }

  TQuerysDM Dm;
  TScriptedMessenger Messenger;
  TRecordingDiagram Diagram;
};

// Each new row goes in before the current one and becomes current itself, so A, B, C end up as C,
// B, A. The positions still count upwards in the order of adding, which is why they read 3, 2, 1.
TEST_F(QuerysDMTest, RowsAddedWithoutMovingStandInReverseOrderWithTheirPositions) {
  AddColumn(Dm, "A");
  AddColumn(Dm, "B");
  AddColumn(Dm, "C");
  EXPECT_EQ(ViewTexts(Dm.VirtualUsedFields, "FieldString"), (Texts{"C", "B", "A"}));
  EXPECT_EQ(ViewTexts(Dm.VirtualUsedFields, "SelectPosition"), (Texts{"3", "2", "1"}));

  // Sorting on the position brings back the order of adding: 1, 2, 3 gives A, B, C.
  Dm.VirtualUsedFields.SortOn("SelectPosition");
  EXPECT_EQ(ViewTexts(Dm.VirtualUsedFields, "FieldString"), (Texts{"A", "B", "C"}));
}

TEST_F(QuerysDMTest, NewRowsGetTheirDefaults) {
  Dm.VirtualJoins.Edit(); // on an empty view this starts a new row
  EXPECT_EQ(Dm.VirtualJoins.State(), TMemState::Insert);
  // The name is handed out when the row is begun, before Post. The mixed spellings of the field
  // names here also show that the lookup ignores case.
  EXPECT_EQ(Dm.VirtualJoins.FieldByName("joinname").AsString(), "0");
  EXPECT_FALSE(Dm.VirtualJoins.FieldByName("JoinType").IsNull());
  EXPECT_EQ(Dm.VirtualJoins.FieldByName("JOINTYPE").AsInteger(), 0);
  Dm.VirtualJoins.FieldByName("TAB_1").SetAsString("r0");
  Dm.VirtualJoins.FieldByName("TAB_2").SetAsString("r1");
  Dm.VirtualJoins.Post();

  // The new condition takes its JOINNAME from the current join, so the join stored above must
  // exist and be current for "0" to appear here.
  Dm.VirtualJoinFields.Insert();
  EXPECT_EQ(Dm.VirtualJoinFields.FieldByName("JOINNAME").AsString(), "0");
  EXPECT_FALSE(Dm.VirtualJoinFields.FieldByName("OPERATOR").IsNull());
  EXPECT_FALSE(Dm.VirtualJoinFields.FieldByName("OPERATORLINK").IsNull());
  Dm.VirtualJoinFields.Cancel();

  Dm.VirtualOrderedFields.Insert();
  EXPECT_FALSE(Dm.VirtualOrderedFields.FieldByName("Ordering").IsNull());
  EXPECT_EQ(Dm.VirtualOrderedFields.FieldByName("Ordering").AsInteger(), 0);
  Dm.VirtualOrderedFields.Cancel();

  Dm.VirtualTables.Insert();
  // Processed has no default and starts as null, yet reading it as a boolean gives false. Code
  // that must tell "never set" from "false" has to ask IsNull.
  EXPECT_TRUE(Dm.VirtualTables.FieldByName("Processed").IsNull());
  EXPECT_FALSE(Dm.VirtualTables.FieldByName("Processed").AsBoolean());
  try {
    Dm.VirtualTables.Post();
    FAIL() << "a relation without a name was stored";
  } catch (const EMemTableError &error) {
    EXPECT_STREQ(error.what(), "Relation must have a value");
  }
  // A refused Post leaves the row pending, so the caller can fill in the missing value or cancel.
  EXPECT_EQ(Dm.VirtualTables.State(), TMemState::Insert);
}

// Sizes are checked when a value is assigned, not at Post. A refused value leaves the row in its
// insert state: TAB_1 rejects 32 characters and then takes 31 on the same row.
TEST_F(QuerysDMTest, FieldSizesAreEnforced) {
  Dm.VirtualJoins.Insert();
  EXPECT_THROW(Dm.VirtualJoins.FieldByName("TAB_1").SetAsString(std::string(32, 'T')),
               EMemTableError);
  Dm.VirtualJoins.FieldByName("TAB_1").SetAsString(std::string(31, 'T'));
  Dm.VirtualJoins.Cancel();
  Dm.VirtualWhere.Insert();
  EXPECT_THROW(Dm.VirtualWhere.FieldByName("ModBefore").SetAsString("(((((("), EMemTableError);
  EXPECT_THROW(Dm.VirtualWhere.FieldByName("Operator").SetAsString(std::string(41, '=')),
               EMemTableError);
  Dm.VirtualWhere.Cancel();
}

// This test builds its own models rather than using the fixture, because it compares a reopened
// model with a fresh one.
TEST(QuerysDMJoinCounter, CountsAcrossRunsAndStartsAtZeroForANewModel) {
  TQuerysDM dm;
  dm.OpenTables();
  EXPECT_EQ(AddJoin(dm, "r0", "r1"), "0");
  EXPECT_EQ(AddJoin(dm, "r1", "r2"), "1");
  dm.CloseTables();
  dm.OpenTables();
  EXPECT_EQ(dm.VirtualJoins.RecordCount(), 0) << "a new run starts empty";
  EXPECT_EQ(AddJoin(dm, "r0", "r1"), "2") << "the counter is never reset";
  // Insert alone takes number 3 and Cancel does not give it back, so the counter, which holds the
  // next number, stands at 4.
  dm.VirtualJoins.Insert();
  dm.VirtualJoins.Cancel();
  EXPECT_EQ(dm.JoinCounter, 4) << "a join row begun and abandoned still used a number";

  TQuerysDM fresh;
  fresh.OpenTables();
  EXPECT_EQ(AddJoin(fresh, "r0", "r1"), "0");
}

// The conditions view shows the rows whose JOINNAME equals that of the current join, so moving in
// VirtualJoins changes what VirtualJoinFields contains.
TEST_F(QuerysDMTest, JoinConditionsFollowTheCurrentJoin) {
  const std::string first = AddJoin(Dm, "r0", "r1");
  AddJoinCondition(Dm, "CUSTNO", "CUSTNO");
  AddJoinCondition(Dm, "BRANCH", "BRANCH");
  const std::string second = AddJoin(Dm, "r1", "r2");
  // Adding the second join made it current, and it has no conditions yet; the two of the first
  // join are stored but out of view.
  EXPECT_EQ(Dm.VirtualJoinFields.RecordCount(), 0);
  AddJoinCondition(Dm, "ONO", "ONO");

  ASSERT_TRUE(Dm.VirtualJoins.Locate("JOINNAME", first));
  EXPECT_EQ(ViewTexts(Dm.VirtualJoinFields, "TAB_1FIELDNAME"), (Texts{"CUSTNO", "BRANCH"}));
  // A move in the joins puts the conditions view on its first row, so callers can read on without
  // calling First.
  EXPECT_TRUE(Dm.VirtualJoinFields.Bof());
  EXPECT_EQ(Dm.VirtualJoinFields.FieldByName("TAB_1FIELDNAME").AsString(), "CUSTNO");
  ASSERT_TRUE(Dm.VirtualJoins.Locate("JOINNAME", second));
  EXPECT_EQ(ViewTexts(Dm.VirtualJoinFields, "TAB_1FIELDNAME"), (Texts{"ONO"}));
  // StoredCount looks past the link to the current join: two conditions of the first join plus one
  // of the second.
  EXPECT_EQ(Dm.VirtualJoinFields.StoredCount(), 3);
}

TEST_F(QuerysDMTest, RemovingAJoinRemovesAllItsConditionsAndItsEdge) {
  Dm.SetDiagram(&Diagram);
  Diagram.Objects = {1, 2, 3, 4};
  const std::string first = AddJoin(Dm, "r0", "r1", QuerysCodes::JoinInner, 3);
  AddJoinCondition(Dm, "A", "A");
  AddJoinCondition(Dm, "B", "B");
  const std::string second = AddJoin(Dm, "r1", "r2", QuerysCodes::JoinLeftOuter, 4);
  AddJoinCondition(Dm, "C", "C");
  ASSERT_EQ(Dm.VirtualJoinFields.RecordCount(), 1) << "the first join's conditions are out of view";

  ASSERT_TRUE(Dm.VirtualJoins.Locate("JOINNAME", first));
  // With the last condition current, a cascade that began at the current row and ran forwards
  // would leave A behind. The removal has to take the join's conditions from the start.
  Dm.VirtualJoinFields.Last();
  Dm.VirtualJoins.Delete();
  EXPECT_EQ(ViewTexts(Dm.VirtualJoins, "JOINNAME"), (Texts{second}));
  EXPECT_EQ(Dm.VirtualJoinFields.StoredCount(), 1);
  // The second join is now the current one, so its condition C comes into view.
  EXPECT_EQ(ViewTexts(Dm.VirtualJoinFields, "TAB_1FIELDNAME"), (Texts{"C"}));
  EXPECT_EQ(Diagram.Requests, (Texts{"delete 3", "redraw"}));
  EXPECT_EQ(Diagram.Objects, (std::set<std::int32_t>{1, 2, 4}));
}

TEST_F(QuerysDMTest, RemovingAJoinWithoutEdgeOrWithAFailingDiagramStillRemovesIt) {
  Dm.SetDiagram(&Diagram);
  Diagram.Objects = {1, 2};
  AddJoin(Dm, "r0", "r1"); // the link options dialog was cancelled: no edge
  Dm.VirtualJoins.Delete();
  // A join without an edge still sends its request, with id 0. It matches no object, so the
  // vertices 1 and 2 stay.
  EXPECT_EQ(Diagram.Requests, (Texts{"delete 0", "redraw"}));
  EXPECT_EQ(Diagram.Objects.size(), 2U) << "diagram objects are numbered from 1";

  AddJoin(Dm, "r0", "r1", QuerysCodes::JoinInner, 2);
  AddJoinCondition(Dm, "A", "A");
  // The diagram now throws from DeleteObjectById. The error must not escape from Delete, and the
  // join and its condition must go all the same.
  Diagram.FailDelete = true;
  Dm.VirtualJoins.Delete();
  EXPECT_EQ(Dm.VirtualJoins.StoredCount(), 0);
  EXPECT_EQ(Dm.VirtualJoinFields.StoredCount(), 0);

  // A model without a diagram is a valid state, and removal then works on the tables alone.
  Dm.SetDiagram(nullptr);
  AddJoin(Dm, "r0", "r1", QuerysCodes::JoinInner, 1);
  Dm.VirtualJoins.Delete();
  EXPECT_EQ(Dm.VirtualJoins.StoredCount(), 0);
  // Neither the failed diagram request nor the absent diagram is reported to the user.
  EXPECT_TRUE(Messenger.Texts.empty());
}

// Deleting the row directly asks for a redraw but not for the removal of vertex 1; that request
// belongs to RemoveRelation.
TEST_F(QuerysDMTest, RemovingARelationRedrawsTheDiagram) {
  Dm.SetDiagram(&Diagram);
  AddTable(Dm, "CUSTOMER", "r0", 1);
  Dm.VirtualTables.Delete();
  EXPECT_EQ(Diagram.Requests, (Texts{"redraw"}));
}

// A column r0.NAME (alias N) used by every dependent table, next to look-alikes that
// must never be touched.
class QuerysDMColumnTest : public QuerysDMTest {
protected:
  QuerysDMColumnTest() {
    // The four conditions cover a match on the left, a match on the right beside a longer
    // expression, the alias on both sides, and near misses that differ in case or by one letter.
    // New rows go in first, so the views list them in reverse.
    for (TMemTable *conditions : {&Dm.VirtualWhere, &Dm.VirtualHaving}) {
      AddCondition(*conditions, "r0.NAME", "=", "'x'");
      AddCondition(*conditions, "UPPER(r0.NAME)", "=", "r0.NAME");
      AddCondition(*conditions, "N", "<>", "N");
      AddCondition(*conditions, "r0.name", "=", "r0.NAMES");
    }
    // The same column is grouped twice, once with the alias and once without, so the tests can
    // tell a change to every item from a change to the first.
    AddGrouped(Dm, "r0.NAME", "N");
    AddGrouped(Dm, "r0.CITY");
    AddGrouped(Dm, "r0.NAME");
    AddOrdered(Dm, "r0.NAME", "N");
    AddOrdered(Dm, "r0.NAMES");
    AddColumn(Dm, "r0.CITY");
    // This column is added last so that it is the current row, which ChangeColumn and the removal
    // test depend on.
    AddColumn(Dm, "r0.NAME", "N", QuerysCodes::Dimension, "r0.NAME");
  }

  // Changes the current column (r0.NAME) as a grid would and stores it.
  void ChangeColumn(const std::string &field, const TMemValue &value) {
    // Edit matters here: dependent rows follow a change to a stored column, while a row begun with
    // Insert renames nothing.
    Dm.VirtualUsedFields.Edit();
    Dm.VirtualUsedFields.FieldByName(field).SetValue(value);
    Dm.VirtualUsedFields.Post();
  }

  Texts Where(const char *field) { return ViewTexts(Dm.VirtualWhere, field); }
  Texts Having(const char *field) { return ViewTexts(Dm.VirtualHaving, field); }
};

// A condition goes when either side equals the column's text exactly, including case. The alias
// does not count, so N <> N stays.
TEST_F(QuerysDMColumnTest, RemovingAColumnRemovesExactlyTheRowsUsingItsText) {
  Dm.VirtualUsedFields.Delete();
  EXPECT_EQ(ViewTexts(Dm.VirtualUsedFields, "FieldString"), (Texts{"r0.CITY"}));
  EXPECT_EQ(ViewTexts(Dm.VirtualGroupedFields, "FieldString"), (Texts{"r0.CITY"}));
  EXPECT_EQ(ViewTexts(Dm.VirtualOrderedFields, "FieldString"), (Texts{"r0.NAMES"}));
  for (const Texts &left : {Where("ExpLeft"), Having("ExpLeft")})
    EXPECT_EQ(left, (Texts{"r0.name", "N"})) << "UPPER(r0.NAME) = r0.NAME goes by its right side";
}

// Unlike a new alias, a new text reaches both GROUP BY items. In conditions each side is compared
// as a whole, so r0.NAME inside UPPER(r0.NAME) keeps the old name.
TEST_F(QuerysDMColumnTest, RenamingAColumnChangesExactMatchesOnly) {
  ChangeColumn("FieldString", std::string("r0.FIRSTNAME"));
  EXPECT_EQ(ViewTexts(Dm.VirtualGroupedFields, "FieldString"),
            (Texts{"r0.FIRSTNAME", "r0.CITY", "r0.FIRSTNAME"}));
  EXPECT_EQ(ViewTexts(Dm.VirtualOrderedFields, "FieldString"), (Texts{"r0.NAMES", "r0.FIRSTNAME"}));
  for (const Texts &left : {Where("ExpLeft"), Having("ExpLeft")})
    EXPECT_EQ(left, (Texts{"r0.name", "N", "UPPER(r0.NAME)", "r0.FIRSTNAME"}));
  for (const Texts &right : {Where("ExprRight"), Having("ExprRight")})
    EXPECT_EQ(right, (Texts{"r0.NAMES", "N", "r0.FIRSTNAME", "'x'"}));
}

TEST_F(QuerysDMColumnTest, ChangesThatKeepTheTextTouchNoCondition) {
  // The texts are copied before the changes, so the comparison below is with the state before all
  // three edits.
  const Texts whereLeft = Where("ExpLeft");
  const Texts whereRight = Where("ExprRight");
  const Texts groupedAliases = ViewTexts(Dm.VirtualGroupedFields, "FieldAlias");
  ChangeColumn("DimAggre", QuerysCodes::Aggregation);
  ChangeColumn("SelectPosition", 9);
  ChangeColumn("FieldAlias", TMemValue{}); // clearing the alias
  EXPECT_EQ(Where("ExpLeft"), whereLeft);
  EXPECT_EQ(Where("ExprRight"), whereRight);
  EXPECT_EQ(ViewTexts(Dm.VirtualGroupedFields, "FieldAlias"), groupedAliases)
      << "a cleared alias leaves the items' aliases as they were";
}

// Items are found by the column's text, not by their old alias: the first GROUP BY item had none
// and still gets X, while the later one keeps N. Conditions go by the old alias instead, so N
// becomes X on both sides.
TEST_F(QuerysDMColumnTest, ANewAliasReachesTheFirstItemsAndConditions) {
  ChangeColumn("FieldAlias", std::string("X"));
  EXPECT_EQ(ViewTexts(Dm.VirtualGroupedFields, "FieldAlias"), (Texts{"X", "", "N"}))
      << "only the first GROUP BY item of the column";
  EXPECT_EQ(ViewTexts(Dm.VirtualOrderedFields, "FieldAlias"), (Texts{"", "X"}));
  for (const Texts &left : {Where("ExpLeft"), Having("ExpLeft")})
    EXPECT_EQ(left, (Texts{"r0.name", "X", "UPPER(r0.NAME)", "r0.NAME"}));
  for (const Texts &right : {Where("ExprRight"), Having("ExprRight")})
    EXPECT_EQ(right, (Texts{"r0.NAMES", "X", "r0.NAME", "'x'"}));
}

TEST_F(QuerysDMColumnTest, StoringANewColumnRenamesNothing) {
  AddColumn(Dm, "r0.NAME"); // a second column with the same text
  Dm.VirtualUsedFields.Insert();
  // N is the alias the conditions use, so a new row wrongly treated as a rename would show up in
  // them.
  Dm.VirtualUsedFields.FieldByName("FieldString").SetAsString("N");
  Dm.VirtualUsedFields.FieldByName("FieldAlias").SetAsString("Y");
  Dm.VirtualUsedFields.Post();
  EXPECT_EQ(ViewTexts(Dm.VirtualGroupedFields, "FieldAlias"), (Texts{"", "", "N"}));
  EXPECT_EQ(Where("ExpLeft"), (Texts{"r0.name", "N", "UPPER(r0.NAME)", "r0.NAME"}));
}

TEST_F(QuerysDMTest, ViewRestrictionsFollowTheFlagsAndOutliveClosing) {
  AddJoin(Dm, "r0", "r1", QuerysCodes::JoinInner);
  AddJoin(Dm, "r1", "r2", QuerysCodes::JoinLeftOuter);
  AddJoin(Dm, "r2", "r3", QuerysCodes::JoinFullOuter);
  AddColumn(Dm, "r0.A", "", QuerysCodes::Dimension);
  AddColumn(Dm, "SUM(r0.B)", "", QuerysCodes::Aggregation);
  AddColumn(Dm, "r0.C", "", 0); // DimAggre empty
  AddColumn(Dm, "r0.D", "", 7);

  Dm.ShowOuterJoins();
  EXPECT_TRUE(Dm.OuterJoinView);
  EXPECT_EQ(ViewTexts(Dm.VirtualJoins, "TAB_1"), (Texts{"r2", "r1"}));
  Dm.ShowInnerJoins();
  EXPECT_FALSE(Dm.OuterJoinView);
  EXPECT_EQ(ViewTexts(Dm.VirtualJoins, "TAB_1"), (Texts{"r0"}));
  Dm.ShowDimensions();
  // Dimensions are whatever is not an aggregation, so the empty value and the unknown 7 are listed
  // as well.
  EXPECT_EQ(ViewTexts(Dm.VirtualUsedFields, "FieldString"), (Texts{"r0.D", "r0.C", "r0.A"}));
  Dm.ShowAggregations();
  EXPECT_EQ(ViewTexts(Dm.VirtualUsedFields, "FieldString"), (Texts{"SUM(r0.B)"}));

  Dm.CloseTables();
  Dm.OpenTables();
  // The row is stored although the restriction hides it at once; ShowAllJoins below brings it back
  // into view.
  AddJoin(Dm, "r0", "r1", QuerysCodes::JoinRightOuter);
  AddJoin(Dm, "r0", "r1", QuerysCodes::JoinInner);
  EXPECT_EQ(Dm.VirtualJoins.RecordCount(), 1) << "the inner-join restriction is still in force";
  Dm.ShowAllJoins();
  EXPECT_EQ(Dm.VirtualJoins.RecordCount(), 2);
  Dm.ShowAllUsedFields();
  EXPECT_FALSE(Dm.VirtualUsedFields.Filtered());
}

TEST_F(QuerysDMTest, ResetProcessedClearsEveryMark) {
  AddTable(Dm, "CUSTOMER", "r0");
  AddTable(Dm, "ORDERS", "r1");
  for (Dm.VirtualTables.First(); !Dm.VirtualTables.Eof(); Dm.VirtualTables.Next()) {
    Dm.VirtualTables.Edit();
    Dm.VirtualTables.FieldByName("Processed").SetAsBoolean(true);
    Dm.VirtualTables.Post();
  }
  // The marks are set to a stored false, not back to the null of a new row, and the check below
  // compares with exactly that value.
  Dm.ResetProcessed();
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(Dm.VirtualTables.ValueAt(row, 3), TMemValue{false});
}

TEST_F(QuerysDMTest, OpenAndCloseTouchTheNineQueryTablesOnly) {
  TMemTable *queryTables[] = {
      &Dm.VirtualTables,     &Dm.VirtualUsedFields,    &Dm.VirtualJoins,
      &Dm.VirtualJoinFields, &Dm.VirtualGroupedFields, &Dm.VirtualOrderedFields,
      &Dm.VirtualWhere,      &Dm.VirtualHaving,        &Dm.VirtualColumns};
  for (TMemTable *table : queryTables)
    EXPECT_TRUE(table->Active()) << table->Name();
  EXPECT_FALSE(Dm.SaveTo.Active());
  // SaveTo is opened and closed separately from the query tables. It is opened here so that
  // CloseTables would be caught if it closed it too.
  Dm.SaveTo.Open();
  AddTable(Dm, "CUSTOMER", "r0");
  Dm.CloseTables();
  for (TMemTable *table : queryTables)
    EXPECT_FALSE(table->Active()) << table->Name();
  EXPECT_TRUE(Dm.SaveTo.Active());
  // Closing keeps the link between conditions and joins, so reopening needs no new setup.
  EXPECT_EQ(Dm.VirtualJoinFields.Master(), &Dm.VirtualJoins);
}

} // namespace
