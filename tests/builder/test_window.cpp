// The builder window: its layout as it opens, the page change and its view filters,
// OK, Abort and the close query, the guard around handlers and the messenger.
#include "BuilderColumnsPage.h"
#include "BuilderConditionPage.h"
#include "BuilderOrderPage.h"
#include "BuilderSqlPage.h"
#include "BuilderTestSupport.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "FrmHelp.h"
#include "ModelRows.h"
#include "ScriptedMessenger.h"
#include "TMemGrid.h"
#include "ZEPL.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace modeltest;

namespace {

// Compared in two places: as a message after OK without a relation, and as the text of the Sql
// page's message line when its statement is refused.
const char *const NoTableMessage = "Could not create a Sql Statement without a selected Table";
const char *const DiscardQuestion = "Discard this query?";
// Expected once for each refused attempt to close after a failed OK, on top of the message that
// the failed OK itself gave.
const char *const CloseRefused = "The last OK could not generate the statement, so the window "
                                 "stays open: correct the query and press OK, or press Abort "
                                 "to discard it.";

// The tests fill FQuerys directly, drive the window through widgets found by object name, and then
// read FScript, which records messages and questions and supplies the answers. Renaming a widget
// therefore breaks the tests that look it up.
class WindowTest : public buildertest::BuilderFixture {
protected:
  // Shows the window modally without blocking, as the run's exec does.
  void Open() {
    // open() returns at once, so the test can go on sending events; the outcome is read later from
    // result().
    FWindow->open();
    // Focus, viewport sizes and mouse positions are dependable once the window is on screen. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  }
};

TEST_F(WindowTest, OpensOnJoinsInEditModeWithTheDataModuleHidden) {
  // Any value but 0 would do: it makes sure that the 0 checked below comes from building the
  // window and not from an untouched counter.
  FQuerys.AliasCounter = 7;
  TZEPBuilderFrm window(FQuerys, FRelations, buildertest::Styles(), FScript);
  EXPECT_EQ(FQuerys.AliasCounter, 0);
  EXPECT_EQ(window.windowTitle(), "Visual Query Builder");
  EXPECT_EQ(
      buildertest::Control<QTabWidget>(window, "SqlPageControl")->currentWidget()->objectName(),
      "Joins");

  const auto *pages = window.findChild<QTabWidget *>("PageControl1");
  ASSERT_NE(pages, nullptr);
  // A hidden tab still counts, so the data module's page can be checked at index 1 although the
  // user does not see it.
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->widget(0)->objectName(), "QuerysDesigner");
  EXPECT_EQ(pages->tabText(0), "QuerysDesigner");
  EXPECT_TRUE(pages->isTabVisible(0));
  EXPECT_EQ(pages->widget(1)->objectName(), "DataModuleDesigner");
  EXPECT_EQ(pages->tabText(1), "Data Module");
  EXPECT_FALSE(pages->isTabVisible(1));

  const auto *sqlPages = window.findChild<QTabWidget *>("SqlPageControl");
  ASSERT_NE(sqlPages, nullptr);
  // Object name on the left, caption on the right, in tab order. The two differ for OrderBy alone,
  // and ShowPage is given the object name, so captions can change without touching the other
  // tests.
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
  // The button that is down and the diagram's actor are separate states which have to agree, so
  // both are checked.
  EXPECT_TRUE(edit->isChecked());
  EXPECT_EQ(buildertest::Control<TDCDiagramBox>(window, "DiagramBox")->Actor(),
            &window.EditActor());
  EXPECT_EQ(buildertest::Control<TDCDiagramBox>(window, "DiagramBox")->size(), QSize(2000, 2000));
  EXPECT_EQ(buildertest::Control<TDCDiagramBox>(window, "DiagramBox")->Color(), clBtnShadow);
  // The box itself must be the scrolled widget: the zoom tests map points from the scroll area's
  // viewport into the box, which Qt allows only for an ancestor of the box.
  EXPECT_EQ(buildertest::Control<QScrollArea>(window, "DiagramScrl")->widget(),
            static_cast<QWidget *>(buildertest::Control<TDCDiagramBox>(window, "DiagramBox")));
  EXPECT_EQ(window.ZoomActor().MinZoom, -100);
  for (const QToolButton *button : {edit, link, zoom}) {
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->icon().isNull());
  }
  // The design commands' buttons are shown, images only.
  for (const char *name : {"SpeedButton2", "SpeedButton3"}) {
    const auto *design = window.findChild<QToolButton *>(name);
    ASSERT_NE(design, nullptr);
    // isVisible() would be false for every widget here, because this window is never shown;
    // isHidden() tells whether the button itself is held back.
    EXPECT_FALSE(design->isHidden()) << name;
    EXPECT_TRUE(design->text().isEmpty()) << name;
    EXPECT_FALSE(design->icon().isNull()) << name;
  }

