// The Tables page and the diagram: the locate box, dragging relations from the relations
// grid onto the diagram, the used relations, Remove with everything that depends on the
// removed relation, and the diagram's modes.
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabWidget>

#include <map>

using namespace modeltest;
using namespace tablestest;

namespace {

using TablesPageTest = TablesFixture;

std::string CurrentRelation(TRelationsDM &relations) {
  return relations.Relations.FieldByName("RDB$RELATION_NAME").AsString();
}

std::vector<std::string> Entries(TZEPBuilderFrm &window, const std::string &prefix) {
  std::vector<std::string> found;
  for (const std::string &entry : window.Querys().AvailableColumns())
    if (entry.rfind(prefix, 0) == 0)
      found.push_back(entry);
  return found;
}

TEST_F(TablesPageTest, PageShowsTheCatalogAndTheUsedRelations) {
  TTablesPage &page = Tables();
  EXPECT_EQ(page.RelationsGrid->model()->headerData(0, Qt::Horizontal).toString(), "Relation");
  EXPECT_EQ(page.RelationsGrid->model()->headerData(1, Qt::Horizontal).toString(), "Type");
  EXPECT_EQ(page.RelationsGrid->model()->columnCount(), 2);
  EXPECT_TRUE(page.RelationsGrid->ReadOnly());
  const QAbstractItemModel &used = *page.UsedRelationsGrid->model();
  ASSERT_EQ(used.columnCount(), 2);
  EXPECT_EQ(used.headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(used.headerData(1, Qt::Horizontal).toString(), "Alias");
  EXPECT_TRUE(page.UsedRelationsGrid->ReadOnly());
  EXPECT_EQ(page.Button2->text(), "Remove");
  // Shown (the page of an empty diagram), the names have their room.
  EXPECT_GE(page.RelationsGrid->horizontalHeader()->sectionSize(0),
            page.RelationsGrid->CharactersWidth(31));

  // The catalog's relations and selectable procedures, by name, each with its kind.
  std::vector<std::string> names;
  const QAbstractItemModel &grid = *page.RelationsGrid->model();
  for (int row = 0; row < grid.rowCount(); ++row)
    names.push_back(grid.index(row, 0).data().toString().toStdString() + " " +
                    grid.index(row, 1).data().toString().toStdString());
  for (const char *relation : {"BRANCH Table", "CUSTOMER Table", "CUSTOMER_SALES View",
                               "ORDERS Table", "ORDERS_OF_CITY Procedure", "ORDER_LINE Table"})
    EXPECT_NE(std::find(names.begin(), names.end(), relation), names.end()) << relation;
}

// Firebird's system relations (MON$..., SEC$...) are listed only while "Show system
// relations" is ticked.
TEST_F(TablesPageTest, SystemRelationsAreListedOnlyOnRequest) {
  TTablesPage &page = Tables();
  const auto listed = [&page] {
    QStringList names;
    for (int row = 0; row < page.RelationsGrid->model()->rowCount(); ++row)
      names << page.RelationsGrid->model()->index(row, 0).data().toString().trimmed();
    return names;
  };
  const auto system = [](const QStringList &names) {
    return names.filter(QRegularExpression("^(MON|SEC)\\$")).size();
  };
  ASSERT_EQ(page.ShowSystemRelations->text(), "Show system relations");
  EXPECT_FALSE(page.ShowSystemRelations->isChecked());
  EXPECT_EQ(system(listed()), 0) << listed().join(' ').toStdString();
  EXPECT_TRUE(listed().contains("CUSTOMER"));
  page.ShowSystemRelations->click();
  EXPECT_TRUE(listed().contains("MON$ATTACHMENTS"));
  EXPECT_TRUE(listed().contains("CUSTOMER"));
  page.ShowSystemRelations->click();
  EXPECT_EQ(system(listed()), 0);
  EXPECT_TRUE(FScript.Messages.empty());
}

// The text stays as typed (a catalog may hold mixed-case names); matching ignores case.
TEST_F(TablesPageTest, LocateBoxFindsTheFirstRelationWithThatStartWhateverTheCase) {
  QLineEdit &locate = *Tables().LocateEdit;
  const struct {
    const char *typed;
    const char *shown;
    const char *current;
  } steps[] = {
      {"cust", "cust", "CUSTOMER"},
      {"omer_", "customer_", "CUSTOMER_SALES"},
      {"x", "customer_x", "CUSTOMER_SALES"}, // begins no name: nothing moves
  };
  for (const auto &step : steps) {
    QTest::keyClicks(&locate, step.typed);
    EXPECT_EQ(locate.text(), step.shown);
    EXPECT_EQ(CurrentRelation(FRelations), step.current) << step.typed;
  }
  locate.clear();
  QTest::keyClicks(&locate, "order_");
  EXPECT_EQ(CurrentRelation(FRelations), "ORDER_LINE");
  // The relation's fields follow, so a drop now places ORDER_LINE.
  EXPECT_EQ(FRelations.RelationFields.FieldByName("RDB$RELATION_NAME").AsString(), "ORDER_LINE");
  EXPECT_EQ(Tables().RelationsGrid->currentIndex().row(), FRelations.Relations.RecNo());
}

// Records the children made under an object: the drag a press starts is one.
class TChildWatch : public QObject {
public:
  explicit TChildWatch(QObject &watched) { watched.installEventFilter(this); }
  std::vector<QPointer<QObject>> Children;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::ChildAdded)
      Children.emplace_back(static_cast<QChildEvent *>(event)->child());
    return false;
  }
};

