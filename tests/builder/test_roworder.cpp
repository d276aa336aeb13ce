// Where a new row goes on each page that adds rows, as the window shows it: three rows
// added through the page with a current row in the middle (A, then C, then A made
// current in the grid and B added) stand A, B, C in the grid and in the statement; Up
// takes B one place up, Down one place back. An add that is cancelled leaves no undo
// step behind.
#include "BuilderJoinsPage.h"
#include "BuilderSqlPage.h"
#include "test_columns_fixture.h"

#include <Qsci/qsciscintilla.h>

#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace columnstest;

namespace {

using Texts = std::vector<std::string>;

class RowOrderTest;

// One page: how it adds a row, the grid and column that show it, its move buttons, the
// part of the statement that lists its rows, and the texts of A, B and C as the grid
// shows them and as the statement writes them.
struct TPageCase {
  const char *Page;
  std::function<void(RowOrderTest &)> Prepare;
  std::function<void(RowOrderTest &, int)> Add; // adds row 0 (A), 1 (B) or 2 (C)
  std::function<TMemGrid &(RowOrderTest &)> Grid;
  int Column;
  const char *Up;
  const char *Down;
  const char *Clause; // the statement from this text on lists the rows
  Texts Shown;        // A, B, C in the grid
  Texts Written;      // A, B, C in the statement
};

class RowOrderTest : public PagesFixture {
protected:
  // The pages, each with its own way of adding (members of the fixture, to reach its
  // gestures).
  static const std::vector<TPageCase> &PageCases();

  TConditionPage &Condition(const char *page) const { return *Find<TConditionPage>(page); }
  TOrderPage &Order(const char *page) const { return *Find<TOrderPage>(page); }

  void AddColumn(const std::string &base) {
    SelectAvailable(base);
    ColumnsPage().AddColumnBtn->click();
  }

  // Add, the texts typed into the editors, Apply.
  void AddCondition(const char *page, const std::string &left, const std::string &right) {
    ShowPage(page);
    TConditionPage &editor = Condition(page);
    editor.AddBtn->click();
    for (const auto &[box, text] :
         std::initializer_list<std::pair<QComboBox *, std::string>>{{editor.Expression1Box, left},
                                                                    {editor.OperatorBox, ">"},
                                                                    {editor.Expression2Box, right}})
      QTest::keyClicks(box->lineEdit(), QString::fromStdString(text));
    editor.ApplyBtn->click();
  }

  // The offered column whose text is text made current, then Add.
  void AddChosen(const char *page, const std::string &text) {
    ShowPage(page);
    TOrderPage &order = Order(page);
    const QAbstractItemModel &offered = *order.OfferedGrid->model();
    for (int row = 0; row < offered.rowCount(); ++row)
      if (offered.index(row, 0).data().toString().toStdString() == text)
        ClickRow(*order.OfferedGrid, row);
    QTest::mouseClick(order.AddBtn, Qt::LeftButton);
  }

  // A join from ORDERS to the relation at to, on the field of that name in both.
  bool DrawOrdersJoin(TDCPoint to, const std::string &field) {
    ShowPage("Joins");
    return DrawJoin(RightPlace, to, [&field](TLinkOptionsFrm &dialog) {
      while (dialog.LinkFieldsGrid->model()->rowCount() > 0)
        dialog.Button2->click();
      AddLinkCondition(dialog, field);
      dialog.BitBtn1->click();
    });
  }

  std::string Statement() {
    ShowPage("Sql");
    return Find<TSqlPage>("Sql")->GenQuerySql->text().toStdString();
  }

