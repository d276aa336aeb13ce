// Joins and boxes edited from the diagram: a double click on a join's line opens its link
// options, the context menus of lines (edit, type, remove) and of boxes (show all fields,
// remove), outer joins drawn with a hollow end at the side whose rows they keep, the tool
// tips of lines and boxes, and boxes that open tall enough for their fields.
#include "BuilderDiagramMenu.h"
#include "BuilderDiagramView.h"
#include "ModelRows.h"
#include "gQueryMarks.h"
#include "test_tables_fixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QInputDialog>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>

#include <set>

using namespace modeltest;
using namespace tablestest;

namespace {

class DiagramJoinsTest : public TablesFixture {
protected:
  // CUSTOMER r0 and ORDERS r1 joined on CUSTNO (the dialog's proposal); answers a point
  // in the middle of the join's line, between the boxes.
  TDCPoint JoinCustomerAndOrders() {
    Drop("CUSTOMER", LeftPlace);
    Drop("ORDERS", RightPlace);
    EXPECT_TRUE(
        DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) { dialog.BitBtn1->click(); }));
    EXPECT_EQ(Box().Edges().size(), 1u);
    const TDCCustomEdge &edge = *Box().Edges().at(0);
    const TDCPoint a = edge.Points().front()->Pos();
    const TDCPoint b = edge.Points().back()->Pos();
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
  }

  std::unique_ptr<QMenu> MenuAt(TDCPoint point) {
    return DiagramMenuAt(FWindow->Context(), point, FWindow.get());
  }

  static QAction *Action(QMenu &menu, const char *name) {
    auto *action = menu.findChild<QAction *>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }

  // The field lines a box shows, found where the canvas draws them.
  std::set<std::string> ShownFields(TDCCustomVertex &box) const {
    std::set<std::string> shown;
    for (std::int32_t y = box.Top; y < box.Bottom; ++y)
      if (const auto field = TablePlaceAt(&box, {(box.Left + box.Right) / 2, y}, 1.0).Field)
        shown.insert(*field);
    return shown;
  }

  TDCEdgeEnds EndsOfTheLine() const {
    const auto &edge = dynamic_cast<const TDCEdge &>(*Box().Edges().at(0));
    TDCEdgeEnds ends{edge.Style().SourceEnd, edge.Style().TargetEnd};
    Box().OnGetEdgeEnds(edge, ends);
    return ends;
  }
};

// The user double-clicks the line: its link options open on the join; OK keeps the type
// chosen there.
TEST_F(DiagramJoinsTest, DoubleClickOnALineOpensItsLinkOptions) {
  const TDCPoint middle = JoinCustomerAndOrders();
  bool opened = false;
  RunInNextDialog<TLinkOptionsFrm>([&](TLinkOptionsFrm &dialog) {
    opened = true;
    EXPECT_EQ(dialog.DBEdit1->text(), "CUSTOMER r0");
    EXPECT_EQ(dialog.LinkFieldsGrid->model()->rowCount(), 1);
    dialog.JoinTypeButtons->button(QuerysCodes::JoinRightOuter)->click();
    dialog.BitBtn1->click();
  });
  QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier, Pixel(middle));
  EXPECT_TRUE(opened);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualJoins, "JOINTYPE"), std::vector<std::string>{"2"});
  EXPECT_TRUE(FQuerys.VirtualUsedFields.IsEmpty()); // no column added
  EXPECT_TRUE(FScript.Messages.empty());
}

