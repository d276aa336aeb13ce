// The query operations of the model, without any window: adding and removing relations
// (alias numbering, the removal's cascade), joins with their conditions, positions and
// row moves on every positioned table, Ids that follow a renumbered diagram, and the
// available columns list.
#include "DMQuerys.h"
#include "ModelRows.h"
#include "ScriptedUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace modeltest;

namespace {

using Texts = std::vector<std::string>;

class OperationsTest : public testing::Test {
protected:
  OperationsTest() {
    FDm.SetMessenger(&FMessenger);
    FDm.SetDiagram(&FDiagram);
    FDm.OpenTables();
  }

  TQuerysDM FDm;
  TScriptedMessenger FMessenger;
  TRecordingDiagram FDiagram;
};

TEST(ColumnBaseTextTest, CutsAtTheFirstBlankOrNul) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"r0.CUSTNO (CUSTOMER)", "r0.CUSTNO"},
      {"r0.CUSTNO", "r0.CUSTNO"},
      {"", ""},
      {" r0.X (T)", ""},
      {std::string("r0.A\0B (T)", 10), "r0.A"},
  };
  for (const auto &[entry, base] : cases)
    EXPECT_EQ(ColumnBaseText(entry), base) << entry;
  EXPECT_EQ(AvailableColumnEntry("r0", "CUSTNO", "CUSTOMER"), "r0.CUSTNO (CUSTOMER)");
}

// The Columns page's text of an entry: the field as the statement writes it, found
// between the alias and the relation's name whatever blanks or brackets they hold.
TEST_F(OperationsTest, EntryColumnTextQuotesTheFieldOfItsRelation) {
  FDm.AddRelation("Order Details", 1, {"Unit Price", "A (B)", "QUANTITY"});
  FDm.AddRelation("CUSTOMER", 2, {"NAME"});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"r0.Unit Price (Order Details)", R"(r0."Unit Price")"},
      {"r0.A (B) (Order Details)", R"x(r0."A (B)")x"},
      {"r0.QUANTITY (Order Details)", "r0.QUANTITY"},
      {"r1.NAME (CUSTOMER)", "r1.NAME"},
      {"r1.NAME (Order Details)", "r1.NAME"}, // not its relation: the base text
      {"r9.Unit Price (Order Details)", "r9.Unit"},
      {"r0.CUSTNO", "r0.CUSTNO"},
  };
  for (const auto &[entry, text] : cases)
    EXPECT_EQ(FDm.EntryColumnText(entry), text) << entry;
  FDm.SqlDialect = 1;
  EXPECT_EQ(FDm.EntryColumnText("r0.QUANTITY (Order Details)"), "r0.QUANTITY");
}

TEST_F(OperationsTest, AddedRelationsGetTheNextAliasAndTheirAvailableColumns) {
  EXPECT_EQ(FDm.AddRelation("CUSTOMER", 1, {"CUSTNO", "NAME"}), "r0");
  EXPECT_EQ(FDm.AddRelation("CUSTOMER", 2, {"CUSTNO", "NAME"}), "r1");
  EXPECT_EQ(FDm.AliasCounter, 2);
  // Rows go in before the current row.
  EXPECT_EQ(ViewTexts(FDm.VirtualTables, "TableAlias"), (Texts{"r1", "r0"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualTables, "TableVertexN"), (Texts{"2", "1"}));
  EXPECT_EQ(FDm.AvailableColumns(), (Texts{"r0.CUSTNO (CUSTOMER)", "r0.NAME (CUSTOMER)",
                                           "r1.CUSTNO (CUSTOMER)", "r1.NAME (CUSTOMER)"}));

  // A row that cannot be stored still used up its alias; nothing else is added.
  EXPECT_THROW(FDm.AddRelation("", 3, {"X"}), EMemTableError);
  FDm.VirtualTables.Cancel();
  EXPECT_EQ(FDm.AliasCounter, 3);
  EXPECT_EQ(FDm.AvailableColumns().size(), 4u);
  EXPECT_EQ(FDm.AddRelation("ORDERS", 4, {}), "r3");

  // A new model starts at r0 again.
  TQuerysDM fresh;
  fresh.OpenTables();
  EXPECT_EQ(fresh.AddRelation("ORDERS", 1, {}), "r0");
}

TEST_F(OperationsTest, RelationOfAVertexIsItsAliasOrItsName) {
  FDm.AddRelation("CUSTOMER", 5, {});
  AddTable(FDm, "ORDERS", "", 6);
  EXPECT_EQ(FDm.RelationOfVertex(5), "r0");
  EXPECT_EQ(FDm.RelationOfVertex(6), "ORDERS");
  try {
    FDm.RelationOfVertex(7);
    FAIL() << "a vertex without a relation was accepted";
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "The table vertex has no relation in the query.");
  }
}

