// The Columns page and its two dialogs: adding plain columns, aggregates and expressions,
// the aggregation dialog's texts, proposed aliases, refusal and close box, the edits
// bound to the current column, Modifiy, Remove and the row moves.
#include "test_columns_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

using namespace columnstest;
using modeltest::ViewTexts;

namespace {

using Texts = std::vector<std::string>;

// Expected text when a column row without a FieldString is to be stored. The pending-expression
// test compares it with the whole message list, so an extra message would fail there too.
const char *const MissingFieldString = "Field of the column must have a value";

// Calls the two text functions directly, without a window. The aggregate text keeps the field as
// given, while the alias drops the part up to the first dot and upper-cases the rest: "r0.qty"
// gives "SUM ( r0.qty ) " but "sum_of_QTY".
TEST(AggregationTextTest, TextsAndProposedAliases) {
  struct Case {
    TAggregate Aggregate;
    // Compared exactly, so the uneven blanks inside the parentheses and the trailing blank are
    // part of the expectation.
    const char *Text;
    const char *Alias;
  };
  // MIN and MAX have no blank after the opening parenthesis; every text ends with " ) ".
  const std::vector<Case> cases = {
      {TAggregate::Sum, "SUM ( r0.qty ) ", "sum_of_QTY"},
      {TAggregate::Avg, "AVG ( r0.qty ) ", "avg_of_QTY"},
      {TAggregate::Count, "COUNT ( r0.qty ) ", "cnt_of_QTY"},
      {TAggregate::Min, "MIN (r0.qty ) ", "min_of_QTY"},
      {TAggregate::Max, "MAX (r0.qty ) ", "max_of_QTY"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(AggregateText(c.Aggregate, "r0.qty"), c.Text);
    EXPECT_EQ(DefaultAggregateAlias(c.Aggregate, "r0.qty"), c.Alias);
  }
  // The part after the first "."; the whole text when nothing follows it or there is
  // no "."; only a to z are upper-cased.
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"qty", "sum_of_QTY"},
      {"r0.", "sum_of_R0."},
      {"", "sum_of_"},
      {"r0.a.b_1", "sum_of_A.B_1"},
      {"r0.gr\xc3\xb6\xc3\x9f"
       "e",
       "sum_of_GR\xc3\xb6\xc3\x9f"
       "E"},
  };
  // "r0.a.b_1" is cut at its first dot only, giving "A.B_1", and "r0." has nothing after the dot,
  // so it stays whole as "R0.". The UTF-8 bytes of the umlaut and the sharp s must pass through
  // untouched. Their literals are split after \x9f because a hex escape would otherwise swallow
  // the following e as another digit.
  for (const auto &[field, alias] : fields)
    EXPECT_EQ(DefaultAggregateAlias(TAggregate::Sum, field), alias) << field;
}

// Every test here starts on the Columns page with CUSTOMER as r0 and ORDERS as r1 among the
// available columns, and with no column chosen yet.
class ColumnsTest : public PagesFixture {
protected:
  ColumnsTest() { ShowPage("Columns"); }

  // Reads the row the table's cursor stands on, so the answer depends on the last add, click or
  // Locate. ViewTexts is the way to check all rows at once.
  std::string Current(const char *field) { return Columns().FieldByName(field).AsString(); }
};

