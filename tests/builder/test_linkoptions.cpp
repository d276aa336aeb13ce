// Joins drawn on the diagram and the link options dialog: the self-join refusal, a
// cancelled dialog, a join confirmed without conditions, joins made with the pairing of
// equal field names, a second join between the same vertices, and the dialog's own
// controls and closing.
#include "FrmHelp.h"
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include <QButtonGroup>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextBrowser>

using namespace modeltest;
using namespace tablestest;

namespace {

const char *const JoinWithoutFields = " You have entered a Join with no fields ? Could not join !";

using DrawnJoinTest = TablesFixture;

std::vector<QString> ComboTexts(const QComboBox &combo) {
  std::vector<QString> texts;
  for (int i = 0; i < combo.count(); ++i)
    texts.push_back(combo.itemText(i));
  return texts;
}

TEST_F(DrawnJoinTest, LineFromAVertexToItselfIsRefused) {
  const TDCCustomVertex *customer = Drop("CUSTOMER", LeftPlace);
  QTest::mouseClick(Find<QToolButton>("AddLnkBtn"), Qt::LeftButton);
  const TDCPoint inside{LeftPlace.X + 20, LeftPlace.Y + 10};
  ASSERT_EQ(Box().ObjectAt(inside), customer);
  EXPECT_FALSE(DrawLine(LeftPlace, inside));
  EXPECT_EQ(FScript.Messages, std::vector<std::string>{"Source and Target have to be different"});
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 0);
  EXPECT_EQ(FQuerys.JoinCounter, 0);
  EXPECT_TRUE(Box().Edges().empty());
  EXPECT_EQ(Box().Actor(), &FWindow->AddEdgeActor()); // the mode stays
}