// CUSTOMER r0 (vertex 1), ORDERS r1 (vertex 2) and EMPLOYEE r2 (vertex 3), joined r0-r1
// (edge 4), r2-r1 (edge 5) and r0-r2 (edge 6), with columns, grouping, ordering and
// conditions over r1's fields and a free expression that only names r1.
class RemoveRelationTest : public OperationsTest {
protected:
  RemoveRelationTest() {
    FDiagram.Objects = {1, 2, 3, 4, 5, 6};
    FDm.AddRelation("CUSTOMER", 1, {"CUSTNO", "NAME"});
    FDm.AddRelation("ORDERS", 2, {"CUSTNO", "AMOUNT", "EMPNO"});
    FDm.AddRelation("EMPLOYEE", 3, {"EMPNO"});
    FDm.AddJoin("r0", "r1", QuerysCodes::JoinInner, {{"CUSTNO", "CUSTNO"}});
    FDm.SetJoinEdge("0", 4);
    FDm.AddJoin("r2", "r1", QuerysCodes::JoinInner, {{"EMPNO", "EMPNO"}});
    FDm.SetJoinEdge("1", 5);
    FDm.AddJoin("r0", "r2", QuerysCodes::JoinInner, {{"NAME", "EMPNO"}});
    FDm.SetJoinEdge("2", 6);
    AddColumn(FDm, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
    AddColumn(FDm, "r1.AMOUNT", "", QuerysCodes::Dimension, "r1.AMOUNT");
    AddColumn(FDm, "SUM (r1.AMOUNT ) ", "total", QuerysCodes::Aggregation, "r1.AMOUNT");
    AddColumn(FDm, "r1.ODATE + 1", "", QuerysCodes::Dimension);
    AddGrouped(FDm, "r1.AMOUNT");
    AddGrouped(FDm, "r0.NAME");
    AddOrdered(FDm, "r1.AMOUNT");
    AddCondition(FDm.VirtualWhere, "r1.AMOUNT", ">", "100");
    AddCondition(FDm.VirtualWhere, "r1.ODATE + 1", ">", "'2020-01-01'");
    AddCondition(FDm.VirtualHaving, "SUM (r1.AMOUNT ) ", ">", "1000");
    FDiagram.Requests.clear();
  }
};

TEST_F(RemoveRelationTest, TakesEverythingThatDependsOnItWithIt) {
  ASSERT_TRUE(FDm.VirtualTables.Locate("TableAlias", std::string("r1")));
  FDm.RemoveRelation();
  // Its joins (each with its edge), then its vertex, then the row.
  EXPECT_EQ(FDiagram.Requests,
            (Texts{"delete 5", "redraw", "delete 4", "redraw", "delete 2", "redraw"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualTables, "TableAlias"), (Texts{"r2", "r0"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "JOINNAME"), (Texts{"2"}));
  EXPECT_EQ(FDm.VirtualJoinFields.StoredCount(), 1);
  // Columns made from its fields went with what uses them; the free expression stays.
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "FieldString"), (Texts{"r1.ODATE + 1", "r0.NAME"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "FieldString"), (Texts{"r0.NAME"}));
  EXPECT_EQ(FDm.VirtualOrderedFields.StoredCount(), 0);
  EXPECT_EQ(ViewTexts(FDm.VirtualWhere, "ExpLeft"), (Texts{"r1.ODATE + 1"}));
  EXPECT_EQ(FDm.VirtualHaving.StoredCount(), 0);
  EXPECT_EQ(FDm.AvailableColumns(),
            (Texts{"r0.CUSTNO (CUSTOMER)", "r0.NAME (CUSTOMER)", "r2.EMPNO (EMPLOYEE)"}));
  EXPECT_EQ(FDiagram.Objects, (std::set<std::int32_t>{1, 3, 6}));
  // Its alias is not given out again.
  EXPECT_EQ(FDm.AddRelation("BRANCH", 7, {}), "r3");
  EXPECT_TRUE(FMessenger.Texts.empty());
}

TEST_F(RemoveRelationTest, ARelationWhoseVertexIsNotShownTakesOnlyItsRow) {
  for (const bool withDiagram : {true, false}) {
    SCOPED_TRACE(withDiagram ? "vertex not shown" : "no diagram");
    if (withDiagram)
      FDiagram.Objects.erase(2);
    else
      FDm.SetDiagram(nullptr);
    ASSERT_TRUE(FDm.VirtualTables.Locate("TableAlias", std::string("r1")));
    const int joins = FDm.VirtualJoins.StoredCount();
    const int columns = FDm.VirtualUsedFields.StoredCount();
    const std::size_t available = FDm.AvailableColumns().size();
    FDm.RemoveRelation();
    EXPECT_FALSE(FDm.VirtualTables.Locate("TableAlias", std::string("r1")));
    EXPECT_EQ(FDm.VirtualJoins.StoredCount(), joins);
    EXPECT_EQ(FDm.VirtualUsedFields.StoredCount(), columns);
    EXPECT_EQ(FDm.AvailableColumns().size(), available);
    AddTable(FDm, "ORDERS", "r1", 2);
  }
}

TEST_F(OperationsTest, JoinsGetTheNextPositionAndKeepTheirConditions) {
  const std::string first =
      FDm.AddJoin("r0", "r1", QuerysCodes::JoinLeftOuter,
                  {{"CUSTNO", "CUSTNO"},
                   {"BRANCH", "BRANCH", QuerysCodes::OperatorNotEqual, QuerysCodes::LinkOr}});
  const std::string pending = FDm.BeginJoin("r1", "r2");
  EXPECT_EQ(FDm.VirtualJoins.State(), TMemState::Insert);
  EXPECT_EQ(FDm.VirtualJoins.FieldByName("JOINPOSITION").AsInteger(), 2);
  EXPECT_EQ(FDm.VirtualJoins.FieldByName("TAB_1").AsString(), "r1");
  EXPECT_FALSE(FDm.JoinHasConditions(pending));
  FDm.VirtualJoins.Post();
  EXPECT_EQ(first, "0");
  EXPECT_EQ(pending, "1");

  ASSERT_TRUE(FDm.VirtualJoins.Locate("JOINNAME", first));
  EXPECT_EQ(FDm.VirtualJoins.FieldByName("JOINTYPE").AsInteger(), QuerysCodes::JoinLeftOuter);
  EXPECT_EQ(ViewTexts(FDm.VirtualJoinFields, "TAB_1FIELDNAME"), (Texts{"CUSTNO", "BRANCH"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualJoinFields, "OPERATOR"), (Texts{"0", "1"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualJoinFields, "OPERATORLINK"), (Texts{"0", "1"}));
  EXPECT_TRUE(FDm.JoinHasConditions(first));

  FDm.SetJoinEdge(pending, 9);
  FDm.SetJoinEdge("77", 10); // no such join: nothing
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "ASSOCEDGE"), (Texts{"9", ""}));
  FDiagram.Objects = {9};
  FDm.RemoveJoin(pending);
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "JOINNAME"), (Texts{first}));
  EXPECT_TRUE(FDiagram.Objects.empty());
  EXPECT_EQ(FDm.VirtualJoinFields.StoredCount(), 2);
}