TEST_F(ColumnsTest, AvailableColumnsListTheDroppedRelationsFields) {
  const QAbstractItemModel &list = *ColumnsPage().AvailableColumns->model();
  // Stops the test here if the list is too short, since the checks below read its first entry.
  ASSERT_GE(list.rowCount(), 2);
  EXPECT_EQ(list.index(0, 0).data().toString(), "r0.CUSTNO (CUSTOMER)");
  EXPECT_EQ(list.rowCount(), static_cast<int>(FQuerys.AvailableColumns().size()));
  // Searches by text from the first row and stops at the first hit, so the test doesn't depend on
  // where the ORDERS fields stand in the list.
  const QModelIndexList odate =
      list.match(list.index(0, 0), Qt::DisplayRole, "r1.ODATE (ORDERS)", 1, Qt::MatchExactly);
  // Must be an ASSERT: odate[0] is read below and would be out of range if nothing matched.
  ASSERT_EQ(odate.size(), 1);
  // Beside each entry its field's declared type, and in its tool tip.
  EXPECT_EQ(list.index(0, 0).data(TColumnsPage::EntryTypeRole).toString(), "INTEGER");
  EXPECT_EQ(list.index(odate[0].row(), 0).data(TColumnsPage::EntryTypeRole).toString(), "DATE");
  EXPECT_EQ(list.index(0, 0).data(Qt::ToolTipRole).toString(), "r0.CUSTNO (CUSTOMER): INTEGER");
}

// Follows one aggregate from the selected entry through the dialog to the stored row. The base
// field comes from the list selection, the alias from the dialog's edit.
TEST_F(ColumnsTest, AggregationDialogProposesAliasesAndBuildsTheTextFromTheBase) {
  SelectAvailable("r1.ORDERNO");
  // The first function opens the dialog, the second plays the user while it is open. The result
  // tells whether a dialog came up at all; without checking it, the expectations inside could be
  // skipped unnoticed.
  const bool opened = InDialog<TAggregationFrm>(
      [this] { ColumnsPage().AddAggrBtn->click(); },
      [](TAggregationFrm &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select Aggregation");
        // Qt keeps the window type and the hint flags in one value, so the mask is needed to
        // compare the type alone.
        EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_EQ(dialog.AggregationRadio->title(), "Aggregation");
        Texts captions;
        for (QAbstractButton *button : dialog.AggregationButtons->buttons())
          captions.push_back(button->text().toStdString());
        EXPECT_EQ(captions, (Texts{"SUM", "AVG", "COUNT", "MIN", "MAX", "LIST"}));
        // -1 is Qt's id for "no button checked". No aggregate is preselected, which is why OK can
        // be refused in the next test.
        EXPECT_EQ(dialog.AggregationButtons->checkedId(), -1);
        EXPECT_EQ(dialog.FieldNameEdit->text(), "r1.ORDERNO");
        EXPECT_EQ(dialog.FieldAsEdit->text(), "");

        // The button ids are the TAggregate values, so a button is found by its aggregate and not
        // by its place in the group.
        dialog.AggregationButtons->button(static_cast<int>(TAggregate::Count))->click();
        EXPECT_EQ(dialog.FieldAsEdit->text(), "cnt_of_ORDERNO");
        dialog.AggregationButtons->button(static_cast<int>(TAggregate::Max))->click();
        EXPECT_EQ(dialog.FieldAsEdit->text(), "max_of_ORDERNO");
        QTest::keyClicks(dialog.FieldAsEdit, "_x");
        EXPECT_EQ(dialog.FieldAsEdit->text(), "max_of_ORDERNO_x");

        // The field text feeds the next proposal only, never the aggregate text.
        dialog.FieldNameEdit->setText("r1.custno");
        EXPECT_EQ(dialog.FieldAsEdit->text(), "max_of_ORDERNO_x");
        // A new choice replaces the whole alias, including the "_x" typed by hand, and now uses
        // the changed field text: "r1.custno" gives "min_of_CUSTNO".
        dialog.AggregationButtons->button(static_cast<int>(TAggregate::Min))->click();
        EXPECT_EQ(dialog.FieldAsEdit->text(), "min_of_CUSTNO");
        // Set after the last choice of an aggregate, because another choice would overwrite it
        // with a proposal.
        dialog.FieldAsEdit->setText("first_order");
        dialog.BitBtn1->click();
      });
  ASSERT_TRUE(opened);
  EXPECT_TRUE(FScript.Messages.empty());
  ASSERT_EQ(Columns().RecordCount(), 1);
  // Still ORDERNO, although the field edit read r1.custno when OK was clicked.
  EXPECT_EQ(Current("FieldString"), "MIN (r1.ORDERNO ) ");
  EXPECT_EQ(Current("FieldAlias"), "first_order");
  EXPECT_EQ(Current("BaseField"), "r1.ORDERNO");
  EXPECT_EQ(Current("DimAggre"), "2");
  EXPECT_EQ(Current("SelectPosition"), "1");
  // Browse means the new row was posted; a row still waiting to be stored would leave the table in
  // Insert.
  EXPECT_EQ(Columns().State(), TMemState::Browse);
}

