// The builder window as a daily tool: Ctrl+Tab and Ctrl+Shift+Tab through the pages from
// wherever the focus is, the status line that says why an action was refused when it has
// no message box of its own, and component errors shown in the window's words rather
// than under the names of the query's tables.
#include "BuilderColumnsPage.h"
#include "BuilderConditionPage.h"
#include "BuilderErrorTexts.h"
#include "BuilderJoinsPage.h"
#include "BuilderOrderPage.h"
#include "TGuard.h"
#include "test_tables_fixture.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QWheelEvent>
#include <Qsci/qsciscintilla.h>

#include <functional>
#include <string>
#include <vector>

using namespace tablestest;

namespace {

class StatusTest : public TablesFixture {
protected:
  void Show() {
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
  }

  QTabWidget &Pages() const { return *Find<QTabWidget>("SqlPageControl"); }
  std::string PageShown() const { return Pages().currentWidget()->objectName().toStdString(); }

  // A point on the field line of the box (scale 100).
  TDCPoint FieldLine(TDCCustomVertex *vertex, const std::string &field) const {
    const std::int32_t x = (vertex->Left + vertex->Right) / 2;
    for (std::int32_t y = vertex->Top; y <= vertex->Bottom; ++y)
      if (TablePlaceAt(vertex, {x, y}, Box().ScaleFactor()).Field == field)
        return {x, y + 3};
    ADD_FAILURE() << "no field line " << field;
    return {x, vertex->Top};
  }

  void Wheel(int delta) {
    const QPointF at(200, 200);
    QWheelEvent event(at, Box().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Box(), &event);
  }
};

TEST_F(StatusTest, CtrlTabAndCtrlShiftTabStepThroughThePagesFromAnyControl) {
  Drop("CUSTOMER", LeftPlace); // so that the Sql page has a statement to show
  Show();
  const std::vector<std::string> order = {"Tables",  "Columns", "Joins",   "Where",
                                          "GroupBy", "Having",  "OrderBy", "Sql"};
  ASSERT_EQ(PageShown(), "Tables"); // the window opened on an empty diagram
  // Where the focus is when the key is pressed: a grid, an edit, an editable drop-down,
  // the SQL editor, the diagram. Each press steps one page on, wrapping around.
  const struct {
    const char *Page;    // shown first
    const char *Control; // has the focus
    int Step;            // 1: Ctrl+Tab, -1: Ctrl+Shift+Tab
    const char *Shown;
  } cases[] = {
      {"Joins", "JoinsGrid", 1, "Where"},
      {"Tables", "LocateEdit", 1, "Columns"},
      {"Columns", "UsedFieldsGrid", -1, "Tables"},
      {"Tables", "RelationsGrid", -1, "Sql"}, // wraps back
      {"Sql", "GenQuerySql", 1, "Tables"},    // wraps on
      {"Where", "WhereGrid", 1, "GroupBy"},
      {"OrderBy", "OrderedGrid", 1, "Sql"},
      {"Having", "DiagramBox", -1, "GroupBy"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Control);
    ShowPage(c.Page);
    QWidget *control = Find<QWidget>(c.Control);
    control->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(control->hasFocus());
    QTest::keyClick(control, Qt::Key_Tab,
                    c.Step > 0 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(PageShown(), c.Shown);
    // The focus goes along to the page shown, but stays on the diagram.
    QWidget *focused = QApplication::focusWidget();
    if (control == &Box())
      EXPECT_EQ(focused, control);
    else
      EXPECT_TRUE(focused != nullptr && Pages().currentWidget()->isAncestorOf(focused))
          << (focused != nullptr ? focused->objectName().toStdString() : "none");
  }

  // A whole round each way from the keyboard alone, as X delivers Ctrl+Shift+Tab (Backtab).
  ShowPage("Joins");
  Find<QWidget>("JoinsGrid")->setFocus();
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(PageShown(), order[(2 + i) % order.size()]);
  }
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(PageShown(), order[(2 + 2 * order.size() - i) % order.size()]);
  }
  // The hidden "Data Module" page is never reached.
  EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentWidget()->objectName(), "QuerysDesigner");
  EXPECT_TRUE(FScript.Messages.empty()) << FScript.Messages.front();
  FWindow->BitBtn2Click();
}

