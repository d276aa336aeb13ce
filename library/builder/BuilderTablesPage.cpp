/*
 * Lets the user pick relations from the catalog, put them on the diagram and take them off again.
 * The two sides share the catalog's current record: locating, clicking and activating set or use
 * it, and PlaceRelation reads it, whether it comes from a drop, a double click or Return. Placing
 * adds the box to the diagram first and then enters the relation in the query under the box's Id;
 * removal goes through the query by that same Id. Changes in the query's tables come back through
 * subscriptions that refresh the boxes.
 */
#include "BuilderTablesPage.h"

#include "BuilderContext.h"
#include "BuilderWidgets.h"
#include "DCCanvas.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "FrmArguments.h"
#include "TGuard.h"
#include "gQueryMarks.h"
#include "gRepresentations.h"

#include <QCheckBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char *const RelationNameField = "RDB$RELATION_NAME";
const char *const SystemFlagField = "RDB$SYSTEM_FLAG";
const char *const NoRelationSelected = "No relation is selected.";
const char *const NothingToDelete =
    "Nothing to delete: select a box or a join line on the diagram first";
const char *const NoRelationToPlace = "There is no relation to place";
// What the status line says after a relation's removal: the relation, then what went
// with it ("Removed ORDERS r1 with 2 joins, 1 column and 1 condition that named r1").
std::string RemovalStatus(const std::string &relation, const TRelationRemoval &removal) {
  std::vector<std::string> parts;
  const auto add = [&](int count, const char *one, const char *many) {
    // A count of zero adds no part, so with nothing but the relation removed the text is just
    // "Removed ORDERS r1".
    if (count > 0)
      parts.push_back(std::to_string(count) + " " + (count == 1 ? one : many));
  };
  add(removal.Joins, "join", "joins");
  add(removal.Columns, "column", "columns");
  add(removal.Conditions, "condition", "conditions");
  add(removal.Items, "GROUP BY or ORDER BY item", "GROUP BY or ORDER BY items");
  std::string text = "Removed " + relation;
  // The first part is tested before the last, so a single part gets " with " and not " and ".
  // Three parts are joined by " with ", ", " and " and " in that order.
  for (std::size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? " with " : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

// Adds up the counts of several removals, so that DeleteSelectedObjects can report them in one
// status line.
TRelationRemoval &operator+=(TRelationRemoval &sum, const TRelationRemoval &more) {
  sum.Joins += more.Joins;
  sum.Columns += more.Columns;
  sum.Conditions += more.Conditions;
  sum.Items += more.Items;
  return sum;
}

// Space between a box placed from the relations grid and its neighbour (diagram units).
constexpr std::int32_t BoxGap = 40;

} // namespace

// The base class handles the press before the callback, because the callback reads the catalog's
// current record and then stays in the drag until the drop.
void TRelationsGrid::mousePressEvent(QMouseEvent *event) {
  TMemGrid::mousePressEvent(event);
  if (OnMouseDown)
    OnMouseDown(event->button());
}

void TRelationsGrid::mouseDoubleClickEvent(QMouseEvent *event) {
  // Not a second press: that would start another drag.
  const QModelIndex clicked = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && clicked.isValid() && OnActivate) {
    event->accept();
    // The clicked row has to be current before OnActivate runs, since placing works on the current
    // record and is given no row.
    setCurrentIndex(clicked);
    OnActivate();
    return;
  }
  TMemGrid::mouseDoubleClickEvent(event);
}

void TRelationsGrid::keyPressEvent(QKeyEvent *event) {
  // Taken here, so that the window's default button does not get the key.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnActivate) {
    event->accept();
    OnActivate();
    return;
  }
  TMemGrid::keyPressEvent(event);
}