TEST_F(DrawnJoinTest, SelfJoinOfOneRelationPlacedTwiceThroughTheDialog) {
  const TDCCustomVertex *r0 = Drop("CUSTOMER", LeftPlace);
  const TDCCustomVertex *r1 = Drop("CUSTOMER", RightPlace);
  const bool opened = DrawJoin(LeftPlace, RightPlace, [this](TLinkOptionsFrm &dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Link Options");
    // Each side by relation and alias, and which rows each outer join keeps.
    EXPECT_EQ(dialog.DBEdit1->text(), "CUSTOMER r0");
    EXPECT_EQ(dialog.DBEdit2->text(), "CUSTOMER r1");
    EXPECT_EQ(dialog.JoinTypeHints[QuerysCodes::JoinLeftOuter]->text(), "all rows of CUSTOMER r0");
    EXPECT_EQ(dialog.JoinTypeHints[QuerysCodes::JoinRightOuter]->text(), "all rows of CUSTOMER r1");
    EXPECT_EQ(dialog.JoinTypeHints[QuerysCodes::JoinFullOuter]->text(), "all rows of both");
    EXPECT_TRUE(dialog.DBEdit1->isReadOnly() && dialog.DBEdit2->isReadOnly());
    EXPECT_EQ(dialog.JoinTypeButtons->checkedId(), QuerysCodes::JoinInner);
    // The join is the current row, not stored yet.
    EXPECT_EQ(FQuerys.VirtualJoins.State(), TMemState::Insert);
    EXPECT_EQ(FQuerys.VirtualJoins.FieldByName("JOINPOSITION").AsInteger(), 1);

    AddLinkCondition(dialog, "CUSTNO");
    EXPECT_EQ(FQuerys.VirtualJoinFields.FieldByName("TAB_1FIELDNAME").AsString(), "CUSTNO");
    EXPECT_EQ(FQuerys.VirtualJoinFields.FieldByName("TAB_2FIELDNAME").AsString(), "CUSTNO");
    EXPECT_EQ(dialog.LinkFieldsGrid->model()->index(0, 2).data().toString(), "CUSTNO");
    dialog.JoinTypeButtons->button(QuerysCodes::JoinLeftOuter)->click();
    dialog.BitBtn1->click();
  });
  ASSERT_TRUE(opened);
  EXPECT_TRUE(FScript.Messages.empty());

  ASSERT_EQ(Box().Edges().size(), 1u);
  const TDCCustomEdge *edge = Box().Edges()[0];
  EXPECT_NE(dynamic_cast<const TJoinEdge *>(edge), nullptr);
  EXPECT_EQ(edge->Id, 3);
  EXPECT_EQ(edge->Source(), r0);
  EXPECT_EQ(edge->Target(), r1);
  // The join is stored with its edge; the diagram is back in edit mode.
  TMemTable &joins = FQuerys.VirtualJoins;
  EXPECT_EQ(joins.State(), TMemState::Browse);
  ASSERT_EQ(joins.RecordCount(), 1);
  EXPECT_EQ(joins.FieldByName("JOINNAME").AsString(), "0");
  EXPECT_EQ(joins.FieldByName("TAB_1").AsString(), "r0");
  EXPECT_EQ(joins.FieldByName("TAB_2").AsString(), "r1");
  EXPECT_EQ(joins.FieldByName("JOINTYPE").AsInteger(), QuerysCodes::JoinLeftOuter);
  EXPECT_EQ(joins.FieldByName("ASSOCEDGE").AsInteger(), 3);
  EXPECT_EQ(FWindow->PendingJoinNumber(), 0);
  EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 1);
  EXPECT_EQ(FQuerys.VirtualJoinFields.FieldByName("OPERATOR").AsInteger(), 0);
  EXPECT_EQ(Box().Actor(), &FWindow->EditActor());
  EXPECT_TRUE(Find<QToolButton>("EditDGBtn")->isChecked());

  // A second line between the same vertices opens their join, where a condition is added.
  ASSERT_TRUE(DrawJoin(RightPlace, LeftPlace, [](TLinkOptionsFrm &dialog) {
    EXPECT_EQ(dialog.DBEdit1->text(), "CUSTOMER r0");
    EXPECT_EQ(dialog.LinkFieldsGrid->model()->rowCount(), 1); // the join's condition
    AddLinkCondition(dialog, "CITY");
    dialog.BitBtn1->click();
  }));
  ASSERT_EQ(Box().Edges().size(), 1u);
  EXPECT_EQ(ViewTexts(joins, "JOINNAME"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(ViewTexts(joins, "ASSOCEDGE"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 2);

  // The join makes a statement that Firebird accepts.
  const std::string sql = FQuerys.BuildSQL();
  EXPECT_TRUE(FScript.Messages.empty()) << FScript.Messages.front();
  EXPECT_NE(sql.find("CUSTOMER r0"), std::string::npos) << sql;
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(sql)) << sql;
}

TEST_F(DrawnJoinTest, CancelledDialogLeavesNoJoinAndReturnsToEditMode) {
  Drop("CUSTOMER", LeftPlace);
  Drop("ORDERS", RightPlace);
  const std::function<void(TLinkOptionsFrm &)> cancels[] = {
      [](TLinkOptionsFrm &dialog) { dialog.BitBtn2->click(); },
      [](TLinkOptionsFrm &dialog) { dialog.close(); }, // the close box
  };
  for (const auto &cancel : cancels) {
    ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [&cancel](TLinkOptionsFrm &dialog) {
      AddLinkCondition(dialog, "CUSTNO");
      cancel(dialog);
    }));
    EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 0);
    EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 0);
    EXPECT_TRUE(Box().Edges().empty());
    EXPECT_EQ(Box().Actor(), &FWindow->EditActor());
    EXPECT_TRUE(Find<QToolButton>("EditDGBtn")->isChecked());
  }
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(FQuerys.JoinCounter, 2); // names are never given out again
}