  const auto *editor = window.findChild<QsciScintilla *>("GenQuerySql");
  EXPECT_EQ(editor->tabWidth(), 8);
  EXPECT_FALSE(editor->isReadOnly());
  // The cast gives null for a missing lexer as well as for one of another language, so one check
  // covers both.
  EXPECT_NE(qobject_cast<QsciLexerSQL *>(editor->lexer()), nullptr);
  // Tab stops at columns 9 and 17 (counted from 1).
  auto *tabbed = window.findChild<QsciScintilla *>("GenQuerySql");
  // The characters stand at positions 0 (tab), 1 (a), 2 (tab) and 3 (b). With a width of 8 the
  // first tab leads to column 8; a fills it, and the second tab goes from 9 on to 16.
  // SCI_GETCOLUMN takes a position and counts columns from 0.
  tabbed->setText("\ta\tb");
  EXPECT_EQ(tabbed->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, 1), 8);
  EXPECT_EQ(tabbed->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, 3), 16);
}

TEST_F(WindowTest, ModeButtonsAreOneGroup) {
  // Each click is checked from both sides: the diagram gets the new actor, and the button that was
  // down before comes up.
  QTest::mouseClick(Find<QToolButton>("AddLnkBtn"), Qt::LeftButton);
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->Actor(), &FWindow->AddEdgeActor());
  EXPECT_FALSE(Find<QToolButton>("EditDGBtn")->isChecked());
  QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->Actor(), &FWindow->ZoomActor());
  EXPECT_FALSE(Find<QToolButton>("AddLnkBtn")->isChecked());
  QTest::mouseClick(Find<QToolButton>("EditDGBtn"), Qt::LeftButton);
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->Actor(), &FWindow->EditActor());
  EXPECT_TRUE(Find<QToolButton>("EditDGBtn")->isChecked());
  // A handler that sets the actor shows its button down.
  FWindow->SetDiagramActor(FWindow->AddEdgeActor());
  // The opposite direction to the clicks above: here the actor is set in code and the button has
  // to follow.
  EXPECT_TRUE(Find<QToolButton>("AddLnkBtn")->isChecked());
}

// With no relation in the query there is nothing to ask about, so close() goes straight through. A
// plain QDialog rejection would leave 0; the window has to report mrCancel instead.
TEST_F(WindowTest, CloseBoxClosesAFreshWindowWithResultTwo) {
  Open();
  FWindow->close();
  EXPECT_FALSE(FWindow->isVisible());
  EXPECT_EQ(FWindow->result(), mrCancel);
}

// Escape in an editor takes back what was typed there since it took the focus; the
// window stays open and the query as it was.
TEST_F(WindowTest, EscapeInAnEditorCancelsThatEditOnly) {
  Open();
  // With a relation present, an Escape that got through to the window would ask whether to discard
  // the query. The empty list of questions at the end shows that this did not happen.
  AddTable(FQuerys, "CUSTOMER", "r0");
  ShowPage("Where");
  QTest::mouseClick(Find<QPushButton>("AddWhereClouseBtn"), Qt::LeftButton);
  Find<QComboBox>("Expression1Cmb")->setEditText("r0.CUSTNO");

  // Reads either kind of editor. An editor named in the cases below must be a QComboBox or a
  // QLineEdit, since for another type the second cast gives null and is used unchecked.
  const auto text = [](const QWidget *editor) {
    if (const auto *box = qobject_cast<const QComboBox *>(editor))
      return box->currentText();
    return qobject_cast<const QLineEdit *>(editor)->text();
  };
  const struct {
    const char *Page, *Editor;
  } cases[] = {
      {"Where", "Expression2Cmb"},
      {"Where", "Expression1Cmb"}, // keeps the text it had before, not an empty one
      {"Tables", "LocateEdit"},
  };
  for (const auto &c : cases) {
    ShowPage(c.Page);
    auto *editor = Find<QWidget>(c.Editor);
    editor->setFocus();
    // Focus can arrive late. The text to return to is the one at the moment of focus, so it is
    // read after this wait.
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); })) << c.Editor;
    const QString before = text(editor);
    // Sent to whichever widget has the focus, the way real keys arrive, and not directly to the
    // editor.
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    // Without this check the test would also pass if the keys never arrived, as there would be
    // nothing for Escape to take back.
    ASSERT_NE(text(editor), before) << c.Editor;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(FWindow->isVisible()) << c.Editor;
    EXPECT_EQ(text(editor), before) << c.Editor;
  }
  EXPECT_EQ(Find<QComboBox>("Expression1Cmb")->currentText(), "r0.CUSTNO");
  EXPECT_EQ(FQuerys.VirtualTables.RecordCount(), 1);
  EXPECT_TRUE(FScript.Questions.empty());
}