// The line's menu changes the join's type: the end at the relation whose rows are all
// kept turns hollow, and the line's tool tip says so; Remove takes the join and its line.
TEST_F(DiagramJoinsTest, LineMenuChangesTheTypeAndRemovesTheJoin) {
  const TDCPoint middle = JoinCustomerAndOrders();
  EXPECT_EQ(DiagramToolTipAt(FWindow->Context(), middle),
            "CUSTOMER r0 joins ORDERS r1 on CUSTNO = CUSTNO, matching rows only");
  EXPECT_FALSE(EndsOfTheLine().SourceHollow || EndsOfTheLine().TargetHollow);

  const struct {
    const char *Action;
    bool SourceHollow, TargetHollow;
    const char *Tail;
  } cases[] = {{"JoinTypeAction1", true, false, ", all rows of CUSTOMER r0"},
               {"JoinTypeAction2", false, true, ", all rows of ORDERS r1"},
               {"JoinTypeAction3", true, true, ", all rows of both"},
               {"JoinTypeAction0", false, false, ", matching rows only"}};
  for (const auto &c : cases) {
    std::unique_ptr<QMenu> menu = MenuAt(middle);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "DiagramJoinMenu");
    Action(*menu, c.Action)->trigger();
    EXPECT_EQ(EndsOfTheLine().SourceHollow, c.SourceHollow) << c.Action;
    EXPECT_EQ(EndsOfTheLine().TargetHollow, c.TargetHollow) << c.Action;
    EXPECT_EQ(DiagramToolTipAt(FWindow->Context(), middle),
              std::string("CUSTOMER r0 joins ORDERS r1 on CUSTNO = CUSTNO") + c.Tail);
    EXPECT_TRUE(Action(*MenuAt(middle), c.Action)->isChecked());
  }
  FQuerys.SetJoinType("0", QuerysCodes::JoinLeftOuter);
  EXPECT_NE(FQuerys.BuildSQL().find("LEFT OUTER JOIN"), std::string::npos);

  Action(*MenuAt(middle), "RemoveJoinAction")->trigger();
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 0);
  EXPECT_TRUE(Box().Edges().empty());
  EXPECT_EQ(MenuAt(middle), nullptr); // nothing there now
  EXPECT_TRUE(FScript.Messages.empty());
}

// A box opens with room for its fields; its menu shows them all again after the user made
// it smaller, and removes the relation.
TEST_F(DiagramJoinsTest, BoxesOpenTallEnoughAndTheirMenuShowsAllFields) {
  TDCCustomVertex *customer = Drop("CUSTOMER", LeftPlace);
  std::vector<std::string> fields;
  GetFieldNames(dynamic_cast<TDCVertex &>(*customer), fields);
  ASSERT_GT(fields.size(), 5u); // more than the style's height shows
  EXPECT_EQ(ShownFields(*customer), std::set<std::string>(fields.begin(), fields.end()));
  EXPECT_EQ(customer->Top, LeftPlace.Y - 48); // it grew downwards

  customer->SetRect({customer->Left, customer->Top, customer->Right, customer->Top + 60});
  ASSERT_LT(ShownFields(*customer).size(), fields.size());
  const TDCPoint title{(customer->Left + customer->Right) / 2, customer->Top + 8};
  EXPECT_EQ(DiagramToolTipAt(FWindow->Context(), title), "CUSTOMER r0");
  std::unique_ptr<QMenu> menu = MenuAt(title);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "DiagramBoxMenu");
  Action(*menu, "ShowAllFieldsAction")->trigger();
  EXPECT_EQ(ShownFields(*customer), std::set<std::string>(fields.begin(), fields.end()));

  Action(*MenuAt(title), "RemoveRelationAction")->trigger();
  EXPECT_TRUE(Box().Vertices().empty());
  EXPECT_EQ(FQuerys.VirtualTables.StoredCount(), 0);
  EXPECT_TRUE(FQuerys.AvailableColumns().empty());
  EXPECT_TRUE(FScript.Messages.empty());
}

// A field line's tool tip names its type and its marks: the key, NOT NULL, chosen as a
// column.
TEST_F(DiagramJoinsTest, FieldLineToolTipsNameTheMarks) {
  TDCCustomVertex *customer = Drop("CUSTOMER", LeftPlace);
  const auto tipOf = [&](const std::string &field) {
    for (std::int32_t y = customer->Top; y < customer->Bottom; ++y) {
      const TDCPoint p{(customer->Left + customer->Right) / 2, y};
      if (TablePlaceAt(customer, p, 1.0).Field == field)
        return DiagramToolTipAt(FWindow->Context(), p);
    }
    return std::string("not shown");
  };
  EXPECT_EQ(tipOf("CUSTNO"), "CUSTNO: INTEGER, primary key, not null (CUSTOMER r0)");
  EXPECT_EQ(tipOf("CITY"), "CITY: VARCHAR(30) (CUSTOMER r0)");
  FQuerys.AddPlainColumn("r0.CITY");
  EXPECT_EQ(tipOf("CITY"), "CITY: VARCHAR(30), chosen as a column (CUSTOMER r0)");
}

