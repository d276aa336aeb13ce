// The Where and Having condition editors: their lists, their browsing and editing states
// with the controls each enables, Add, Modify, Apply, Cancel, Remove, "( )", the row
// moves, and the model's refusals.
#include "test_columns_fixture.h"

#include <QLineEdit>

using namespace columnstest;
using modeltest::ViewTexts;

namespace {

using Texts = std::vector<std::string>;

// Drives the two condition pages of one builder window through their widgets and checks the
// outcome in the model tables FQuerys.VirtualWhere and FQuerys.VirtualHaving. The helpers turn a
// page's controls, its editor texts and the table's current row into plain strings, so one
// comparison covers a whole state.
class ConditionsTest : public PagesFixture {
protected:
  TConditionPage &Where() const { return *Find<TConditionPage>("Where"); }
  TConditionPage &Having() const { return *Find<TConditionPage>("Having"); }

  // The editors' enabled states, then those of "( )", Apply, Cancel, then of Add, Modify,
  // Remove: "E" enabled, "-" disabled.
  static std::string Enabled(const TConditionPage &page) {
    std::string states;
    // The order of this list gives each character its place, and the expected strings rely on it:
    // six editors, then "( )", Apply, Cancel, then Add, Modify, Remove. A control moved or added
    // here changes the meaning of Browsing, Editing and the literal in the Having test.
    for (const QWidget *control : std::initializer_list<const QWidget *>{
             page.ModBeforeEdit, page.Expression1Box, page.OperatorBox, page.Expression2Box,
             page.ModAfterEdit, page.LinkBox, page.BracketsBtn, page.ApplyBtn, page.CancelBtn,
             page.AddBtn, page.ModifyBtn, page.RemoveBtn})
      states += control->isEnabled() ? 'E' : '-';
    return states;
  }

  // The six texts come in the order of the first six fields that Row reads, so what the editors
  // show can be set beside what is stored. Texts(6), six empty strings, stands for cleared
  // editors.
  static Texts EditorTexts(const TConditionPage &page) {
    return {page.ModBeforeEdit->text().toStdString(),
            page.Expression1Box->currentText().toStdString(),
            page.OperatorBox->currentText().toStdString(),
            page.Expression2Box->currentText().toStdString(),
            page.ModAfterEdit->text().toStdString(),
            page.LinkBox->currentText().toStdString()};
  }

  // Chooses the list entry text in box, as the user does from its drop-down.
  static void Choose(QComboBox *box, const std::string &text) {
    // findText compares the whole text by default, so the leading blanks of entries such as "
    // =" must be given. A failed ASSERT_GE leaves only this helper: the calling test runs on with
    // the box unchanged.
    const int index = box->findText(QString::fromStdString(text));
    ASSERT_GE(index, 0) << text;
    box->setCurrentIndex(index);
  }

  // Enters free text by key presses, which need not match a list entry. The old text is cleared
  // first, as the keys would otherwise add to it.
  static void Type(QComboBox *box, const std::string &text) {
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), QString::fromStdString(text));
  }

  // Reads the row on which the table stands, not a chosen one, so the result depends on what moved
  // the table last. After Apply the tests expect that to be the row just stored. Position comes
  // last, as text.
  static Texts Row(TMemTable &table) {
    Texts values;
    for (const char *field :
         {"ModBefore", "ExpLeft", "Operator", "ExprRight", "ModAfter", "LinkOperator", "Position"})
      values.push_back(table.FieldByName(field).AsString());
    return values;
  }

  // Nine controls disabled and the last three enabled: a row can be added, modified or removed,
  // but nothing can be entered. Editing is the exact reverse, so the two states never share an
  // enabled control.
  static constexpr const char *Browsing = "---------EEE";
  static constexpr const char *Editing = "EEEEEEEEE---";
};

