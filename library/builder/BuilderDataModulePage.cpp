/*
 * Lays out a grid of data sets beside a diagram and turns a drag from the grid into a vertex on
 * the diagram. A left press in the grid starts the drag, the diagram's drag-over handler decides
 * whether it may land, and the drop handler builds the vertex. The drop takes the data set from
 * the module's current row, not from the dragged text, so it depends on the press having made its
 * row current first. A subscription to the same table keeps the parent name edit in step with that
 * row.
 */
#include "BuilderDataModulePage.h"

#include "BuilderContext.h"
#include "BuilderWidgets.h"
#include "DCCanvas.h"
#include "TGuard.h"
#include "TMemGrid.h"
#include "gRepresentations.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The grid gets this object name and the drag-over test compares against it, so both have to use
// the one constant.
const char *const DataSetsGridName = "DataModuleDataSets";

} // namespace

void TDataSetsGrid::mousePressEvent(QMouseEvent *event) {
  TMemGrid::mousePressEvent(event);
  // Calling an empty std::function throws, so a grid with no handler set skips the call.
  if (OnMouseDown)
    OnMouseDown(event->button());
}

TDataModulePage::TDataModulePage(const TBuilderContext &context, QWidget *parent)
    : QWidget(parent), FContext(context) {
  setObjectName(QStringLiteral("DataModuleDesigner"));
  FDataSetsModule.OpenTables();

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter);

  auto *panel = new QWidget(splitter);
  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(2, 2, 2, 2);
  auto *strip = new QHBoxLayout;
  strip->addWidget(new QLabel(QStringLiteral("Defined in"), panel));
  ParentName = new QLineEdit(panel);
  ParentName->setObjectName(QStringLiteral("ParentName"));
  ParentName->setReadOnly(true);
  strip->addWidget(ParentName);
  panelLayout->addLayout(strip);
  DataModuleDataSets = new TDataSetsGrid(context.Messenger(), panel);
  DataModuleDataSets->setObjectName(QString::fromLatin1(DataSetsGridName));
  DataModuleDataSets->SetSource(FDataSetsModule.DSDataSet,
                                {TMemGridColumn::Text("Name", "Name", 30)});
  DataModuleDataSets->SetReadOnly(true);
  DataModuleDataSets->OnMouseDown = [this](Qt::MouseButton button) {
    Guarded(FContext.Messenger(), [&] { DataModuleDataSetsMouseDown(button); });
  };
  panelLayout->addWidget(DataModuleDataSets);
  // The callback captures the page, so the number returned here is kept for the destructor to end
  // the subscription.
  FDataSetsSubscription =
      FDataSetsModule.DataSets.Subscribe([this](TMemTable &, TMemChange) { ShowParentName(); });

  DModuleScroll = new QScrollArea(splitter);
  DModuleScroll->setObjectName(QStringLiteral("DModuleScroll"));
  DCDiagramBox = new TDCDiagramBox;
  DCDiagramBox->setObjectName(QStringLiteral("DCDiagramBox"));
  SetUpDiagramBox(*DCDiagramBox, context.Messenger());
  DCDiagramBox->OnDragOver = [this](QObject *source, TDCPoint p) {
    return DCDiagramBoxDragOver(source, p);
  };
  DCDiagramBox->OnDragDrop = [this](QObject *source, TDCPoint p) {
    DCDiagramBoxDragDrop(source, p);
  };
  // The diagram was made without a parent; setWidget gives it to the scroll area, which deletes it
  // along with itself.
  DModuleScroll->setWidget(DCDiagramBox);
  DCDiagramBox->SetActor(&FDCEditActor);
  // Index 1 is the scroll area, the splitter's second child: extra width goes to the diagram
  // rather than to the grid.
  splitter->setStretchFactor(1, 1);
}

// Left to itself, QWidget would delete the child widgets in its own destructor, which runs after
// this class's members are gone. The explicit order here prevents that.
TDataModulePage::~TDataModulePage() {
  FDataSetsModule.DataSets.Unsubscribe(FDataSetsSubscription);
  // The grid's model reads the module's table, and the diagram uses the page's actor:
  // both go before the page's members.
  delete DataModuleDataSets;
  delete DModuleScroll;
}

void TDataModulePage::ShowParentName() {
  ParentName->setText(
      QString::fromStdString(FDataSetsModule.DataSets.FieldByName("ParentName").AsString()));
}

void TDataModulePage::DataModuleDataSetsMouseDown(Qt::MouseButton button) {
  if (button != Qt::LeftButton)
    return;
  auto *data = new QMimeData;
  data->setText(QString::fromStdString(FDataSetsModule.DataSets.FieldByName("Name").AsString()));
  auto *drag = new QDrag(DataModuleDataSets);
  drag->setMimeData(data);
  // The drag object takes ownership of the mime data. exec returns only once the drag has ended,
  // so a drop on the diagram is handled inside this call.
  drag->exec(Qt::CopyAction);
}

// A null source is refused too: qobject_cast gives null for it, and the name is then not read.
bool TDataModulePage::DCDiagramBoxDragOver(QObject *source, TDCPoint) {
  return qobject_cast<QTableView *>(source) != nullptr &&
         source->objectName() == QLatin1String(DataSetsGridName);
}

void TDataModulePage::DCDiagramBoxDragDrop(QObject *source, TDCPoint p) {
  if (!DCDiagramBoxDragOver(source, p))
    return;
  // Only this page's grid carries data sets whose fields are known, and a vertex needs a
  // data set.
  TMemTable &dataSets = FDataSetsModule.DataSets;
  if (source != DataModuleDataSets || dataSets.IsEmpty())
    return;
  DCDiagramBox->AddObject(
      CreateDMTableVertex(p, dataSets, FDataSetsModule.DataSetFields, FContext.Styles()),
      TDCMode::Interactive);
  DCDiagramBox->SetActor(&FDCEditActor);
}