// The close box and Escape outside an editor ask before a query with relations is
// thrown away; a fresh window and Abort do not ask.
TEST_F(WindowTest, ClosingAQueryWithRelationsAsksFirst) {
  const struct {
    const char *Case;
    std::function<void(TZEPBuilderFrm &)> Close;
  } ways[] = {
      {"close box", [](TZEPBuilderFrm &w) { w.close(); }},
      {"Escape",
       [](TZEPBuilderFrm &w) {
         // A grid is no text editor, so this Escape has no typing to cancel and counts as a wish
         // to close the window.
         auto *grid = buildertest::Control<QWidget>(w, "JoinsGrid");
         grid->setFocus();
         QTest::keyClick(grid, Qt::Key_Escape);
       }},
  };
  for (const auto &way : ways)
    for (const bool yes : {false, true}) {
      // Destroys the old window first. The assignment alone would build the new one while the old
      // one still existed, both over the same FQuerys.
      FWindow.reset();
      FWindow = NewWindow();
      Open();
      AddTable(FQuerys, "CUSTOMER", "r0");
      // Each pass must see its own single question, so those of the pass before are dropped and
      // one answer is laid out.
      FScript.Questions.clear();
      FScript.Answers = {yes};
      way.Close(*FWindow);
      EXPECT_EQ(FScript.Questions, std::vector<std::string>{DiscardQuestion}) << way.Case;
      EXPECT_EQ(FWindow->isVisible(), !yes) << way.Case << " " << yes;
      if (yes) {
        EXPECT_EQ(FWindow->result(), mrCancel) << way.Case;
      } else {
        // Answering No leaves the query as it was. The count of 1 also relies on each pass
        // starting without the relation that the pass before had added.
        EXPECT_EQ(FQuerys.VirtualTables.RecordCount(), 1) << way.Case;
        FScript.Questions.clear();
        QTest::mouseClick(Find<QPushButton>("BitBtn2"), Qt::LeftButton); // Abort never asks
        EXPECT_EQ(FWindow->result(), mrAbort) << way.Case;
        EXPECT_TRUE(FScript.Questions.empty()) << way.Case;
      }
    }
  EXPECT_TRUE(FScript.Messages.empty());
}

