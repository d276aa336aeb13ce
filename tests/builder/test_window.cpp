// The builder window: its layout as it opens, the page change and its view filters,
// OK, Abort and the close query, the guard around handlers, the messenger, the column
// base text and the row moves.
#include "BuilderColumnsPage.h"
#include "BuilderConditionPage.h"
#include "BuilderOrderPage.h"
#include "BuilderRowMoves.h"
#include "BuilderSqlPage.h"
#include "BuilderTestSupport.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "ModelRows.h"
#include "ScriptedMessenger.h"
#include "ZEPL.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace modeltest;

namespace {

const char *const NoTableMessage = "Could not create a Sql Statement without a selected Table";

class WindowTest : public testing::Test {
protected:
  WindowTest() : Scope(Script) {
    buildertest::App();
    BuilderClosePermission = true;
    Querys.OpenTables();
    Window = std::make_unique<TZEPBuilderFrm>(Querys, Relations);
    Window->MakeCurrent();
  }

  // Shows the window modally without blocking, as the run's exec does.
  void Open() {
    Window->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  }

  void ShowPage(const char *name) {
    Window->SqlPageControl->setCurrentWidget(
        Window->SqlPageControl->findChild<QWidget *>(QString::fromLatin1(name)));
  }

  TScriptedMessenger Script;
  TMessengerScope Scope;
  TQuerysDM Querys;
  TRelationsDM Relations;
  std::unique_ptr<TZEPBuilderFrm> Window;
};

TEST_F(WindowTest, OpensOnJoinsInEditModeWithTheDataModuleHidden) {
  TableAliasCounter = 7;
  TZEPBuilderFrm window(Querys, Relations);
  EXPECT_EQ(TableAliasCounter, 0);
  EXPECT_EQ(window.windowTitle(), "Visual Query Builder");
  EXPECT_EQ(window.SqlPageControl->currentWidget()->objectName(), "Joins");

  const auto *pages = window.findChild<QTabWidget *>("PageControl1");
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->widget(0)->objectName(), "QuerysDesigner");
  EXPECT_EQ(pages->tabText(0), "QuerysDesigner");
  EXPECT_TRUE(pages->isTabVisible(0));
  EXPECT_EQ(pages->widget(1)->objectName(), "DataModuleDesigner");
  EXPECT_EQ(pages->tabText(1), "Data Module");
  EXPECT_FALSE(pages->isTabVisible(1));

  const auto *sqlPages = window.findChild<QTabWidget *>("SqlPageControl");
  ASSERT_NE(sqlPages, nullptr);
  const std::vector<std::pair<QString, QString>> expected = {
      {"Tables", "Tables"},   {"Columns", "Columns"}, {"Joins", "Joins"},      {"Where", "Where"},
      {"GroupBy", "GroupBy"}, {"Having", "Having"},   {"OrderBy", "Order By"}, {"Sql", "Sql"}};
  ASSERT_EQ(sqlPages->count(), static_cast<int>(expected.size()));
  for (int i = 0; i < sqlPages->count(); ++i) {
    EXPECT_EQ(sqlPages->widget(i)->objectName(), expected[i].first);
    EXPECT_EQ(sqlPages->tabText(i), expected[i].second);
  }

  for (const char *name :
       {"SpeedPanel", "DiagramScrl", "DiagramBox", "AvailableColumns", "Expression1Cmb",
        "Expression2Cmb", "GenQuerySql", "BitBtn1", "BitBtn2", "BitBtn3"})
    EXPECT_NE(window.findChild<QWidget *>(name), nullptr) << name;
  EXPECT_EQ(window.findChild<QWidget *>("BitBtn3")->property("text").toString(), "Help");