  std::string UndoName() const { return Find<QToolButton>("UndoBtn")->toolTip().toStdString(); }
};

const std::vector<TPageCase> &RowOrderTest::PageCases() {
  static const Texts dimensions = {"r0.NAME", "r0.CITY", "r0.COUNTRY"};
  static const auto addDimensions = [](RowOrderTest &t) {
    for (const std::string &column : dimensions)
      t.AddColumn(column);
  };
  static const std::vector<TPageCase> cases = {
      {"Columns",
       [](RowOrderTest &) {},
       [](RowOrderTest &t, int row) { t.AddColumn(dimensions[static_cast<std::size_t>(row)]); },
       [](RowOrderTest &t) -> TMemGrid & { return *t.ColumnsPage().UsedFieldsGrid; },
       0,
       "SortFieldUp",
       "SortFieldDown",
       "SELECT ",
       dimensions,
       {"r0.NAME", "r0.CITY", "r0.COUNTRY"}},
      {"Where",
       [](RowOrderTest &t) { t.AddColumn("r0.NAME"); },
       [](RowOrderTest &t, int row) {
         t.AddCondition("Where", "r1.AMOUNT", std::to_string(111 * (row + 1)));
       },
       [](RowOrderTest &t) -> TMemGrid & { return *t.Condition("Where").ConditionGrid; },
       3,
       "SortWhereUp",
       "SortWhereDown",
       "WHERE ",
       {"111", "222", "333"},
       {"> 111", "> 222", "> 333"}},
      // HAVING needs an aggregate and every dimension grouped.
      {"Having",
       [](RowOrderTest &t) {
         t.AddColumn("r0.NAME");
         t.AddAggregate("r1.AMOUNT", TAggregate::Sum);
         t.AddChosen("GroupBy", "r0.NAME");
       },
       [](RowOrderTest &t, int row) {
         t.AddCondition("Having", "SUM ( r1.AMOUNT ) ", std::to_string(111 * (row + 1)));
       },
       [](RowOrderTest &t) -> TMemGrid & { return *t.Condition("Having").ConditionGrid; },
       3,
       "SortHavingUp",
       "SortHavingDown",
       "HAVING ",
       {"111", "222", "333"},
       {"> 111", "> 222", "> 333"}},
      {"GroupBy", addDimensions,
       [](RowOrderTest &t, int row) {
         t.AddChosen("GroupBy", dimensions[static_cast<std::size_t>(row)]);
       },
       [](RowOrderTest &t) -> TMemGrid & { return *t.Order("GroupBy").ChosenGrid; }, 0,
       "SortGroupUp", "SortGroupDown", "GROUP BY ", dimensions, dimensions},
      {"OrderBy", addDimensions,
       [](RowOrderTest &t, int row) {
         t.AddChosen("OrderBy", dimensions[static_cast<std::size_t>(row)]);
       },
       [](RowOrderTest &t) -> TMemGrid & { return *t.Order("OrderBy").ChosenGrid; }, 0,
       "SortOrderByUp", "SortOrderByDown", "ORDER BY ", dimensions, dimensions},
      // Joins from ORDERS (r1) to CUSTOMER (r0), EMPLOYEE (r2) and BRANCH (r3), drawn on
      // the diagram; the grid shows the second relation of each.
      {"Joins",
       [](RowOrderTest &t) {
         t.Drop("EMPLOYEE", tablestest::LowPlace);
         t.Drop("BRANCH", {570, 360});
       },
       [](RowOrderTest &t, int row) {
         const std::vector<std::pair<TDCPoint, std::string>> joins = {
             {LeftPlace, "CUSTNO"}, {tablestest::LowPlace, "EMPNO"}, {{570, 360}, "BRANCH"}};
         const auto &[to, field] = joins[static_cast<std::size_t>(row)];
         EXPECT_TRUE(t.DrawOrdersJoin(to, field));
       },
       [](RowOrderTest &t) -> TMemGrid & { return *t.Find<TJoinsPage>("Joins")->JoinsGrid; },
       2,
       "SortJoinUp",
       "SotJoinDown",
       " FROM ",
       {"CUSTOMER r0", "EMPLOYEE r2", "BRANCH r3"},
       {"JOIN  CUSTOMER r0", "JOIN  EMPLOYEE r2", "JOIN  BRANCH r3"}},
  };
  return cases;
}

// The texts of a column of a grid, first row to last, as shown.
Texts GridTexts(TMemGrid &grid, int column) {
  Texts texts;
  for (int row = 0; row < grid.model()->rowCount(); ++row)
    texts.push_back(grid.model()->index(row, column).data().toString().toStdString());
  return texts;
}

// The texts of written, in the order the statement writes them from clause on.
Texts WrittenOrder(const std::string &statement, const char *clause, const Texts &written) {
  const std::size_t from = statement.find(clause);
  if (from == std::string::npos)
    return {"no " + std::string(clause) + "in: " + statement};
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const std::string &text : written)
    if (const std::size_t at = statement.find(text, from); at != std::string::npos)
      found.emplace_back(at, text);
  std::sort(found.begin(), found.end());
  Texts order;
  for (const auto &[at, text] : found)
    order.push_back(text);
  return order;
}