// The close check depends on what happened before: a fresh dialog may be closed, a refused OK
// blocks closing, and a successful OK or Abort ends it.
TEST_F(ColumnsTest, AggregationDialogRefusesOkWithoutAChoiceAndOnlyThenTheCloseBox) {
  SelectAvailable("r1.AMOUNT");
  // Opens the dialog anew for each scenario, so no choice or refusal carries over from the one
  // before. The selected entry, the columns and the message list do carry over.
  const auto run = [this](const std::function<void(TAggregationFrm &)> &user) {
    EXPECT_TRUE(InDialog<TAggregationFrm>([this] { ColumnsPage().AddAggrBtn->click(); }, user));
  };

  // A fresh dialog closes by its close box, without a column.
  int result = -1;
  // An alias alone must not lead to a column when the dialog is closed.
  run([&](TAggregationFrm &dialog) {
    dialog.FieldAsEdit->setText("kept");
    dialog.close();
    result = dialog.result();
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(Columns().RecordCount(), 0);

  // OK without an aggregate: told, and neither the close box nor Escape closes it now.
  run([&](TAggregationFrm &dialog) {
    dialog.BitBtn1->click();
    EXPECT_EQ(FScript.Messages, Texts{" You have to select an Aggregation "});
    EXPECT_TRUE(dialog.isVisible());
    // Asks the close check directly; the close box and Escape are then tried as well, since Qt
    // handles them as separate ways out of a dialog.
    EXPECT_FALSE(dialog.FormCloseQuery());
    dialog.close();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Choosing an aggregate clears the way: the same OK button now succeeds and the dialog may
    // close again.
    dialog.AggregationButtons->button(static_cast<int>(TAggregate::Avg))->click();
    dialog.BitBtn1->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.FormCloseQuery());
  });
  ASSERT_EQ(Columns().RecordCount(), 1);
  EXPECT_EQ(Current("FieldString"), "AVG ( r1.AMOUNT ) ");
  EXPECT_EQ(Current("FieldAlias"), "avg_of_AMOUNT");

  // Abort ends a refused dialog too, without a column.
  run([&](TAggregationFrm &dialog) {
    dialog.BitBtn1->click();
    dialog.BitBtn2->click();
    result = dialog.result();
    EXPECT_TRUE(dialog.FormCloseQuery());
  });
  EXPECT_EQ(result, mrAbort);
  EXPECT_EQ(Columns().RecordCount(), 1);
  // One refusal from the second scenario and one from the third; Abort itself reports nothing.
  EXPECT_EQ(FScript.Messages.size(), 2u);
}

// A plain column is unique by its text, while equal aggregates may stand side by side. Both kinds
// share one numbering in SelectPosition.
TEST_F(ColumnsTest, AColumnIsAddedOnceAnAggregateAnyNumberOfTimes) {
  SelectAvailable("r1.AMOUNT");
  ColumnsPage().AddColumnBtn->click();
  SelectAvailable("r0.NAME");
  ColumnsPage().AddColumnBtn->click();
  EXPECT_EQ(ViewTexts(Columns(), "FieldString"), (Texts{"r1.AMOUNT", "r0.NAME"}));
  EXPECT_EQ(ViewTexts(Columns(), "SelectPosition"), (Texts{"1", "2"}));
  EXPECT_EQ(ViewTexts(Columns(), "BaseField"), (Texts{"r1.AMOUNT", "r0.NAME"}));
  EXPECT_EQ(ViewTexts(Columns(), "DimAggre"), (Texts{"1", "1"}));
  EXPECT_EQ(ViewTexts(Columns(), "FieldAlias"), (Texts{"", ""}));

  // Again: nothing added, the existing column becomes current, and the aggregates then
  // go in after it.
  SelectAvailable("r1.AMOUNT");
  ColumnsPage().AddColumnBtn->click();
  EXPECT_EQ(Columns().RecordCount(), 2);
  EXPECT_EQ(Current("FieldString"), "r1.AMOUNT");

  // The first SUM goes in after the current r1.AMOUNT and becomes current itself, so the second
  // follows it. r0.NAME is pushed from position 2 to 4.
  AddAggregate("r1.AMOUNT", TAggregate::Sum);
  AddAggregate("r1.AMOUNT", TAggregate::Sum);
  EXPECT_EQ(ViewTexts(Columns(), "FieldString"),
            (Texts{"r1.AMOUNT", "SUM ( r1.AMOUNT ) ", "SUM ( r1.AMOUNT ) ", "r0.NAME"}));
  EXPECT_EQ(ViewTexts(Columns(), "SelectPosition"), (Texts{"1", "2", "3", "4"}));
  EXPECT_TRUE(FScript.Messages.empty());
}

// The user adds CUSTNO of CUSTOMER r0 and of ORDERS r1: the second gets the alias
// CUSTNO_2 proposed, so the result's columns have distinct names; the user may change it.
// A field whose name is free keeps no alias.
TEST_F(ColumnsTest, ADuplicateOutputNameGetsADistinctAliasProposed) {
  // r0.CUSTNO takes the name CUSTNO, r1.CUSTNO collides with it and gets the proposal, and
  // r1.ORDERNO shows that a free name is left without one.
  for (const char *column : {"r0.CUSTNO", "r1.CUSTNO", "r1.ORDERNO"}) {
    SelectAvailable(column);
    ColumnsPage().AddColumnBtn->click();
  }
  EXPECT_EQ(ViewTexts(Columns(), "FieldString"), (Texts{"r0.CUSTNO", "r1.CUSTNO", "r1.ORDERNO"}));
  EXPECT_EQ(ViewTexts(Columns(), "FieldAlias"), (Texts{"", "CUSTNO_2", ""}));
  // Edit works on the current row, and that is r1.ORDERNO after the last add, so the cursor has to
  // be moved first.
  ASSERT_TRUE(Columns().Locate("FieldString", std::string("r1.CUSTNO")));
  Columns().Edit();
  Columns().FieldByName("FieldAlias").SetAsString("ORDER_CUSTNO");
  Columns().Post();
  const std::string sql = FQuerys.BuildSQL();
  EXPECT_NE(sql.find("r1.CUSTNO as ORDER_CUSTNO"), std::string::npos) << sql;
  // Has the database prepare the statement, which shows that the changed alias is accepted in real
  // SQL and not just present in the text.
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(sql)) << sql;
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(ColumnsTest, NoAvailableColumnSelectedIsAnErrorAndAddsNothing) {
  ColumnsPage().AvailableColumns->clearSelection();
  ColumnsPage().AddColumnBtn->click();
  // No dialog is expected. The user function is there to abort one that opens by mistake, so that
  // it would not stay open.
  const bool opened =
      InDialog<TAggregationFrm>([this] { ColumnsPage().AddAggrBtn->click(); },
                                [](TAggregationFrm &dialog) { dialog.BitBtn2->click(); });
  EXPECT_FALSE(opened);
  // One message for each of the two buttons.
  EXPECT_EQ(FScript.Messages, (Texts{"No column is selected.", "No column is selected."}));
  EXPECT_EQ(Columns().RecordCount(), 0);
  // The refusal comes without leaving a half-inserted row behind.
  EXPECT_EQ(Columns().State(), TMemState::Browse);
}

TEST_F(ColumnsTest, ExpressionsTakeTheirKindFromTheAggregationTick) {
  const bool opened =
      InDialog<TExpressionFieldFrm>([this] { ColumnsPage().Button1->click(); },
                                    [](TExpressionFieldFrm &dialog) {
                                      EXPECT_EQ(dialog.windowTitle(), "Add Expression");
                                      EXPECT_EQ(dialog.ExpressionEdit->text(), "");
                                      EXPECT_EQ(dialog.AliasEdit->text(), "");
                                      EXPECT_FALSE(dialog.AggregationCheck->isChecked());
                                      EXPECT_EQ(dialog.AggregationCheck->text(), "Aggregation");
                                      // Text is typed before aborting, so the check below shows
                                      // that entered text is discarded and not merely that an
                                      // empty dialog adds nothing.
                                      QTest::keyClicks(dialog.ExpressionEdit, "COUNT(*)");
                                      dialog.AbortBtn->click();
                                    });
  ASSERT_TRUE(opened);
  InDialog<TExpressionFieldFrm>([this] { ColumnsPage().Button1->click(); },
                                [](TExpressionFieldFrm &dialog) {
                                  QTest::keyClicks(dialog.ExpressionEdit, "COUNT(*)");
                                  dialog.close();
                                });
  EXPECT_EQ(Columns().RecordCount(), 0); // neither Abort nor the close box adds

  // The last argument is the Aggregation tick. It alone sets the kind: ticked gives DimAggre "2",
  // unticked "1"; the expression text is not what decides.
  AddExpression("COUNT(*)", "n", true);
  AddExpression("UPPER(r0.NAME)", "upper_name", false);
  EXPECT_EQ(ViewTexts(Columns(), "FieldString"), (Texts{"COUNT(*)", "UPPER(r0.NAME)"}));
  EXPECT_EQ(ViewTexts(Columns(), "FieldAlias"), (Texts{"n", "upper_name"}));
  EXPECT_EQ(ViewTexts(Columns(), "DimAggre"), (Texts{"2", "1"}));
  // An expression isn't taken from an available column, so it has no base field.
  EXPECT_EQ(ViewTexts(Columns(), "BaseField"), (Texts{"", ""}));
  EXPECT_EQ(ViewTexts(Columns(), "SelectPosition"), (Texts{"1", "2"}));

  // The aggregate is offered on the Having page only, the other on GroupBy; Order By
  // offers both.
  ShowPage("Having");
  const QComboBox *having = Find<TConditionPage>("Having")->Expression1Box;
  ASSERT_EQ(having->count(), 1);
  EXPECT_EQ(having->itemText(0), "COUNT(*)");
  ShowPage("GroupBy");
  // The same table is read as before, but the page shown decides which of its rows are visible.
  // Here the aggregate is filtered out, and on OrderBy both rows are back.
  EXPECT_EQ(ViewTexts(Columns(), "FieldString"), Texts{"UPPER(r0.NAME)"});
  ShowPage("OrderBy");
  EXPECT_EQ(ViewTexts(Columns(), "FieldString"), (Texts{"COUNT(*)", "UPPER(r0.NAME)"}));
  EXPECT_TRUE(FScript.Messages.empty());
}

// A refused row is not thrown away: it stays in the table in Insert state, visible in the grid,
// until a later store succeeds.
TEST_F(ColumnsTest, AnEmptyExpressionStaysPendingUntilCompletedInTheGrid) {
  AddExpression("", "total", true);
  EXPECT_EQ(FScript.Messages, Texts{MissingFieldString});
  EXPECT_EQ(Columns().State(), TMemState::Insert);
  TMemGridModel *grid = ColumnsPage().UsedFieldsGrid->GridModel();
  ASSERT_EQ(grid->rowCount(), 1);
  // Grid column 0 holds the column's text and column 1 its alias, so the alias given in the dialog
  // has survived the refusal.
  EXPECT_EQ(grid->index(0, 1).data().toString(), "total");

  ColumnsPage().Button5->click(); // still nothing to store
  EXPECT_EQ(FScript.Messages.size(), 2u);
  EXPECT_EQ(Columns().State(), TMemState::Insert);

  // Filling in the text is all that was missing. The position and the kind from the dialog's tick
  // are stored with it, and the message count stays at 2.
  EXPECT_TRUE(grid->setData(grid->index(0, 0), "SUM(r1.AMOUNT)"));
  ColumnsPage().Button5->click();
  EXPECT_EQ(Columns().State(), TMemState::Browse);
  EXPECT_EQ(ViewTexts(Columns(), "FieldString"), Texts{"SUM(r1.AMOUNT)"});
  EXPECT_EQ(ViewTexts(Columns(), "SelectPosition"), Texts{"1"});
  EXPECT_EQ(ViewTexts(Columns(), "DimAggre"), Texts{"2"});
  EXPECT_EQ(FScript.Messages.size(), 2u);
}

// The edits, the grid and the radio buttons all show the table's current row. A change stays in
// that row until it is posted, and posting is what carries it to the grouped and ordered rows.
TEST_F(ColumnsTest, EditsAndDimAggFollowTheCurrentColumnAndModifiyStoresThem) {
  TColumnsPage &page = ColumnsPage();
  // With no column the edits have nothing to show and take nothing.
  EXPECT_FALSE(page.FieldAliasEdit->isEnabled());
  EXPECT_FALSE(page.DimAggGroup->isEnabled());
  EXPECT_TRUE(page.FieldStringEdit->isReadOnly());

  SelectAvailable("r0.NAME");
  page.AddColumnBtn->click();
  // These dependent rows carry the column's text, so the checks below can see when a new alias or
  // text reaches them.
  modeltest::AddGrouped(FQuerys, "r0.NAME");
  modeltest::AddOrdered(FQuerys, "r0.NAME");
  SelectAvailable("r1.ODATE");
  page.AddColumnBtn->click();
  // An added column becomes current, so the edits have already moved from r0.NAME to r1.ODATE
  // without a click.
  EXPECT_EQ(page.FieldStringEdit->text(), "r1.ODATE");
  EXPECT_EQ(page.DimAggButtons->checkedId(), QuerysCodes::Dimension);
  ClickRow(*page.UsedFieldsGrid, 0);
  EXPECT_EQ(page.FieldStringEdit->text(), "r0.NAME");
  EXPECT_TRUE(page.FieldAliasEdit->isEnabled());

  // The alias typed into "as" is pending until Modifiy, which passes it on.
  QTest::keyClicks(page.FieldAliasEdit, "CUSTNAME");
  EXPECT_EQ(Columns().State(), TMemState::Edit);
  EXPECT_EQ(page.UsedFieldsGrid->model()->index(0, 1).data().toString(), "CUSTNAME");
  // Before the store the grid shows the new alias, but the grouped row must still have the old,
  // empty one.
  EXPECT_EQ(ViewTexts(FQuerys.VirtualGroupedFields, "FieldAlias"), Texts{""});
  page.Button5->click();
  EXPECT_EQ(Columns().State(), TMemState::Browse);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualGroupedFields, "FieldAlias"), Texts{"CUSTNAME"});
  EXPECT_EQ(ViewTexts(FQuerys.VirtualOrderedFields, "FieldAlias"), Texts{"CUSTNAME"});

  // A text changed in the grid is renamed in the rows that use it.
  TMemGridModel *grid = page.UsedFieldsGrid->GridModel();
  EXPECT_TRUE(grid->setData(grid->index(0, 0), "r0.CITY"));
  EXPECT_EQ(page.FieldStringEdit->text(), "r0.CITY");
  page.Button5->click();
  // The grouped row was added as r0.NAME; it follows the rename and does not lose its column.
  EXPECT_EQ(ViewTexts(FQuerys.VirtualGroupedFields, "FieldString"), Texts{"r0.CITY"});

  // "Dim / Agg" switches the kind; the change is stored by a move to another row.
  page.DimAggButtons->button(QuerysCodes::Aggregation)->click();
  EXPECT_EQ(Columns().State(), TMemState::Edit);
  // Leaving an edited row posts it, so no click on Button5 is needed. The buttons then show the
  // kind of row 1, which is still a dimension.
  ClickRow(*page.UsedFieldsGrid, 1);
  EXPECT_EQ(ViewTexts(Columns(), "DimAggre"), (Texts{"2", "1"}));
  EXPECT_EQ(page.DimAggButtons->checkedId(), QuerysCodes::Dimension);

  // A kind outside the two codes ticks neither.
  Columns().Edit();
  // A cleared DimAggre matches neither button id, so the group has to untick both and not keep
  // showing the previous kind.
  Columns().FieldByName("DimAggre").Clear();
  EXPECT_EQ(page.DimAggButtons->checkedId(), -1);
  page.Button5->click();
  EXPECT_TRUE(FScript.Messages.empty());
}