// Ctrl + the mouse wheel zooms in steps of 10 % around the pointer: the diagram point
// under it stays where it is in the view. Ctrl+0 returns to 100 %; the zoom is shown.
TEST_F(WindowTest, CtrlWheelZoomsAroundThePointer) {
  Open();
  TDCDiagramBox &box = Box();
  auto *view = Find<QScrollArea>("DiagramScrl")->viewport();
  // A third of the way across the view, so zooming around its centre or its corner would move the
  // point and fail the checks.
  const QPoint inView(view->width() / 3, view->height() / 2);
  const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
    // Mapped anew for each event, because every zoom step changes where the box lies under the
    // fixed point of the view.
    const QPointF at = box.mapFrom(view, inView);
    // 120 is one notch of an ordinary wheel. The pixel delta is left empty, so the angle alone
    // says how far the wheel was turned.
    QWheelEvent event(at, box.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // sendEvent returns after the event has been handled, so the scale can be checked right away.
    QApplication::sendEvent(&box, &event);
  };
  // The diagram unit under the pointer.
  const auto unitUnder = [&] { return box.mapFrom(view, inView) * 100.0 / box.Scale(); };

  // Away from the diagram's corner, where zooming out has room to keep the point.
  Find<QScrollArea>("DiagramScrl")->horizontalScrollBar()->setValue(300);
  Find<QScrollArea>("DiagramScrl")->verticalScrollBar()->setValue(300);
  // Without Ctrl the wheel must not zoom. It may still scroll the view, which is why the point
  // under the pointer is measured after it.
  wheel(120, Qt::NoModifier);
  EXPECT_EQ(box.Scale(), 100);
  const QPointF before = unitUnder();
  // Scale is the total expected after the step, not the change. The row goes up twice and then
  // down past 100, so both directions and the crossing of 100 % are covered.
  const struct {
    int Delta, Scale;
  } steps[] = {{120, 110}, {120, 120}, {-120, 110}, {-120, 100}, {-120, 90}};
  for (const auto &step : steps) {
    wheel(step.Delta, Qt::ControlModifier);
    EXPECT_EQ(box.Scale(), step.Scale);
    EXPECT_EQ(Find<QLabel>("ZoomLabel")->text(), QString("%1%").arg(step.Scale));
    // Scrolling moves by whole pixels, and at 90 % one pixel is about 1.1 units, so an exact match
    // cannot be asked for. Each step is compared with the first point, so errors that add up over
    // the steps would show.
    EXPECT_NEAR(unitUnder().x(), before.x(), 1.5) << step.Scale;
    EXPECT_NEAR(unitUnder().y(), before.y(), 1.5) << step.Scale;
  }
  // The key goes to the window and not to the diagram, so it has to work without the diagram being
  // clicked first.
  QTest::keyClick(FWindow.get(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(box.Scale(), 100);
  EXPECT_EQ(Find<QLabel>("ZoomLabel")->text(), "100%");
}

// The zoom mode's clicks (1 % each, up to 100 %) keep the diagram point under the pointer
// where it is in the view, as Ctrl + the wheel does.
TEST_F(WindowTest, ZoomModeClicksKeepThePointUnderThePointer) {
  Open();
  TDCDiagramBox &box = Box();
  auto *area = Find<QScrollArea>("DiagramScrl");
  auto *view = area->viewport();
  const QPoint inView(view->width() / 3, view->height() / 2);
  // Turns a pixel of the box into a diagram unit by taking the zoom out again: at 80 %, pixel 320
  // is 320 * 100 / 80 = unit 400. At 100 % pixels and units are the same.
  const auto unitUnder = [&] { return box.mapFrom(view, inView) * 100.0 / box.Scale(); };
  // Clicks zoom while this mode's actor is set, so the mode comes first and is confirmed before
  // any click is judged.
  QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);
  ASSERT_EQ(box.Actor(), &FWindow->ZoomActor());

  area->horizontalScrollBar()->setValue(300);
  area->verticalScrollBar()->setValue(300);
  const QPointF before = unitUnder();
  // The first left click is made at 100 and must change nothing, as that is the upper limit. Two
  // right clicks then go down to 98, and a left click goes back up to 99.
  const struct {
    Qt::MouseButton Button;
    int Scale;
  } clicks[] = {
      {Qt::LeftButton, 100}, {Qt::RightButton, 99}, {Qt::RightButton, 98}, {Qt::LeftButton, 99}};
  for (const auto &click : clicks) {
    // The position is worked out again for each click, since the box has shifted under the pointer
    // with the click before.
    QTest::mouseClick(&box, click.Button, Qt::NoModifier, box.mapFrom(view, inView));
    EXPECT_EQ(box.Scale(), click.Scale);
    EXPECT_EQ(Find<QLabel>("ZoomLabel")->text(), QString("%1%").arg(click.Scale));
    EXPECT_NEAR(unitUnder().x(), before.x(), 1.5) << click.Scale;
    EXPECT_NEAR(unitUnder().y(), before.y(), 1.5) << click.Scale;
  }
}

// A failed OK leaves the window in a state where FormCloseQuery says no. The test follows that
// state from the OK through two refused closings to Abort, which ends it.
TEST_F(WindowTest, OkWithoutTableKeepsTheWindowOpenUntilAbort) {
  Open();
  QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
  ASSERT_EQ(FScript.Messages, std::vector<std::string>{NoTableMessage});
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_EQ(FWindow->ResultText(), "");
  EXPECT_FALSE(FWindow->FormCloseQuery());

  // Neither the close box nor Escape closes it now, and each refusal says why.
  FWindow->close();
  EXPECT_TRUE(FWindow->isVisible());
  // Escape is sent from a button, because in a text editor it would cancel the typing instead of
  // trying to close.
  Find<QPushButton>("BitBtn3")->setFocus();
  QTest::keyClick(Find<QPushButton>("BitBtn3"), Qt::Key_Escape);
  EXPECT_TRUE(FWindow->isVisible());
  // Message 0 comes from the failed OK, 1 from the close box and 2 from Escape.
  ASSERT_EQ(FScript.Messages.size(), 3u);
  for (const std::size_t refusal : {1u, 2u})
    EXPECT_EQ(FScript.Messages[refusal], CloseRefused);
  EXPECT_TRUE(FScript.Questions.empty());

  QTest::mouseClick(Find<QPushButton>("BitBtn2"), Qt::LeftButton);
  EXPECT_FALSE(FWindow->isVisible());
  EXPECT_EQ(FWindow->result(), mrAbort);
  // Abort also lifts the refusal, so the close query agrees again afterwards.
  EXPECT_TRUE(FWindow->FormCloseQuery());
}

// Help and F1 open the builder's own help at the page shown; its pages link to each other,
// and the same window is reused. The pages are the text of docs/help.
TEST_F(WindowTest, HelpAndF1OpenTheHelpAtThePageShown) {
  Open();
  auto *pages = Find<QTabWidget>("SqlPageControl");
  pages->setCurrentWidget(Find<QWidget>("Joins"));
  QTest::mouseClick(Find<QPushButton>("BitBtn3"), Qt::LeftButton);
  EXPECT_TRUE(FWindow->isVisible());
  // The help window is a child of the builder window, so it is found by name from there and is
  // destroyed together with it.
  auto *help = FWindow->findChild<TFrmHelp *>("FrmHelp");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->Page(), "joins.md");
  // Checks that the page's text was really loaded and not just its name set.
  EXPECT_TRUE(help->HelpBrowser->toPlainText().contains("Remove Field Link"));

  // Pages can share a help file: Having is explained with Where, and OrderBy with GroupBy. A
  // renamed help file has to be changed here too.
  const struct {
    const char *Page, *File;
  } cases[] = {{"Tables", "tables.md"},
               {"Having", "where.md"},
               {"OrderBy", "groupby.md"},
               {"Sql", "sql.md"}};
  for (const auto &c : cases) {
    pages->setCurrentWidget(Find<QWidget>(c.Page));
    // The help window may have become the active one when it opened. The builder is made active
    // again so that F1 reaches it.
    FWindow->activateWindow();
    QTest::keyClick(pages, Qt::Key_F1);
    // A count of one proves the reuse, and it also keeps the pointer taken above valid for the
    // whole loop.
    EXPECT_EQ(FWindow->findChildren<TFrmHelp *>().size(), 1u);
    EXPECT_EQ(help->Page(), c.File) << c.Page;
  }
  // The overview, through a link, holds the legend of the boxes' marks.
  help->HelpBrowser->setSource(QUrl(QStringLiteral("index.md")), QTextDocument::MarkdownResource);
  // Page() has to follow moves made inside the browser as well, not just the page chosen by F1.
  EXPECT_EQ(help->Page(), "index.md");
  EXPECT_TRUE(help->HelpBrowser->toPlainText().contains("primary key"));
  EXPECT_TRUE(help->HelpBrowser->toPlainText().contains("hollow end"));
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(WindowTest, PageChangeSetsEachPagesFilter) {
  AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  AddColumn(FQuerys, "SUM ( r1.AMOUNT ) ", "sum_of_AMOUNT", QuerysCodes::Aggregation, "r1.AMOUNT");
  AddColumn(FQuerys, "r0.CITY", "", 0, "r0.CITY"); // empty kind counts as a dimension
  AddTable(FQuerys, "CUSTOMER", "r0");
  AddTable(FQuerys, "ORDERS", "r1");
  // An outer join, which a view narrowed to inner joins leaves out; counting it again below shows
  // that the narrowing is gone.
  AddJoin(FQuerys, "r0", "r1", QuerysCodes::JoinLeftOuter);
  FQuerys.ShowInnerJoins(); // as a generation in the WHERE style leaves it

  struct Case {
    const char *Page;
    std::vector<std::string> Columns;
  };
  // Rows are listed with the latest added first, hence CITY, SUM, NAME. The order of the cases
  // matters: Columns follows GroupBy and Tables follows Having, so each of them must lift the
  // filter that the page before has set.
  const std::vector<Case> cases = {
      {"GroupBy", {"r0.CITY", "r0.NAME"}},
      {"Columns", {"r0.CITY", "SUM ( r1.AMOUNT ) ", "r0.NAME"}},
      {"Having", {"SUM ( r1.AMOUNT ) "}},
      {"Tables", {"r0.CITY", "SUM ( r1.AMOUNT ) ", "r0.NAME"}},
      {"OrderBy", {"r0.CITY", "SUM ( r1.AMOUNT ) ", "r0.NAME"}}, // aggregates order too
      {"Where", {"r0.CITY", "SUM ( r1.AMOUNT ) ", "r0.NAME"}},
  };
  for (const Case &c : cases) {
    ShowPage(c.Page);
    EXPECT_EQ(ViewTexts(FQuerys.VirtualUsedFields, "FieldString"), c.Columns) << c.Page;
    EXPECT_EQ(FQuerys.VirtualJoins.ViewCount(), 1) << c.Page; // every page lifts it
  }
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(WindowTest, WherePageListsTheBaseTextOfEveryAvailableColumn) {
  // The entries carry the relation's name in brackets; the boxes on the page must offer just the
  // part before it.
  FQuerys.SetAvailableColumns({"r0.CUSTNO (CUSTOMER)", "r0.NAME (CUSTOMER)"});
  ShowPage("Where");
  Find<TConditionPage>("Where")->Expression1Cmb->setEditText("typed");
  // The page fills its boxes when it is shown. A column added while it is open is therefore
  // missing until the user leaves the page and comes back. Typed text adds no entry, so the count
  // stays at 2.
  FQuerys.AddAvailableColumn("r1.ORDERNO (ORDERS)");
  EXPECT_EQ(Find<TConditionPage>("Where")->Expression1Cmb->count(),
            2); // not before the page is shown
  ShowPage("Joins");
  ShowPage("Where");
  for (const QComboBox *box : {Find<TConditionPage>("Where")->Expression1Cmb,
                               Find<TConditionPage>("Where")->Expression2Cmb}) {
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "r0.CUSTNO");
    EXPECT_EQ(box->itemText(1), "r0.NAME");
    EXPECT_EQ(box->itemText(2), "r1.ORDERNO");
  }
}

TEST_F(WindowTest, SqlPageShowsAFreshStatementEachTime) {
  AddTable(FQuerys, "CUSTOMER", "r0");
  AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  ShowPage("Sql");
  QsciScintilla *editor = Find<TSqlPage>("Sql")->GenQuerySql;
  const QString statement = "SELECT r0.NAME\n FROM CUSTOMER r0";
  EXPECT_EQ(editor->text(), statement);

  // Typed text is kept until the user says otherwise: leaving the page asks to apply
  // (No), then to discard (No: the page stays, with the text).
  editor->setText("SELECT typed FROM nowhere");
  EXPECT_TRUE(Find<TSqlPage>("Sql")->Edited());
  ShowPage("Joins");
  EXPECT_EQ(FScript.Questions.size(), 2u);
  // The tab has already been asked to change, so a refusal must bring the Sql page back as the
  // current one.
  EXPECT_EQ(Find<QTabWidget>("SqlPageControl")->currentWidget(), Find<TSqlPage>("Sql"));
  EXPECT_EQ(editor->text(), "SELECT typed FROM nowhere");
  // Discarded: the next showing has the statement of the query.
  FScript.Answers = {false, true};
  // The answers are used in order: No to applying the typed text, then Yes to discarding it, which
  // lets the page change go ahead.
  ShowPage("Joins");
  ShowPage("Sql");
  EXPECT_EQ(editor->text(), statement);
  EXPECT_FALSE(Find<TSqlPage>("Sql")->Edited());
  FScript.Questions.clear();

  // A refused generation says why in the page's message line, not in a box, and leaves
  // the editor empty.
  FQuerys.VirtualTables.Delete();
  ShowPage("Columns");
  ShowPage("Sql");
  EXPECT_EQ(editor->text(), "");
  EXPECT_EQ(Find<TSqlPage>("Sql")->MessageLine->text().toStdString(), NoTableMessage);
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(WindowTest, OkAsksAboutAnEditedStatementAndReturnsWhatTheDesignHolds) {
  Open();
  AddTable(FQuerys, "CUSTOMER", "r0");
  AddTable(FQuerys, "ORDERS", "r1");
  AddJoin(FQuerys, "r0", "r1");
  AddJoinCondition(FQuerys, "CUSTNO", "CUSTNO");
  AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  ShowPage("Sql");
  Find<TSqlPage>("Sql")->GenQuerySql->setText("SELECT typed FROM nowhere");
  // OK with an edited statement asks; staying keeps the window and the text.
  QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_EQ(Find<TSqlPage>("Sql")->GenQuerySql->text(), "SELECT typed FROM nowhere");
  // Discarding the edits returns what the design holds.
  FScript.Answers = {false, true};
  QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
  EXPECT_FALSE(FWindow->isVisible());
  EXPECT_EQ(FWindow->result(), mrOk);
  // Compared character by character, double blanks and the closing blank included, so any change
  // to the layout of generated statements shows up here.
  EXPECT_EQ(FWindow->ResultText(),
            "SELECT r0.NAME\n FROM CUSTOMER r0\n INNER JOIN  ORDERS r1\n ON  ( r0.CUSTNO = "
            "r1.CUSTNO ) ");
  EXPECT_TRUE(FWindow->FormCloseQuery());
  EXPECT_TRUE(FScript.Messages.empty());
  // Two questions for each of the two OK clicks. A fifth would mean that a successful OK had also
  // asked about discarding the query.
  EXPECT_EQ(FScript.Questions.size(), 4u);
}

// The list may hold the same text twice. Removing it takes out the first match only, so A, B, A
// becomes B, A, and a text that is not there gives false and changes nothing.
TEST_F(WindowTest, AvailableColumnsList) {
  FQuerys.AddAvailableColumn("r0.A (T)");
  FQuerys.AddAvailableColumn("r0.B (T)");
  FQuerys.AddAvailableColumn("r0.A (T)");
  EXPECT_TRUE(FQuerys.RemoveAvailableColumn("r0.A (T)"));
  EXPECT_FALSE(FQuerys.RemoveAvailableColumn("r9.X (T)"));
  EXPECT_EQ(FQuerys.AvailableColumns(), (std::vector<std::string>{"r0.B (T)", "r0.A (T)"}));
  // The page's list shows the model's own entries, so it follows without the page being shown
  // again.
  EXPECT_EQ(Find<TColumnsPage>("Columns")->AvailableColumns->model()->rowCount(), 2);
}

// Changing the page tries to store the pending row, which is refused for lack of a FieldString.
// The error must end as a message, with the new page still shown and the window still working.
TEST_F(WindowTest, HandlerErrorIsShownAndTheWindowStaysUsable) {
  Open();
  FQuerys.VirtualUsedFields.Insert(); // a column that cannot be stored: no FieldString
  FQuerys.VirtualUsedFields.FieldByName("FieldAlias").SetAsString("x");
  ShowPage("GroupBy");
  ASSERT_EQ(FScript.Messages.size(), 1u);
  EXPECT_EQ(FScript.Messages[0], "Field of the column must have a value");
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_EQ(Find<QTabWidget>("SqlPageControl")->currentWidget(),
            static_cast<QWidget *>(Find<TOrderPage>("GroupBy")));

  // The bad row would be pending at the next page change too and give a second message, so it is
  // cancelled first.
  FQuerys.VirtualUsedFields.Cancel();
  ShowPage("Columns");
  QTest::mouseClick(Find<QPushButton>("BitBtn2"), Qt::LeftButton);
  EXPECT_EQ(FWindow->result(), mrAbort);
  EXPECT_EQ(FScript.Messages.size(), 1u);
}

TEST_F(WindowTest, TheModelSpeaksThroughTheCurrentWindow) {
  // One adapter serves the model as messenger and as diagram. The casts select the matching base,
  // as the pointers to the two bases need not be equal.
  EXPECT_EQ(FQuerys.Messenger(), static_cast<TQuerysMessenger *>(&FWindow->DiagramAdapter()));
  EXPECT_EQ(FQuerys.Diagram(), static_cast<TQuerysDiagram *>(&FWindow->DiagramAdapter()));
  FScript.Answers = {true};
  FQuerys.ShowMessage("hello");
  EXPECT_TRUE(FQuerys.AskYesNo("sure?"));
  EXPECT_EQ(FScript.Messages, std::vector<std::string>{"hello"});
  EXPECT_EQ(FScript.Questions, std::vector<std::string>{"sure?"});
  FWindow.reset();
  // The model outlives the window, so both pointers must be cleared when the window goes;
  // otherwise the model would call into a destroyed adapter.
  EXPECT_EQ(FQuerys.Messenger(), nullptr);
  EXPECT_EQ(FQuerys.Diagram(), nullptr);
}

TEST_F(WindowTest, RemovingAJoinRemovesItsObjectFromTheWindowsDiagram) {
  // Plain vertices are enough here: a join refers to its diagram object by Id alone, whatever kind
  // of object that is.
  TDCObject *kept =
      Find<TDCDiagramBox>("DiagramBox")->AddObject(std::make_unique<TDCVertex>(TDCPoint{50, 50}));
  TDCObject *edge =
      Find<TDCDiagramBox>("DiagramBox")->AddObject(std::make_unique<TDCVertex>(TDCPoint{200, 50}));
  ASSERT_TRUE(kept && edge);
  // Copied now, because deleting the join destroys the object and the pointer must not be used
  // after that.
  const std::int32_t edgeId = edge->Id;
  AddJoin(FQuerys, "r0", "r1", QuerysCodes::JoinInner, edgeId);
  FQuerys.VirtualJoins.Delete();
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->Vertices().size(), 1u);
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->FindObject(edgeId), nullptr);
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->FindObject(kept->Id), kept);
  // The object is already gone, so a second deletion finds nothing and reports false.
  EXPECT_FALSE(FWindow->DiagramAdapter().DeleteObjectById(edgeId));
}