TEST_F(ConditionsTest, ListsAndControlsOfBothPages) {
  // The leading blanks belong to the entries, and a chosen entry is stored with them; the list is
  // compared in order as well as in content.
  const Texts operators = {"    =",
                           "   !=",
                           "   <>",
                           "    >",
                           "   !>",
                           "    <",
                           "   !<",
                           "   >=",
                           "   <=",
                           "   not",
                           "   in",
                           "   not in",
                           "   between",
                           "   not between",
                           "   exists",
                           "   not exists",
                           "   like",
                           "   not like",
                           "   is null",
                           "   is not null",
                           "   containing",
                           "   not containing",
                           "   starting with",
                           "   not starting with",
                           "   singular",
                           "   not singular"};
  for (const TConditionPage *page : {&Where(), &Having()}) {
    Texts offered;
    for (int i = 0; i < page->OperatorBox->count(); ++i)
      offered.push_back(page->OperatorBox->itemText(i).toStdString());
    EXPECT_EQ(offered, operators);
    ASSERT_EQ(page->LinkBox->count(), 2);
    EXPECT_EQ(page->LinkBox->itemText(0), "AND");
    EXPECT_EQ(page->LinkBox->itemText(1), " OR");
    // No entry is preselected: with filled lists the combo boxes still start with empty text.
    EXPECT_EQ(EditorTexts(*page), Texts(6));
    EXPECT_TRUE(page->ConditionGrid->ReadOnly());
    // No editor takes more than its field holds.
    EXPECT_EQ(page->ModBeforeEdit->maxLength(), 5);
    EXPECT_EQ(page->OperatorBox->lineEdit()->maxLength(), 40);
    EXPECT_EQ(page->LinkBox->lineEdit()->maxLength(), 60);
    Texts titles;
    for (int i = 0; i < page->ConditionGrid->model()->columnCount(); ++i)
      titles.push_back(
          page->ConditionGrid->model()->headerData(i, Qt::Horizontal).toString().toStdString());
    // The two modifier columns have empty titles, and the row's position has no column in the
    // grid.
    EXPECT_EQ(titles, (Texts{"", "Expression 1", "op", "Expression 2", "", "Link"}));
  }
  // Compares addresses: each grid must show the model's own table, so that changes made through
  // FQuerys appear in it.
  EXPECT_EQ(Where().ConditionGrid->Table(), &FQuerys.VirtualWhere);
  EXPECT_EQ(Having().ConditionGrid->Table(), &FQuerys.VirtualHaving);
  // Both pages are of one class, but their child widgets carry different object names, and
  // findChild looks them up by exactly these. The second loop checks the names on the Having page.
  for (const char *name :
       {"Exp1Mod", "Expression1Cmb", "OpCmb", "Expression2Cmb", "Exp2Mod", "LinkCmb",
        "AddWhereClouseBtn", "ModifyWhere", "RemoveWhere", "AddWBracketsBtn", "ApplyWhereBtn",
        "CancelWhereBtn", "SortWhereUp", "SortWhereDown"})
    EXPECT_NE(Where().findChild<QWidget *>(name), nullptr) << name;
  for (const char *name :
       {"HExp1Mod", "HExpression1Cmb", "HOpCmb", "HExpression2Cmb", "HExp2Mod", "HLinkCmb",
        "AddHavingClause", "ModifyHavingBtn", "RemoveHavingBtn", "AddHavingBrackets",
        "ApplyHavingBtn", "CancelHavingBtn", "SortHavingUp", "SortHavingDown"})
    EXPECT_NE(Having().findChild<QWidget *>(name), nullptr) << name;
  EXPECT_EQ(Where().AddBtn->text(), "Add");
  EXPECT_EQ(Where().BracketsBtn->text(), "( )");
}