// Every refused action without a message box of its own says why in the status line,
// and nothing reaches the user in the words of the query's tables.
TEST_F(StatusTest, RefusedActionsSayWhyInTheStatusLine) {
  struct TCase {
    const char *What;
    std::function<void()> Act;
    std::string Said;
  };
  const auto click = [this](const char *page, const char *button) {
    return [this, page, button] {
      ShowPage(page);
      Find<QAbstractButton>(button)->click();
    };
  };
  const auto onDiagram = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    return [this, key, modifiers] {
      Box().setFocus();
      QTest::keyClick(&Box(), key, modifiers);
    };
  };
  const std::vector<TCase> cases = {
      {"Delete with nothing selected",
       [this] {
         Drop("CUSTOMER", LeftPlace);
         Box().ClearSelection();
         Box().setFocus();
         QTest::keyClick(&Box(), Qt::Key_Delete);
         EXPECT_EQ(Box().Vertices().size(), 1u);
       },
       "Nothing to delete: select a box or a join line on the diagram first"},
      {"a join line that ends beside every box",
       [this] {
         Drop("CUSTOMER", LeftPlace);
         QTest::mouseClick(Find<QToolButton>("AddLnkBtn"), Qt::LeftButton);
         EXPECT_FALSE(DrawLine(TitleAt(LeftPlace), RightPlace)); // no dialog
         EXPECT_TRUE(Box().Edges().empty());
       },
       "No join drawn: end the line on the box of another relation"},
      {"undo with no step", onDiagram(Qt::Key_Z, Qt::ControlModifier), "There is nothing to undo"},
      {"redo with no step", onDiagram(Qt::Key_Y, Qt::ControlModifier), "There is nothing to redo"},
      {"a field chosen twice on the diagram",
       [this] {
         TDCCustomVertex *customer = Drop("CUSTOMER", LeftPlace);
         const TDCPoint name = FieldLine(customer, "NAME");
         const TDCPoint city = FieldLine(customer, "CITY");
         for (const TDCPoint p : {name, city, name})
           QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier, Pixel(p));
         EXPECT_EQ(FQuerys.VirtualUsedFields.RecordCount(), 2);
         // It becomes current instead.
         EXPECT_EQ(FQuerys.VirtualUsedFields.FieldByName("FieldString").AsString(), "r0.NAME");
       },
       "r0.NAME is already a column"},
      {"zoom beyond 400%",
       [this] {
         Box().SetScale(390);
         Wheel(120);
         Wheel(120);
         EXPECT_EQ(Box().Scale(), 400);
       },
       "The diagram is shown at its largest zoom, 400%"},
      {"zoom below 10%",
       [this] {
         Box().SetScale(10);
         Wheel(-120);
         EXPECT_EQ(Box().Scale(), 10);
       },
       "The diagram is shown at its smallest zoom, 10%"},
      {"Columns: Remove", click("Columns", "RemoveColumn"), "There is no column to remove"},
      {"Columns: Modifiy", click("Columns", "Button5"), "There is no column to modify"},
      {"Columns: up", click("Columns", "SortFieldUp"), "There is no column to move"},
      {"Columns: down", click("Columns", "SortFieldDown"), "There is no column to move"},
      {"Columns: down at the last and up at the first",
       [this] {
         Drop("CUSTOMER", LeftPlace);
         auto *columns = Find<TColumnsPage>("Columns");
         columns->AddColumn("r0.NAME");
         columns->AddColumn("r0.CITY"); // after NAME, and current
         Find<QAbstractButton>("SortFieldDown")->click();
         EXPECT_EQ(Status(), "The column is already the last");
         Find<QAbstractButton>("SortFieldUp")->click();
         Find<QAbstractButton>("SortFieldUp")->click();
         EXPECT_EQ(FQuerys.VirtualUsedFields.FieldByName("FieldString").AsString(), "r0.CITY");
       },
       "The column is already the first"},
      {"Joins: Remove Join", click("Joins", "RemoveJoin"), "There is no join to remove"},
      {"Joins: up", click("Joins", "SortJoinUp"), "There is no join to move"},
      {"Joins: down", click("Joins", "SotJoinDown"), "There is no join to move"},
      {"Where: Remove", click("Where", "RemoveWhere"), "There is no WHERE condition to remove"},
      {"Where: up", click("Where", "SortWhereUp"), "There is no WHERE condition to move"},
      {"Having: Remove", click("Having", "RemoveHavingBtn"),
       "There is no HAVING condition to remove"},
      {"Having: down", click("Having", "SortHavingDown"), "There is no HAVING condition to move"},
      {"GroupBy: remove", click("GroupBy", "SpeedButton7"), "There is no GROUP BY field to remove"},
      {"GroupBy: up", click("GroupBy", "SortGroupUp"), "There is no GROUP BY field to move"},
      {"Order By: remove", click("OrderBy", "SpeedButton14"),
       "There is no ORDER BY field to remove"},
      {"Order By: down", click("OrderBy", "SortOrderByDown"), "There is no ORDER BY field to move"},
      {"link options: Delete without a condition",
       [this] {
         Drop("CUSTOMER", LeftPlace);
         Drop("PRODUCT", RightPlace); // no key: the dialog opens without a condition
         ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [this](TLinkOptionsFrm &dialog) {
           dialog.Button2->click();
           EXPECT_EQ(Status(), "There is no condition to delete");
           EXPECT_TRUE(dialog.isVisible());
           dialog.BitBtn2->click();
         }));
       },
       "There is no condition to delete"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    Renew();
    FScript.Messages.clear();
    c.Act();
    EXPECT_EQ(Status(), c.Said);
    EXPECT_TRUE(FScript.Messages.empty()) << FScript.Messages.front();
  }
}