TEST_F(TablesPageTest, LeftPressOnARelationDragsTheGridAtOnce) {
  Find<QTabWidget>("SqlPageControl")->setCurrentWidget(&Tables());
  TMemGrid &grid = *Tables().RelationsGrid;
  const int ordersRow = [&] {
    for (int row = 0; row < grid.model()->rowCount(); ++row)
      if (grid.model()->index(row, 0).data().toString() == "ORDERS")
        return row;
    return -1;
  }();
  ASSERT_GE(ordersRow, 0);
  grid.scrollTo(grid.model()->index(ordersRow, 0));
  const QPoint ordersCell = grid.visualRect(grid.model()->index(ordersRow, 0)).center();
  ASSERT_TRUE(grid.viewport()->rect().contains(ordersCell));

  TChildWatch rightPress(grid);
  QTest::mousePress(grid.viewport(), Qt::RightButton, Qt::NoModifier, ordersCell);
  QTest::mouseRelease(grid.viewport(), Qt::RightButton, Qt::NoModifier, ordersCell);
  for (const QPointer<QObject> &child : rightPress.Children)
    EXPECT_EQ(qobject_cast<QDrag *>(child.data()), nullptr);

  TChildWatch leftPress(grid);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, ordersCell);
  EXPECT_EQ(CurrentRelation(FRelations), "ORDERS");
  const QDrag *drag = nullptr;
  for (const QPointer<QObject> &child : leftPress.Children)
    if (const auto *found = qobject_cast<const QDrag *>(child.data()))
      drag = found;
  ASSERT_NE(drag, nullptr) << "no drag was started";
  EXPECT_EQ(drag->source(), &grid);
  ASSERT_NE(drag->mimeData(), nullptr);
  EXPECT_EQ(drag->mimeData()->text(), "ORDERS");
  EXPECT_TRUE(FScript.Messages.empty());
}

// Enter and a double click on the relations grid place the current relation beside the
// box placed last, never on top of a box; Enter does not reach the window's OK.
TEST_F(TablesPageTest, EnterAndDoubleClickPlaceTheRelationBesideTheLastBox) {
  Find<QTabWidget>("SqlPageControl")->setCurrentWidget(&Tables());
  TRelationsGrid &grid = *Tables().RelationsGrid;
  const auto cellOf = [&grid](const char *relation) {
    for (int row = 0; row < grid.model()->rowCount(); ++row)
      if (grid.model()->index(row, 0).data().toString() == relation) {
        grid.scrollTo(grid.model()->index(row, 0));
        return grid.visualRect(grid.model()->index(row, 0)).center();
      }
    ADD_FAILURE() << relation;
    return QPoint();
  };
  const std::function<void(const char *)> gestures[] = {
      [&](const char *relation) {
        ASSERT_TRUE(FRelations.Relations.Locate("RDB$RELATION_NAME", std::string(relation)));
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Return);
      },
      [&](const char *relation) {
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cellOf(relation));
      },
      [&](const char *relation) {
        ASSERT_TRUE(FRelations.Relations.Locate("RDB$RELATION_NAME", std::string(relation)));
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Enter, Qt::KeypadModifier);
      },
  };
  const char *const placed[] = {"CUSTOMER", "ORDERS", "CUSTOMER"};
  for (std::size_t i = 0; i < std::size(placed); ++i) {
    gestures[i](placed[i]);
    ASSERT_EQ(Box().Vertices().size(), i + 1) << placed[i];
  }
  EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableName"),
            (std::vector<std::string>{"CUSTOMER", "ORDERS", "CUSTOMER"}));
  const auto &boxes = Box().Vertices();
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i]->Left, boxes[i - 1]->Right + 40) << i;
    EXPECT_EQ(boxes[i]->Top, boxes[i - 1]->Top) << i;
  }
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_TRUE(FScript.Messages.empty()) << FScript.Messages.front();
}

