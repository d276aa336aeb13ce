// The rows of a statement as a Firebird developer asks for them: DISTINCT and a row limit
// on the Columns page, aggregates over distinct values and LIST in the aggregation
// dialog, ORDER BY an aggregate. Each statement is run by Firebird and its rows counted.
#include "IsqlRows.h"
#include "test_columns_fixture.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace columnstest;

namespace {

class RowOptionsTest : public PagesFixture {
protected:
  RowOptionsTest() {
    zepltest::CopyDatabase(FCopy,
                           zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
    // ORDERS r1 joined to CUSTOMER r0 by its key: every order with its customer.
    EXPECT_TRUE(DrawJoin(RightPlace, LeftPlace, [](TLinkOptionsFrm &d) { d.BitBtn1->click(); }));
  }

  std::vector<std::vector<std::string>> Rows(const std::string &sql) {
    return zepltest::IsqlRows(FCopy, sql);
  }

  // Add Agregation over base with the dialog's DISTINCT and separator as given.
  void AddAggregateOf(const std::string &base, TAggregate aggregate, bool distinct,
                      const std::string &separator = std::string()) {
    SelectAvailable(base);
    const bool opened = InDialog<TAggregationFrm>(
        [this] { ColumnsPage().AddAggrBtn->click(); },
        [&](TAggregationFrm &dialog) {
          dialog.AggregationButtons->button(static_cast<int>(aggregate))->click();
          EXPECT_EQ(dialog.DistinctCheck->isEnabled(), TakesDistinct(aggregate));
          EXPECT_EQ(dialog.SeparatorEdit->isEnabled(), TakesSeparator(aggregate));
          dialog.DistinctCheck->setChecked(distinct);
          dialog.SeparatorEdit->setText(QString::fromStdString(separator));
          dialog.BitBtn1->click();
        });
    EXPECT_TRUE(opened);
  }

  zepltest::TempDir FDir;
  std::string FCopy = FDir.File("sample.fdb");
};

// DISTINCT cities of the customers with orders (Bonn twice, London), then at most one of
// them after skipping one; each change one undo step, the boxes showing the model.
TEST_F(RowOptionsTest, DistinctAndARowLimitOnTheColumnsPage) {
  ShowPage("Columns");
  SelectAvailable("r0.CITY");
  ColumnsPage().AddColumnBtn->click();
  EXPECT_EQ(Rows(FQuerys.BuildSQL()).size(), 4U);

  TColumnsPage &page = ColumnsPage();
  page.DistinctCheck->click();
  std::string sql = FQuerys.BuildSQL();
  EXPECT_EQ(sql.rfind("SELECT DISTINCT r0.CITY\n", 0), 0U) << sql;
  EXPECT_EQ(Rows(sql).size(), 2U);

  page.FirstRowsEdit->setValue(1);
  page.SkipRowsEdit->setValue(1);
  sql = FQuerys.BuildSQL();
  EXPECT_EQ(sql.rfind("SELECT FIRST 1 SKIP 1 DISTINCT r0.CITY\n", 0), 0U) << sql;
  EXPECT_EQ(Rows(sql).size(), 1U);
  page.FirstRowsEdit->setValue(0);
  EXPECT_EQ(Rows(FQuerys.BuildSQL()).size(), 0U);

  auto *undo = Find<QToolButton>("UndoBtn");
  EXPECT_EQ(undo->toolTip(), "Undo rows: DISTINCT, FIRST 0, SKIP 1");
  undo->click();
  EXPECT_EQ(page.FirstRowsEdit->value(), 1);
  undo->click();
  undo->click();
  EXPECT_EQ(page.FirstRowsEdit->value(), -1);
  EXPECT_EQ(page.FirstRowsEdit->text(), "all");
  EXPECT_TRUE(page.DistinctCheck->isChecked());
  undo->click();
  EXPECT_FALSE(page.DistinctCheck->isChecked());
  EXPECT_EQ(FQuerys.BuildSQL().rfind("SELECT r0.CITY\n", 0), 0U);
  EXPECT_TRUE(FScript.Messages.empty());
}

// COUNT over distinct customers of the orders (three of four), and LIST of the distinct
// cities with a separator of the user's: one row each.
TEST_F(RowOptionsTest, AggregatesOverDistinctValuesAndList) {
  ShowPage("Columns");
  AddAggregateOf("r1.CUSTNO", TAggregate::Count, true);
  std::string sql = FQuerys.BuildSQL();
  EXPECT_EQ(sql.rfind("SELECT COUNT ( DISTINCT r1.CUSTNO )  as cnt_of_CUSTNO\n", 0), 0U) << sql;
  EXPECT_EQ(Rows(sql), (std::vector<std::vector<std::string>>{{"CNT_OF_CUSTNO=3"}}));
  EXPECT_TRUE(FQuerys.Query().Columns.back().Distinct);

  AddAggregateOf("r0.CITY", TAggregate::List, true, "; it's ");
  sql = FQuerys.BuildSQL();
  EXPECT_NE(sql.find("LIST ( DISTINCT r0.CITY, '; it''s ' )  as list_of_CITY"), std::string::npos)
      << sql;
  // isql lists the LIST's blob by its id; the statement runs and gives one row.
  const auto rows = Rows(sql);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0][0], "CNT_OF_CUSTNO=3");
  EXPECT_EQ(rows[0][1].rfind("LIST_OF_CITY=", 0), 0U) << rows[0][1];
  // MIN and MAX take neither.
  AddAggregateOf("r1.AMOUNT", TAggregate::Max, false);
  EXPECT_FALSE(FQuerys.Query().Columns.back().Distinct);
  EXPECT_TRUE(FScript.Messages.empty());
}

// "Top customers by revenue": the Order By page offers the aggregate, and the statement
// orders by it.
TEST_F(RowOptionsTest, OrderByAnAggregate) {
  ShowPage("Columns");
  SelectAvailable("r0.NAME");
  ColumnsPage().AddColumnBtn->click();
  AddAggregateOf("r1.AMOUNT", TAggregate::Sum, false);
  ShowPage("GroupBy");
  TOrderPage &groupBy = *Find<TOrderPage>("GroupBy");
  ClickRow(*groupBy.OfferedGrid, 0);
  QTest::mouseClick(groupBy.AddBtn, Qt::LeftButton);
  ShowPage("OrderBy");
  TOrderPage &orderBy = *Find<TOrderPage>("OrderBy");
  ClickRow(*orderBy.OfferedGrid, 1); // SUM ( r1.AMOUNT )
  QTest::mouseClick(orderBy.AddBtn, Qt::LeftButton);
  ClickCheck(*orderBy.ChosenGrid, 0, 1); // descending
  const std::string sql = FQuerys.BuildSQL();
  EXPECT_NE(sql.find("\nORDER BY sum_of_AMOUNT DESC"), std::string::npos) << sql;
  const auto rows = Rows(sql);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0][0], "NAME=Jones Ltd");
  EXPECT_EQ(rows[1][0], "NAME=Miller GmbH");
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
