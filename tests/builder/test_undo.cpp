// Undo and redo in the builder window: the keys and the two tool buttons, what a step
// brings back on the diagram, in the pages and in the statement, and edits left pending
// in a page when a step is undone.
#include "ModelRows.h"
#include "test_columns_fixture.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace columnstest;

class UndoTest : public PagesFixture {
protected:
  QToolButton *UndoBtn() const { return Find<QToolButton>("UndoBtn"); }
  QToolButton *RedoBtn() const { return Find<QToolButton>("RedoBtn"); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(FWindow.get(), key, modifiers);
  }
  std::vector<std::string> ColumnTexts() {
    return modeltest::ViewTexts(Columns(), QuerysFields::FieldString);
  }
  void AddColumn(const std::string &base) {
    SelectAvailable(base);
    ColumnsPage().AddColumnBtn->click();
  }
};

TEST_F(UndoTest, CtrlZAfterRemoveBringsBackTheBoxItsJoinItsColumnsAndTheStatement) {
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    AddLinkCondition(dialog, "CUSTNO");
    dialog.BitBtn1->click();
  }));
  AddColumn("r0.NAME");
  AddColumn("r1.ORDERNO");
  const std::string statement = FQuerys.BuildSQL();
  const std::vector<std::string> columns = ColumnTexts();
  ASSERT_EQ(columns.size(), 2U);
  ASSERT_EQ(Box().Edges().size(), 1U);
  const std::int32_t edgeId = Box().Edges().front()->Id;

  ASSERT_TRUE(FQuerys.VirtualTables.Locate(QuerysFields::TableAlias, std::string("r1")));
  Tables().Button2->click();
  ASSERT_EQ(Box().Vertices().size(), 1U);
  EXPECT_TRUE(Box().Edges().empty());
  EXPECT_EQ(ColumnTexts(), std::vector<std::string>{"r0.NAME"});
  EXPECT_EQ(UndoBtn()->toolTip(), "Undo remove ORDERS r1");

  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Box().Vertices().size(), 2U);
  ASSERT_EQ(Box().Edges().size(), 1U);
  // The edge keeps its Id and its join row still names it.
  EXPECT_EQ(Box().Edges().front()->Id, edgeId);
  EXPECT_EQ(FQuerys.VirtualJoins.FieldByName(QuerysFields::AssocEdge).AsInteger(), edgeId);
  EXPECT_EQ(ColumnTexts(), columns);
  EXPECT_EQ(FQuerys.BuildSQL(), statement);
  EXPECT_EQ(RedoBtn()->toolTip(), "Redo remove ORDERS r1");

  // Both redo keys take the removal again; the OK result is the state shown.
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Box().Vertices().size(), 1U);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Box().Vertices().size(), 1U);
  EXPECT_TRUE(Box().Edges().empty());
  Find<QPushButton>("BitBtn1")->click();
  EXPECT_NE(FWindow->ResultText().find("r0.NAME"), std::string::npos);
  EXPECT_EQ(FWindow->ResultText().find("ORDERS"), std::string::npos);
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(UndoTest, ButtonsAndTooltipsFollowTheHistoryAndANewRunStartsEmpty) {
  EXPECT_TRUE(UndoBtn()->isEnabled());
  EXPECT_EQ(UndoBtn()->toolTip(), "Undo place ORDERS r1");
  EXPECT_FALSE(RedoBtn()->isEnabled());
  EXPECT_EQ(RedoBtn()->toolTip(), "Redo");

  UndoBtn()->click();
  EXPECT_EQ(Box().Vertices().size(), 1U);
  EXPECT_EQ(UndoBtn()->toolTip(), "Undo place CUSTOMER r0");
  EXPECT_TRUE(RedoBtn()->isEnabled());
  EXPECT_EQ(RedoBtn()->toolTip(), "Redo place ORDERS r1");
  UndoBtn()->click();
  EXPECT_TRUE(Box().Vertices().empty());
  EXPECT_FALSE(UndoBtn()->isEnabled());
  EXPECT_EQ(UndoBtn()->toolTip(), "Undo");
  RedoBtn()->click();
  RedoBtn()->click();
  EXPECT_EQ(Box().Vertices().size(), 2U);
  EXPECT_FALSE(RedoBtn()->isEnabled());
  // A relation placed after the redo gets the next alias.
  Drop("EMPLOYEE", tablestest::LowPlace);
  EXPECT_EQ(UndoBtn()->toolTip(), "Undo place EMPLOYEE r2");

  Renew();
  EXPECT_FALSE(UndoBtn()->isEnabled());
  EXPECT_FALSE(RedoBtn()->isEnabled());
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(UndoTest, AnEditPendingInAPageIsStoredAsItsOwnStepOrDropped) {
  AddColumn("r0.NAME");
  ShowPage("Columns");
  // The alias typed but not yet stored: undo takes back the typing, redo brings it back.
  QTest::keyClicks(ColumnsPage().FieldAliasEdit, "WHO");
  ASSERT_EQ(Columns().State(), TMemState::Edit);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Columns().State(), TMemState::Browse);
  EXPECT_EQ(modeltest::ViewTexts(Columns(), QuerysFields::FieldAlias),
            std::vector<std::string>{""});
  EXPECT_EQ(RedoBtn()->toolTip(), "Redo edit columns");
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(modeltest::ViewTexts(Columns(), QuerysFields::FieldAlias),
            std::vector<std::string>{"WHO"});

  // A WHERE row being written in the editors is dropped with its editors; the undo then
  // takes back the last step.
  ShowPage("Where");
  auto &where = *Find<TConditionPage>("Where");
  where.AddBtn->click();
  ASSERT_EQ(FQuerys.VirtualWhere.State(), TMemState::Insert);
  where.Expression1Box->setEditText("r0.CITY");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(FQuerys.VirtualWhere.State(), TMemState::Browse);
  EXPECT_EQ(FQuerys.VirtualWhere.StoredCount(), 0);
  EXPECT_TRUE(where.AddBtn->isEnabled());
  EXPECT_EQ(where.Expression1Box->currentText(), "");
  EXPECT_EQ(modeltest::ViewTexts(Columns(), QuerysFields::FieldAlias),
            std::vector<std::string>{""});
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