TEST_F(StatusTest, ActionsThatWorkSayNothing) {
  // Placing, joining, adding and removing a column, undo.
  Drop("CUSTOMER", LeftPlace);
  Drop("ORDERS", RightPlace);
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    dialog.BitBtn1->click(); // the key's CUSTNO = CUSTNO
  }));
  Find<TColumnsPage>("Columns")->AddColumn("r0.NAME");
  Find<QAbstractButton>("RemoveColumn")->click();
  Find<QAbstractButton>("UndoBtn")->click();
  EXPECT_EQ(FQuerys.VirtualUsedFields.RecordCount(), 1);
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(FScript.Messages.empty());
}

using NoCatalogStatusTest = buildertest::BuilderFixture;

TEST_F(NoCatalogStatusTest, EnterOnAnEmptyRelationsListSaysSo) {
  FWindow->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
  ShowPage("Tables");
  auto *grid = Find<QWidget>("RelationsGrid");
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(Status(), "There is no relation to place");
  EXPECT_TRUE(FScript.Messages.empty());
  FWindow->BitBtn2Click();
}

// What the query's tables raise, shown through the window's messenger (the one its pages
// and dialogs use): under the caption of the page that shows the table; a file's error
// names the file alone; every other text stays exactly as it is.
TEST_F(StatusTest, TableErrorsAreShownUnderThePagesCaption) {
  const struct {
    TMemTable *Table;
    const char *Caption;
  } tables[] = {{&FQuerys.VirtualTables, "Tables"},         {&FQuerys.VirtualUsedFields, "Columns"},
                {&FQuerys.VirtualColumns, "Columns"},       {&FQuerys.VirtualJoins, "Joins"},
                {&FQuerys.VirtualJoinFields, "Joins"},      {&FQuerys.VirtualWhere, "Where"},
                {&FQuerys.VirtualGroupedFields, "GroupBy"}, {&FQuerys.VirtualHaving, "Having"},
                {&FQuerys.VirtualOrderedFields, "Order By"}};
  TMessenger &messenger = FWindow->Context().Messenger();
  for (const auto &t : tables) {
    SCOPED_TRACE(t.Table->Name());
    FScript.Messages.clear();
    ASSERT_TRUE(t.Table->IsEmpty());
    // The table's own error, as a page's handler would meet it.
    EXPECT_FALSE(Guarded(messenger, [&] { t.Table->Delete(); }));
    EXPECT_EQ(FScript.Messages,
              std::vector<std::string>{std::string(t.Caption) + ": there is no row to act on"});
  }

  const std::string file = "/tmp/report.jnf";
  const struct {
    std::string Raised, Shown;
  } texts[] = {
      {"VirtualJoinFields: File \"" + file + "\" is damaged (checksum mismatch)",
       "File \"" + file + "\" is damaged (checksum mismatch)"},
      {"SaveTo: File \"/tmp/report.qrb\" is not a table file",
       "File \"/tmp/report.qrb\" is not a table file"},
      {"VirtualUsedFields: Cannot write file \"/tmp/r.usf\"", "Cannot write file \"/tmp/r.usf\""},
      {"VirtualJoins: Dataset not in edit or insert mode", "Joins: no row is being edited"},
      {"VirtualWhere: Field 'Position' must have a value",
       "Where: Field 'Position' must have a value"},
      // Texts of the builder itself, and of components with no table of the query.
      {"Source and Target have to be different", "Source and Target have to be different"},
      {" You have entered a Join with no fields ? Could not join !",
       " You have entered a Join with no fields ? Could not join !"},
      {"No relation is selected.", "No relation is selected."},
      {"Virtual: not a table of the query", "Virtual: not a table of the query"},
  };
  for (const auto &t : texts) {
    EXPECT_EQ(UserErrorText(FQuerys, t.Raised), t.Shown);
    FScript.Messages.clear();
    messenger.ShowMessage(t.Raised);
    EXPECT_EQ(FScript.Messages, std::vector<std::string>{t.Shown});
  }
}

} // namespace