// Removal goes by the column's text: grouped, ordered and condition rows that use r0.NAME go with
// it, while the condition on r0.CITY stays although that field was never a chosen column.
TEST_F(ColumnsTest, RemoveTakesTheColumnsDependentRowsAlongAndRefusesOnNoColumn) {
  SelectAvailable("r0.NAME");
  ColumnsPage().AddColumnBtn->click();
  modeltest::AddGrouped(FQuerys, "r0.NAME");
  modeltest::AddOrdered(FQuerys, "r0.NAME");
  modeltest::AddCondition(FQuerys, FQuerys.VirtualWhere, "r0.NAME", "   like", "'M%'");
  modeltest::AddCondition(FQuerys, FQuerys.VirtualWhere, "r0.CITY", "    =", "'Bonn'");
  ColumnsPage().RemoveColumn->click();
  EXPECT_EQ(Columns().RecordCount(), 0);
  EXPECT_EQ(FQuerys.VirtualGroupedFields.RecordCount(), 0);
  EXPECT_EQ(FQuerys.VirtualOrderedFields.RecordCount(), 0);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualWhere, "ExpLeft"), Texts{"r0.CITY"});
  EXPECT_TRUE(FScript.Messages.empty());

  // With no column left, the click is answered in the status line and not with a message.
  ColumnsPage().RemoveColumn->click();
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(Status(), "There is no column to remove");
}

