// The query operations of the model, without any window: adding and removing relations
// (alias numbering, the removal's cascade), joins with their conditions, positions and
// row moves on every positioned table, Ids that follow a renumbered diagram, and the
// available columns list.
#include "DMQuerys.h"
#include "ModelRows.h"
#include "ScriptedUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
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
    AddCondition(FDm, FDm.VirtualWhere, "r1.AMOUNT", ">", "100");
    AddCondition(FDm, FDm.VirtualWhere, "r1.ODATE + 1", ">", "'2020-01-01'");
    AddCondition(FDm, FDm.VirtualHaving, "SUM (r1.AMOUNT ) ", ">", "1000");
    FDiagram.Requests.clear();
  }
};

// The user removes ORDERS r1: nothing that names r1 is left behind, so the statement
// Firebird is given never says "Column unknown".
TEST_F(RemoveRelationTest, TakesEverythingThatDependsOnItOrNamesItsAliasWithIt) {
  AddCondition(FDm, FDm.VirtualWhere, "r0.CUSTNO", "=", "R1.CUSTNO"); // any letter case
  AddCondition(FDm, FDm.VirtualWhere, "r0.NAME", "<>", "'r1.X'");     // a literal only
  AddGrouped(FDm, "EXTRACT(YEAR FROM r1.ODATE)");
  AddOrdered(FDm, "r0.NAME");
  ASSERT_TRUE(FDm.VirtualTables.Locate("TableAlias", std::string("r1")));
  const TRelationRemoval removal = FDm.RemoveRelation();
  // Its joins (each with its edge), then its vertex, then the row.
  EXPECT_EQ(FDiagram.Requests,
            (Texts{"delete 4", "redraw", "delete 5", "redraw", "delete 2", "redraw"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualTables, "TableAlias"), (Texts{"r2", "r0"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "JOINNAME"), (Texts{"2"}));
  EXPECT_EQ(FDm.VirtualJoinFields.StoredCount(), 1);
  // Columns made from its fields went with what uses them, and so did the free
  // expression and every condition and item that names r1.
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "FieldString"), (Texts{"r0.NAME"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "FieldString"), (Texts{"r0.NAME"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualOrderedFields, "FieldString"), (Texts{"r0.NAME"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualWhere, "ExprRight"), (Texts{"'r1.X'"}));
  EXPECT_EQ(FDm.VirtualHaving.StoredCount(), 0);
  EXPECT_EQ(removal, (TRelationRemoval{2, 3, 4, 3}));
  EXPECT_EQ(FDm.AvailableColumns(),
            (Texts{"r0.CUSTNO (CUSTOMER)", "r0.NAME (CUSTOMER)", "r2.EMPNO (EMPLOYEE)"}));
  EXPECT_EQ(FDiagram.Objects, (std::set<std::int32_t>{1, 3, 6}));
  // Its alias is not given out again.
  EXPECT_EQ(FDm.AddRelation("BRANCH", 7, {}), "r3");
  EXPECT_TRUE(FMessenger.Texts.empty());
}

// The user gives ORDERS r1 the alias "o": every join, column, condition, group and order
// that named r1 names o, in any letter case it was written in, and literals stay; the
// statement follows. A quoted alias is written quoted.
TEST_F(RemoveRelationTest, RenamingAnAliasTakesEveryTextThatNamesItAlong) {
  AddCondition(FDm, FDm.VirtualWhere, "R1.CUSTNO", "=", "'r1.X'");
  FDm.SetRelationArguments("r1", "1");
  const TQueryValue before = FDm.Query();
  ASSERT_TRUE(FDm.RenameAlias("r1", "o"));
  const TQueryValue after = FDm.Query();
  EXPECT_EQ(ViewTexts(FDm.VirtualTables, "TableAlias").size(), 3u);
  EXPECT_EQ(after.Relations[1].Alias, "o");
  EXPECT_EQ(after.Relations[1].Arguments, "1");
  ASSERT_EQ(after.Joins.size(), 3u);
  EXPECT_EQ(after.Joins[0].Second, "o");
  EXPECT_EQ(after.Joins[1].Second, "o");
  EXPECT_EQ(after.Joins[0].Conditions, before.Joins[0].Conditions);
  EXPECT_EQ(after.Joins[0].EdgeId, 4);
  // Everything else in its place, with r1 named o.
  const auto renamed = [](std::string text) {
    for (const char *old : {"r1.", "R1."})
      for (std::size_t at = text.find(old); at != std::string::npos; at = text.find(old, at))
        if (at == 0 || text[at - 1] != '\'')
          text.replace(at, 3, "o.");
        else
          at += 3;
    return text;
  };
  TQueryValue expected = before;
  expected.Relations[1].Alias = "o";
  for (TQueryJoin &join : expected.Joins)
    for (std::string *side : {&join.First, &join.Second})
      if (*side == "r1")
        *side = "o";
  for (std::size_t i = 0; i < expected.Joins.size(); ++i)
    expected.Joins[i].Name = after.Joins[i].Name; // named afresh
  for (TQueryColumn &column : expected.Columns) {
    column.Text = renamed(column.Text);
    column.BaseField = renamed(column.BaseField);
  }
  for (auto *conditions : {&expected.Where, &expected.Having})
    for (TQueryCondition &condition : *conditions)
      condition.Left = renamed(condition.Left);
  for (auto *items : {&expected.GroupBy, &expected.OrderBy})
    for (TQueryItem &item : *items) {
      item.Text = renamed(item.Text);
      item.BaseField = renamed(item.BaseField);
    }
  EXPECT_EQ(after, expected);
  // The available columns keep their order.
  EXPECT_EQ(FDm.AvailableColumns(),
            (Texts{"r0.CUSTNO (CUSTOMER)", "r0.NAME (CUSTOMER)", "o.CUSTNO (ORDERS)",
                   "o.AMOUNT (ORDERS)", "o.EMPNO (ORDERS)", "r2.EMPNO (EMPLOYEE)"}));
  const std::string statement = RenderStatement(after);
  EXPECT_EQ(statement.find("r1"), statement.find("'r1.X'") + 1) << statement;
  EXPECT_NE(statement.find("ORDERS(1) o"), std::string::npos) << statement;

  ASSERT_TRUE(FDm.RenameAlias("o", "\"Kunde 1\""));
  EXPECT_EQ(FDm.Query().Relations[1].Alias, "\"Kunde 1\"");
  EXPECT_EQ(FDm.Query().OrderBy[0].Text, "\"Kunde 1\".AMOUNT");
  EXPECT_FALSE(FDm.RenameAlias("\"Kunde 1\"", " \"Kunde 1\" "));
  // A quoted qualifier of an alias Firebird reads unquoted names it too.
  AddOrdered(FDm, "\"R0\".NAME");
  ASSERT_TRUE(FDm.RenameAlias("r0", "c"));
  Texts ordered;
  for (const TQueryItem &item : FDm.Query().OrderBy)
    ordered.push_back(item.Text);
  std::sort(ordered.begin(), ordered.end());
  EXPECT_EQ(ordered, (Texts{"\"Kunde 1\".AMOUNT", "c.NAME"}));
  EXPECT_TRUE(FMessenger.Texts.empty());
}

// Names that cannot be an alias, or that another relation answers to, are refused with
// the reason, and nothing changes.
TEST_F(RemoveRelationTest, RenamingRefusesInvalidAndTakenAliases) {
  const TQueryValue before = FDm.Query();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "An alias cannot be empty"},
      {"  ", "An alias cannot be empty"},
      {"R0", "CUSTOMER r0 answers to the alias R0 already: choose another"},
      {"\"R2\"", "EMPLOYEE r2 answers to the alias \"R2\" already: choose another"},
      {"1st", "1st is not a name: an alias is a letter followed by letters, digits, \"_\" and "
              "\"$\", or a name in double quotes"},
      {"my orders", "my orders is not a name: an alias is a letter followed by letters, digits, "
                    "\"_\" and \"$\", or a name in double quotes"},
      {"order", "order is a reserved word: write it in double quotes or choose another alias"},
      {"\"a.b\"", "An alias cannot hold a dot: \"a.b\""},
      {"\"open", "\"open is not a name: an alias is a letter followed by letters, digits, "
                 "\"_\" and \"$\", or a name in double quotes"},
  };
  for (const auto &[typed, refusal] : cases) {
    try {
      FDm.RenameAlias("r1", typed);
      ADD_FAILURE() << typed << " was taken";
    } catch (const std::invalid_argument &error) {
      EXPECT_EQ(error.what(), refusal) << typed;
    }
    EXPECT_EQ(FDm.Query(), before) << typed;
  }
  EXPECT_THROW(FDm.RenameAlias("r9", "x"), std::invalid_argument);
}

TEST(TextNamesAliasTest, FindsTheAliasAsAQualifierOnly) {
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"r1.AMOUNT", "r1", true},
      {"SUM (R1.AMOUNT ) ", "r1", true},
      {"r0.A + r1.B", "r1", true},
      {"r11.AMOUNT", "r1", false},
      {"xr1.AMOUNT", "r1", false},
      {"r0.r1", "r1", false},
      {"'r1.AMOUNT'", "r1", false},
      {"'it''s r1.X'", "r1", false},
      {"r1", "r1", false},
      {R"("r1".X)", "r1", true},
      {R"("R1".X)", "r1", false},
      {R"("Total Qty"."A")", "Total Qty", true},
      {R"(Total Qty.A)", "Total Qty", false},
      {"r1.X", "", false},
  };
  for (const auto &[text, alias, names] : cases)
    EXPECT_EQ(TextNamesAlias(text, alias), names) << text << " / " << alias;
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
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "ASSOCEDGE"), (Texts{"", "9"}));
  FDiagram.Objects = {9};
  FDm.RemoveJoin(pending);
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "JOINNAME"), (Texts{first}));
  EXPECT_TRUE(FDiagram.Objects.empty());
  EXPECT_EQ(FDm.VirtualJoinFields.StoredCount(), 2);
}