TTablesPage::TTablesPage(const TBuilderContext &context, QWidget *parent)
    : QWidget(parent), FContext(context) {
  setObjectName(QStringLiteral("Tables"));

  LocateEdit = new QLineEdit(this);
  LocateEdit->setObjectName(QStringLiteral("LocateEdit"));
  auto *locate = new QHBoxLayout;
  locate->addWidget(new QLabel(QStringLiteral("Locate"), this));
  locate->addWidget(LocateEdit, 1);

  RelationsGrid = new TRelationsGrid(context.Messenger(), this);
  RelationsGrid->setObjectName(QStringLiteral("RelationsGrid"));
  RelationsGrid->SetReadOnly(true);
  // Tables, views and selectable procedures are told apart by their kind.
  RelationsGrid->SetSource(context.Relations().RelationsSrc,
                           {TMemGridColumn::Text(RelationNameField, "Relation", 31),
                            TMemGridColumn::Text(TRelationsDM::KindField, "Type", 9)});

  ShowSystemRelations = new QCheckBox(QStringLiteral("Show system relations"), this);
  ShowSystemRelations->setObjectName(QStringLiteral("ShowSystemRelations"));
  TMemTable &relations = context.Relations().Relations;
  // The catalog outlives the page (and a later window's page sets its own filter): once
  // the box is gone the filter lets every relation through.
  relations.OnFilterRecord = [box = QPointer<QCheckBox>(ShowSystemRelations)](TMemTable &table) {
    const TMemField *flag = table.FindField(SystemFlagField);
    return box.isNull() || box->isChecked() || flag == nullptr || flag->AsInteger() == 0;
  };
  relations.SetFiltered(true);

  auto *left = new QVBoxLayout;
  left->addLayout(locate);
  left->addWidget(RelationsGrid, 1);
  left->addWidget(ShowSystemRelations);

  UsedRelationsGrid = new TMemGrid(context.Messenger(), this);
  UsedRelationsGrid->setObjectName(QStringLiteral("UsedRelationsGrid"));
  UsedRelationsGrid->SetReadOnly(true);
  // The current record of this grid's source is the relation that Button2 removes.
  UsedRelationsGrid->SetSource(
      context.Querys().VirtualTablesSrc,
      {TMemGridColumn::Text(QuerysFields::TableName, "Name", 41).Stretched(),
       TMemGridColumn::Text(QuerysFields::TableAlias, "Alias", 21)});
  Button2 = NamedButton(this, "Button2", "Remove");
  auto *removeRow = new QHBoxLayout;
  removeRow->addWidget(Button2);
  removeRow->addStretch();

  auto *right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Used Relations"), this));
  right->addWidget(UsedRelationsGrid, 1);
  right->addLayout(removeRow);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // Each side as wide as its grid's columns; the spare width is shared.
  layout->addLayout(left);
  layout->addLayout(right);

  TMessenger &messenger = context.Messenger();
  ConnectGuarded(messenger, LocateEdit, &QLineEdit::textChanged, this,
                 &TTablesPage::LocateEditChange);
  // The page sees the edit's keys before the edit does, which lets eventFilter take Return.
  LocateEdit->installEventFilter(this);
  ConnectGuarded(messenger, Button2, &QPushButton::clicked, this, &TTablesPage::Button2Click);
  connect(ShowSystemRelations, &QCheckBox::toggled, this, [this] {
    Guarded(FContext.Messenger(), [&] {
      if (FContext.Relations().Relations.Active())
        FContext.Relations().Relations.Refresh();
    });
  });
  // These callbacks are called from Qt event handlers, which an exception must not leave, so both
  // run their work through Guarded.
  RelationsGrid->OnMouseDown = [this](Qt::MouseButton button) {
    Guarded(FContext.Messenger(), [&] { RelationsGridMouseDown(button); });
  };
  RelationsGrid->OnActivate = [this] {
    Guarded(FContext.Messenger(), [&] { RelationsGridActivate(); });
  };

  TDCDiagramBox &diagram = context.Diagram();
  const std::function<void()> refreshBoxes = ShowQueryOnBoxes(diagram, context.Querys());
  // Titles, line marks and edge ends on the boxes depend on these three tables. Each subscription
  // is kept with its table, because the destructor has to give it back to the same one.
  for (TMemTable *table : {&context.Querys().VirtualTables, &context.Querys().VirtualUsedFields,
                           &context.Querys().VirtualJoins})
    FBoxSubscriptions.emplace_back(
        table, table->Subscribe([refreshBoxes](TMemTable &t, TMemChange change) {
          // A data notice that changed nothing is skipped to spare a refresh; opening or closing a
          // table refreshes the boxes in any case.
          if ((change == TMemChange::Data && !Unchanged(t)) || change == TMemChange::Active)
            refreshBoxes();
        }));
}