TEST_F(DrawnJoinTest, JoinConfirmedWithoutConditionsIsRefusedAndTheModeStays) {
  // No key joins the two, so the dialog opens without conditions.
  Drop("CUSTOMER", LeftPlace);
  Drop("PRODUCT", RightPlace);
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    // A condition added and deleted again leaves none.
    dialog.Button1->click();
    dialog.Button2->click();
    dialog.BitBtn1->click();
  }));
  EXPECT_EQ(FScript.Messages, std::vector<std::string>{JoinWithoutFields});
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 0);
  EXPECT_TRUE(Box().Edges().empty());
  EXPECT_EQ(Box().Actor(), &FWindow->AddEdgeActor());
  EXPECT_TRUE(Find<QToolButton>("AddLnkBtn")->isChecked());

  // The user can draw again at once.
  ASSERT_TRUE(DrawLine(TitleAt(LeftPlace), TitleAt(RightPlace), [](TLinkOptionsFrm &dialog) {
    AddLinkCondition(dialog, "NAME");
    dialog.BitBtn1->click();
  }));
  EXPECT_EQ(Box().Edges().size(), 1u);
  EXPECT_EQ(FQuerys.VirtualJoins.FieldByName("ASSOCEDGE").AsInteger(), Box().Edges()[0]->Id);
}

TEST_F(DrawnJoinTest, LineEndingInEmptySpaceMakesNoJoin) {
  Drop("CUSTOMER", LeftPlace);
  QTest::mouseClick(Find<QToolButton>("AddLnkBtn"), Qt::LeftButton);
  EXPECT_FALSE(DrawLine(LeftPlace, {LeftPlace.X + 600, LeftPlace.Y + 400}));
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 0);
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(DrawnJoinTest, LineFromAVertexWithoutRelationIsRefusedThroughTheMessageBox) {
  Drop("CUSTOMER", LeftPlace);
  // A table vertex that no relation of the query shows.
  Box().AddObject(std::make_unique<TTableVertex>(RightPlace, &buildertest::Styles()),
                  TDCMode::Internal);
  // The error is raised inside the canvas's own handling of the line and reaches the user
  // through the message box; no dialog opens and no join is begun.
  EXPECT_FALSE(DrawJoin(LeftPlace, RightPlace, {}));
  EXPECT_EQ(FScript.Messages,
            std::vector<std::string>{"The table vertex has no relation in the query."});
  EXPECT_EQ(FQuerys.VirtualJoins.State(), TMemState::Browse);
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 0);
  EXPECT_TRUE(Box().Edges().empty());
  // The window goes on: a line between two relations makes a join.
  Drop("ORDERS", LowPlace);
  EXPECT_TRUE(DrawJoin(LeftPlace, LowPlace, [](TLinkOptionsFrm &dialog) {
    AddLinkCondition(dialog, "CUSTNO");
    dialog.BitBtn1->click();
  }));
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 1);
  EXPECT_EQ(FScript.Messages.size(), 1u);
}

// The dialog alone, over a join row as the edge creation leaves it: CUSTOMER as r0,
// ORDERS as r1.
class LinkOptionsTest : public TablesFixture {
protected:
  LinkOptionsTest() : TablesFixture(false) {
    FQuerys.VirtualJoins.Insert();
    FQuerys.VirtualJoins.FieldByName("TAB_1").SetAsString("r0");
    FQuerys.VirtualJoins.FieldByName("TAB_2").SetAsString("r1");
    FDialog = std::make_unique<TLinkOptionsFrm>(FQuerys, FScript, FWindow.get());
    FDialog->SetFieldLists({"CUSTNO", "NAME", "CITY", "BRANCH"},
                           {"ORDERNO", "CUSTNO", "EMPNO", "BRANCH", "AMOUNT"});
    FDialog->show();
  }

  std::string Condition(const char *field) const {
    return FQuerys.VirtualJoinFields.FieldByName(field).AsString();
  }