// Delete on a selected line removes its join, on a selected box its relation with what
// depends on it, through the model as Remove does; the diagram follows the model.
TEST_F(TablesPageTest, DeleteOnASelectedLineOrBoxRemovesItsJoinOrRelation) {
  TDCCustomVertex *customer = Drop("CUSTOMER", LeftPlace);
  Drop("ORDERS", RightPlace);
  Drop("EMPLOYEE", LowPlace);
  const auto join = [this](TDCPoint from, TDCPoint to, const char *field) {
    ASSERT_TRUE(DrawJoin(from, to, [field](TLinkOptionsFrm &dialog) {
      AddLinkCondition(dialog, field);
      dialog.BitBtn1->click();
    }));
  };
  join(LeftPlace, RightPlace, "CUSTNO");
  join(RightPlace, LowPlace, "EMPNO");
  ASSERT_EQ(Box().Edges().size(), 2u);
  const auto pressDelete = [this] {
    Box().setFocus();
    QTest::keyClick(&Box(), Qt::Key_Delete);
  };

  Box().ClearSelection();
  Box().Select(Box().Edges()[1], false); // ORDERS - EMPLOYEE
  pressDelete();
  EXPECT_EQ(ViewTexts(FQuerys.VirtualJoins, "TAB_2"), std::vector<std::string>{"r1"});
  EXPECT_FALSE(FQuerys.VirtualJoinFields.FindStored("JOINNAME", std::string("1")));
  EXPECT_TRUE(FQuerys.VirtualJoinFields.FindStored("JOINNAME", std::string("0")));
  ASSERT_EQ(Box().Edges().size(), 1u);
  EXPECT_EQ(Box().Vertices().size(), 3u);

  Box().ClearSelection();
  Box().Select(customer, false);
  pressDelete();
  EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableAlias"), (std::vector<std::string>{"r2", "r1"}));
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 0); // the join went with its relation
  EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 0);
  EXPECT_EQ(Box().Vertices().size(), 2u);
  EXPECT_TRUE(Box().Edges().empty());
  for (const std::string &column : FQuerys.AvailableColumns())
    EXPECT_NE(column.rfind("r0.", 0), 0u) << column;
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_TRUE(FScript.Messages.empty()) << FScript.Messages.front();
}

