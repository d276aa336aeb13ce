// The GroupBy and Order By pages: the offered dimension columns, adding copies of them,
// positions, removing, the row moves and the "Asc" check box of the ordering grid.
#include "test_columns_fixture.h"

#include <QLabel>

using namespace columnstest;
using modeltest::ViewTexts;

namespace {

using Texts = std::vector<std::string>;

// Builds one three-column query, then drives the GroupBy and OrderBy pages with simulated clicks
// and checks the outcome in the page grids, in the tables and clauses of FQuerys, and in the
// status line. Both pages are the same TOrderPage class: the upper checks read its offered and
// chosen grids, and its buttons act on the current row. So each test selects a row with ClickRow
// before it adds or moves one, unless the step before has already left the right row current.
class OrderTest : public PagesFixture {
protected:
  // The mix is deliberate: a plain column, an aggregate and an aliased expression. GroupBy offers
  // just the first and third, so UPPER(r0.CITY) is row 1 there but row 2 on OrderBy, which offers
  // the aggregate too.
  OrderTest() {
    SelectAvailable("r0.NAME");
    ColumnsPage().AddColumnBtn->click();
    AddAggregate("r1.AMOUNT", TAggregate::Sum);
    AddExpression("UPPER(r0.CITY)", "city", false);
    // Stored: r0.NAME, SUM ( r1.AMOUNT ) , UPPER(r0.CITY), the last current.
  }

  TOrderPage &GroupBy() const { return *Find<TOrderPage>("GroupBy"); }
  TOrderPage &OrderBy() const { return *Find<TOrderPage>("OrderBy"); }

  // Reads the header through the model, left to right, so a comparison fixes the number and order
  // of the columns as well as their titles.
  static Texts Titles(const TMemGrid &grid) {
    Texts titles;
    for (int i = 0; i < grid.model()->columnCount(); ++i)
      titles.push_back(grid.model()->headerData(i, Qt::Horizontal).toString().toStdString());
    return titles;
  }