// SelectPosition is renumbered with each move, so the positions read 1, 2, 3 whatever the order of
// the columns.
TEST_F(ColumnsTest, UpAndDownMoveTheCurrentColumn) {
  for (const char *base : {"r0.CUSTNO", "r0.NAME", "r0.CITY"}) {
    SelectAvailable(base);
    ColumnsPage().AddColumnBtn->click();
  } // r0.CUSTNO(1), r0.NAME(2), r0.CITY(3); r0.CITY current
  // r0.CITY goes from 3 to 2 and r0.NAME takes its place. It stays current, so the Down clicks
  // below move the same column back to 3.
  QTest::mouseClick(ColumnsPage().SortFieldUp, Qt::LeftButton);
  EXPECT_EQ(ViewTexts(Columns(), "FieldString"), (Texts{"r0.CUSTNO", "r0.CITY", "r0.NAME"}));
  EXPECT_EQ(ViewTexts(Columns(), "SelectPosition"), (Texts{"1", "2", "3"}));
  QTest::mouseClick(ColumnsPage().SortFieldDown, Qt::LeftButton);
  QTest::mouseClick(ColumnsPage().SortFieldDown, Qt::LeftButton); // the last row: stays
  EXPECT_EQ(ViewTexts(Columns(), "FieldString"), (Texts{"r0.CUSTNO", "r0.NAME", "r0.CITY"}));
  EXPECT_EQ(ViewTexts(Columns(), "SelectPosition"), (Texts{"1", "2", "3"}));
  EXPECT_EQ(Current("FieldString"), "r0.CITY");
}

} // namespace
