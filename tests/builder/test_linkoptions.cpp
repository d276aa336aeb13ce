// Joins drawn on the diagram and the link options dialog: the self-join refusal, a
// cancelled dialog, a join confirmed without conditions, joins made with the pairing of
// equal field names, a second join between the same vertices, and the dialog's own
// controls and closing.
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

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
  EXPECT_EQ(Script.Messages, std::vector<std::string>{"Source and Target have to be different"});
  EXPECT_EQ(Querys.VirtualJoins.StoredCount(), 0);
  EXPECT_EQ(Querys.JoinCounter, 0);
  EXPECT_TRUE(Box().Edges().empty());
  EXPECT_EQ(Box().Actor(), &Window->AddEdgeActor()); // the mode stays
}

TEST_F(DrawnJoinTest, SelfJoinOfOneRelationPlacedTwiceThroughTheDialog) {
  const TDCCustomVertex *r0 = Drop("CUSTOMER", LeftPlace);
  const TDCCustomVertex *r1 = Drop("CUSTOMER", RightPlace);
  const bool opened = DrawJoin(LeftPlace, RightPlace, [this](TLinkOptionsFrm &dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Link Options");
    EXPECT_EQ(dialog.DBEdit1->text(), "r0");
    EXPECT_EQ(dialog.DBEdit2->text(), "r1");
    EXPECT_TRUE(dialog.DBEdit1->isReadOnly() && dialog.DBEdit2->isReadOnly());
    EXPECT_EQ(dialog.JoinTypeButtons->checkedId(), QuerysCodes::JoinInner);
    // The join is the current row, not stored yet.
    EXPECT_EQ(Querys.VirtualJoins.State(), TMemState::Insert);
    EXPECT_EQ(Querys.VirtualJoins.FieldByName("JOINPOSITION").AsInteger(), 1);

    AddLinkCondition(dialog, "CUSTNO");
    EXPECT_EQ(Querys.VirtualJoinFields.FieldByName("TAB_1FIELDNAME").AsString(), "CUSTNO");
    EXPECT_EQ(Querys.VirtualJoinFields.FieldByName("TAB_2FIELDNAME").AsString(), "CUSTNO");
    EXPECT_EQ(dialog.LinkFieldsGrid->model()->index(0, 2).data().toString(), "CUSTNO");
    dialog.JoinTypeButtons->button(QuerysCodes::JoinLeftOuter)->click();
    dialog.BitBtn1->click();
  });
  ASSERT_TRUE(opened);
  EXPECT_TRUE(Script.Messages.empty());

  ASSERT_EQ(Box().Edges().size(), 1u);
  const TDCCustomEdge *edge = Box().Edges()[0];
  EXPECT_NE(dynamic_cast<const TJoinEdge *>(edge), nullptr);
  EXPECT_EQ(edge->Id, 3);
  EXPECT_EQ(edge->Source(), r0);
  EXPECT_EQ(edge->Target(), r1);
  // The join is stored with its edge; the diagram is back in edit mode.
  TMemTable &joins = Querys.VirtualJoins;
  EXPECT_EQ(joins.State(), TMemState::Browse);
  ASSERT_EQ(joins.RecordCount(), 1);
  EXPECT_EQ(joins.FieldByName("JOINNAME").AsString(), "0");
  EXPECT_EQ(joins.FieldByName("TAB_1").AsString(), "r0");
  EXPECT_EQ(joins.FieldByName("TAB_2").AsString(), "r1");
  EXPECT_EQ(joins.FieldByName("JOINTYPE").AsInteger(), QuerysCodes::JoinLeftOuter);
  EXPECT_EQ(joins.FieldByName("ASSOCEDGE").AsInteger(), 3);
  EXPECT_EQ(Window->PendingJoinNumber(), 0);
  EXPECT_EQ(Querys.VirtualJoinFields.StoredCount(), 1);
  EXPECT_EQ(Querys.VirtualJoinFields.FieldByName("OPERATOR").AsInteger(), 0);
  EXPECT_EQ(Box().Actor(), &Window->EditActor());
  EXPECT_TRUE(Find<QToolButton>("EditDGBtn")->isChecked());

  // A second join between the same vertices is a join of its own with its own edge.
  ASSERT_TRUE(DrawJoin(RightPlace, LeftPlace, [](TLinkOptionsFrm &dialog) {
    EXPECT_EQ(dialog.DBEdit1->text(), "r1");
    EXPECT_EQ(dialog.LinkFieldsGrid->model()->rowCount(), 0); // the new join's conditions
    AddLinkCondition(dialog, "CITY");
    dialog.BitBtn1->click();
  }));
  ASSERT_EQ(Box().Edges().size(), 2u);
  EXPECT_EQ(Box().Edges()[1]->Id, 4);
  EXPECT_EQ(ViewTexts(joins, "JOINNAME"), (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(ViewTexts(joins, "ASSOCEDGE"), (std::vector<std::string>{"4", "3"}));
  EXPECT_EQ(ViewTexts(joins, "JOINPOSITION"), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(ViewTexts(Querys.VirtualJoinFields, "TAB_2FIELDNAME"),
            std::vector<std::string>{"CITY"});

  // Both joins make a statement that Firebird accepts.
  const std::string sql = Querys.BuildSQL();
  EXPECT_TRUE(Script.Messages.empty()) << Script.Messages.front();
  EXPECT_NE(sql.find("CUSTOMER r0"), std::string::npos) << sql;
  EXPECT_NO_THROW(Relations.MasterConnection.PrepareOnly(sql)) << sql;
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
    EXPECT_EQ(Querys.VirtualJoins.StoredCount(), 0);
    EXPECT_EQ(Querys.VirtualJoinFields.StoredCount(), 0);
    EXPECT_TRUE(Box().Edges().empty());
    EXPECT_EQ(Box().Actor(), &Window->EditActor());
    EXPECT_TRUE(Find<QToolButton>("EditDGBtn")->isChecked());
  }
  EXPECT_TRUE(Script.Messages.empty());
  EXPECT_EQ(Querys.JoinCounter, 2); // names are never given out again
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
  EXPECT_EQ(Script.Messages, std::vector<std::string>{JoinWithoutFields});
  EXPECT_EQ(Querys.VirtualJoins.StoredCount(), 0);
  EXPECT_TRUE(Box().Edges().empty());
  EXPECT_EQ(Box().Actor(), &Window->AddEdgeActor());
  EXPECT_TRUE(Find<QToolButton>("AddLnkBtn")->isChecked());

  // The user can draw again at once.
  ASSERT_TRUE(DrawLine(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    AddLinkCondition(dialog, "NAME");
    dialog.BitBtn1->click();
  }));
  EXPECT_EQ(Box().Edges().size(), 1u);
  EXPECT_EQ(Querys.VirtualJoins.FieldByName("ASSOCEDGE").AsInteger(), Box().Edges()[0]->Id);
}

TEST_F(DrawnJoinTest, LineEndingInEmptySpaceMakesNoJoin) {
  Drop("CUSTOMER", LeftPlace);
  QTest::mouseClick(Find<QToolButton>("AddLnkBtn"), Qt::LeftButton);
  EXPECT_FALSE(DrawLine(LeftPlace, {LeftPlace.X + 600, LeftPlace.Y + 400}));
  EXPECT_EQ(Querys.VirtualJoins.StoredCount(), 0);
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(DrawnJoinTest, LineFromAVertexWithoutRelationIsRefusedThroughTheMessageBox) {
  Drop("CUSTOMER", LeftPlace);
  // A table vertex that no relation of the query shows.
  Box().AddObject(std::make_unique<TTableVertex>(RightPlace, &buildertest::Styles()),
                  TDCMode::Internal);
  // The error is raised inside the canvas's own handling of the line and reaches the user
  // through the message box; no dialog opens and no join is begun.
  EXPECT_FALSE(DrawJoin(LeftPlace, RightPlace, {}));
  EXPECT_EQ(Script.Messages,
            std::vector<std::string>{"The table vertex has no relation in the query."});
  EXPECT_EQ(Querys.VirtualJoins.State(), TMemState::Browse);
  EXPECT_EQ(Querys.VirtualJoins.StoredCount(), 0);
  EXPECT_TRUE(Box().Edges().empty());
  // The window goes on: a line between two relations makes a join.
  Drop("ORDERS", LowPlace);
  EXPECT_TRUE(DrawJoin(LeftPlace, LowPlace, [](TLinkOptionsFrm &dialog) {
    AddLinkCondition(dialog, "CUSTNO");
    dialog.BitBtn1->click();
  }));
  EXPECT_EQ(Querys.VirtualJoins.StoredCount(), 1);
  EXPECT_EQ(Script.Messages.size(), 1u);
}

// The dialog alone, over a join row as the edge creation leaves it: CUSTOMER as r0,
// ORDERS as r1.
class LinkOptionsTest : public TablesFixture {
protected:
  LinkOptionsTest() : TablesFixture(false) {
    Querys.VirtualJoins.Insert();
    Querys.VirtualJoins.FieldByName("TAB_1").SetAsString("r0");
    Querys.VirtualJoins.FieldByName("TAB_2").SetAsString("r1");
    Dialog = std::make_unique<TLinkOptionsFrm>(Querys, Script, Window.get());
    Dialog->SetFieldLists({"CUSTNO", "NAME", "CITY", "BRANCH"},
                          {"ORDERNO", "CUSTNO", "EMPNO", "BRANCH", "AMOUNT"});
    Dialog->show();
  }

  std::string Condition(const char *field) const {
    return Querys.VirtualJoinFields.FieldByName(field).AsString();
  }

  std::unique_ptr<TLinkOptionsFrm> Dialog;
};

TEST_F(LinkOptionsTest, ControlsShowTheDialogsTexts) {
  std::vector<QString> types;
  for (QAbstractButton *button : Dialog->JoinTypeButtons->buttons())
    types.push_back(button->text());
  EXPECT_EQ(types, (std::vector<QString>{"Inner", "Left Outer", "Right  Outer", "Full Outer"}));
  EXPECT_EQ(Dialog->DBRadioGroup1->title(), "Join Type");
  Dialog->Button1->click();
  const QAbstractItemModel &grid = *Dialog->LinkFieldsGrid->model();
  EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "Field");
  EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), "op");
  EXPECT_EQ(grid.headerData(3, Qt::Horizontal).toString(), "link");
  EXPECT_EQ(grid.index(0, 1).data().toString(), "=");
  EXPECT_EQ(grid.index(0, 3).data().toString(), "AND");

  // No LIKE in the dialog's operators; the chosen text's code goes into the row.
  QComboBox *op = EditCell(*Dialog, 1, "OpCombo");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(ComboTexts(*op), (std::vector<QString>{"=", "<>", ">", "<", ">=", "<="}));
  op->setCurrentIndex(4);
  emit op->activated(4);
  EXPECT_EQ(Querys.VirtualJoinFields.FieldByName("OPERATOR").AsInteger(),
            QuerysCodes::OperatorGreaterEqual);
  Dialog->OpCombo->CommitOpenEditor();
  QComboBox *link = EditCell(*Dialog, 3, "LinkCombo");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(ComboTexts(*link), (std::vector<QString>{"AND", "OR", "AND NOT", "OR NOT"}));
  Dialog->LinkCombo->CommitOpenEditor();

  // The first field's list is the first table's, the second's the second table's.
  QComboBox *first = EditCell(*Dialog, 0, "PFieldCombo");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isEditable());
  EXPECT_EQ(ComboTexts(*first), (std::vector<QString>{"CUSTNO", "NAME", "CITY", "BRANCH"}));
  Dialog->PFieldCombo->CommitOpenEditor();
  QComboBox *second = EditCell(*Dialog, 2, "CFieldCombo");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->count(), 5);
  EXPECT_EQ(second->itemText(2), "EMPNO");
  Dialog->CFieldCombo->CommitOpenEditor();

  // The radio group shows the join's type and sets it.
  Dialog->JoinTypeButtons->button(2)->click();
  EXPECT_EQ(Querys.VirtualJoins.FieldByName("JOINTYPE").AsInteger(), QuerysCodes::JoinRightOuter);
  Querys.VirtualJoins.FieldByName("JOINTYPE").SetAsInteger(QuerysCodes::JoinFullOuter);
  EXPECT_EQ(Dialog->JoinTypeButtons->checkedId(), QuerysCodes::JoinFullOuter);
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
    Dialog->Button1->click();
    TypeField(*Dialog, c.firstSide, c.typed);
    EXPECT_EQ(Condition("TAB_1FIELDNAME"), c.first) << c.typed;
    EXPECT_EQ(Condition("TAB_2FIELDNAME"), c.second) << c.typed;
    Querys.VirtualJoinFields.Cancel();
  }

  // A name already on the other side stays.
  Dialog->Button1->click();
  TypeField(*Dialog, false, "AMOUNT");
  TypeField(*Dialog, true, "CUSTNO");
  EXPECT_EQ(Condition("TAB_1FIELDNAME"), "CUSTNO");
  EXPECT_EQ(Condition("TAB_2FIELDNAME"), "AMOUNT");
  Querys.VirtualJoinFields.Post();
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
    Dialog->Button1->click();
    QComboBox *combo = EditCell(*Dialog, firstSide ? 0 : 2, firstSide ? "PFieldCombo" : "CFieldCombo");
    ASSERT_NE(combo, nullptr);
    Pick(*combo, "CUSTNO");
    EXPECT_EQ(combo->currentText(), "CUSTNO") << firstSide;
    (firstSide ? Dialog->PFieldCombo : Dialog->CFieldCombo)->CommitOpenEditor();
    EXPECT_EQ(Condition("TAB_1FIELDNAME"), "CUSTNO") << firstSide;
    EXPECT_EQ(Condition("TAB_2FIELDNAME"), "CUSTNO") << firstSide;
    Querys.VirtualJoinFields.Post();
  }
  Dialog->BitBtn1->click();
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_EQ(Dialog->result(), mrOk);
  EXPECT_TRUE(Script.Messages.empty());
  EXPECT_EQ(ViewTexts(Querys.VirtualJoinFields, "TAB_2FIELDNAME"),
            (std::vector<std::string>{"CUSTNO", "CUSTNO"}));
}