// The tables and the diagram are reached through the context and not owned by the page.
// Subscriptions and diagram callbacks therefore have to be taken back here, or they would go on
// being called after the page is gone.
TTablesPage::~TTablesPage() {
  for (const auto &[table, subscription] : FBoxSubscriptions)
    table->Unsubscribe(subscription);
  FContext.Diagram().OnGetListTitle = nullptr;
  FContext.Diagram().OnGetLineMark = nullptr;
  FContext.Diagram().OnGetEdgeEnds = nullptr;
}

// --- Catalog side ---

void TTablesPage::LocateEditChange(const QString &text) {
  // Empty text or a closed catalog leaves the current record where it is.
  TMemTable &relations = FContext.Relations().Relations;
  if (text.isEmpty() || !relations.Active())
    return;
  const TMemField *name = relations.FindField(RelationNameField);
  if (name == nullptr)
    return;
  // ValueAt reads a row by its number, so the current record moves only on a match. The first
  // match in view order wins, whatever the case: "or" finds ORDERS. Without a match the record
  // stays.
  for (int row = 0; row < relations.ViewCount(); ++row) {
    const TMemValue value = relations.ValueAt(row, name->Index());
    // Gives null for a value that holds no string, and such a row is passed over.
    const auto *relation = std::get_if<std::string>(&value);
    if (relation != nullptr &&
        QString::fromStdString(*relation).startsWith(text, Qt::CaseInsensitive)) {
      if (row != relations.RecNo())
        relations.MoveTo(row);
      return;
    }
  }
}

// The text is not looked up again: LocateEditChange has already moved the current record while the
// user typed, and that record is placed.
void TTablesPage::LocateEditReturn() {
  if (LocateEdit->text().isEmpty()) {
    FContext.ShowStatus("Type the beginning of a relation's name, then Enter places it");
    return;
  }
  RelationsGridActivate();
}