  std::unique_ptr<TLinkOptionsFrm> FDialog;
};

TEST_F(LinkOptionsTest, ControlsShowTheDialogsTexts) {
  std::vector<QString> types;
  for (QAbstractButton *button : FDialog->JoinTypeButtons->buttons())
    types.push_back(button->text());
  EXPECT_EQ(types, (std::vector<QString>{"Inner", "Left Outer", "Right  Outer", "Full Outer"}));
  EXPECT_EQ(FDialog->DBRadioGroup1->title(), "Join Type");
  FDialog->Button1->click();
  const QAbstractItemModel &grid = *FDialog->LinkFieldsGrid->model();
  EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "Field");
  EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), "op");
  EXPECT_EQ(grid.headerData(3, Qt::Horizontal).toString(), "link");
  EXPECT_EQ(grid.index(0, 1).data().toString(), "=");
  EXPECT_EQ(grid.index(0, 3).data().toString(), "AND");

  // No LIKE in the dialog's operators; the chosen text's code goes into the row.
  QComboBox *op = EditCell(*FDialog, 1, "OpCombo");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(ComboTexts(*op), (std::vector<QString>{"=", "<>", ">", "<", ">=", "<="}));
  op->setCurrentIndex(4);
  emit op->activated(4);
  EXPECT_EQ(FQuerys.VirtualJoinFields.FieldByName("OPERATOR").AsInteger(),
            QuerysCodes::OperatorGreaterEqual);
  FDialog->OpCombo->CommitOpenEditor();
  QComboBox *link = EditCell(*FDialog, 3, "LinkCombo");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(ComboTexts(*link), (std::vector<QString>{"AND", "OR", "AND NOT", "OR NOT"}));
  FDialog->LinkCombo->CommitOpenEditor();

  // The first field's list is the first table's, the second's the second table's.
  QComboBox *first = EditCell(*FDialog, 0, "PFieldCombo");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isEditable());
  EXPECT_EQ(ComboTexts(*first), (std::vector<QString>{"CUSTNO", "NAME", "CITY", "BRANCH"}));
  FDialog->PFieldCombo->CommitOpenEditor();
  QComboBox *second = EditCell(*FDialog, 2, "CFieldCombo");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->count(), 5);
  EXPECT_EQ(second->itemText(2), "EMPNO");
  FDialog->CFieldCombo->CommitOpenEditor();

  // The radio group shows the join's type and sets it.
  FDialog->JoinTypeButtons->button(2)->click();
  EXPECT_EQ(FQuerys.VirtualJoins.FieldByName("JOINTYPE").AsInteger(), QuerysCodes::JoinRightOuter);
  FQuerys.VirtualJoins.FieldByName("JOINTYPE").SetAsInteger(QuerysCodes::JoinFullOuter);
  EXPECT_EQ(FDialog->JoinTypeButtons->checkedId(), QuerysCodes::JoinFullOuter);
}

TEST_F(LinkOptionsTest, PairingFillsOnlyAnEmptyOtherSideWithANameItHas) {
  const struct {
    bool firstSide;
    const char *typed;
    const char *first;
    const char *second;
  } cases[] = {
      {true, "BRANCH", "BRANCH", "BRANCH"},
      {true, "NAME", "NAME", ""},            // ORDERS has no NAME
      {false, "EMPNO", "", "EMPNO"},         // CUSTOMER has no EMPNO
      {false, "custno", "custno", "custno"}, // letter case ignored; the typed text goes over
  };
  for (const auto &c : cases) {
    FDialog->Button1->click();
    TypeField(*FDialog, c.firstSide, c.typed);
    EXPECT_EQ(Condition("TAB_1FIELDNAME"), c.first) << c.typed;
    EXPECT_EQ(Condition("TAB_2FIELDNAME"), c.second) << c.typed;
    FQuerys.VirtualJoinFields.Cancel();
  }

  // A name already on the other side stays.
  FDialog->Button1->click();
  TypeField(*FDialog, false, "AMOUNT");
  TypeField(*FDialog, true, "CUSTNO");
  EXPECT_EQ(Condition("TAB_1FIELDNAME"), "CUSTNO");
  EXPECT_EQ(Condition("TAB_2FIELDNAME"), "AMOUNT");
  FQuerys.VirtualJoinFields.Post();
}