TEST_F(LinkOptionsTest, AbortIsNeverRefusedAndDropsAnIncompleteCondition) {
  Dialog->Button1->click();
  TypeField(*Dialog, true, "CUSTNO");
  Querys.VirtualJoinFields.Post();
  Dialog->Button1->click(); // a new condition without fields
  Dialog->BitBtn2->click();
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_EQ(Dialog->result(), mrAbort);
  EXPECT_TRUE(Script.Messages.empty());
  EXPECT_EQ(Querys.VirtualJoinFields.State(), TMemState::Browse);
  EXPECT_EQ(ViewTexts(Querys.VirtualJoinFields, "TAB_1FIELDNAME"),
            std::vector<std::string>{"CUSTNO"});
}

TEST_F(LinkOptionsTest, ClosingStoresTheJoinAndAnIncompleteConditionKeepsItOpen) {
  Dialog->Button1->click();
  Dialog->BitBtn1->click(); // the new condition has no fields
  ASSERT_EQ(Script.Messages.size(), 1u);
  // Named as the user knows the field, not by the model's names.
  EXPECT_EQ(Script.Messages[0], "Field of the first relation must have a value");
  EXPECT_TRUE(Dialog->isVisible());
  Dialog->close(); // the close box too
  EXPECT_TRUE(Dialog->isVisible());
  EXPECT_EQ(Script.Messages.size(), 2u);
  // The join itself was stored by the first try.
  EXPECT_EQ(Querys.VirtualJoins.State(), TMemState::Browse);
  EXPECT_EQ(Querys.VirtualJoins.StoredCount(), 1);

  TypeField(*Dialog, true, "CUSTNO");
  // A text typed and not yet handed to the grid is stored as well.
  Dialog->Button1->click();
  QComboBox *first = EditCell(*Dialog, 0, "PFieldCombo");
  ASSERT_NE(first, nullptr);
  QTest::keyClicks(first->lineEdit(), "BRANCH");
  Dialog->BitBtn2->click();
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_EQ(Dialog->result(), mrAbort);
  EXPECT_EQ(Querys.VirtualJoinFields.State(), TMemState::Browse);
  EXPECT_EQ(ViewTexts(Querys.VirtualJoinFields, "TAB_1FIELDNAME"),
            (std::vector<std::string>{"BRANCH", "CUSTNO"}));
  EXPECT_EQ(Script.Messages.size(), 2u);
}

TEST_F(LinkOptionsTest, HelpDoesNothingAndOkEndsWithResultOne) {
  Dialog->BitBtn3->click();
  EXPECT_TRUE(Dialog->isVisible());
  Dialog->BitBtn1->click();
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_EQ(Dialog->result(), mrOk);
  EXPECT_TRUE(Script.Messages.empty());
}

} // namespace