TEST_F(OperationsTest, NextPositionStoresAPendingRowFirstAndNeedsAPositionField) {
  AddColumn(FDm, "A");
  FDm.VirtualUsedFields.Insert();
  FDm.VirtualUsedFields.FieldByName("FieldString").SetAsString("B");
  FDm.VirtualUsedFields.FieldByName("SelectPosition").SetAsInteger(2);
  FDm.InsertAtNextPosition(FDm.VirtualUsedFields); // stores B first, then goes after it
  EXPECT_EQ(FDm.VirtualUsedFields.FieldByName("SelectPosition").AsInteger(), 2);
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "FieldString"), (Texts{"B", "", "A"}));
  // Until the new row is stored the others keep their positions, so that a cancelled
  // insert leaves the table as it was (and no undo step behind).
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, "SelectPosition"), (Texts{"2", "2", "1"}));
  const std::string stored = FDm.VirtualUsedFields.SaveToBytes();
  FDm.VirtualUsedFields.Cancel();
  EXPECT_EQ(FDm.VirtualUsedFields.SaveToBytes(), stored);
  EXPECT_EQ(FDm.VirtualUsedFields.FieldByName("FieldString").AsString(), "B")
      << "the row current before the insert is current again";

  for (TMemTable *table : {&FDm.VirtualTables, &FDm.VirtualJoinFields, &FDm.VirtualColumns}) {
    EXPECT_EQ(FDm.PositionField(*table), nullptr) << table->Name();
    EXPECT_THROW(FDm.InsertAtNextPosition(*table), std::logic_error) << table->Name();
    EXPECT_THROW(FDm.MoveRowUp(*table), std::logic_error) << table->Name();
    EXPECT_THROW(FDm.NumberPositions(*table), std::logic_error) << table->Name();
  }
}