// After Add the user types the new condition's first field at once.
TEST_F(LinkOptionsTest, AddLeavesTheKeysInTheNewConditionsFirstField) {
  QTest::mouseClick(FDialog->Button1, Qt::LeftButton);
  TMemGrid &grid = *FDialog->LinkFieldsGrid;
  EXPECT_EQ(FDialog->focusWidget(), &grid);
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 0));
  QTest::keyClick(&grid, 'C');
  QComboBox *combo = FDialog->PFieldCombo->Editor();
  ASSERT_NE(combo, nullptr);
  QTest::keyClicks(combo, "ITY");
  EXPECT_EQ(combo->currentText().toStdString(), "CITY");
}

TEST_F(LinkOptionsTest, AddPutsTheNewConditionAfterTheCurrentOne) {
  for (const char *field : {"CUSTNO", "BRANCH", "NAME"}) {
    if (std::string(field) == "NAME")
      FQuerys.VirtualJoinFields.First(); // CUSTNO current: NAME goes between the two
    FDialog->Button1->click();
    TypeField(*FDialog, true, field);
    if (std::string(field) == "NAME")
      TypeField(*FDialog, false, "AMOUNT"); // ORDERS has no NAME to pair
    FQuerys.VirtualJoinFields.Post();
  }
  std::vector<std::string> shown;
  const QAbstractItemModel &grid = *FDialog->LinkFieldsGrid->model();
  for (int row = 0; row < grid.rowCount(); ++row)
    shown.push_back(grid.index(row, 0).data().toString().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"CUSTNO", "NAME", "BRANCH"}));
}

// Picking a name from a field's list, as the list's popup does: the index changes, then
// the pick is announced.
void Pick(QComboBox &combo, const QString &name) {
  const int index = combo.findText(name);
  ASSERT_GE(index, 0) << name.toStdString();
  combo.setCurrentIndex(index);
  emit combo.activated(index);
}

TEST_F(LinkOptionsTest, PickingFromAFieldsListKeepsThePickAndFillsTheOtherSide) {
  for (const bool firstSide : {true, false}) {
    FDialog->Button1->click();
    QComboBox *combo =
        EditCell(*FDialog, firstSide ? 0 : 2, firstSide ? "PFieldCombo" : "CFieldCombo");
    ASSERT_NE(combo, nullptr);
    Pick(*combo, "CUSTNO");
    EXPECT_EQ(combo->currentText(), "CUSTNO") << firstSide;
    (firstSide ? FDialog->PFieldCombo : FDialog->CFieldCombo)->CommitOpenEditor();
    EXPECT_EQ(Condition("TAB_1FIELDNAME"), "CUSTNO") << firstSide;
    EXPECT_EQ(Condition("TAB_2FIELDNAME"), "CUSTNO") << firstSide;
    FQuerys.VirtualJoinFields.Post();
  }
  FDialog->BitBtn1->click();
  EXPECT_FALSE(FDialog->isVisible());
  EXPECT_EQ(FDialog->result(), mrOk);
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(ViewTexts(FQuerys.VirtualJoinFields, "TAB_2FIELDNAME"),
            (std::vector<std::string>{"CUSTNO", "CUSTNO"}));
}