// The user gives CUSTOMER r0 the alias "cust" from its box's menu: the box's title, the
// join and the column follow, and so does the statement; Undo puts r0 back. An alias
// ORDERS has already is refused with the reason, and nothing changes.
TEST_F(DiagramJoinsTest, TheBoxMenuRenamesTheRelationsAlias) {
  JoinCustomerAndOrders();
  FQuerys.AddPlainColumn("r0.NAME");
  TDCCustomVertex *customer = Box().Vertices().at(0);
  const TDCPoint title = TitleAt(LeftPlace);
  const auto rename = [&](const QString &typed) {
    QTimer timer;
    timer.setSingleShot(true);
    bool asked = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
      if (dialog == nullptr || dialog->objectName() != "AliasDialog")
        return;
      asked = true;
      EXPECT_EQ(dialog->labelText(), "Alias of CUSTOMER r0:");
      EXPECT_EQ(dialog->textValue(), "r0");
      dialog->setTextValue(typed);
      dialog->accept();
    });
    timer.start(0);
    Action(*MenuAt(title), "AliasAction")->trigger();
    EXPECT_TRUE(asked);
  };
  const std::string before = FQuerys.BuildSQL();
  rename(QStringLiteral("R1"));
  EXPECT_EQ(FScript.Messages,
            std::vector<std::string>{"ORDERS r1 answers to the alias R1 already: choose another"});
  EXPECT_EQ(FQuerys.BuildSQL(), before);

  rename(QStringLiteral("cust"));
  EXPECT_EQ(TableTextOfBox(FWindow->Context(), *static_cast<TDCVertex *>(customer)),
            "CUSTOMER cust");
  EXPECT_EQ(FQuerys.BuildSQL(), "SELECT cust.NAME\n FROM CUSTOMER cust\n INNER JOIN  ORDERS r1\n "
                                "ON  ( cust.CUSTNO = r1.CUSTNO ) ");
  Find<QToolButton>("UndoBtn")->click();
  EXPECT_EQ(FQuerys.RelationTextOfAlias("r0"), "CUSTOMER r0");
  EXPECT_NE(FQuerys.BuildSQL().find("r0.CUSTNO = r1.CUSTNO"), std::string::npos);
  EXPECT_EQ(FScript.Messages.size(), 1u);
}

// The user switches "Show field types" off and on again: the types drawn at the right of
// the field lines go and come back, on screen and in the diagram's picture, and the
// switch is remembered for the next window (on when never set).
TEST_F(DiagramJoinsTest, FieldTypesShowInTheBoxesWithASwitchThatIsRemembered) {
  QSettings settings(QString::fromLatin1(TZEPBuilderFrm::SettingsOrganization),
                     QString::fromLatin1(TZEPBuilderFrm::SettingsApplication));
  settings.remove(QString::fromLatin1(TDiagramView::FieldTypesSetting));
  Renew();
  auto &button = *Find<QToolButton>("TypesBtn");
  EXPECT_EQ(button.toolTip(), "Show field types");
  EXPECT_TRUE(button.isChecked());
  TDCCustomVertex *customer = Drop("CUSTOMER", LeftPlace);
  // The right half of the CUSTNO line, as the box draws it.
  const auto rightOfCustno = [&] {
    std::int32_t top = customer->Top;
    while (top < customer->Bottom &&
           TablePlaceAt(customer, {(customer->Left + customer->Right) / 2, top}, 1.0).Field !=
               "CUSTNO")
      ++top;
    const QRect line(Pixel({(customer->Left + customer->Right) / 2, top}),
                     Pixel({customer->Right - 2, top + 10}));
    return Box().grab(line).toImage();
  };
  const QImage shown = rightOfCustno();
  button.click();
  const QImage hidden = rightOfCustno();
  EXPECT_NE(shown, hidden);
  EXPECT_EQ(Box().OnGetLineNote, nullptr);
  Renew();
  EXPECT_FALSE(Find<QToolButton>("TypesBtn")->isChecked());
  Find<QToolButton>("TypesBtn")->click();
  Renew();
  EXPECT_TRUE(Find<QToolButton>("TypesBtn")->isChecked());
  customer = Drop("CUSTOMER", LeftPlace);
  EXPECT_EQ(rightOfCustno(), shown);
  // The note is the catalog's type of the line's field.
  const TDCListDataItem &item =
      *static_cast<TDCVertex *>(customer)->Style().FindListItem(FieldsItemName);
  std::vector<std::string> notes;
  for (std::size_t i = 0; i < item.Lines.Lines.size(); ++i)
    notes.push_back(Box().OnGetLineNote(*static_cast<TDCVertex *>(customer), item, i));
  EXPECT_EQ(notes, (std::vector<std::string>{"INTEGER", "VARCHAR(40)", "VARCHAR(30)", "VARCHAR(30)",
                                             "VARCHAR(20)", "CHAR(4)", "NUMERIC(10,2)"}));
  // Placed while the types are shown, the box opens wider than its style says, with room
  // for every type (COUNTRY's and CREDIT's did not fit at the style's width).
  const TTableVertex plain(TDCPoint{0, 0}, &buildertest::Styles());
  EXPECT_GT(customer->Right - customer->Left, plain.Right - plain.Left);
  EXPECT_FALSE(FitTableVertexNotes(*static_cast<TDCVertex *>(customer), Box().OnGetLineNote));
}