// A view restriction hides rows from the grid but not from the statement: a new row goes
// right after the current row in stored order, positions count the hidden rows, and in
// a view without rows the new row goes after every stored row.
TEST_F(OperationsTest, NewRowsOfARestrictedViewGoAfterItsCurrentRow) {
  TMemTable &columns = FDm.VirtualUsedFields;
  FDm.AddColumn("A", "A", "", QuerysCodes::Dimension);
  FDm.AddColumn("SUM(S)", "SUM(S)", "", QuerysCodes::Aggregation);
  FDm.AddColumn("B", "B", "", QuerysCodes::Dimension);
  FDm.ShowDimensions();
  ASSERT_TRUE(columns.Locate("FieldString", std::string("A")));
  FDm.AddColumn("C", "C", "", QuerysCodes::Dimension);
  EXPECT_EQ(ViewTexts(columns, "FieldString"), (Texts{"A", "C", "B"}));
  FDm.MoveRowDown(columns); // past B, which the view shows next
  EXPECT_EQ(ViewTexts(columns, "FieldString"), (Texts{"A", "B", "C"}));
  FDm.ShowAllUsedFields();
  EXPECT_EQ(ViewTexts(columns, "FieldString"), (Texts{"A", "B", "SUM(S)", "C"}));
  EXPECT_EQ(ViewTexts(columns, "SelectPosition"), (Texts{"1", "2", "3", "4"}));

  ASSERT_TRUE(columns.Locate("FieldString", std::string("SUM(S)")));
  columns.Delete();
  FDm.ShowAggregations();
  ASSERT_EQ(columns.ViewCount(), 0);
  FDm.AddColumn("MAX(M)", "MAX(M)", "", QuerysCodes::Aggregation);
  FDm.ShowAllUsedFields();
  EXPECT_EQ(ViewTexts(columns, "FieldString"), (Texts{"A", "B", "C", "MAX(M)"}));
  EXPECT_EQ(ViewTexts(columns, "SelectPosition"), (Texts{"1", "2", "3", "4"}));
  EXPECT_EQ(FDm.SelectClause(), "SELECT A,B,C,MAX(M)");
}