  auto *edit = window.findChild<QToolButton *>("EditDGBtn");
  auto *link = window.findChild<QToolButton *>("AddLnkBtn");
  auto *zoom = window.findChild<QToolButton *>("SpeedButton1");
  ASSERT_TRUE(edit && link && zoom);
  EXPECT_TRUE(edit->isChecked());
  EXPECT_EQ(window.DiagramBox->Actor(), &window.EditActor);
  EXPECT_EQ(window.DiagramBox->size(), QSize(2000, 2000));
  EXPECT_EQ(window.DiagramBox->Color(), clBtnShadow);
  EXPECT_EQ(window.DiagramScrl->widget(), static_cast<QWidget *>(window.DiagramBox));
  EXPECT_EQ(window.ZoomActor.MinZoom, -100);
  for (const QToolButton *button : {edit, link, zoom}) {
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->icon().isNull());
  }
  for (const char *name : {"SpeedButton2", "SpeedButton3"}) {
    const auto *hidden = window.findChild<QToolButton *>(name);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->isHidden()) << name;
  }

  const auto *editor = window.findChild<QsciScintilla *>("GenQuerySql");
  EXPECT_EQ(editor->tabWidth(), 8);
  EXPECT_FALSE(editor->isReadOnly());
  EXPECT_NE(qobject_cast<QsciLexerSQL *>(editor->lexer()), nullptr);
  // Tab stops at columns 9 and 17 (counted from 1).
  auto *tabbed = window.findChild<QsciScintilla *>("GenQuerySql");
  tabbed->setText("\ta\tb");
  EXPECT_EQ(tabbed->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, 1), 8);
  EXPECT_EQ(tabbed->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, 3), 16);
}