TEST_F(LinkOptionsTest, AbortIsNeverRefusedAndDropsAnIncompleteCondition) {
  FDialog->Button1->click();
  TypeField(*FDialog, true, "CUSTNO");
  FQuerys.VirtualJoinFields.Post();
  FDialog->Button1->click(); // a new condition without fields
  FDialog->BitBtn2->click();
  EXPECT_FALSE(FDialog->isVisible());
  EXPECT_EQ(FDialog->result(), mrAbort);
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(FQuerys.VirtualJoinFields.State(), TMemState::Browse);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualJoinFields, "TAB_1FIELDNAME"),
            std::vector<std::string>{"CUSTNO"});
}

TEST_F(LinkOptionsTest, ClosingStoresTheJoinAndAnIncompleteConditionKeepsItOpen) {
  FDialog->Button1->click();
  FDialog->BitBtn1->click(); // the new condition has no fields
  ASSERT_EQ(FScript.Messages.size(), 1u);
  // Named as the user knows the field, not by the model's names.
  EXPECT_EQ(FScript.Messages[0], "Field of the first relation must have a value");
  EXPECT_TRUE(FDialog->isVisible());
  FDialog->close(); // the close box too
  EXPECT_TRUE(FDialog->isVisible());
  EXPECT_EQ(FScript.Messages.size(), 2u);
  // The join itself was stored by the first try.
  EXPECT_EQ(FQuerys.VirtualJoins.State(), TMemState::Browse);
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 1);

  TypeField(*FDialog, true, "CUSTNO");
  // A text typed and not yet handed to the grid is stored as well.
  FDialog->Button1->click();
  QComboBox *first = EditCell(*FDialog, 0, "PFieldCombo");
  ASSERT_NE(first, nullptr);
  QTest::keyClicks(first->lineEdit(), "BRANCH");
  FDialog->BitBtn2->click();
  EXPECT_FALSE(FDialog->isVisible());
  EXPECT_EQ(FDialog->result(), mrAbort);
  EXPECT_EQ(FQuerys.VirtualJoinFields.State(), TMemState::Browse);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualJoinFields, "TAB_1FIELDNAME"),
            (std::vector<std::string>{"CUSTNO", "BRANCH"}));
  EXPECT_EQ(FScript.Messages.size(), 2u);
}

// Help opens the builder's help at the dialog's page, beside the dialog, which stays open.
TEST_F(LinkOptionsTest, HelpOpensItsPageAndOkEndsWithResultOne) {
  FDialog->BitBtn3->click();
  EXPECT_TRUE(FDialog->isVisible());
  auto *help = FDialog->findChild<TFrmHelp *>("FrmHelp");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->Page(), "link-options.md");
  EXPECT_TRUE(help->HelpBrowser->toPlainText().startsWith("Link Options"))
      << help->HelpBrowser->toPlainText().left(80).toStdString();
  FDialog->BitBtn1->click();
  EXPECT_FALSE(FDialog->isVisible());
  EXPECT_EQ(FDialog->result(), mrOk);
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace

namespace {

// The user draws ORDERS to CUSTOMER and enters ODATE = CUSTNO beside the key's CUSTNO =
// CUSTNO: the dialog names the pair whose types cannot be compared, with the types, and
// draws its fields in red; each field cell's tool tip names its type. Deleting the pair
// takes the note away.
TEST_F(DrawnJoinTest, TheDialogMarksAPairOfFieldsWhoseTypesCannotBeCompared) {
  Drop("CUSTOMER", LeftPlace);
  Drop("ORDERS", RightPlace);
  ASSERT_TRUE(DrawJoin(RightPlace, LeftPlace, [](TLinkOptionsFrm &dialog) {
    EXPECT_TRUE(dialog.TypeNote->isHidden());
    dialog.EnterConditions({{"CUSTNO", "CUSTNO"}, {"ODATE", "CUSTNO"}});
    EXPECT_FALSE(dialog.TypeNote->isHidden());
    EXPECT_EQ(dialog.TypeNote->text(),
              "r1.ODATE (DATE) and r0.CUSTNO (INTEGER): these types cannot be compared");
    const QAbstractItemModel &grid = *dialog.LinkFieldsGrid->model();
    EXPECT_EQ(grid.index(0, 0).data(Qt::ToolTipRole).toString(), "CUSTNO: INTEGER");
    EXPECT_EQ(grid.index(1, 0).data(Qt::ToolTipRole).toString(), "ODATE: DATE");
    EXPECT_FALSE(grid.index(0, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(grid.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(176, 0, 0));
    EXPECT_EQ(grid.index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(176, 0, 0));
    dialog.EnterConditions({{"CUSTNO", "CUSTNO"}});
    EXPECT_TRUE(dialog.TypeNote->isHidden());
    dialog.BitBtn1->click();
  }));
}

} // namespace

// The user selects a field cell and types over it, as in any grid: the key that opens the
// drop-down and the keys after it replace the cell's text; BackSpace and Ctrl+A edit;
// Escape gives the cell's text back; Enter stores the typed name.
TEST_F(LinkOptionsTest, TypingOverAFieldCellReplacesItsTextAndTheKeysEdit) {
  FDialog->EnterConditions(
      {{"CUSTNO", "CUSTNO", QuerysCodes::OperatorEqual, QuerysCodes::LinkAnd}});
  TMemGrid &grid = *FDialog->LinkFieldsGrid;
  const QModelIndex cell = grid.model()->index(0, 0);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
  const auto open = [&]() -> QComboBox * {
    QComboBox *combo = FDialog->PFieldCombo->Editor();
    return combo != nullptr && grid.indexWidget(cell) == combo ? combo : nullptr;
  };
  // Keys go where the window system delivers them: to the list of matching names while it
  // is open, else to the drop-down, which has the focus (its line edit passes it on).
  const auto press = [&](auto key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QComboBox *combo = open();
    QWidget *list = combo != nullptr ? combo->completer()->popup() : nullptr;
    QWidget *target = list != nullptr && list->isVisible() ? list
                      : combo != nullptr                   ? static_cast<QWidget *>(combo)
                                                           : &grid;
    QTest::keyClick(target, key, modifiers);
  };
  const auto type = [&](const char *text) {
    for (; *text != 0; ++text)
      press(*text);
  };
  // Escape or Enter while the list of names is open closes only the list; the user presses
  // it again.
  const auto pressPastList = [&](Qt::Key key) {
    QComboBox *combo = open();
    if (combo != nullptr && combo->completer()->popup()->isVisible())
      press(key);
    press(key);
    QCoreApplication::processEvents(); // Enter ends the edit by a queued call
  };
  const auto shown = [&] {
    QComboBox *combo = open();
    return combo != nullptr ? combo->lineEdit()->text().toStdString() : std::string("(closed)");
  };

  type("CITX"); // the first key opens the drop-down
  EXPECT_EQ(shown(), "CITX");
  press(Qt::Key_Backspace);
  type("Y");
  EXPECT_EQ(shown(), "CITY");
  press(Qt::Key_A, Qt::ControlModifier);
  type("BR");
  EXPECT_EQ(shown(), "BR");
  pressPastList(Qt::Key_Escape);
  EXPECT_EQ(shown(), "(closed)");
  EXPECT_EQ(cell.data().toString().toStdString(), "CUSTNO");
  EXPECT_EQ(Condition("TAB_1FIELDNAME"), "CUSTNO");

  type("BRANCH");
  EXPECT_EQ(shown(), "BRANCH");
  pressPastList(Qt::Key_Return);
  EXPECT_EQ(shown(), "(closed)");
  EXPECT_EQ(cell.data().toString().toStdString(), "BRANCH");
  EXPECT_EQ(Condition("TAB_1FIELDNAME"), "BRANCH");
  EXPECT_EQ(Condition("TAB_2FIELDNAME"), "CUSTNO"); // a second field already there stays
  EXPECT_TRUE(FDialog->isVisible());
}