// Row order on every positioned table, as the pages see it: the grid shows the view in
// its order, the statement lists the rows in the order it walks them, and the position
// field is what the row moves work on. Rows are added with the operations the pages
// call; each row's text is a token ("ROW_A") that its clause writes once.
struct TPositionedTable {
  const char *Name;
  TMemTable TQuerysDM::*Table;
  const char *TextField;
  const char *PositionField;
  // Adds a row as the table's page does.
  std::function<void(TQuerysDM &, const std::string &)> Add;
  // Adds a row the way the editors of earlier versions did (before the current row, the
  // row count plus one as its position), as designs saved by them hold their rows.
  std::function<void(TQuerysDM &, const std::string &)> AddAsEarlier;
  // The clause of the statement that lists the table's rows.
  std::function<std::string(TQuerysDM &)> Clause;
};

// Where, Having, Group by and Order by: the page's Add, the texts, then the store.
void AddThroughPage(TQuerysDM &dm, TMemTable &table,
                    const std::vector<std::pair<const char *, std::string>> &values) {
  dm.InsertAtNextPosition(table);
  for (const auto &[field, value] : values)
    table.FieldByName(field).SetAsString(value);
  dm.StoreRow(table);
}

const std::vector<TPositionedTable> &PositionedTables() {
  static const std::vector<TPositionedTable> tables = {
      {"columns", &TQuerysDM::VirtualUsedFields, "FieldString", "SelectPosition",
       [](TQuerysDM &dm, const std::string &text) {
         dm.AddColumn(text, text, "", QuerysCodes::Dimension);
       },
       [](TQuerysDM &dm, const std::string &text) { AddColumn(dm, text); },
       [](TQuerysDM &dm) { return dm.SelectClause(); }},
      {"joins", &TQuerysDM::VirtualJoins, "TAB_1", "JOINPOSITION",
       [](TQuerysDM &dm, const std::string &text) {
         dm.AddJoin(text, "T", QuerysCodes::JoinInner, {{"F", "F"}});
       },
       [](TQuerysDM &dm, const std::string &text) {
         AddJoin(dm, text, "T");
         AddJoinCondition(dm, "F", "F");
       },
       [](TQuerysDM &dm) {
         dm.Options.JoinsInWhere = true;
         return dm.WhereClause();
       }},
      {"where", &TQuerysDM::VirtualWhere, "ExpLeft", "Position",
       [](TQuerysDM &dm, const std::string &text) {
         AddThroughPage(dm, dm.VirtualWhere,
                        {{"ExpLeft", text}, {"Operator", "="}, {"ExprRight", "1"}});
       },
       [](TQuerysDM &dm, const std::string &text) {
         AddCondition(dm, dm.VirtualWhere, text, "=", "1");
       },
       [](TQuerysDM &dm) { return dm.WhereClause(); }},
      {"having", &TQuerysDM::VirtualHaving, "ExpLeft", "Position",
       [](TQuerysDM &dm, const std::string &text) {
         AddThroughPage(dm, dm.VirtualHaving,
                        {{"ExpLeft", text}, {"Operator", "="}, {"ExprRight", "1"}});
       },
       [](TQuerysDM &dm, const std::string &text) {
         AddCondition(dm, dm.VirtualHaving, text, "=", "1");
       },
       [](TQuerysDM &dm) { return dm.HavingClause(); }},
      {"group by", &TQuerysDM::VirtualGroupedFields, "FieldString", "OrderPosition",
       [](TQuerysDM &dm, const std::string &text) {
         AddThroughPage(dm, dm.VirtualGroupedFields, {{"FieldString", text}});
       },
       [](TQuerysDM &dm, const std::string &text) { AddGrouped(dm, text); },
       [](TQuerysDM &dm) { return dm.GroupByClause(); }},
      {"order by", &TQuerysDM::VirtualOrderedFields, "FieldString", "OrderPosition",
       [](TQuerysDM &dm, const std::string &text) {
         AddThroughPage(dm, dm.VirtualOrderedFields, {{"FieldString", text}});
       },
       [](TQuerysDM &dm, const std::string &text) { AddOrdered(dm, text); },
       [](TQuerysDM &dm) { return dm.OrderByClause(); }},
  };
  return tables;
}