TEST_F(OperationsTest, NextPositionCountsAPendingRowAndNeedsAPositionField) {
  AddColumn(FDm, "A");
  FDm.VirtualUsedFields.Insert();
  FDm.VirtualUsedFields.FieldByName("FieldString").SetAsString("B");
  FDm.InsertAtNextPosition(FDm.VirtualUsedFields); // stores B first
  EXPECT_EQ(FDm.VirtualUsedFields.FieldByName("SelectPosition").AsInteger(), 3);
  FDm.VirtualUsedFields.Cancel();
  EXPECT_EQ(FDm.VirtualUsedFields.StoredCount(), 2);

  for (TMemTable *table : {&FDm.VirtualTables, &FDm.VirtualJoinFields, &FDm.VirtualColumns}) {
    EXPECT_EQ(FDm.PositionField(*table), nullptr) << table->Name();
    EXPECT_THROW(FDm.InsertAtNextPosition(*table), std::logic_error) << table->Name();
    EXPECT_THROW(FDm.MoveRowUp(*table), std::logic_error) << table->Name();
  }
}

// The row moves, on every positioned table: rows A, B and C are added as the pages add
// them (each before the current row, at the next position), so they stand C(3), B(2),
// A(1).
struct TPositionedTable {
  const char *Name;
  TMemTable TQuerysDM::*Table;
  const char *TextField;
  const char *PositionField;
  std::function<void(TQuerysDM &, const std::string &)> Add;
};