TEST_F(TablesPageTest, DropAcceptsTheRelationsGridOnly) {
  TTablesPage &page = Tables();
  EXPECT_TRUE(page.DiagramBoxDragOver(page.RelationsGrid, LeftPlace));
  // Anything else: another grid, another control, the grid's own viewport, nothing.
  QObject *others[] = {page.UsedRelationsGrid, page.Button2, page.RelationsGrid->viewport(),
                       nullptr};
  for (QObject *other : others) {
    EXPECT_FALSE(page.DiagramBoxDragOver(other, LeftPlace));
    page.DiagramBoxDragDrop(other, LeftPlace);
  }
  // A grid of that name elsewhere is a relations grid all the same.
  TMemGrid stranger(FScript);
  stranger.setObjectName("RelationsGrid");
  EXPECT_TRUE(page.DiagramBoxDragOver(&stranger, LeftPlace));
  EXPECT_TRUE(Box().Vertices().empty());
  EXPECT_EQ(FQuerys.VirtualTables.RecordCount(), 0);

  // Real drag events from outside any drag of this program carry no source: refused
  // while dragging, ignored when dropped.
  QMimeData data;
  data.setText("CUSTOMER");
  QDragEnterEvent enter(Pixel(LeftPlace), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Box(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(QPointF(Pixel(LeftPlace)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Box(), &drop);
  EXPECT_TRUE(Box().Vertices().empty());
  EXPECT_TRUE(FQuerys.AvailableColumns().empty());
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(TablesPageTest, DroppingTheSameRelationTwiceGivesTwoAliasesAndTwoSetsOfColumns) {
  QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton); // zoom mode
  const TDCCustomVertex *first = Drop("CUSTOMER", LeftPlace);
  // Every object added brings the diagram back to edit mode.
  EXPECT_EQ(Box().Actor(), &FWindow->EditActor());
  EXPECT_TRUE(Find<QToolButton>("EditDGBtn")->isChecked());
  const TDCCustomVertex *second = Drop("CUSTOMER", RightPlace);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Id, 1);
  EXPECT_EQ(second->Id, 2);
  EXPECT_NE(dynamic_cast<const TTableVertex *>(first), nullptr);
  // The vertex stands where it was dropped.
  EXPECT_EQ(Box().ObjectAt(LeftPlace), first);
  EXPECT_EQ(Box().ObjectAt(RightPlace), second);

  // Relations go in before the current row: r1 first.
  EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableName"),
            (std::vector<std::string>{"CUSTOMER", "CUSTOMER"}));
  EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableAlias"), (std::vector<std::string>{"r1", "r0"}));
  EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableVertexN"), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(FQuerys.AliasCounter, 2);

  const std::vector<std::string> customerFields = {"CUSTNO", "NAME",   "CITY",  "COUNTRY",
                                                   "PHONE",  "BRANCH", "CREDIT"};
  std::vector<std::string> r0, r1;
  for (const std::string &field : customerFields) {
    r0.push_back("r0." + field + " (CUSTOMER)");
    r1.push_back("r1." + field + " (CUSTOMER)");
  }
  std::vector<std::string> both = r0;
  both.insert(both.end(), r1.begin(), r1.end());
  EXPECT_EQ(FQuerys.AvailableColumns(), both);

  // The used-relations grid shows them.
  const QAbstractItemModel &used = *Tables().UsedRelationsGrid->model();
  ASSERT_EQ(used.rowCount(), 2);
  EXPECT_EQ(used.index(0, 1).data().toString(), "r1");
}

TEST_F(TablesPageTest, RemoveTakesAwayEverythingThatDependsOnTheRelationInOrder) {
  Drop("CUSTOMER", LeftPlace); // r0, vertex 1
  Drop("ORDERS", RightPlace);  // r1, vertex 2
  Drop("EMPLOYEE", LowPlace);  // r2, vertex 3
  // The first two joins take the foreign key's pair the dialog opens with.
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    dialog.BitBtn1->click(); // CUSTNO = CUSTNO
  }));                       // edge 4
  ASSERT_TRUE(DrawJoin(LowPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    dialog.BitBtn1->click(); // EMPNO = EMPNO
  }));                       // edge 5
  ASSERT_TRUE(DrawJoin(LeftPlace, LowPlace, [](TLinkOptionsFrm &dialog) {
    AddLinkCondition(dialog, "NAME");
    dialog.BitBtn1->click();
  })); // edge 6, r0 to r2: stays
  ASSERT_EQ(Box().Edges().size(), 3u);
  ASSERT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 3);

  AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  AddColumn(FQuerys, "r1.AMOUNT", "", QuerysCodes::Dimension, "r1.AMOUNT");
  AddColumn(FQuerys, "SUM (r1.AMOUNT ) ", "total", QuerysCodes::Aggregation, "r1.AMOUNT");
  AddColumn(FQuerys, "r1.ODATE + 1", "", QuerysCodes::Dimension); // free expression
  AddGrouped(FQuerys, "r1.AMOUNT");
  AddGrouped(FQuerys, "r0.NAME");
  AddOrdered(FQuerys, "r1.AMOUNT");
  AddCondition(FQuerys, FQuerys.VirtualWhere, "r1.AMOUNT", ">", "100");
  AddCondition(FQuerys, FQuerys.VirtualWhere, "r1.ODATE + 1", ">", "'2020-01-01'");
  AddCondition(FQuerys, FQuerys.VirtualHaving, "SUM (r1.AMOUNT ) ", ">", "1000");

  // What goes, in the order it goes.
  std::vector<std::string> log;
  Box().OnDeleteObject = [&log](TDCObject *object, TDCMode) {
    log.push_back("object " + std::to_string(object->Id));
    return true;
  };
  std::map<const TMemTable *, int> counts;
  std::vector<std::pair<TMemTable *, int>> subscriptions;
  for (TMemTable *table :
       {&FQuerys.VirtualJoins, &FQuerys.VirtualUsedFields, &FQuerys.VirtualTables}) {
    counts[table] = table->StoredCount();
    subscriptions.emplace_back(table, table->Subscribe([&](TMemTable &changed, TMemChange) {
      if (changed.StoredCount() < counts[&changed])
        log.push_back(changed.Name());
      counts[&changed] = changed.StoredCount();
    }));
  }

  ASSERT_TRUE(FQuerys.VirtualTables.Locate("TableAlias", std::string("r1")));
  QTest::mouseClick(Tables().Button2, Qt::LeftButton);
  EXPECT_TRUE(FScript.Messages.empty());

  for (const auto &[table, subscription] : subscriptions)
    table->Unsubscribe(subscription);
  // The joins naming r1 (in the order they were drawn), the two columns over r1.AMOUNT,
  // the free expression that names r1, the vertex, the row.
  const std::vector<std::string> expected = {
      "object 4",          "VirtualJoins",      "object 5", "VirtualJoins", "VirtualUsedFields",
      "VirtualUsedFields", "VirtualUsedFields", "object 2", "VirtualTables"};
  EXPECT_EQ(log, expected);

  EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableAlias"), (std::vector<std::string>{"r2", "r0"}));
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 1);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualJoins, "TAB_1"), std::vector<std::string>{"r0"});
  EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 1);
  ASSERT_EQ(Box().Edges().size(), 1u);
  EXPECT_EQ(Box().Edges()[0]->Id, 6);
  EXPECT_EQ(Box().FindObject(2), nullptr);
  // Columns made from its fields went with what refers to them, and so did the free
  // expression that names r1 and its condition; the status line counts them.
  EXPECT_EQ(ViewTexts(FQuerys.VirtualUsedFields, "FieldString"),
            (std::vector<std::string>{"r0.NAME"}));
  EXPECT_EQ(ViewTexts(FQuerys.VirtualGroupedFields, "FieldString"),
            std::vector<std::string>{"r0.NAME"});
  EXPECT_EQ(FQuerys.VirtualOrderedFields.StoredCount(), 0);
  EXPECT_EQ(FQuerys.VirtualWhere.StoredCount(), 0);
  EXPECT_EQ(FQuerys.VirtualHaving.StoredCount(), 0);
  EXPECT_EQ(Status(), "Removed ORDERS r1 with 2 joins, 3 columns, 3 conditions and 2 GROUP BY "
                      "or ORDER BY items");
  EXPECT_TRUE(Entries(*FWindow, "r1.").empty());
  EXPECT_EQ(Entries(*FWindow, "r0.").size(), 7u);
  EXPECT_EQ(Entries(*FWindow, "r2.").size(), 6u);

  // The alias of a removed relation is not given out again.
  Drop("BRANCH", RightPlace);
  EXPECT_EQ(FQuerys.VirtualTables.FieldByName("TableAlias").AsString(), "r3");
}