TEST_F(ConditionsTest, HavingStartsWithApplyAndCancelEnabledUntilTheFirstCancel) {
  EXPECT_EQ(Enabled(Where()), Browsing);
  // Six dashes and six E: the editors are disabled while all the buttons, "( )" among them, are
  // enabled. This is neither Browsing nor Editing.
  EXPECT_EQ(Enabled(Having()), "------EEEEEE");
  ShowPage("Having");
  Having().ApplyBtn->click(); // nothing to apply: nothing happens
  EXPECT_EQ(Enabled(Having()), "------EEEEEE");
  EXPECT_EQ(FQuerys.VirtualHaving.StoredCount(), 0);
  Having().CancelBtn->click();
  EXPECT_EQ(Enabled(Having()), Browsing);
  // The Where page's Cancel while browsing only sets the states again.
  Where().CancelBtn->click();
  EXPECT_EQ(Enabled(Where()), Browsing);
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(ConditionsTest, AddThenApplyStoresTheConditionWithTheDefaultLink) {
  // A first condition is seeded so that the row added through the page has to take position 2 and
  // appear after an existing one.
  modeltest::AddCondition(FQuerys, FQuerys.VirtualWhere, "r0.CITY", "    =", "'Paris'", "AND");
  ShowPage("Where");
  TConditionPage &page = Where();
  page.AddBtn->click();
  EXPECT_EQ(Enabled(page), Editing);
  EXPECT_EQ(EditorTexts(page), Texts(6));
  EXPECT_EQ(FQuerys.VirtualWhere.State(), TMemState::Insert);
  // One stored row and the pending one: the grid's model counts the insert before Apply has posted
  // it.
  EXPECT_EQ(page.ConditionGrid->model()->rowCount(), 2); // shown at once, in its place

  Choose(page.Expression1Box, "r1.AMOUNT");
  Choose(page.OperatorBox, "    >");
  Type(page.Expression2Box, "10");
  page.ApplyBtn->click();
  EXPECT_EQ(Enabled(page), Browsing);
  EXPECT_EQ(EditorTexts(page), Texts(6));
  EXPECT_EQ(FQuerys.VirtualWhere.State(), TMemState::Browse);
  // The link box was left empty, and the row gets " AND " with a blank on both sides, unlike the
  // list entry "AND". Position 2 follows the seeded row.
  EXPECT_EQ(Row(FQuerys.VirtualWhere), (Texts{"", "r1.AMOUNT", "    >", "10", "", " AND ", "2"}));
  EXPECT_EQ(ViewTexts(FQuerys.VirtualWhere, "ExpLeft"), (Texts{"r0.CITY", "r1.AMOUNT"}));

  // " OR" keeps its blank, typed text is stored as typed, "( )" fills both modifiers.
  page.AddBtn->click();
  page.BracketsBtn->click();
  EXPECT_EQ(page.ModBeforeEdit->text(), "(");
  EXPECT_EQ(page.ModAfterEdit->text(), ")");
  // Replaces one half of what "( )" filled in. The row is then stored with "((" and ")", so Apply
  // does not require the modifiers of a single row to balance.
  page.ModBeforeEdit->setText("((");
  Type(page.Expression1Box, "UPPER(r0.NAME)");
  Choose(page.OperatorBox, "   is null");
  Type(page.Expression2Box, "or r0.CITY is null");
  Choose(page.LinkBox, " OR");
  page.ApplyBtn->click();
  EXPECT_EQ(Row(FQuerys.VirtualWhere),
            (Texts{"((", "UPPER(r0.NAME)", "   is null", "or r0.CITY is null", ")", " OR", "3"}));
  page.AddBtn->click();
  Type(page.Expression1Box, "1");
  // Typed without the blanks of the list entry, and stored as "=" all the same: the operator need
  // not come from the list.
  Type(page.OperatorBox, "=");
  Type(page.Expression2Box, "1");
  Type(page.LinkBox, "and not");
  page.ApplyBtn->click();
  EXPECT_EQ(Row(FQuerys.VirtualWhere), (Texts{"", "1", "=", "1", "", "and not", "4"}));
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(ConditionsTest, ApplyWithAMissingExpressionKeepsTheRowPendingAndTheEditingState) {
  ShowPage("Where");
  TConditionPage &page = Where();
  page.AddBtn->click();
  Choose(page.Expression1Box, "r0.CITY");
  Choose(page.OperatorBox, "   is not null");
  page.ApplyBtn->click();
  // The refusal also holds for "   is not null", which takes no right operand. The second attempt
  // below therefore puts further condition text, "and 1 = 1", into Expression 2.
  EXPECT_EQ(FScript.Messages, Texts{"Expression 2 must have a value"});
  EXPECT_EQ(Enabled(page), Editing);
  EXPECT_EQ(EditorTexts(page), Texts(6)); // emptied before the store
  EXPECT_EQ(FQuerys.VirtualWhere.State(), TMemState::Insert);
  // The refused texts are already in the pending row, along with the default link and position 1,
  // although the editors are empty and nothing has been posted.
  EXPECT_EQ(Row(FQuerys.VirtualWhere),
            (Texts{"", "r0.CITY", "   is not null", "", "", " AND ", "1"}));

  // Leaving the page leaves the row pending and the controls as they are.
  ShowPage("Columns");
  ShowPage("Where");
  EXPECT_EQ(Enabled(page), Editing);
  EXPECT_EQ(FQuerys.VirtualWhere.State(), TMemState::Insert);

  // All the values are entered again because the refused Apply emptied the editors. The second
  // Apply completes the same pending insert, so the table ends with one row, not two.
  Choose(page.Expression1Box, "r0.CITY");
  Choose(page.OperatorBox, "   is not null");
  Type(page.Expression2Box, "and 1 = 1");
  page.ApplyBtn->click();
  EXPECT_EQ(Enabled(page), Browsing);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualWhere, "ExprRight"), Texts{"and 1 = 1"});
  // Still the one message of the first attempt; the successful Apply adds none.
  EXPECT_EQ(FScript.Messages.size(), 1u);
}