const std::vector<TPositionedTable> &PositionedTables() {
  static const std::vector<TPositionedTable> tables = {
      {"columns", &TQuerysDM::VirtualUsedFields, "FieldString", "SelectPosition",
       [](TQuerysDM &dm, const std::string &text) { AddColumn(dm, text); }},
      {"joins", &TQuerysDM::VirtualJoins, "TAB_1", "JOINPOSITION",
       [](TQuerysDM &dm, const std::string &text) { AddJoin(dm, text, "r9"); }},
      {"where", &TQuerysDM::VirtualWhere, "ExpLeft", "Position",
       [](TQuerysDM &dm, const std::string &text) {
         AddCondition(dm.VirtualWhere, text, "=", "1");
       }},
      {"having", &TQuerysDM::VirtualHaving, "ExpLeft", "Position",
       [](TQuerysDM &dm, const std::string &text) {
         AddCondition(dm.VirtualHaving, text, "=", "1");
       }},
      {"group by", &TQuerysDM::VirtualGroupedFields, "FieldString", "OrderPosition",
       [](TQuerysDM &dm, const std::string &text) { AddGrouped(dm, text); }},
      {"order by", &TQuerysDM::VirtualOrderedFields, "FieldString", "OrderPosition",
       [](TQuerysDM &dm, const std::string &text) { AddOrdered(dm, text); }},
  };
  return tables;
}

// One step of a case: make the row with this text current (none: First, or Last for a
// move down), then move it; or delete the row, or add one.
struct TMoveStep {
  enum TKind { Up, Down, Delete, Add } Kind;
  const char *Text;
};

struct TMoveCase {
  const char *What;
  std::vector<TMoveStep> Steps;
  Texts Order;     // the view's texts afterwards
  Texts Positions; // and positions
  const char *Current;
};

TEST(RowMoveTest, MovesSwapPositionsOnEveryPositionedTable) {
  using S = TMoveStep;
  const std::vector<TMoveCase> cases = {
      // At the ends nothing changes, not even the order.
      {"at the ends", {{S::Up, nullptr}, {S::Down, nullptr}}, {"C", "B", "A"}, {"3", "2", "1"},
       "A"},
      // The first row reached otherwise is re-sorted but keeps its place.
      {"first by position", {{S::Up, "A"}}, {"A", "B", "C"}, {"1", "2", "3"}, "A"},
      {"one up", {{S::Up, "C"}}, {"A", "C", "B"}, {"1", "2", "3"}, "C"},
      {"two up", {{S::Up, "C"}, {S::Up, "C"}}, {"C", "A", "B"}, {"1", "2", "3"}, "C"},
      {"up and down again",
       {{S::Up, "C"}, {S::Up, "C"}, {S::Down, "C"}, {S::Down, "C"}},
       {"A", "B", "C"},
       {"1", "2", "3"},
       "C"},
      // Positions C(3), A(1) and a new D(3): the first row found with a position moves.
      {"shared positions",
       {{S::Delete, "B"}, {S::Add, "D"}, {S::Down, "A"}},
       {"C", "A", "D"},
       {"1", "3", "3"},
       "A"},
  };
  for (const TPositionedTable &positioned : PositionedTables()) {
    for (const TMoveCase &c : cases) {
      SCOPED_TRACE(std::string(positioned.Name) + ": " + c.What);
      TQuerysDM dm;
      dm.OpenTables();
      TMemTable &table = dm.*positioned.Table;
      for (const char *text : {"A", "B", "C"})
        positioned.Add(dm, text);
      for (const TMoveStep &step : c.Steps) {
        if (step.Text != nullptr && step.Kind != S::Add)
          ASSERT_TRUE(table.Locate(positioned.TextField, std::string(step.Text)));
        switch (step.Kind) {
        case S::Up:
          if (step.Text == nullptr)
            table.First();
          dm.MoveRowUp(table);
          break;
        case S::Down:
          if (step.Text == nullptr)
            table.Last();
          dm.MoveRowDown(table);
          break;
        case S::Delete:
          table.Delete();
          break;
        case S::Add:
          break;
        }
        if (step.Kind == S::Add)
          positioned.Add(dm, step.Text);
      }
      EXPECT_EQ(ViewTexts(table, positioned.TextField), c.Order);
      EXPECT_EQ(ViewTexts(table, positioned.PositionField), c.Positions);
      EXPECT_EQ(table.FieldByName(positioned.TextField).AsString(), c.Current);
      EXPECT_EQ(dm.PositionField(table), std::string(positioned.PositionField));
    }
  }
}

