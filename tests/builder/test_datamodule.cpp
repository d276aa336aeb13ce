// The hidden data-module page: its controls as the window makes them, the drag of a data
// set from its grid, and the drop that shows a data set as a data-module vertex.
#include "BuilderDataModulePage.h"
#include "BuilderTestSupport.h"
#include "DCCanvas.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the objects made as children of the watched object.
class TChildWatch : public QObject {
public:
  // Installing the filter in the constructor means only children added from this point on are
  // recorded, so a watch has to be made just before the action it observes.
  explicit TChildWatch(QObject &watched) { watched.installEventFilter(this); }
  // A QPointer turns null when its object is deleted, so a child that is gone before the list is
  // read casts to null instead of dangling.
  std::vector<QPointer<QObject>> Children;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    // Qt sends ChildAdded while the child may still be under construction, so only the pointer is
    // kept here and the test casts it to QDrag after the press has returned.
    if (event->type() == QEvent::ChildAdded)
      Children.emplace_back(static_cast<QChildEvent *>(event)->child());
    // Returning false lets the event go on, so the watched grid and an earlier watch on it still
    // receive it.
    return false;
  }
};

class DataModuleTest : public buildertest::BuilderFixture {
protected:
  TDataModulePage &Page() { return *Find<TDataModulePage>("DataModuleDesigner"); }
  // The page's diagram, not the window's.
  TDCDiagramBox &Box() { return *Page().DCDiagramBox; }

  // Two data sets, the second with three fields, the first with one.
  void FillModule() {
    TAppDataSetsDM &module = Page().AppDataSets();
    const auto dataSet = [&](const char *name, const char *parent) {
      module.DataSets.Append();
      module.DataSets.FieldByName("Name").SetAsString(name);
      module.DataSets.FieldByName("ParentName").SetAsString(parent);
      module.DataSets.Post();
    };
    const auto field = [&](const char *dataSet, const char *name) {
      module.DataSetFields.Append();
      module.DataSetFields.FieldByName("DSNAME").SetAsString(dataSet);
      module.DataSetFields.FieldByName("FIELDNAME").SetAsString(name);
      module.DataSetFields.Post();
    };
    dataSet("Customers", "SalesModule");
    dataSet("Orders", "OrderModule");
    // The fields of the two data sets are interleaved and CUSTNO occurs under both, so a vertex of
    // Orders comes out right only if rows are picked by DSNAME: the first, third and fourth of
    // these.
    field("Orders", "ORDERNO");
    field("Customers", "CUSTNO");
    field("Orders", "CUSTNO");
    field("Orders", "AMOUNT");
  }

  QPoint RowCell(int row) {
    TMemGrid &grid = *Page().DataModuleDataSets;
    // visualRect answers in viewport coordinates, which is why the tests send their mouse events
    // to grid.viewport() and not to the grid.
    return grid.visualRect(grid.model()->index(row, 0)).center();
  }
};

TEST_F(DataModuleTest, PageIsHiddenAndFilledByNothing) {
  EXPECT_FALSE(Find<QTabWidget>("PageControl1")
                   ->isTabVisible(Find<QTabWidget>("PageControl1")->indexOf(&Page())));
  EXPECT_EQ(Box().Actor(), &Find<TDataModulePage>("DataModuleDesigner")->DCEditActor());
  // The expected values are read from the window's own diagram, so the two diagrams must agree
  // whatever those values are.
  EXPECT_EQ(Box().size(), Find<TDCDiagramBox>("DiagramBox")->size());
  EXPECT_EQ(Box().Color(), Find<TDCDiagramBox>("DiagramBox")->Color());
  EXPECT_EQ(Box().SaveOptions(), Find<TDCDiagramBox>("DiagramBox")->SaveOptions());

  auto *grid = FWindow->findChild<QTableView *>("DataModuleDataSets");
  ASSERT_EQ(grid, Page().DataModuleDataSets);
  ASSERT_EQ(grid->model()->columnCount(), 1);
  EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(grid->model()->rowCount(), 0);
  EXPECT_EQ(grid->horizontalHeader()->sectionSize(0),
            Page().DataModuleDataSets->CharactersWidth(30));
  EXPECT_TRUE(Page().DataModuleDataSets->ReadOnly());
  auto *parentName = FWindow->findChild<QLineEdit *>("ParentName");
  ASSERT_EQ(parentName, Page().ParentName);
  EXPECT_TRUE(parentName->isReadOnly());
  EXPECT_TRUE(parentName->text().isEmpty());
  EXPECT_NE(FWindow->findChild<QWidget *>("DModuleScroll"), nullptr);

  // With no data set there is nothing to show.
  Page().DCDiagramBoxDragDrop(grid, {100, 100});
  // The handler was given the page's real grid, so the empty module alone accounts for the missing
  // vertex.
  EXPECT_TRUE(Box().Vertices().empty());
}