bool TTablesPage::eventFilter(QObject *watched, QEvent *event) {
  if (watched == LocateEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Guarded(FContext.Messenger(), [this] { LocateEditReturn(); });
      // Returning true ends the key here, so it cannot also press the window's default button.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TTablesPage::RelationsGridMouseDown(Qt::MouseButton button) {
  if (button != Qt::LeftButton)
    return;
  TMemTable &relations = FContext.Relations().Relations;
  auto *data = new QMimeData;
  if (relations.Active())
    data->setText(QString::fromStdString(relations.FieldByName(RelationNameField).AsString()));
  // The drag takes over the mime data, and Qt disposes of the drag itself. exec returns only when
  // the drag is over, so DiagramBoxDragDrop can run inside this call.
  auto *drag = new QDrag(RelationsGrid);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

// The name is checked as well as the type, because UsedRelationsGrid is a TMemGrid too and must
// not be a source.
bool TTablesPage::DiagramBoxDragOver(QObject *source, TDCPoint) {
  return qobject_cast<TMemGrid *>(source) != nullptr &&
         source->objectName() == QStringLiteral("RelationsGrid");
}

// The dragged text is not read here; the relation comes from the catalog's current record.
void TTablesPage::DiagramBoxDragDrop(QObject *source, TDCPoint point) {
  if (DiagramBoxDragOver(source, point))
    PlaceRelation(point, false);
}

void TTablesPage::RelationsGridActivate() {
  // PlaceRelation reads the current record without checking, so an open table with at least one
  // record is required first.
  if (!FContext.Relations().Relations.Active() || FContext.Relations().Relations.IsEmpty()) {
    FContext.ShowStatus(NoRelationToPlace);
    return;
  }
  const TDCDiagramBox &diagram = FContext.Diagram();
  // The box placed last has the highest Id: Ids are never reused.
  const TDCCustomVertex *last = nullptr;
  for (const TDCCustomVertex *vertex : diagram.Vertices())
    if (last == nullptr || vertex->Id > last->Id)
      last = vertex;
  if (last == nullptr) {
    PlaceRelation({BoxGap, BoxGap}, true);
    return;
  }
  // Right of the last box while a box of its width still fits the diagram, else below.
  const std::int32_t width = last->Right - last->Left;
  // Converts the widget's width to diagram units: 800 pixels at scale 200 are 400 units. The lower
  // bound of 1 keeps a zero scale from dividing by zero.
  const std::int32_t diagramWidth = diagram.width() * 100 / std::max(diagram.Scale(), 1);
  // With the last box from 40 to 240, the next would run from 280 to 480. That fits a diagram 800
  // wide; in one 400 wide the box goes to the left margin, 40 below the last one.
  if (last->Right + BoxGap + width <= diagramWidth)
    PlaceRelation({last->Right + BoxGap, last->Top}, true);
  else
    PlaceRelation({BoxGap, last->Bottom + BoxGap}, true);
}

// The order matters: arguments are asked for before anything is made, so giving up changes
// nothing; the diagram must accept the box before the query can record its Id; and the step is
// reported once both sides are complete.
void TTablesPage::PlaceRelation(TDCPoint point, bool pointIsTopLeft) {
  TRelationsDM &catalog = FContext.Relations();
  const std::string relation = catalog.Relations.FieldByName(RelationNameField).AsString();
  // A procedure that takes arguments is placed with them, or not at all.
  std::string arguments;
  const TMemField *kind = catalog.Relations.FindField(TRelationsDM::KindField);
  if (kind != nullptr && kind->AsString() == RelationKindText(TRelationKind::Procedure)) {
    const std::vector<TProcedureInput> inputs = catalog.InputsOf(relation);
    if (!inputs.empty()) {
      // No value means the arguments were not given, and the method leaves before a box exists.
      const std::optional<std::string> given =
          RunArguments(relation, inputs, {}, FContext.Messenger(), FContext.DialogParent());
      if (!given) {
        FContext.ShowStatus("Not placed " + relation + ": its arguments were not given");
        return;
      }
      arguments = *given;
    }
  }
  std::unique_ptr<TTableVertex> made = CreateTableVertex(point, catalog, FContext.Styles());
  // Moves the box so that its corner lies on the point, keeping its size: a box 200 wide put at
  // 280 ends at 480.
  if (pointIsTopLeft)
    made->SetRect(
        {point.X, point.Y, point.X + made->Right - made->Left, point.Y + made->Bottom - made->Top});
  // The box opens with room for its fields, up to a limit; it grows downwards.
  FitTableVertex(*made, OpenedFieldLines);
  // With the field types shown, each line has room for its type (the box's width is what
  // the design stores; the types themselves are not).
  FitTableVertexNotes(*made, FContext.Diagram().OnGetLineNote);
  // The title shows the call (BoxTitle).
  if (!arguments.empty())
    FitTableVertexTitle(*made, relation + "(" + arguments + ")");
  TDCObject *vertex = FContext.Diagram().AddObject(std::move(made), TDCMode::Interactive);
  // When the diagram returns no object, nothing is entered in the query, so no relation is left
  // without a box.
  if (vertex == nullptr)
    return;
  std::vector<std::string> fields;
  if (const auto *table = dynamic_cast<const TDCVertex *>(vertex))
    GetFieldNames(*table, fields);
  // The query returns the alias it gave the relation; the arguments are then stored under that
  // alias, not under the name, since a relation can be placed more than once.
  const std::string alias = FContext.Querys().AddRelation(relation, vertex->Id, fields);
  FContext.Querys().SetRelationArguments(alias, arguments);
  if (auto *placed = dynamic_cast<TDCCustomVertex *>(vertex))
    FContext.RelationPlaced(*placed);
  FContext.StepTaken("place " + relation + " " + alias);
}

std::optional<std::string> TTablesPage::ColumnAt(TDCPoint point) const {
  const TDCDiagramBox &diagram = FContext.Diagram();
  const std::vector<TDCCustomVertex *> &vertices = diagram.Vertices();
  // The box drawn last lies on top; a line crossing it does not hide its fields.
  for (auto vertex = vertices.rbegin(); vertex != vertices.rend(); ++vertex) {
    // The rectangle is normalized first, so that the test also holds if its corners are swapped.
    if (!(*vertex)->Rect().Normalized().Contains(point))
      continue;
    const TTablePlace place = TablePlaceAt(*vertex, point, diagram.ScaleFactor());
    const std::string alias = AliasOfVertex(FContext.Querys(), (*vertex)->Id);
    // The topmost box under the point decides. If the point is not on a field, or the box has no
    // alias in the query, the search ends here and no box beneath is tried.
    if (!place.Field || alias.empty())
      return std::nullopt;
    return FContext.Querys().ColumnText(alias, *place.Field);
  }
  return std::nullopt;
}

// --- Remove ---

bool TTablesPage::DeleteSelectedObjects() {
  // Ids first: every removal changes the selection.
  std::vector<std::int32_t> edges;
  std::vector<std::int32_t> vertices;
  for (const TDCObject *object : FContext.Diagram().Selection()) {
    if (dynamic_cast<const TDCCustomEdge *>(object) != nullptr)
      edges.push_back(object->Id);
    else if (dynamic_cast<const TDCCustomVertex *>(object) != nullptr)
      vertices.push_back(object->Id);
  }
  TQuerysDM &querys = FContext.Querys();
  bool removed = false;
  // The removal call stands before the "||", so it runs for each edge even after an earlier one
  // succeeded; the other way round it would be skipped. Joins go first and are not counted in the
  // status line's totals.
  for (const std::int32_t edge : edges)
    removed = querys.RemoveJoinOfEdge(edge) || removed;
  int relations = 0;
  std::string name;
  TRelationRemoval went;
  for (const std::int32_t vertex : vertices) {
    // The text is read before the removal, while the query still knows the vertex.
    const std::string relation = RelationTextOfVertex(querys, vertex);
    if (const std::optional<TRelationRemoval> removal = querys.RemoveRelationOfVertex(vertex)) {
      ++relations;
      name = relation;
      went += *removal;
    }
  }
  // One relation is reported by name, several by number, as in "Removed 2 relations with 3 joins".
  if (relations > 0)
    FContext.ShowStatus(
        RemovalStatus(relations == 1 ? name : std::to_string(relations) + " relations", went));
  removed = removed || relations > 0;
  if (!removed)
    FContext.ShowStatus(NothingToDelete);
  // Tells the caller whether the query was changed at all.
  return removed;
}

void TTablesPage::Button2Click() {
  TQuerysDM &querys = FContext.Querys();
  // The exception also stops the click before any step is reported.
  if (!querys.VirtualTables.Active() || querys.VirtualTables.IsEmpty())
    throw std::runtime_error(NoRelationSelected);
  // Both texts are taken from the current record before RemoveRelation, because the record goes
  // with the relation.
  const std::string step =
      "remove " + querys.VirtualTables.FieldByName(QuerysFields::TableName).AsString() + " " +
      querys.VirtualTables.FieldByName(QuerysFields::TableAlias).AsString();
  const std::string relation =
      querys.VirtualTables.FieldByName(QuerysFields::TableName).AsString() + " " +
      querys.VirtualTables.FieldByName(QuerysFields::TableAlias).AsString();
  const TRelationRemoval removal = querys.RemoveRelation();
  // Reached only when the removal did not throw, so a failed removal is neither reported as a step
  // nor shown as done.
  FContext.StepTaken(step);
  FContext.ShowStatus(RemovalStatus(relation, removal));
}