// The tokens of a clause in the order it writes them.
Texts ClauseOrder(const std::string &clause, const Texts &tokens) {
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const std::string &token : tokens)
    if (const std::size_t at = clause.find(token); at != std::string::npos)
      found.emplace_back(at, token);
  std::sort(found.begin(), found.end());
  Texts order;
  for (const auto &[at, token] : found)
    order.push_back(token);
  return order;
}

// One step of a case, on the row whose text is "ROW_" + Text where it names one.
struct TOrderStep {
  enum TKind {
    Add,        // a row added through the page's operation
    AddEarlier, // a row added as an earlier version's editor added it
    Current,    // the row made current by Locate
    First,      // the first row made current by First (the view's start state)
    Last,       // the last row made current by Last (the end-of-data state)
    Up,
    Down,
    Delete // the current row removed
  } Kind;
  const char *Text = nullptr;
};

struct TOrderCase {
  const char *What;
  std::vector<TOrderStep> Steps;
  Texts Order; // what the grid shows, the statement lists and the positions number
  const char *Current;
  Texts Positions = {}; // the position of each row in Order where they are not 1, 2, ...
};

TEST(RowOrderTest, GridStatementAndPositionsAgreeAndMovesTakeOnePlace) {
  using S = TOrderStep;
  const std::vector<TOrderCase> cases = {
      {"added one after another",
       {{S::Add, "A"}, {S::Add, "B"}, {S::Add, "C"}},
       {"A", "B", "C"},
       "C"},
      {"after the current row",
       {{S::Add, "A"}, {S::Add, "C"}, {S::Current, "A"}, {S::Add, "B"}},
       {"A", "B", "C"},
       "B"},
      {"one up",
       {{S::Add, "A"}, {S::Add, "B"}, {S::Add, "C"}, {S::Add, "D"}, {S::Current, "C"}, {S::Up}},
       {"A", "C", "B", "D"},
       "C"},
      {"one down",
       {{S::Add, "A"}, {S::Add, "B"}, {S::Add, "C"}, {S::Add, "D"}, {S::Current, "B"}, {S::Down}},
       {"A", "C", "B", "D"},
       "B"},
      {"up and down again",
       {{S::Add, "A"}, {S::Add, "B"}, {S::Add, "C"}, {S::Up}, {S::Up}, {S::Down}},
       {"A", "C", "B"},
       "C"},
      // At the ends nothing moves, whichever way the end row was reached.
      {"at the ends",
       {{S::Add, "A"},
        {S::Add, "B"},
        {S::Add, "C"},
        {S::First},
        {S::Up},
        {S::Current, "A"},
        {S::Up},
        {S::Current, "C"},
        {S::Down},
        {S::Last},
        {S::Down}},
       {"A", "B", "C"},
       "C"},
      {"a single row", {{S::Add, "A"}, {S::Up}, {S::Down}}, {"A"}, "A"},
      {"after a removal",
       {{S::Add, "A"},
        {S::Add, "B"},
        {S::Add, "C"},
        {S::Current, "B"},
        {S::Delete},
        {S::Current, "A"},
        {S::Add, "D"},
        {S::Down}},
       {"A", "C", "D"},
       "D"},
      // A design of an earlier version holds C(3), B(2), A(1) in this stored order: its
      // order stands, and the first add or move numbers the positions as it stands.
      {"a design of an earlier version",
       {{S::AddEarlier, "A"},
        {S::AddEarlier, "B"},
        {S::AddEarlier, "C"},
        {S::Current, "B"},
        {S::Add, "D"},
        {S::Up}},
       {"C", "D", "B", "A"},
       "D"},
      {"an earlier version's design moved",
       {{S::AddEarlier, "A"},
        {S::AddEarlier, "B"},
        {S::AddEarlier, "C"},
        {S::Current, "A"},
        {S::Up}},
       {"C", "A", "B"},
       "A"},
      // Those editors put a row before the current one, numbered past the row count.
      {"an earlier version's editor after a move",
       {{S::AddEarlier, "A"},
        {S::AddEarlier, "B"},
        {S::AddEarlier, "C"},
        {S::Current, "A"},
        {S::AddEarlier, "D"}},
       {"C", "B", "D", "A"},
       "D",
       {"3", "2", "4", "1"}},
  };
  for (const TPositionedTable &positioned : PositionedTables()) {
    for (const TOrderCase &c : cases) {
      SCOPED_TRACE(std::string(positioned.Name) + ": " + c.What);
      TQuerysDM dm;
      dm.OpenTables();
      TMemTable &table = dm.*positioned.Table;
      Texts tokens;
      for (const TOrderStep &step : c.Steps) {
        const std::string token = step.Text != nullptr ? std::string("ROW_") + step.Text : "";
        switch (step.Kind) {
        case S::Add:
          positioned.Add(dm, token);
          tokens.push_back(token);
          break;
        case S::AddEarlier:
          positioned.AddAsEarlier(dm, token);
          tokens.push_back(token);
          break;
        case S::Current:
          ASSERT_TRUE(table.Locate(positioned.TextField, token));
          break;
        case S::First:
          table.First();
          break;
        case S::Last:
          table.Last();
          break;
        case S::Up:
          dm.MoveRowUp(table);
          break;
        case S::Down:
          dm.MoveRowDown(table);
          break;
        case S::Delete:
          table.Delete();
          break;
        }
      }
      Texts order;
      for (const std::string &text : c.Order)
        order.push_back("ROW_" + text);
      // The current row first: the generation leaves its walks at their ends.
      EXPECT_EQ(table.FieldByName(positioned.TextField).AsString(),
                std::string("ROW_") + c.Current);
      EXPECT_EQ(ViewTexts(table, positioned.TextField), order) << "the grid";
      EXPECT_EQ(ClauseOrder(positioned.Clause(dm), tokens), order) << "the statement";
      Texts numbers = c.Positions;
      for (std::size_t i = 1; numbers.size() < order.size(); ++i)
        numbers.push_back(std::to_string(i));
      EXPECT_EQ(ViewTexts(table, positioned.PositionField), numbers) << "the positions";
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
  EXPECT_EQ(ViewTexts(columns, "FieldString"), (Texts{"B", "C", "A"})) << "C went down once";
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

namespace {

// A join keeps at least one condition: the current one goes while another stays.
TEST_F(OperationsTest, RemovingAJoinConditionKeepsTheLastOne) {
  using R = TQuerysDM::TConditionRemoval;
  FDm.AddJoin("r0", "r1", QuerysCodes::JoinInner,
              {{"CUSTNO", "CUSTNO"}, {"BRANCH", "BRANCH"}, {"REGION", "REGION"}});
  const std::string other = FDm.AddJoin("r1", "r2", QuerysCodes::JoinInner, {{"A", "A"}});
  ASSERT_TRUE(FDm.VirtualJoins.Locate("JOINNAME", std::string("0")));
  FDm.VirtualJoinFields.First();
  FDm.VirtualJoinFields.Next(); // BRANCH
  EXPECT_EQ(FDm.RemoveJoinCondition(), R::Removed);
  EXPECT_EQ(ViewTexts(FDm.VirtualJoinFields, "TAB_1FIELDNAME"), (Texts{"CUSTNO", "REGION"}));
  EXPECT_EQ(FDm.RemoveJoinCondition(), R::Removed);
  EXPECT_EQ(FDm.RemoveJoinCondition(), R::LastCondition);
  EXPECT_EQ(FDm.VirtualJoinFields.RecordCount(), 1);
  // The other join's condition was never touched.
  EXPECT_EQ(FDm.VirtualJoinFields.StoredCount(), 2);
  EXPECT_TRUE(FDm.JoinHasConditions(other));

  FDm.SetJoinConditions({});
  EXPECT_EQ(FDm.RemoveJoinCondition(), R::NoCondition);
}

TEST_F(OperationsTest, JoinTypeAndRelationTextOfAnAlias) {
  AddTable(FDm, "CUSTOMER", "r0", 1);
  const std::string join = FDm.AddJoin("r0", "r1", QuerysCodes::JoinInner, {{"A", "A"}});
  EXPECT_TRUE(FDm.SetJoinType(join, QuerysCodes::JoinLeftOuter));
  EXPECT_FALSE(FDm.SetJoinType("77", QuerysCodes::JoinLeftOuter));
  EXPECT_EQ(ViewTexts(FDm.VirtualJoins, "JOINTYPE"), (Texts{"1"}));
  EXPECT_EQ(FDm.RelationTextOfAlias("r0"), "CUSTOMER r0");
  EXPECT_EQ(FDm.RelationTextOfAlias("r1"), "r1"); // no relation has it
}

// Group by all dimensions adds the dimensions no GROUP BY row names, in column order,
// after the rows there; the query then lacks no grouping.
TEST_F(OperationsTest, GroupByAllDimensionsAddsTheMissingOnesInColumnOrder) {
  AddColumn(FDm, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  AddColumn(FDm, "SUM ( r1.AMOUNT ) ", "total", QuerysCodes::Aggregation, "r1.AMOUNT");
  AddColumn(FDm, "r1.ODATE", "ODAY", QuerysCodes::Dimension, "r1.ODATE");
  AddColumn(FDm, "r0.CITY", "", QuerysCodes::Dimension, "r0.CITY");
  FDm.VirtualUsedFields.First();
  EXPECT_TRUE(FDm.LacksGrouping());
  AddGrouped(FDm, "r1.ODATE", "ODAY");
  EXPECT_TRUE(FDm.LacksGrouping());
  FDm.ShowAggregations(); // a restricted view is walked as stored all the same
  EXPECT_EQ(FDm.GroupByAllDimensions(), 2);
  EXPECT_TRUE(FDm.VirtualUsedFields.Filtered());
  FDm.ShowAllUsedFields();
  const Texts columns = ViewTexts(FDm.VirtualUsedFields, "FieldString");
  Texts expected{"r1.ODATE"};
  for (const std::string &column : columns)
    if (column != "r1.ODATE" && column.rfind("SUM", 0) != 0)
      expected.push_back(column);
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "FieldString"), expected);
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "OrderPosition"), (Texts{"1", "2", "3"}));
  EXPECT_EQ(ViewTexts(FDm.VirtualGroupedFields, "BaseField")[1], expected[1]);
  EXPECT_FALSE(FDm.LacksGrouping());
  EXPECT_EQ(FDm.GroupByAllDimensions(), 0);
}

TEST_F(OperationsTest, LacksGroupingOnlyWithAnAggregate) {
  AddColumn(FDm, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  EXPECT_FALSE(FDm.LacksGrouping());
  AddColumn(FDm, "COUNT ( r0.NAME ) ", "n", QuerysCodes::Aggregation, "r0.NAME");
  EXPECT_TRUE(FDm.LacksGrouping());
}

TEST_F(OperationsTest, DistinctOutputNamesIgnoreCaseAndCountOn) {
  EXPECT_EQ(FDm.DistinctOutputName("NAME"), "NAME");
  AddColumn(FDm, "r0.NAME");
  AddColumn(FDm, "r1.\"City\"");
  AddColumn(FDm, "COUNT ( r0.X ) ", "name_2", QuerysCodes::Aggregation);
  EXPECT_EQ(FDm.DistinctOutputName("NAME"), "NAME_3");
  EXPECT_EQ(FDm.DistinctOutputName("city"), "city_2");
  EXPECT_EQ(FDm.DistinctOutputName("X"), "X");
}

// --- The edits of the pages and dialogs, on the model alone ---

// A column's alias and kind are edits of the current column, pending until it is stored;
// the query shows them at once, the stored rows once the column is stored.
TEST_F(OperationsTest, ColumnEditsArePendingUntilStored) {
  FDm.AddRelation("CUSTOMER", 1, {"NAME", "CITY"});
  FDm.AddColumn("r0.NAME", "r0.NAME", "", QuerysCodes::Dimension);
  FDm.AddColumn("", "COUNT(*)", "", QuerysCodes::Dimension);
  FDm.EditColumnAlias("HOW_MANY");
  FDm.EditColumnKind(QuerysCodes::Aggregation);
  EXPECT_EQ(FDm.Query().Columns[1],
            (TQueryColumn{"", "COUNT(*)", "HOW_MANY", QuerysCodes::Aggregation, false}));
  EXPECT_EQ(FDm.VirtualUsedFields.StoredRowValue(FDm.VirtualUsedFields.StoredRowIds()[1],
                                                 QuerysFields::FieldAlias),
            TMemValue());
  FDm.StoreRow(FDm.VirtualUsedFields);
  EXPECT_EQ(ViewTexts(FDm.VirtualUsedFields, QuerysFields::FieldAlias), (Texts{"", "HOW_MANY"}));
}

// Apply on the Where or Having page: the editors' texts into the condition added or being
// modified, an empty link as the page's default; nothing without a condition in edit.
TEST_F(OperationsTest, ConditionsTakeTheEditorsTextsWhenStored) {
  for (TMemTable *table : {&FDm.VirtualWhere, &FDm.VirtualHaving}) {
    SCOPED_TRACE(table->Name());
    EXPECT_FALSE(FDm.StoreCondition(*table, {"", "", "r0.CITY", "=", "'Bonn'", ""}, " AND "));
    FDm.InsertAtNextPosition(*table);
    EXPECT_TRUE(FDm.StoreCondition(*table, {"", "(", "r0.CITY", "=", "'Bonn'", ""}, " AND "));
    FDm.BeginConditionEdit(*table);
    EXPECT_TRUE(FDm.StoreCondition(*table, {" OR ", "", "r0.CITY", "<>", "'Köln'", ")"}, " AND "));
    FDm.InsertAtNextPosition(*table);
    EXPECT_TRUE(FDm.StoreCondition(*table, {"", "", "r0.NAME", "LIKE", "'A%'", ""}, " AND "));
    const TQueryValue query = FDm.Query();
    const std::vector<TQueryCondition> expected = {{" OR ", "", "r0.CITY", "<>", "'Köln'", ")"},
                                                   {" AND ", "", "r0.NAME", "LIKE", "'A%'", ""}};
    EXPECT_EQ(table == &FDm.VirtualWhere ? query.Where : query.Having, expected);
    EXPECT_EQ(ViewTexts(*table, QuerysFields::Position), (Texts{"1", "2"}));
  }
}

// Add on the GroupBy and Order By pages: an item of the current column's texts, after the
// current item; Remove takes the current item, and reports when there is none.
TEST_F(OperationsTest, ItemsAreMadeOfTheCurrentColumnAndRemovedOneByOne) {
  FDm.AddColumn("r0.NAME", "r0.NAME", "CUSTNAME", QuerysCodes::Dimension);
  FDm.AddColumn("r1.ODATE", "r1.ODATE", "", QuerysCodes::Dimension);
  for (TMemTable *items : {&FDm.VirtualGroupedFields, &FDm.VirtualOrderedFields}) {
    SCOPED_TRACE(items->Name());
    FDm.VirtualUsedFields.First();
    FDm.AddItemOfCurrentColumn(*items);
    FDm.VirtualUsedFields.Last();
    FDm.AddItemOfCurrentColumn(*items);
    items->First();
    FDm.VirtualUsedFields.First();
    FDm.AddItemOfCurrentColumn(*items); // after the first item
    EXPECT_EQ(ViewTexts(*items, QuerysFields::FieldString),
              (Texts{"r0.NAME", "r0.NAME", "r1.ODATE"}));
    EXPECT_EQ(ViewTexts(*items, QuerysFields::FieldAlias), (Texts{"CUSTNAME", "CUSTNAME", ""}));
    EXPECT_EQ(ViewTexts(*items, QuerysFields::BaseField),
              (Texts{"r0.NAME", "r0.NAME", "r1.ODATE"}));
    while (FDm.RemoveCurrentRow(*items)) {
    }
    EXPECT_EQ(items->StoredCount(), 0);
  }
  EXPECT_EQ(FDm.VirtualUsedFields.StoredCount(), 2) << "the columns stay";
}

// The link dialog: the join's type, a condition inserted after the current one with its
// fields, and one removed; the conditions stay in the order they stand.
TEST_F(OperationsTest, JoinTypeAndConditionsAreEditedThroughTheModel) {
  FDm.AddJoin("r0", "r1", QuerysCodes::JoinInner, {{"CUSTNO", "CUSTNO"}, {"BRANCH", "BRANCH_NO"}});
  FDm.EditJoinType(QuerysCodes::JoinLeftOuter);
  FDm.StoreRow(FDm.VirtualJoins);
  FDm.VirtualJoinFields.First();
  FDm.BeginJoinCondition();
  FDm.EditJoinConditionField(true, "SALES_REP");
  FDm.EditJoinConditionField(false, "EMP_NO");
  FDm.StoreRow(FDm.VirtualJoinFields);
  FDm.VirtualJoinFields.Last();
  EXPECT_TRUE(FDm.RemoveCurrentRow(FDm.VirtualJoinFields));
  const TQueryJoin join = FDm.Query().Joins.at(0);
  EXPECT_EQ(join.Type, QuerysCodes::JoinLeftOuter);
  EXPECT_EQ(join.Conditions,
            (std::vector<TQueryJoinCondition>{{"CUSTNO", "CUSTNO"}, {"SALES_REP", "EMP_NO"}}));
  FDm.EditJoinConditionField(true, "IGNORED"); // no condition in edit: nothing
  EXPECT_EQ(FDm.Query().Joins.at(0), join);
  EXPECT_TRUE(FDm.RemoveCurrentRow(FDm.VirtualJoins));
  EXPECT_FALSE(FDm.RemoveCurrentRow(FDm.VirtualJoins));
  EXPECT_EQ(FDm.VirtualJoinFields.StoredCount(), 0) << "the join took its conditions";
}

} // namespace