TEST_F(ConditionsTest, ModifyFillsTheEditorsAndCancelLeavesTheRowAsItWas) {
  modeltest::AddCondition(FQuerys, FQuerys.VirtualWhere, "r0.CITY", "    =", "'Bonn'", " OR");
  TMemTable &where = FQuerys.VirtualWhere;
  where.Edit();
  where.FieldByName("ModBefore").SetAsString("(");
  where.FieldByName("ModAfter").SetAsString(")");
  where.Post();
  // Taken after the modifiers are posted, so that the comparison after Cancel covers all seven
  // fields, position included.
  const Texts stored = Row(where);
  ShowPage("Where");
  TConditionPage &page = Where();
  page.ModifyBtn->click();
  EXPECT_EQ(Enabled(page), Editing);
  EXPECT_EQ(EditorTexts(page), (Texts{"(", "r0.CITY", "    =", "'Bonn'", ")", " OR"}));
  EXPECT_EQ(where.State(), TMemState::Edit);
  Type(page.Expression2Box, "'Paris'");
  page.CancelBtn->click();
  EXPECT_EQ(Enabled(page), Browsing);
  EXPECT_EQ(EditorTexts(page), Texts(6));
  EXPECT_EQ(where.State(), TMemState::Browse);
  EXPECT_EQ(Row(where), stored);

  // Modify then Apply writes the edited texts into the same row.
  page.ModifyBtn->click();
  Type(page.Expression2Box, "'Paris'");
  // Emptying the link while modifying does not keep the old " OR": Apply fills in " AND " for an
  // edited row just as for a new one.
  page.LinkBox->setEditText(QString());
  page.ApplyBtn->click();
  EXPECT_EQ(where.RecordCount(), 1);
  EXPECT_EQ(Row(where), (Texts{"(", "r0.CITY", "    =", "'Paris'", ")", " AND ", "1"}));

  // Add then Cancel: the new row disappears.
  page.AddBtn->click();
  page.CancelBtn->click();
  // StoredCount is back to the one row there was before Add, so a cancelled insert leaves nothing
  // behind.
  EXPECT_EQ(where.StoredCount(), 1);
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(ConditionsTest, RemoveAndModifyOnAnEmptyTable) {
  ShowPage("Where");
  TConditionPage &page = Where();
  // Puts text into an editor first, to show that Remove clears the editors even when there is no
  // row to remove. The refusal goes to the status line, not to a message box.
  page.Expression1Box->setEditText("left over");
  page.RemoveBtn->click();
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(Status(), "There is no WHERE condition to remove");
  EXPECT_EQ(EditorTexts(page), Texts(6));
  EXPECT_EQ(Enabled(page), Browsing);

  // Modify on no row starts a new one, without a position until it is stored and the
  // rows are numbered as they stand.
  page.ModifyBtn->click();
  // Insert rather than Edit, since there is no current row to edit; from here Apply works as it
  // does after Add.
  EXPECT_EQ(FQuerys.VirtualWhere.State(), TMemState::Insert);
  EXPECT_EQ(Enabled(page), Editing);
  Type(page.Expression1Box, "r0.CUSTNO");
  Type(page.OperatorBox, "   in");
  Type(page.Expression2Box, "(100, 101)");
  page.ApplyBtn->click();
  EXPECT_EQ(Row(FQuerys.VirtualWhere),
            (Texts{"", "r0.CUSTNO", "   in", "(100, 101)", "", " AND ", "1"}));

  page.RemoveBtn->click();
  EXPECT_EQ(FQuerys.VirtualWhere.StoredCount(), 0);
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(ConditionsTest, HavingOffersTheAggregateColumnsAndMovesItsRows) {
  // Adds r1.AMOUNT as a plain column too. The boxes below must still count two entries, which
  // shows that a column without an aggregate is not offered on the Having page.
  SelectAvailable("r1.AMOUNT");
  Find<TColumnsPage>("Columns")->AddColumnBtn->click();
  AddAggregate("r1.AMOUNT", TAggregate::Sum);
  AddAggregate("r1.ORDERNO", TAggregate::Count);
  ShowPage("Having");
  TConditionPage &page = Having();
  for (const QComboBox *box : {page.Expression1Box, page.Expression2Box}) {
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "SUM ( r1.AMOUNT ) ");
    EXPECT_EQ(box->itemText(1), "COUNT ( r1.ORDERNO ) ");
  }
  // Takes the Having page out of its starting state and into Browsing before the rows are added.
  page.CancelBtn->click();
  // Both rows get the same left side, so only the right side, 1000 or 10, tells them apart when
  // they are moved.
  for (const char *right : {"1000", "10"}) {
    page.AddBtn->click();
    Choose(page.Expression1Box, "SUM ( r1.AMOUNT ) ");
    Choose(page.OperatorBox, "   >=");
    Type(page.Expression2Box, right);
    page.ApplyBtn->click();
  }
  TMemTable &having = FQuerys.VirtualHaving;
  EXPECT_EQ(ViewTexts(having, "ExpLeft"), (Texts{"SUM ( r1.AMOUNT ) ", "SUM ( r1.AMOUNT ) "}));
  EXPECT_EQ(ViewTexts(having, "ExprRight"), (Texts{"1000", "10"}));
  EXPECT_EQ(ViewTexts(having, "Position"), (Texts{"1", "2"}));
  // The current row is the one applied last, 10, and it moves to first place. The positions still
  // read 1, 2 because they number the places and do not travel with the rows.
  QTest::mouseClick(page.SortUpBtn, Qt::LeftButton);
  EXPECT_EQ(ViewTexts(having, "ExprRight"), (Texts{"10", "1000"}));
  EXPECT_EQ(ViewTexts(having, "Position"), (Texts{"1", "2"}));
  QTest::mouseClick(page.SortDownBtn, Qt::LeftButton);
  EXPECT_EQ(ViewTexts(having, "ExprRight"), (Texts{"1000", "10"}));
  // The current row stays with the moved condition. If it had stayed at the second place after the
  // move up, the move down would have acted on 1000 instead.
  EXPECT_EQ(having.FieldByName("ExprRight").AsString(), "10");

  // A column added later is offered at once; a text typed into the box stays.
  page.Expression1Box->setEditText("typed");
  ShowPage("Columns");
  AddExpression("MAX(r1.ODATE)", "last", true);
  ShowPage("Having");
  // Two entries have become three, as the expression was added with its aggregation box checked.
  EXPECT_EQ(page.Expression1Box->count(), 3);
  EXPECT_EQ(page.Expression1Box->currentText(), "typed");
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(ConditionsTest, WhereListsTheBaseTextsOfTheAvailableColumns) {
  ShowPage("Where");
  TConditionPage &page = Where();
  const std::vector<std::string> entries = FQuerys.AvailableColumns();
  // An assertion that ends the test, because the loop uses the box's count to index entries and
  // would read past its end if the box held more.
  ASSERT_EQ(page.Expression1Box->count(), static_cast<int>(entries.size()));
  for (int i = 0; i < page.Expression1Box->count(); ++i) {
    // The box holds the base text of each available column, in the model's order, so both sides
    // are compared index by index.
    EXPECT_EQ(page.Expression1Box->itemText(i).toStdString(),
              ColumnBaseText(entries[static_cast<std::size_t>(i)]));
    EXPECT_EQ(page.Expression2Box->itemText(i), page.Expression1Box->itemText(i));
  }
  // Expression1Cmb is a second pointer to the same box, set on the Where page only. Code that
  // serves both pages has to use Expression1Box, as the other is null on Having.
  EXPECT_EQ(page.Expression1Cmb, page.Expression1Box);
  EXPECT_EQ(Having().Expression1Cmb, nullptr);
}

} // namespace