TEST_F(WindowTest, ModeButtonsAreOneGroup) {
  QTest::mouseClick(Window->AddLnkBtn, Qt::LeftButton);
  EXPECT_EQ(Window->DiagramBox->Actor(), &Window->AddEdgeActor);
  EXPECT_FALSE(Window->EditDGBtn->isChecked());
  QTest::mouseClick(Window->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(Window->DiagramBox->Actor(), &Window->ZoomActor);
  EXPECT_FALSE(Window->AddLnkBtn->isChecked());
  QTest::mouseClick(Window->EditDGBtn, Qt::LeftButton);
  EXPECT_EQ(Window->DiagramBox->Actor(), &Window->EditActor);
  EXPECT_TRUE(Window->EditDGBtn->isChecked());
  // A handler that sets the actor shows its button down.
  Window->SetDiagramActor(Window->AddEdgeActor);
  EXPECT_TRUE(Window->AddLnkBtn->isChecked());
}

TEST_F(WindowTest, CloseBoxClosesAFreshWindowWithResultTwo) {
  Open();
  Window->close();
  EXPECT_FALSE(Window->isVisible());
  EXPECT_EQ(Window->result(), mrCancel);
}

TEST_F(WindowTest, OkWithoutTableKeepsTheWindowOpenUntilAbort) {
  Open();
  BuilderResultText = "old";
  QTest::mouseClick(Window->BitBtn1, Qt::LeftButton);
  ASSERT_EQ(Script.Messages, std::vector<std::string>{NoTableMessage});
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(BuilderResultText, "");
  EXPECT_FALSE(BuilderClosePermission);

  // Neither the close box nor Escape closes it now.
  Window->close();
  EXPECT_TRUE(Window->isVisible());
  QTest::keyClick(Window.get(), Qt::Key_Escape);
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(Script.Messages.size(), 1u); // refused without a message

  QTest::mouseClick(Window->BitBtn2, Qt::LeftButton);
  EXPECT_FALSE(Window->isVisible());
  EXPECT_EQ(Window->result(), mrAbort);
  EXPECT_TRUE(BuilderClosePermission);
}

TEST_F(WindowTest, HelpDoesNothing) {
  Open();
  QTest::mouseClick(Window->BitBtn3, Qt::LeftButton);
  EXPECT_TRUE(Window->isVisible());
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(WindowTest, PageChangeSetsEachPagesFilter) {
  AddColumn(Querys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  AddColumn(Querys, "SUM ( r1.AMOUNT ) ", "sum_of_AMOUNT", QuerysCodes::Aggregation, "r1.AMOUNT");
  AddColumn(Querys, "r0.CITY", "", 0, "r0.CITY"); // empty kind counts as a dimension
  AddTable(Querys, "CUSTOMER", "r0");
  AddTable(Querys, "ORDERS", "r1");
  AddJoin(Querys, "r0", "r1", QuerysCodes::JoinLeftOuter);
  Querys.ShowInnerJoins(); // as a generation in the WHERE style leaves it

  struct Case {
    const char *Page;
    std::vector<std::string> Columns;
  };
  const std::vector<Case> cases = {
      {"GroupBy", {"r0.CITY", "r0.NAME"}},
      {"Columns", {"r0.CITY", "SUM ( r1.AMOUNT ) ", "r0.NAME"}},
      {"Having", {"SUM ( r1.AMOUNT ) "}},
      {"Tables", {"r0.CITY", "SUM ( r1.AMOUNT ) ", "r0.NAME"}},
      {"OrderBy", {"r0.CITY", "r0.NAME"}},
      {"Where", {"r0.CITY", "SUM ( r1.AMOUNT ) ", "r0.NAME"}},
  };
  for (const Case &c : cases) {
    ShowPage(c.Page);
    EXPECT_EQ(ViewTexts(Querys.VirtualUsedFields, "FieldString"), c.Columns) << c.Page;
    EXPECT_EQ(Querys.VirtualJoins.ViewCount(), 1) << c.Page; // every page lifts it
  }
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(WindowTest, WherePageListsTheBaseTextOfEveryAvailableColumn) {
  Window->SetAvailableColumns({"r0.CUSTNO (CUSTOMER)", "r0.NAME (CUSTOMER)"});
  ShowPage("Where");
  Window->WherePage->Expression1Cmb->setEditText("typed");
  Window->AddAvailableColumn("r1.ORDERNO (ORDERS)");
  EXPECT_EQ(Window->WherePage->Expression1Cmb->count(), 2); // not before the page is shown
  ShowPage("Joins");
  ShowPage("Where");
  for (const QComboBox *box :
       {Window->WherePage->Expression1Cmb, Window->WherePage->Expression2Cmb}) {
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "r0.CUSTNO");
    EXPECT_EQ(box->itemText(1), "r0.NAME");
    EXPECT_EQ(box->itemText(2), "r1.ORDERNO");
  }
}

TEST_F(WindowTest, SqlPageShowsAFreshStatementEachTime) {
  AddTable(Querys, "CUSTOMER", "r0");
  AddColumn(Querys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  ShowPage("Sql");
  QsciScintilla *editor = Window->SqlPage->GenQuerySql;
  const QString statement = "SELECT r0.NAME\n FROM CUSTOMER r0";
  EXPECT_EQ(editor->text(), statement);

  editor->setText("SELECT typed FROM nowhere");
  ShowPage("Joins");
  ShowPage("Sql");
  EXPECT_EQ(editor->text(), statement);

  // A refused generation shows its message and leaves the editor empty.
  Querys.VirtualTables.Delete();
  ShowPage("Columns");
  ShowPage("Sql");
  EXPECT_EQ(editor->text(), "");
  EXPECT_EQ(Script.Messages, std::vector<std::string>{NoTableMessage});
}

TEST_F(WindowTest, OkClosesWithTheGeneratedStatementNotTheEditorsText) {
  Open();
  AddTable(Querys, "CUSTOMER", "r0");
  AddTable(Querys, "ORDERS", "r1");
  AddJoin(Querys, "r0", "r1");
  AddJoinCondition(Querys, "CUSTNO", "CUSTNO");
  AddColumn(Querys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  ShowPage("Sql");
  Window->SqlPage->GenQuerySql->setText("SELECT typed FROM nowhere");
  QTest::mouseClick(Window->BitBtn1, Qt::LeftButton);
  EXPECT_FALSE(Window->isVisible());
  EXPECT_EQ(Window->result(), mrOk);
  EXPECT_EQ(BuilderResultText,
            "SELECT r0.NAME\n FROM CUSTOMER r0\n INNER JOIN  ORDERS r1\n ON  ( r0.CUSTNO = "
            "r1.CUSTNO ) ");
  EXPECT_TRUE(BuilderClosePermission);
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(WindowTest, AvailableColumnsList) {
  Window->AddAvailableColumn("r0.A (T)");
  Window->AddAvailableColumn("r0.B (T)");
  Window->AddAvailableColumn("r0.A (T)");
  EXPECT_TRUE(Window->RemoveAvailableColumn("r0.A (T)"));
  EXPECT_FALSE(Window->RemoveAvailableColumn("r9.X (T)"));
  EXPECT_EQ(Window->AvailableColumnsList(), (std::vector<std::string>{"r0.B (T)", "r0.A (T)"}));
  EXPECT_EQ(Window->ColumnsPage->AvailableColumns->count(), 2);
}

TEST_F(WindowTest, HandlerErrorIsShownAndTheWindowStaysUsable) {
  Open();
  Querys.VirtualUsedFields.Insert(); // a column that cannot be stored: no FieldString
  Querys.VirtualUsedFields.FieldByName("FieldAlias").SetAsString("x");
  ShowPage("GroupBy");
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Script.Messages[0], "VirtualUsedFields: Field 'FieldString' must have a value");
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(Window->SqlPageControl->currentWidget(), static_cast<QWidget *>(Window->GroupByPage));

  Querys.VirtualUsedFields.Cancel();
  ShowPage("Columns");
  QTest::mouseClick(Window->BitBtn2, Qt::LeftButton);
  EXPECT_EQ(Window->result(), mrAbort);
  EXPECT_EQ(Script.Messages.size(), 1u);
}

TEST_F(WindowTest, TheModelSpeaksThroughTheCurrentWindow) {
  EXPECT_EQ(CurrentBuilderFrm, Window.get());
  Script.Answers = {true};
  Querys.ShowMessage("hello");
  EXPECT_TRUE(Querys.AskYesNo("sure?"));
  EXPECT_EQ(Script.Messages, std::vector<std::string>{"hello"});
  EXPECT_EQ(Script.Questions, std::vector<std::string>{"sure?"});
  Window.reset();
  EXPECT_EQ(CurrentBuilderFrm, nullptr);
  EXPECT_EQ(Querys.Messenger(), nullptr);
  EXPECT_EQ(Querys.Diagram(), nullptr);
}

TEST_F(WindowTest, RemovingAJoinRemovesItsObjectFromTheWindowsDiagram) {
  TDCObject *kept = Window->DiagramBox->AddObject(std::make_unique<TDCVertex>(TDCPoint{50, 50}));
  TDCObject *edge = Window->DiagramBox->AddObject(std::make_unique<TDCVertex>(TDCPoint{200, 50}));
  ASSERT_TRUE(kept && edge);
  const std::int32_t edgeId = edge->Id;
  AddJoin(Querys, "r0", "r1", QuerysCodes::JoinInner, edgeId);
  Querys.VirtualJoins.Delete();
  EXPECT_EQ(Window->DiagramBox->Vertices().size(), 1u);
  EXPECT_EQ(Window->DiagramBox->FindObject(edgeId), nullptr);
  EXPECT_EQ(Window->DiagramBox->FindObject(kept->Id), kept);
  EXPECT_FALSE(Window->DeleteObjectById(edgeId));
}

TEST(DialogMessengerTest, MessageHasOneOkButtonAndQuestionsYesAndNo) {
  buildertest::App();
  TDialogMessenger messenger;
  QString seenText;
  int seenButtons = 0;
  // Plays the user at the next box: reads it and presses the button named by press.
  const auto answer = [&](QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [&, press] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seenText = box->text();
      seenButtons = static_cast<int>(box->buttons().size());
      box->button(press)->click();
    });
  };
  answer(QMessageBox::Ok);
  messenger.ShowMessage(" a <b>text</b> ");
  EXPECT_EQ(seenText, " a <b>text</b> ");
  EXPECT_EQ(seenButtons, 1);
  answer(QMessageBox::Yes);
  EXPECT_TRUE(messenger.AskYesNo("Yes?"));
  EXPECT_EQ(seenButtons, 2);
  answer(QMessageBox::No);
  EXPECT_FALSE(messenger.AskYesNo("No?"));
}

TEST(ColumnBaseTextTest, CutsAtTheFirstBlankOrNul) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"r0.CUSTNO (CUSTOMER)", "r0.CUSTNO"},
      {"r0.CUSTNO", "r0.CUSTNO"},
      {"", ""},
      {" r0.X (T)", ""},
      {std::string("r0.A\0B (T)", 10), "r0.A"},
  };
  for (const auto &[entry, base] : cases)
    EXPECT_EQ(TZEPBuilderFrm::ColumnBaseText(entry), base) << entry;
}