// Whether every box lies whole inside the visible part of the diagram.
bool AllBoxesInView(const TDCDiagramBox &box, const QScrollArea &area) {
  const QRect view(box.mapFrom(area.viewport(), QPoint(0, 0)), area.viewport()->size());
  const double k = box.Scale() / 100.0;
  for (const TDCCustomVertex *vertex : box.Vertices()) {
    const QRect r(QPoint(qRound(vertex->Left * k), qRound(vertex->Top * k)),
                  QPoint(qRound(vertex->Right * k), qRound(vertex->Bottom * k)));
    if (!view.contains(r))
      return false;
  }
  return true;
}

// Boxes placed far apart: Ctrl+9 (and the button) zooms out until the whole diagram is in
// view; Ctrl+0 returns to 100 % with the view scrolled to the diagram's top left.
TEST_F(DiagramJoinsTest, ZoomToFitShowsTheWholeDiagramAndCtrl0ScrollsToIt) {
  auto &area = *Find<QScrollArea>("DiagramScrl");
  Drop("CUSTOMER", {900, 700});
  Drop("ORDERS", {1700, 1500});
  ASSERT_FALSE(AllBoxesInView(Box(), area));
  QTest::keyClick(FWindow.get(), Qt::Key_9, Qt::ControlModifier);
  EXPECT_LT(Box().Scale(), 100);
  EXPECT_TRUE(AllBoxesInView(Box(), area));

  QTest::keyClick(FWindow.get(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(Box().Scale(), 100);
  const TDCRect bounds = Box().GetDiagramBounds();
  const QRect view(Box().mapFrom(area.viewport(), QPoint(0, 0)), area.viewport()->size());
  EXPECT_TRUE(view.contains(QPoint(bounds.Left, bounds.Top))) << view.x() << "," << view.y();

  area.verticalScrollBar()->setValue(0);
  area.horizontalScrollBar()->setValue(0);
  Find<QToolButton>("ZoomToFitBtn")->click();
  EXPECT_TRUE(AllBoxesInView(Box(), area));
  EXPECT_TRUE(FScript.Messages.empty());
}

// Typing the beginning of a name into Locate and pressing Enter places that relation; the
// window's OK is not pressed by it.
TEST_F(DiagramJoinsTest, EnterInLocatePlacesTheRelationFound) {
  QLineEdit &locate = *Tables().LocateEdit;
  locate.setFocus();
  QTest::keyClick(&locate, Qt::Key_Return);
  EXPECT_TRUE(Box().Vertices().empty());
  QTest::keyClicks(&locate, "ord");
  QTest::keyClick(&locate, Qt::Key_Return);
  ASSERT_EQ(Box().Vertices().size(), 1u);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableName"), std::vector<std::string>{"ORDERS"});
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_TRUE(FWindow->ResultText().empty());
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