TEST_F(RowOrderTest, EachPageAddsAfterTheCurrentRowAndMovesOnePlace) {
  for (const TPageCase &c : PageCases()) {
    SCOPED_TRACE(c.Page);
    Renew();
    Drop("CUSTOMER", LeftPlace);
    Drop("ORDERS", RightPlace);
    FQuerys.Options.JoinsInWhere = false; // as an earlier case's generation left it
    c.Prepare(*this);
    const auto order = [](std::initializer_list<int> rows, const Texts &texts) {
      Texts ordered;
      for (const int row : rows)
        ordered.push_back(texts[static_cast<std::size_t>(row)]);
      return ordered;
    };

    c.Add(*this, 0);
    c.Add(*this, 2);
    ShowPage(c.Page);
    ClickRow(c.Grid(*this), 0);
    c.Add(*this, 1);
    ShowPage(c.Page);
    TMemGrid &grid = c.Grid(*this);
    EXPECT_EQ(GridTexts(grid, c.Column), order({0, 1, 2}, c.Shown));
    EXPECT_EQ(grid.currentIndex().row(), 1) << "the new row is current";
    EXPECT_EQ(WrittenOrder(Statement(), c.Clause, c.Written), order({0, 1, 2}, c.Written));

    ShowPage(c.Page);
    ClickRow(grid, 1);
    Find<QToolButton>(c.Up)->click();
    EXPECT_EQ(GridTexts(grid, c.Column), order({1, 0, 2}, c.Shown));
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(WrittenOrder(Statement(), c.Clause, c.Written), order({1, 0, 2}, c.Written));

    ShowPage(c.Page);
    ClickRow(grid, 0);
    Find<QToolButton>(c.Down)->click();
    EXPECT_EQ(GridTexts(grid, c.Column), order({0, 1, 2}, c.Shown));
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(WrittenOrder(Statement(), c.Clause, c.Written), order({0, 1, 2}, c.Written));
    EXPECT_TRUE(FScript.Messages.empty());
  }
}

// Positions are numbered only once a new row is stored: an add given up before leaves
// the rows after the current one as they were, and so no step to undo.
TEST_F(RowOrderTest, AnAddGivenUpLeavesNoStep) {
  for (const int right : {111, 222, 333})
    AddCondition("Where", "r1.AMOUNT", std::to_string(right));
  TConditionPage &where = Condition("Where");
  ClickRow(*where.ConditionGrid, 0);
  const std::string undo = UndoName();
  where.AddBtn->click();
  EXPECT_EQ(GridTexts(*where.ConditionGrid, 3), (Texts{"111", "", "222", "333"}));
  where.CancelBtn->click();
  EXPECT_EQ(GridTexts(*where.ConditionGrid, 3), (Texts{"111", "222", "333"}));
  EXPECT_EQ(where.ConditionGrid->currentIndex().row(), 0);
  QApplication::processEvents(); // where a change that no action claims becomes a step
  EXPECT_EQ(UndoName(), undo);

  // A join drawn after the first one and cancelled in the link options dialog.
  Drop("EMPLOYEE", tablestest::LowPlace);
  ASSERT_TRUE(DrawOrdersJoin(LeftPlace, "CUSTNO"));
  ASSERT_TRUE(DrawOrdersJoin(tablestest::LowPlace, "EMPNO"));
  ClickRow(*Find<TJoinsPage>("Joins")->JoinsGrid, 0);
  const std::string joined = UndoName();
  EXPECT_TRUE(DrawJoin(RightPlace, tablestest::LowPlace,
                       [](TLinkOptionsFrm &dialog) { dialog.BitBtn2->click(); }));
  EXPECT_EQ(modeltest::ViewTexts(FQuerys.VirtualJoins, "JOINPOSITION"), (Texts{"1", "2"}));
  QApplication::processEvents();
  EXPECT_EQ(UndoName(), joined);
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
