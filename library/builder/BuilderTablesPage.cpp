#include "BuilderTablesPage.h"

#include "DMQuerys.h"
#include "DMRelations.h"
#include "FrmLinkOptions.h"
#include "TGuard.h"
#include "TMessenger.h"
#include "ZEPL.h"
#include "gRepresentations.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char *const RelationNameField = "RDB$RELATION_NAME";
const char *const NoRelationSelected = "No relation is selected.";
const char *const SameSourceAndTarget = "Source and Target have to be different";
const char *const JoinWithoutFields = " You have entered a Join with no fields ? Could not join !";
const char *const VertexWithoutRelation = "The table vertex has no relation in the query.";

// Turns whatever is typed into upper case.
class TUpperCaseValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString &input, int &) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

std::string AvailableColumnEntry(const std::string &alias, const std::string &field,
                                 const std::string &relation) {
  return alias + "." + field + " (" + relation + ")";
}

std::vector<std::string> FieldNamesOf(const TDCObject *object) {
  std::vector<std::string> names;
  if (const auto *vertex = dynamic_cast<const TDCVertex *>(object))
    GetFieldNames(*vertex, names);
  return names;
}

// Deletes every stored row whose field holds value, through the table's own delete
// events, whatever the view shows.
void DeleteAllStored(TMemTable &table, const std::string &field, const std::string &value) {
  while (const auto row = table.FindStored(field, value))
    table.DeleteStored(*row);
}

} // namespace

void TRelationsGrid::mousePressEvent(QMouseEvent *event) {
  TMemGrid::mousePressEvent(event);
  if (OnMouseDown)
    OnMouseDown(event->button());
}