  // Searches the page's whole widget tree, so a further QLabel anywhere on the page would break
  // the comparisons that use this.
  static Texts Labels(const TOrderPage &page) {
    Texts labels;
    for (const QLabel *label : page.findChildren<QLabel *>())
      labels.push_back(label->text().toStdString());
    return labels;
  }
};

TEST_F(OrderTest, OfferedAreTheDimensionColumnsAndAddCopiesTheCurrentOne) {
  ShowPage("GroupBy");
  TOrderPage &page = GroupBy();
  EXPECT_EQ(Labels(page), (Texts{"Available Fields", "Grouped Fields"}));
  EXPECT_EQ(Titles(*page.OfferedGrid), (Texts{"Field", "as"}));
  EXPECT_EQ(Titles(*page.ChosenGrid), (Texts{"Field", "Alias"}));
  EXPECT_TRUE(page.OfferedGrid->ReadOnly());
  ASSERT_EQ(page.OfferedGrid->model()->rowCount(), 2);
  EXPECT_EQ(page.OfferedGrid->model()->index(0, 0).data().toString(), "r0.NAME");
  EXPECT_EQ(page.OfferedGrid->model()->index(1, 0).data().toString(), "UPPER(r0.CITY)");
  for (const QToolButton *button : {page.AddBtn, page.RemoveBtn, page.SortUpBtn, page.SortDownBtn})
    EXPECT_TRUE(button->text().isEmpty() && !button->icon().isNull());
  EXPECT_EQ(page.AddBtn->objectName(), "GroupByBtn");
  EXPECT_EQ(page.RemoveBtn->objectName(), "SpeedButton7");

  // Added in the reverse of the offered order, to show that the position comes from the order of
  // adding: row 1 gets position 1 and row 0 gets position 2.
  ClickRow(*page.OfferedGrid, 1);
  QTest::mouseClick(page.AddBtn, Qt::LeftButton);
  ClickRow(*page.OfferedGrid, 0);
  QTest::mouseClick(page.AddBtn, Qt::LeftButton);
  TMemTable &grouped = FQuerys.VirtualGroupedFields;
  EXPECT_EQ(ViewTexts(grouped, "FieldString"), (Texts{"UPPER(r0.CITY)", "r0.NAME"}));
  EXPECT_EQ(ViewTexts(grouped, "FieldAlias"), (Texts{"city", ""}));
  // BaseField is filled for a plain column and empty for an expression.
  EXPECT_EQ(ViewTexts(grouped, "BaseField"), (Texts{"", "r0.NAME"}));
  EXPECT_EQ(ViewTexts(grouped, "OrderPosition"), (Texts{"1", "2"}));
  // A row with an alias is written by its alias, one without by its field text: "city" stands for
  // UPPER(r0.CITY), while r0.NAME has no alias yet.
  EXPECT_EQ(FQuerys.GroupByClause(), "\nGROUP BY city,r0.NAME");

  // A column's alias changed with "Modifiy" is the alias of its grouped row.
  ShowPage("Columns");
  // Makes r0.NAME the current column, so that the typed alias is applied to it and not to
  // UPPER(r0.CITY), which the constructor left current.
  ClickRow(*ColumnsPage().UsedFieldsGrid, 0);
  QTest::keyClicks(ColumnsPage().FieldAliasEdit, "CUSTNAME");
  ColumnsPage().Button5->click();
  EXPECT_EQ(FQuerys.GroupByClause(), "\nGROUP BY city,CUSTNAME");

  // The same column twice into an empty list: positions 1 and 2.
  ShowPage("OrderBy");
  EXPECT_EQ(Labels(OrderBy()), (Texts{"Available Fields", "Ordering Fields"}));
  EXPECT_EQ(Titles(*OrderBy().ChosenGrid), (Texts{"Field", "Asc"}));
  EXPECT_EQ(OrderBy().AddBtn->objectName(), "OrderByBtn");
  ClickRow(*OrderBy().OfferedGrid, 0);
  QTest::mouseClick(OrderBy().AddBtn, Qt::LeftButton);
  // No new selection is needed: adding leaves the offered row current, and a column already in the
  // list is accepted again.
  QTest::mouseClick(OrderBy().AddBtn, Qt::LeftButton);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualOrderedFields, "FieldString"), (Texts{"r0.NAME", "r0.NAME"}));
  EXPECT_EQ(ViewTexts(FQuerys.VirtualOrderedFields, "FieldAlias"), (Texts{"CUSTNAME", "CUSTNAME"}));
  EXPECT_EQ(ViewTexts(FQuerys.VirtualOrderedFields, "OrderPosition"), (Texts{"1", "2"}));
  EXPECT_EQ(ViewTexts(FQuerys.VirtualOrderedFields, "Ordering"), (Texts{"0", "0"}));
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(OrderTest, AscCheckBoxSwitchesOrderingBetweenZeroAndOne) {
  ShowPage("Columns");
  SelectAvailable("r1.ODATE");
  ColumnsPage().AddColumnBtn->click();
  ShowPage("OrderBy");
  TOrderPage &page = OrderBy();
  // Row 3 counts the aggregate: r0.NAME is 0, SUM is 1, UPPER(r0.CITY) is 2.
  ClickRow(*page.OfferedGrid, 3); // r1.ODATE, after SUM and UPPER(r0.CITY)
  QTest::mouseClick(page.AddBtn, Qt::LeftButton);
  ClickRow(*page.OfferedGrid, 0); // r0.NAME
  QTest::mouseClick(page.AddBtn, Qt::LeftButton);
  TMemGrid &grid = *page.ChosenGrid;
  // Row 1 is r0.NAME, the second one added; column 1 is "Asc".
  const QModelIndex nameAsc = grid.model()->index(1, 1);
  EXPECT_EQ(nameAsc.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

  ClickCheck(grid, 1, 1);
  EXPECT_EQ(nameAsc.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
  // FieldByName reads the table's current row, so this makes sure that the Ordering value checked
  // next belongs to r0.NAME.
  EXPECT_EQ(FQuerys.VirtualOrderedFields.FieldByName("FieldString").AsString(), "r0.NAME");
  EXPECT_EQ(FQuerys.VirtualOrderedFields.FieldByName("Ordering").AsInteger(), 1);
  // Ordering 1 appends DESC to its own column only; Ordering 0 adds no word, as r1.ODATE shows.
  EXPECT_EQ(FQuerys.OrderByClause(), "\nORDER BY r1.ODATE,r0.NAME DESC");

  ClickCheck(grid, 1, 1);
  EXPECT_EQ(FQuerys.VirtualOrderedFields.FieldByName("Ordering").AsInteger(), 0);
  EXPECT_EQ(FQuerys.OrderByClause(), "\nORDER BY r1.ODATE,r0.NAME");
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(OrderTest, RemoveLeavesTheColumnAndRefusesOnAnEmptyList) {
  struct Case {
    const char *Page;
    TOrderPage *OrderPage;
    TMemTable *Chosen;
    const char *Refusal;
  };
  // The page pointers are taken before either page is shown and are used after ShowPage, so
  // showing a page must not recreate it.
  const std::vector<Case> cases = {
      {"GroupBy", &GroupBy(), &FQuerys.VirtualGroupedFields,
       "There is no GROUP BY field to remove"},
      {"OrderBy", &OrderBy(), &FQuerys.VirtualOrderedFields,
       "There is no ORDER BY field to remove"},
  };
  for (const Case &c : cases) {
    // The script is shared by both cases, so each starts with an empty message list.
    FScript.Messages.clear();
    ShowPage(c.Page);
    EXPECT_EQ(&c.OrderPage->Chosen(), c.Chosen);
    // Row 1 is UPPER(r0.CITY) on GroupBy but the aggregate on OrderBy.
    ClickRow(*c.OrderPage->OfferedGrid, 1);
    QTest::mouseClick(c.OrderPage->AddBtn, Qt::LeftButton);
    ASSERT_EQ(c.Chosen->RecordCount(), 1) << c.Page;
    QTest::mouseClick(c.OrderPage->RemoveBtn, Qt::LeftButton);
    EXPECT_EQ(c.Chosen->RecordCount(), 0) << c.Page;
    // The chosen row is a copy: removing it leaves the three stored columns alone.
    EXPECT_EQ(Columns().StoredCount(), 3) << c.Page;
    EXPECT_TRUE(FScript.Messages.empty()) << c.Page;
    // The list is empty now, so this click is refused, and the refusal goes to the status line
    // instead of a message.
    QTest::mouseClick(c.OrderPage->RemoveBtn, Qt::LeftButton);
    EXPECT_TRUE(FScript.Messages.empty()) << c.Page;
    EXPECT_EQ(Status(), c.Refusal) << c.Page;
  }
}

TEST_F(OrderTest, WithNoOfferedColumnAddInsertsARowWithEmptyTexts) {
  ShowPage("Columns");
  ColumnsPage().RemoveColumn->click(); // UPPER(r0.CITY), current
  ClickRow(*ColumnsPage().UsedFieldsGrid, 0);
  ColumnsPage().RemoveColumn->click(); // r0.NAME: only the aggregate is left
  ShowPage("GroupBy");
  EXPECT_EQ(GroupBy().OfferedGrid->model()->rowCount(), 0);
  // With nothing offered, adding is not refused: the new row has an empty text but still takes the
  // next position, 1.
  QTest::mouseClick(GroupBy().AddBtn, Qt::LeftButton);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualGroupedFields, "FieldString"), Texts{""});
  EXPECT_EQ(ViewTexts(FQuerys.VirtualGroupedFields, "OrderPosition"), Texts{"1"});
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(OrderTest, UpAndDownSwapPositionsAndStopAtTheEnds) {
  ShowPage("GroupBy");
  TOrderPage &page = GroupBy();
  ClickRow(*page.OfferedGrid, 1);
  QTest::mouseClick(page.AddBtn, Qt::LeftButton);
  ClickRow(*page.OfferedGrid, 0);
  QTest::mouseClick(page.AddBtn, Qt::LeftButton);
  TMemTable &grouped = FQuerys.VirtualGroupedFields;
  // UPPER(r0.CITY) (1), r0.NAME (2), the last current.
  EXPECT_EQ(ViewTexts(grouped, "FieldString"), (Texts{"UPPER(r0.CITY)", "r0.NAME"}));
  QTest::mouseClick(page.SortDownBtn, Qt::LeftButton); // last: stays
  EXPECT_EQ(ViewTexts(grouped, "FieldString"), (Texts{"UPPER(r0.CITY)", "r0.NAME"}));
  EXPECT_EQ(ViewTexts(grouped, "OrderPosition"), (Texts{"1", "2"}));
  // r0.NAME goes from position 2 to 1 and UPPER(r0.CITY) from 1 to 2, so the positions still read
  // 1, 2 from the top.
  QTest::mouseClick(page.SortUpBtn, Qt::LeftButton);
  EXPECT_EQ(ViewTexts(grouped, "FieldString"), (Texts{"r0.NAME", "UPPER(r0.CITY)"}));
  EXPECT_EQ(ViewTexts(grouped, "OrderPosition"), (Texts{"1", "2"}));
  // This also shows that the current row follows the move: had row 1 stayed current, the click
  // would have swapped the two back.
  QTest::mouseClick(page.SortUpBtn, Qt::LeftButton); // first: stays
  EXPECT_EQ(ViewTexts(grouped, "FieldString"), (Texts{"r0.NAME", "UPPER(r0.CITY)"}));
  ClickRow(*page.ChosenGrid, 1);
  QTest::mouseClick(page.SortUpBtn, Qt::LeftButton);
  EXPECT_EQ(ViewTexts(grouped, "FieldString"), (Texts{"UPPER(r0.CITY)", "r0.NAME"}));
  EXPECT_EQ(grouped.FieldByName("FieldString").AsString(), "UPPER(r0.CITY)");
  EXPECT_EQ(FQuerys.GroupByClause(), "\nGROUP BY city,r0.NAME");
  EXPECT_TRUE(FScript.Messages.empty());
}

// "Group by all dimensions" on the GroupBy page groups every dimension column not grouped
// yet, in column order; pressed again, it says there is nothing left.
TEST_F(OrderTest, GroupAllButtonAddsEveryUngroupedDimension) {
  ShowPage("GroupBy");
  TOrderPage &page = GroupBy();
  ASSERT_NE(page.GroupAllBtn, nullptr);
  EXPECT_EQ(page.GroupAllBtn->text(), "Group by all dimensions");
  // The two pages share a class, but the button exists on GroupBy alone; on OrderBy the pointer
  // stays null.
  EXPECT_EQ(OrderBy().GroupAllBtn, nullptr);
  page.GroupAllBtn->click();
  EXPECT_EQ(ViewTexts(FQuerys.VirtualGroupedFields, "FieldString"),
            (Texts{"r0.NAME", "UPPER(r0.CITY)"}));
  EXPECT_EQ(FQuerys.GroupByClause(), "\nGROUP BY r0.NAME,city");
  page.GroupAllBtn->click();
  // The second press adds no duplicates, unlike the add button, which takes the same column twice.
  EXPECT_EQ(FQuerys.VirtualGroupedFields.StoredCount(), 2);
  EXPECT_EQ(Status(), "Every dimension column is grouped already");
  EXPECT_TRUE(FScript.Messages.empty());
}

// OK on an aggregate query without its grouping offers to group by all dimensions: No
// keeps the refusal, Yes groups them and OK returns the statement.
TEST_F(OrderTest, OkOffersToGroupByAllDimensions) {
  // Holds from the constructor on: SUM stands beside two dimension columns and nothing is grouped.
  ASSERT_TRUE(FQuerys.LacksGrouping());
  FScript.Answers = {false};
  Find<QPushButton>("BitBtn1")->click();
  EXPECT_EQ(FScript.Questions, Texts{TZEPBuilderFrm::GroupAllQuestion});
  EXPECT_EQ(FScript.Messages.size(), 1u); // the generation's refusal
  EXPECT_TRUE(FWindow->ResultText().empty());
  EXPECT_EQ(FQuerys.VirtualGroupedFields.StoredCount(), 0);

  // Emptied so that the first entry below comes from the second click on OK.
  FScript.Questions.clear();
  FScript.Answers = {true, true}; // group; return the unjoined relations anyway
  Find<QPushButton>("BitBtn1")->click();
  // Only the first question is compared, because a second one, about the unjoined relations,
  // follows it.
  EXPECT_EQ(FScript.Questions.at(0), TZEPBuilderFrm::GroupAllQuestion);
  EXPECT_EQ(FQuerys.VirtualGroupedFields.StoredCount(), 2);
  EXPECT_NE(FWindow->ResultText().find("GROUP BY r0.NAME,city"), std::string::npos)
      << FWindow->ResultText();
}

} // namespace
