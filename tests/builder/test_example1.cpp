// The whole way to a statement: the customers of Bonn with their order dates, grouped and
// newest first, over a LEFT OUTER join of CUSTOMER and ORDERS, built through the
// window's handlers over the sample database. Relations are dropped from the relations
// grid, the join is drawn and named in the link options dialog, and every other part is
// made on the Columns, Where, GroupBy and Order By pages. Firebird prepares the result.
#include "BuilderSqlPage.h"
#include "test_columns_fixture.h"

#include <Qsci/qsciscintilla.h>

#include <QLineEdit>

using namespace columnstest;

namespace {

const char *const ExampleOne = "SELECT r0.NAME as CUSTNAME,r1.ODATE\n"
                               " FROM CUSTOMER r0\n"
                               " LEFT OUTER JOIN ORDERS r1\n"
                               " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
                               "WHERE  r0.CITY = 'Bonn' \n"
                               "\n"
                               "GROUP BY CUSTNAME,r1.ODATE\n"
                               "ORDER BY r1.ODATE DESC";

class ExampleOneTest : public PagesFixture {};

TEST_F(ExampleOneTest, BuiltThroughThePagesGivesTheStatementByteForByte) {
  // The join r0 -> r1, LEFT OUTER on CUSTNO = CUSTNO, the foreign key's pair with which
  // the dialog opens.
  const bool drawn = DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    dialog.JoinTypeButtons->button(QuerysCodes::JoinLeftOuter)->click();
    dialog.BitBtn1->click();
  });
  ASSERT_TRUE(drawn);

  // Columns: each new column goes in after the current one, the one added last.
  ShowPage("Columns");
  SelectAvailable("r0.NAME");
  ColumnsPage().AddColumnBtn->click();
  QTest::keyClicks(ColumnsPage().FieldAliasEdit, "CUSTNAME");
  ColumnsPage().Button5->click();
  SelectAvailable("r1.ODATE");
  ColumnsPage().AddColumnBtn->click();

  // Where: r0.CITY = 'Bonn'; the operator typed, the link left empty.
  ShowPage("Where");
  TConditionPage &where = *Find<TConditionPage>("Where");
  where.AddBtn->click();
  where.Expression1Box->setCurrentIndex(where.Expression1Box->findText("r0.CITY"));
  QTest::keyClicks(where.OperatorBox->lineEdit(), "=");
  QTest::keyClicks(where.Expression2Box->lineEdit(), "'Bonn'");
  where.ApplyBtn->click();

  // GroupBy: r0.NAME, then r1.ODATE after it.
  ShowPage("GroupBy");
  TOrderPage &groupBy = *Find<TOrderPage>("GroupBy");
  ClickRow(*groupBy.OfferedGrid, 0);
  QTest::mouseClick(groupBy.AddBtn, Qt::LeftButton);
  ClickRow(*groupBy.OfferedGrid, 1);
  QTest::mouseClick(groupBy.AddBtn, Qt::LeftButton);

  // Order By: r1.ODATE, descending.
  ShowPage("OrderBy");
  TOrderPage &orderBy = *Find<TOrderPage>("OrderBy");
  ClickRow(*orderBy.OfferedGrid, 1);
  QTest::mouseClick(orderBy.AddBtn, Qt::LeftButton);
  ClickCheck(*orderBy.ChosenGrid, 0, 1);

  ShowPage("Sql");
  EXPECT_EQ(Find<TSqlPage>("Sql")->GenQuerySql->text().toStdString(), ExampleOne);
  EXPECT_TRUE(FScript.Messages.empty());

  QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
  EXPECT_EQ(FWindow->result(), mrOk);
  ASSERT_EQ(FWindow->ResultText(), ExampleOne);

  TFbConnection check;
  check.SetDatabaseName(buildertest::SampleDatabase());
  check.SetUserName(zepltest::TestUser());
  check.SetPassword(zepltest::TestPassword());
  check.Connect();
  EXPECT_NO_THROW(check.PrepareOnly(FWindow->ResultText()));
}

} // namespace