TEST(RowMoveTest, PendingChangeIsStoredFirstOrStopsTheMove) {
  TQuerysDM dm;
  dm.OpenTables();
  TMemTable &columns = dm.VirtualUsedFields;
  for (const char *text : {"A", "B", "C"})
    AddColumn(dm, text);
  columns.Locate("FieldString", std::string("C"));
  columns.Edit();
  columns.FieldByName("FieldAlias").SetAsString("x");
  dm.MoveRowDown(columns);
  EXPECT_EQ(columns.State(), TMemState::Browse);
  EXPECT_EQ(columns.FieldByName("FieldString").AsString(), "C");
  EXPECT_EQ(columns.FieldByName("FieldAlias").AsString(), "x");

  columns.Edit();
  columns.FieldByName("FieldString").SetAsString(""); // cannot be stored
  dm.MoveRowUp(columns);
  EXPECT_EQ(columns.State(), TMemState::Edit);
  columns.Cancel();
  EXPECT_EQ(ViewTexts(columns, "FieldString"), (Texts{"A", "B", "C"}));
}

TEST_F(OperationsTest, RowsFollowRenumberedDiagramObjects) {
  AddTable(FDm, "CUSTOMER", "r0", 1);
  AddTable(FDm, "ORDERS", "r1", 2);
  AddJoin(FDm, "r0", "r1", QuerysCodes::JoinInner, 3);
  AddJoin(FDm, "r1", "r0", QuerysCodes::JoinInner, 2); // an edge Id equal to a vertex Id
  FDm.FollowRenumberedObjects({{1, 7}, {2, 8}}, {{3, 9}});
  EXPECT_EQ(ViewTexts(FDm.VirtualTables, "TableVertexN"), (Texts{"8", "7"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "ASSOCEDGE"), (Texts{"2", "9"}));

  FDm.CloseTables(); // closed tables follow nothing
  FDm.FollowRenumberedObjects({{7, 1}}, {{9, 3}});
}

TEST_F(OperationsTest, AvailableColumnsListKeepsItsOrder) {
  FDm.AddAvailableColumn("r0.A (T)");
  FDm.AddAvailableColumn("r0.B (T)");
  FDm.AddAvailableColumn("r0.A (T)");
  EXPECT_TRUE(FDm.RemoveAvailableColumn("r0.A (T)")); // the first one
  EXPECT_FALSE(FDm.RemoveAvailableColumn("r9.X (T)"));
  EXPECT_EQ(FDm.AvailableColumns(), (Texts{"r0.B (T)", "r0.A (T)"}));
  FDm.SetAvailableColumns({"r1.C (U)", "r1.D (U)"});
  EXPECT_EQ(FDm.AvailableColumns(), (Texts{"r1.C (U)", "r1.D (U)"}));
  FDm.CloseTables();
  EXPECT_TRUE(FDm.AvailableColumns().empty());
}

} // namespace