TTablesPage::TTablesPage(TZEPBuilderFrm &builder, QWidget *parent)
    : QWidget(parent), Builder(builder) {
  setObjectName(QStringLiteral("Tables"));

  LocateEdit = new QLineEdit(this);
  LocateEdit->setObjectName(QStringLiteral("LocateEdit"));
  LocateEdit->setValidator(new TUpperCaseValidator(LocateEdit));
  auto *locate = new QHBoxLayout;
  locate->addWidget(new QLabel(QStringLiteral("Locate"), this));
  locate->addWidget(LocateEdit, 1);

  RelationsGrid = new TRelationsGrid(this);
  RelationsGrid->setObjectName(QStringLiteral("RelationsGrid"));
  RelationsGrid->SetReadOnly(true);
  RelationsGrid->SetSource(builder.Relations().RelationsSrc,
                           {TMemGridColumn::Text(RelationNameField, "Relation", 31)});

  auto *left = new QVBoxLayout;
  left->addLayout(locate);
  left->addWidget(RelationsGrid, 1);

  UsedRelationsGrid = new TMemGrid(this);
  UsedRelationsGrid->setObjectName(QStringLiteral("UsedRelationsGrid"));
  UsedRelationsGrid->SetReadOnly(true);
  UsedRelationsGrid->SetSource(builder.Querys().VirtualTablesSrc,
                               {TMemGridColumn::Text("TableName", "Name", 41),
                                TMemGridColumn::Text("TableAlias", "Alias", 21)});
  Button2 = new QPushButton(QStringLiteral("Remove"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setAutoDefault(false);
  auto *removeRow = new QHBoxLayout;
  removeRow->addWidget(Button2);
  removeRow->addStretch();

  auto *right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Used Relations"), this));
  right->addWidget(UsedRelationsGrid, 1);
  right->addLayout(removeRow);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(left, 1);
  layout->addLayout(right, 1);

  connect(LocateEdit, &QLineEdit::textChanged, this,
          [this](const QString &text) { Guarded([&] { LocateEditChange(text); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
  RelationsGrid->OnMouseDown = [this](Qt::MouseButton button) {
    Guarded([&] { RelationsGridMouseDown(button); });
  };

  TDCDiagramBox &box = *builder.DiagramBox;
  box.OnDragOver = [this](QObject *source, TDCPoint point) {
    return DiagramBoxDragOver(source, point);
  };
  box.OnDragDrop = [this](QObject *source, TDCPoint point) { DiagramBoxDragDrop(source, point); };
  box.AfterAddObject = [this](TDCObject *object, TDCMode mode) {
    DiagramBoxAfterAddObject(object, mode);
  };
  builder.AddEdgeActor.OnCreateEdge = [this](TDCDiagramBox *sender, TDCCustomVertex *source,
                                             TDCCustomVertex *target, TDCPoint startP,
                                             TDCPoint endP) {
    return AddEdgeActorCreateEdge(sender, source, target, startP, endP);
  };
}

// --- Catalog side ---

void TTablesPage::LocateEditChange(const QString &text) {
  TMemTable &relations = Builder.Relations().Relations;
  if (text.isEmpty() || !relations.Active())
    return;
  const TMemField *name = relations.FindField(RelationNameField);
  if (name == nullptr)
    return;
  for (int row = 0; row < relations.ViewCount(); ++row) {
    const TMemValue value = relations.ValueAt(row, name->Index());
    const auto *relation = std::get_if<std::string>(&value);
    if (relation != nullptr &&
        QString::fromStdString(*relation).startsWith(text, Qt::CaseInsensitive)) {
      if (row != relations.RecNo())
        relations.MoveTo(row);
      return;
    }
  }
}

void TTablesPage::RelationsGridMouseDown(Qt::MouseButton button) {
  if (button != Qt::LeftButton)
    return;
  TMemTable &relations = Builder.Relations().Relations;
  auto *data = new QMimeData;
  if (relations.Active())
    data->setText(QString::fromStdString(relations.FieldByName(RelationNameField).AsString()));
  auto *drag = new QDrag(RelationsGrid);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

bool TTablesPage::DiagramBoxDragOver(QObject *source, TDCPoint) {
  return qobject_cast<TMemGrid *>(source) != nullptr &&
         source->objectName() == QStringLiteral("RelationsGrid");
}

void TTablesPage::DiagramBoxDragDrop(QObject *source, TDCPoint point) {
  if (!DiagramBoxDragOver(source, point))
    return;
  TDCDiagramBox &box = *Builder.DiagramBox;
  TRelationsDM &catalog = Builder.Relations();
  TDCObject *vertex = box.AddObject(CreateTableVertex(point, catalog), TDCMode::Interactive);
  if (vertex == nullptr)
    return;
  const std::vector<std::string> fields = FieldNamesOf(vertex);
  const std::string relation = catalog.Relations.FieldByName(RelationNameField).AsString();
  const std::string alias = "r" + std::to_string(TableAliasCounter);

  TMemTable &tables = Builder.Querys().VirtualTables;
  tables.Insert();
  tables.FieldByName("TableVertexN").SetAsInteger(vertex->Id);
  tables.FieldByName("TableName").SetAsString(relation);
  tables.FieldByName("TableAlias").SetAsString(alias);
  ++TableAliasCounter;
  tables.Post();

  for (const std::string &field : fields)
    Builder.AddAvailableColumn(AvailableColumnEntry(alias, field, relation));
}

// --- Remove ---

void TTablesPage::Button2Click() {
  TQuerysDM &querys = Builder.Querys();
  TMemTable &tables = querys.VirtualTables;
  if (!tables.Active() || tables.IsEmpty())
    throw std::runtime_error(NoRelationSelected);
  const std::int32_t vertexId = tables.FieldByName("TableVertexN").AsInteger();
  const std::string alias = tables.FieldByName("TableAlias").AsString();
  const std::string relation = tables.FieldByName("TableName").AsString();

  TDCDiagramBox &box = *Builder.DiagramBox;
  TDCObject *vertex = box.FindObject(vertexId);
  if (vertex != nullptr) {
    // Joins are searched over all stored rows: a join hidden by a view restriction names
    // the relation all the same.
    for (;;) {
      auto join = querys.VirtualJoins.FindStored("TAB_1", alias);
      if (!join)
        join = querys.VirtualJoins.FindStored("TAB_2", alias);
      if (!join)
        break;
      querys.VirtualJoins.DeleteStored(*join);
    }
    for (const std::string &field : FieldNamesOf(vertex)) {
      DeleteAllStored(querys.VirtualUsedFields, "BaseField", alias + "." + field);
      Builder.RemoveAvailableColumn(AvailableColumnEntry(alias, field, relation));
    }
    box.DeleteObject(vertex);
  }
  tables.Delete();
}

// --- Joins drawn on the diagram ---

std::unique_ptr<TDCCustomEdge> TTablesPage::AddEdgeActorCreateEdge(TDCDiagramBox *,
                                                                   TDCCustomVertex *source,
                                                                   TDCCustomVertex *target,
                                                                   TDCPoint startP, TDCPoint endP) {
  if (source == target) {
    Messenger().ShowMessage(SameSourceAndTarget);
    return nullptr;
  }
  TQuerysDM &querys = Builder.Querys();
  const std::vector<std::string> firstFields = FieldNamesOf(source);
  const std::vector<std::string> secondFields = FieldNamesOf(target);

  // A vertex without its row would make a join that can never be stored.
  TMemTable &tables = querys.VirtualTables;
  const auto tableName = [&tables](const TDCCustomVertex *vertex) {
    if (!tables.Locate("TableVertexN", vertex->Id))
      throw std::runtime_error(VertexWithoutRelation);
    const std::string alias = tables.FieldByName("TableAlias").AsString();
    return alias.empty() ? tables.FieldByName("TableName").AsString() : alias;
  };
  const std::string firstName = tableName(source);
  const std::string secondName = tableName(target);

  TMemTable &joins = querys.VirtualJoins;
  const std::int32_t position = joins.RecordCount() + 1;
  joins.Insert();
  const std::string joinName = joins.FieldByName("JOINNAME").AsString();
  bool accepted = false;
  try {
    joins.FieldByName("TAB_1").SetAsString(firstName);
    joins.FieldByName("TAB_2").SetAsString(secondName);
    joins.FieldByName("JOINPOSITION").SetAsInteger(position);
    accepted = TLinkOptionsFrm::Execute(querys, firstFields, secondFields, &Builder);
  } catch (...) {
    if (joins.State() == TMemState::Insert)
      joins.Cancel();
    throw;
  }

  // The dialog has stored the join; it is found by name, wherever the view shows it.
  const auto deleteJoin = [&joins, &joinName] { DeleteAllStored(joins, "JOINNAME", joinName); };
  std::unique_ptr<TDCCustomEdge> edge;
  if (accepted) {
    if (!querys.VirtualJoinFields.FindStored("JOINNAME", joinName)) {
      Messenger().ShowMessage(JoinWithoutFields);
      deleteJoin();
    } else {
      PendingJoinNumber = std::stoi(joinName);
      edge = CreateJoinEdge(source, target, startP, endP);
    }
  } else {
    deleteJoin();
    Builder.SetDiagramActor(Builder.EditActor);
  }
  Builder.DiagramBox->Redraw();
  return edge;
}

bool TTablesPage::DiagramBoxAfterAddObject(TDCObject *object, TDCMode mode) {
  // Only a join edge drawn just now belongs to the pending join; objects read from a
  // diagram file come with their own Ids, already recorded in the loaded joins.
  if (dynamic_cast<TJoinEdge *>(object) != nullptr && mode == TDCMode::Interactive) {
    TMemTable &joins = Builder.Querys().VirtualJoins;
    if (const auto join = joins.FindStored("JOINNAME", std::to_string(PendingJoinNumber)))
      joins.UpdateStored(*join, "ASSOCEDGE", object->Id);
  }
  Builder.SetDiagramActor(Builder.EditActor);
  return true;
}