// Each page's move buttons reach its own table: the rows A, B and C stand C(3), B(2), A(1)
// as added before the current row; up moves B to the top, down takes it back.
TEST_F(WindowTest, EachPagesMoveButtonsMoveRowsOfItsOwnTable) {
  // Table is a pointer to a member of TQuerysDM, so one loop can run over all six tables; Add
  // hides how a row is written into each of them.
  struct Case {
    const char *Up;
    const char *Down;
    TMemTable TQuerysDM::*Table;
    const char *TextField;
    std::function<void(const std::string &)> Add;
  };
  // The button names must match the window's object names letter by letter, SotJoinDown included.
  const std::vector<Case> cases = {
      {"SortFieldUp", "SortFieldDown", &TQuerysDM::VirtualUsedFields, "FieldString",
       [this](const std::string &text) { AddColumn(FQuerys, text); }},
      {"SortJoinUp", "SotJoinDown", &TQuerysDM::VirtualJoins, "TAB_1",
       [this](const std::string &text) { AddJoin(FQuerys, text, "r9"); }},
      {"SortWhereUp", "SortWhereDown", &TQuerysDM::VirtualWhere, "ExpLeft",
       [this](const std::string &text) {
         AddCondition(FQuerys, FQuerys.VirtualWhere, text, "=", "1");
       }},
      {"SortHavingUp", "SortHavingDown", &TQuerysDM::VirtualHaving, "ExpLeft",
       [this](const std::string &text) {
         AddCondition(FQuerys, FQuerys.VirtualHaving, text, "=", "1");
       }},
      {"SortGroupUp", "SortGroupDown", &TQuerysDM::VirtualGroupedFields, "FieldString",
       [this](const std::string &text) { AddGrouped(FQuerys, text); }},
      {"SortOrderByUp", "SortOrderByDown", &TQuerysDM::VirtualOrderedFields, "FieldString",
       [this](const std::string &text) { AddOrdered(FQuerys, text); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Up);
    TMemTable &table = FQuerys.*c.Table;
    for (const char *text : {"A", "B", "C"})
      c.Add(text);
    // The buttons move the current row, so B has to be made current first.
    ASSERT_TRUE(table.Locate(c.TextField, std::string("B")));
    Find<QToolButton>(c.Up)->click();
    EXPECT_EQ(ViewTexts(table, c.TextField), (std::vector<std::string>{"B", "C", "A"}));
    // There is no new Locate before this click: B must still be the current row after moving up,
    // or another row would move.
    Find<QToolButton>(c.Down)->click();
    EXPECT_EQ(ViewTexts(table, c.TextField), (std::vector<std::string>{"C", "B", "A"}));
  }
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST(DialogMessengerTest, MessageHasOneOkButtonAndQuestionsYesAndNo) {
  // No fixture is used here, and Qt needs its application object before the first message box can
  // be built.
  buildertest::App();
  TDialogMessenger messenger;
  QString seenText;
  int seenButtons = 0;
  // Plays the user at the next box: reads it and presses the button named by press.
  const auto answer = [&](QMessageBox::StandardButton press) {
    // The timer has to be set before the box opens, since opening it blocks the test; it then
    // fires inside the box's own event loop. press is copied because the lambda's parameter is
    // gone by that time, while the two seen variables live until the test ends.
    QTimer::singleShot(0, [&, press] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // Text and buttons are read before the click, because the click closes the box.
      seenText = box->text();
      seenButtons = static_cast<int>(box->buttons().size());
      box->button(press)->click();
    });
  };
  answer(QMessageBox::Ok);
  messenger.ShowMessage(" a <b>text</b> ");
  // The text has to arrive unchanged, with its outer blanks and with the tags as plain characters
  // of the string.
  EXPECT_EQ(seenText, " a <b>text</b> ");
  EXPECT_EQ(seenButtons, 1);
  answer(QMessageBox::Yes);
  EXPECT_TRUE(messenger.AskYesNo("Yes?"));
  EXPECT_EQ(seenButtons, 2);
  answer(QMessageBox::No);
  EXPECT_FALSE(messenger.AskYesNo("No?"));
}

// The user resizes the window, moves the splitter under the diagram and closes it: the
// next window opens in that size with the diagram's share as moved, and, its diagram
// being empty, on the Tables page.
TEST_F(WindowTest, NextWindowOpensInTheSizeAndSplitLastLeftOnTables) {
  // Sizes saved by earlier windows would decide how this one opens, so the stored settings are
  // emptied before Open.
  QSettings(QString::fromLatin1(TZEPBuilderFrm::SettingsOrganization),
            QString::fromLatin1(TZEPBuilderFrm::SettingsApplication))
      .clear();
  Open();
  const auto pageShown = [this] {
    return Find<QTabWidget>("SqlPageControl")->currentWidget()->objectName().toStdString();
  };
  EXPECT_EQ(pageShown(), "Tables");
  FWindow->resize(900, 700);
  auto *splitter = Find<QSplitter>("DesignerSplitter");
  // The window system may apply a new size with some delay, so the size is polled and not checked
  // once.
  QTRY_COMPARE(FWindow->size(), QSize(900, 700));
  const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
  // Gives the second pane 300 pixels and the first one the rest, so the total stays the same.
  splitter->setSizes({total - 300, 300});
  // setSizes does not emit this signal, which QSplitter sends when the user drags the handle, so
  // the test emits it itself. Handle 1 is the one between the two panes.
  emit splitter->splitterMoved(total - 300, 1);
  // Read back from the splitter, which may adjust the requested sizes to the panes' minimum sizes.
  const QList<int> moved = splitter->sizes();
  Find<QPushButton>("BitBtn2")->click(); // Abort

  // The new window is built before the assignment destroys the old one. Whatever its constructor
  // reads must have been saved by the time Abort closed the old window, not in that window's
  // destructor.
  FWindow = NewWindow();
  Open();
  QTRY_COMPARE(FWindow->size(), QSize(900, 700));
  EXPECT_EQ(Find<QSplitter>("DesignerSplitter")->sizes(), moved);
  EXPECT_EQ(pageShown(), "Tables");
  Find<QPushButton>("BitBtn2")->click();
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