TEST_F(DataModuleTest, LeftPressOnADataSetDragsTheGridAtOnce) {
  FillModule();
  TDataSetsGrid &grid = *Page().DataModuleDataSets;
  grid.resize(300, 200);

  TChildWatch rightPress(grid);
  QTest::mousePress(grid.viewport(), Qt::RightButton, Qt::NoModifier, RowCell(1));
  QTest::mouseRelease(grid.viewport(), Qt::RightButton, Qt::NoModifier, RowCell(1));
  for (const QPointer<QObject> &child : rightPress.Children)
    EXPECT_EQ(qobject_cast<QDrag *>(child.data()), nullptr);

  // The first watch is still installed, but this one starts with an empty list, so a drag found in
  // it belongs to the left press.
  TChildWatch leftPress(grid);
  // No mouse move follows the press, so the drag cannot depend on the pointer travelling some
  // distance first.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, RowCell(0));
  // The right press was on row 1, Orders, so reading Customers here shows that the left press made
  // its own row current.
  EXPECT_EQ(Page().AppDataSets().DataSets.FieldByName("Name").AsString(), "Customers");
  EXPECT_EQ(Page().ParentName->text(), "SalesModule");
  const QDrag *drag = nullptr;
  for (const QPointer<QObject> &child : leftPress.Children)
    if (const auto *found = qobject_cast<const QDrag *>(child.data()))
      drag = found;
  ASSERT_NE(drag, nullptr) << "no drag was started";
  EXPECT_EQ(drag->source(), &grid);
  EXPECT_EQ(drag->mimeData()->text(), "Customers");
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(DataModuleTest, DropOfTheDataSetsGridAddsAVertexOfTheCurrentDataSet) {
  FillModule();
  TDataSetsGrid &grid = *Page().DataModuleDataSets;
  grid.setCurrentIndex(grid.model()->index(1, 0));
  EXPECT_EQ(Page().ParentName->text(), "OrderModule");

  // Accepted exactly from a grid named "DataModuleDataSets".
  QTableView stranger;
  // The stranger shares class and name with what is accepted, the line edit only the name, so
  // together they show that both count.
  stranger.setObjectName("DataModuleDataSets");
  QLineEdit namedEdit;
  namedEdit.setObjectName("DataModuleDataSets");
  EXPECT_TRUE(Box().OnDragOver(&grid, {10, 10}));
  EXPECT_TRUE(Box().OnDragOver(&stranger, {10, 10}));
  for (QObject *other :
       {static_cast<QObject *>(&namedEdit), static_cast<QObject *>(grid.viewport()),
        static_cast<QObject *>(Find<TDCDiagramBox>("DiagramBox")), static_cast<QObject *>(nullptr)})
    EXPECT_FALSE(Box().OnDragOver(other, {10, 10}));
  // Only this page's grid knows the fields of its data sets.
  for (QObject *other : {static_cast<QObject *>(&stranger), static_cast<QObject *>(&namedEdit)})
    Box().OnDragDrop(other, {10, 10});
  // The stranger passed OnDragOver, yet its drop adds nothing: the drop handler makes its own,
  // stricter check of the source.
  EXPECT_TRUE(Box().Vertices().empty());

  // The diagram starts with the edit actor, so another one is set first; otherwise the actor check
  // after the drop would pass even if the drop left the actor alone.
  TDCZoomActor zoom;
  Box().SetActor(&zoom);
  Box().OnDragDrop(&grid, {260, 180});
  ASSERT_EQ(Box().Vertices().size(), 1u);
  const auto *vertex = dynamic_cast<const TDMTableVertex *>(Box().Vertices()[0]);
  ASSERT_NE(vertex, nullptr);
  // The first object of the diagram gets Id 1, so the refused drops above used up none.
  EXPECT_EQ(vertex->Id, 1);
  // A reference vertex built at the drop point supplies the rectangle, so the check holds for any
  // default vertex size.
  EXPECT_EQ(vertex->Rect(),
            TDMTableVertex({260, 180}, &buildertest::Styles()).Rect()); // centred there
  const TDCListDataItem *fields = vertex->Style().FindListItem(FieldsItemName);
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->Title, "Orders");
  EXPECT_EQ(fields->Lines.Lines,
            (std::vector<std::string>{"ORDERNO=-1", "CUSTNO=-1", "AMOUNT=-1"}));
  // Collecting the fields of Orders must leave the table unfiltered, with all four rows in view:
  // three of Orders and one of Customers.
  EXPECT_FALSE(Page().AppDataSets().DataSetFields.Filtered());
  EXPECT_EQ(Page().AppDataSets().DataSetFields.RecordCount(), 4);
  EXPECT_EQ(Box().Actor(), &Find<TDataModulePage>("DataModuleDesigner")->DCEditActor());
  // The query's diagram is not touched.
  EXPECT_TRUE(Find<TDCDiagramBox>("DiagramBox")->Vertices().empty());
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