// Row moves on VirtualUsedFields, whose columns are added as the Columns page does.
class RowMoveTest : public testing::Test {
protected:
  RowMoveTest() {
    Querys.OpenTables();
    for (const char *column : {"A", "B", "C"})
      AddColumn(Querys, column); // stored C(3), B(2), A(1)
  }

  std::vector<std::string> Order() const { return ViewTexts(Columns(), "FieldString"); }
  std::vector<std::string> Positions() const { return ViewTexts(Columns(), "SelectPosition"); }
  TMemTable &Columns() const { return Querys.VirtualUsedFields; }
  std::string Current() const { return Columns().FieldByName("FieldString").AsString(); }

  mutable TQuerysDM Querys;
};

TEST_F(RowMoveTest, AtTheEndsNothingChanges) {
  Columns().First();
  RowMoveUp(Columns(), "SelectPosition");
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "B", "A"})); // not even re-sorted
  Columns().Last();
  RowMoveDown(Columns(), "SelectPosition");
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(Positions(), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(RowMoveTest, FirstRowReachedOtherwiseIsReSortedButKeepsItsPlace) {
  ASSERT_TRUE(Columns().Locate("FieldString", std::string("A"))); // first by position
  RowMoveUp(Columns(), "SelectPosition");
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Positions(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Current(), "A");
}

TEST_F(RowMoveTest, MovesSwapPositionsAndKeepTheMovedRowCurrent) {
  ASSERT_TRUE(Columns().Locate("FieldString", std::string("C")));
  RowMoveUp(Columns(), "SelectPosition");
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(Positions(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Current(), "C");
  RowMoveUp(Columns(), "SelectPosition");
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(Current(), "C");
  RowMoveDown(Columns(), "SelectPosition");
  RowMoveDown(Columns(), "SelectPosition");
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Current(), "C");
}

TEST_F(RowMoveTest, SharedPositionsActOnTheFirstRowFound) {
  Columns().Locate("FieldString", std::string("B"));
  Columns().Delete();     // positions C(3), A(1): a gap
  AddColumn(Querys, "D"); // gets 2 + 1 = 3, like C
  Columns().Locate("FieldString", std::string("A"));
  RowMoveDown(Columns(), "SelectPosition");
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "A", "D"}));
  EXPECT_EQ(Positions(), (std::vector<std::string>{"1", "3", "3"}));
}

TEST_F(RowMoveTest, PendingChangeIsStoredFirstOrStopsTheMove) {
  Columns().Locate("FieldString", std::string("C"));
  Columns().Edit();
  Columns().FieldByName("FieldAlias").SetAsString("x");
  RowMoveDown(Columns(), "SelectPosition");
  EXPECT_EQ(Columns().State(), TMemState::Browse);
  EXPECT_EQ(Current(), "C");
  EXPECT_EQ(Columns().FieldByName("FieldAlias").AsString(), "x");

  Columns().Edit();
  Columns().FieldByName("FieldString").SetAsString(""); // cannot be stored
  RowMoveUp(Columns(), "SelectPosition");
  EXPECT_EQ(Columns().State(), TMemState::Edit);
  Columns().Cancel();
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C"}));
}

} // namespace