TEST_F(TablesPageTest, RemoveOfARelationWithoutItsVertexRemovesOnlyItsRow) {
  Drop("CUSTOMER", LeftPlace);
  AddTable(FQuerys, "ORDERS", "r7"); // no vertex on the diagram
  AddJoin(FQuerys, "r0", "r7");
  AddColumn(FQuerys, "r7.AMOUNT", "", QuerysCodes::Dimension, "r7.AMOUNT");
  QTest::mouseClick(Tables().Button2, Qt::LeftButton);
  EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableAlias"), std::vector<std::string>{"r0"});
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 1);
  EXPECT_EQ(FQuerys.VirtualUsedFields.StoredCount(), 1);
  EXPECT_EQ(Box().Vertices().size(), 1u);
}

TEST_F(TablesPageTest, RemoveWithNoRelationUsedSaysSo) {
  QTest::mouseClick(Tables().Button2, Qt::LeftButton);
  EXPECT_EQ(FScript.Messages, std::vector<std::string>{"No relation is selected."});
  // The window goes on: a drop and a remove work.
  Drop("CUSTOMER", LeftPlace);
  QTest::mouseClick(Tables().Button2, Qt::LeftButton);
  EXPECT_EQ(FQuerys.VirtualTables.RecordCount(), 0);
  EXPECT_TRUE(Box().Vertices().empty());
  EXPECT_TRUE(FQuerys.AvailableColumns().empty());
  EXPECT_EQ(FScript.Messages.size(), 1u);
}

TEST_F(TablesPageTest, ModeButtonsSwitchTheDiagramsActor) {
  EXPECT_EQ(Box().Actor(), &FWindow->EditActor());
  const struct {
    QToolButton *button;
    const TDCActor *actor;
  } modes[] = {{Find<QToolButton>("AddLnkBtn"), &FWindow->AddEdgeActor()},
               {Find<QToolButton>("SpeedButton1"), &FWindow->ZoomActor()},
               {Find<QToolButton>("EditDGBtn"), &FWindow->EditActor()}};
  for (const auto &mode : modes) {
    QTest::mouseClick(mode.button, Qt::LeftButton);
    EXPECT_EQ(Box().Actor(), mode.actor);
    EXPECT_TRUE(mode.button->isChecked());
  }
}

} // namespace
