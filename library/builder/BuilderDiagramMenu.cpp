/*
 * Turns a point of the diagram into a join line, a table box or nothing, and builds the context
 * menu, double click action or tool tip for what it found. A line is looked for before a box. Menu
 * actions run after the building function has returned, so they hold ids and names by value and
 * look objects up again, and they keep a pointer to the context, which must outlive the menu. Box
 * actions that change something here record a step through StepTaken once the change has been
 * made.
 */
#include "BuilderDiagramMenu.h"

#include "BuilderContext.h"
#include "BuilderFieldTypes.h"
#include "BuilderJoinEdit.h"
#include "DCCanvas.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "FrmArguments.h"
#include "TGuard.h"
#include "gQueryMarks.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>

namespace {

// The texts of the join types, as the Joins page shows them.
const char *const JoinTypeTexts[] = {"Inner", "Left Outer", "Right Outer", "Full Outer"};

// The join whose line lies at point; empty when none does.
std::string JoinLineAt(const TBuilderContext &context, TDCPoint point) {
  // The cast gives null both for an empty spot and for an object that is not a join edge, so one
  // test covers both cases.
  const TDCObject *object = context.Diagram().ObjectAt(point);
  const auto *edge = dynamic_cast<const TJoinEdge *>(object);
  return edge != nullptr ? JoinOfEdge(context, edge->Id) : std::string();
}

// The table box at point, the one drawn on top; null when none is there.
TTableVertex *BoxAt(const TBuilderContext &context, TDCPoint point) {
  // Walks the list from its end, because the vertex drawn last lies on top. The first rectangle
  // that holds the point ends the search, even if that vertex is not a table box: the result is
  // then null, and a table box beneath it is not offered.
  const std::vector<TDCCustomVertex *> &vertices = context.Diagram().Vertices();
  for (auto vertex = vertices.rbegin(); vertex != vertices.rend(); ++vertex)
    if ((*vertex)->Rect().Normalized().Contains(point))
      return dynamic_cast<TTableVertex *>(*vertex);
  return nullptr;
}

// The catalog name of the query's relation alias; empty for none.
std::string RelationOfAlias(const TBuilderContext &context, const std::string &alias) {
  // An empty alias skips the search. A missing row and a name that holds no text both come back as
  // the empty string, so callers need no separate test.
  const TMemTable &tables = context.Querys().VirtualTables;
  const std::optional<TMemTable::TRowId> row =
      alias.empty() ? std::nullopt : tables.FindStored(QuerysFields::TableAlias, alias);
  if (!row)
    return {};
  const TMemValue name = tables.StoredRowValue(*row, QuerysFields::TableName);
  const auto *text = std::get_if<std::string>(&name);
  return text != nullptr ? *text : std::string();
}

QAction *NamedAction(QMenu &menu, const char *name, const QString &text) {
  QAction *action = menu.addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// Runs step inside the guard when action is triggered.
template <class F> void OnTriggered(const TBuilderContext &context, QAction *action, F step) {
  // The lambda copies step and keeps only the messenger's address, since the context reference is
  // a parameter of this call. Passing the action as the receiver ties the connection to its life.
  TMessenger *messenger = &context.Messenger();
  QObject::connect(action, &QAction::triggered, action,
                   [messenger, step] { Guarded(*messenger, step); });
}

std::unique_ptr<QMenu> JoinMenu(const TBuilderContext &context, const std::string &joinName,
                                QWidget *parent) {
  // joinName is copied into each action below, as the caller's string may be gone by the time the
  // user picks one.
  auto menu = std::make_unique<QMenu>(parent);
  menu->setObjectName(QStringLiteral("DiagramJoinMenu"));
  const TBuilderContext *c = &context;
  OnTriggered(context, NamedAction(*menu, "EditJoinAction", QStringLiteral("Edit join...")),
              [c, joinName] { EditJoin(*c, joinName); });
  QMenu *types = menu->addMenu(QStringLiteral("Join type"));
  types->setObjectName(QStringLiteral("JoinTypeMenu"));
  auto *group = new QActionGroup(types);
  // -1 equals none of the codes, so no type is checked when the join has no row or its type holds
  // no integer.
  std::int32_t current = -1;
  if (const auto row = context.Querys().VirtualJoins.FindStored(QuerysFields::JoinName, joinName)) {
    const TMemValue type =
        context.Querys().VirtualJoins.StoredRowValue(*row, QuerysFields::JoinType);
    if (const auto *code = std::get_if<std::int32_t>(&type))
      current = *code;
  }
  // The code is at once the index into JoinTypeTexts, the number stored in the join's row and the
  // end of the object name: code 1 gives "JoinTypeAction1", shown as "Left Outer". The bound must
  // stay equal to the length of that array.
  for (std::int32_t code = 0; code < 4; ++code) {
    const std::string name = "JoinTypeAction" + std::to_string(code);
    QAction *action = NamedAction(*types, name.c_str(), QString::fromLatin1(JoinTypeTexts[code]));
    action->setCheckable(true);
    // Set in code, the check mark does not emit triggered, so building the menu changes no join.
    action->setChecked(code == current);
    group->addAction(action);
    OnTriggered(context, action, [c, joinName, code] { ChangeJoinType(*c, joinName, code); });
  }
  menu->addSeparator();
  OnTriggered(context, NamedAction(*menu, "RemoveJoinAction", QStringLiteral("Remove join")),
              [c, joinName] { RemoveJoinNamed(*c, joinName); });
  return menu;
}

std::unique_ptr<QMenu> BoxMenu(const TBuilderContext &context, TTableVertex &box, QWidget *parent) {
  auto menu = std::make_unique<QMenu>(parent);
  menu->setObjectName(QStringLiteral("DiagramBoxMenu"));
  const TBuilderContext *c = &context;
  // The actions keep the id, not the box, which may be gone when they run. The name is taken now,
  // so a step is recorded under the name the box had when the menu opened.
  const std::int32_t id = box.Id;
  const std::string name = TableTextOfBox(context, box);
  OnTriggered(context, NamedAction(*menu, "ShowAllFieldsAction", QStringLiteral("Show all fields")),
              [c, id, name] {
                // SIZE_MAX puts no practical limit on the fields to show. When FitTableVertex
                // answers false, only the status line changes and no step is recorded.
                auto *vertex = dynamic_cast<TDCVertex *>(c->Diagram().FindObject(id));
                if (vertex == nullptr || !FitTableVertex(*vertex, SIZE_MAX)) {
                  c->ShowStatus("Every field of " + name + " is shown");
                  return;
                }
                c->Diagram().Redraw();
                c->StepTaken("resize " + name);
              });
  // A selectable procedure's box edits the arguments it is called with.
  const std::string alias = AliasOfVertex(context.Querys(), id);
  const std::string relation = RelationOfAlias(context, alias);
  if (context.Relations().KindOf(relation) == TRelationKind::Procedure) {
    QAction *arguments = NamedAction(*menu, "ArgumentsAction", QStringLiteral("Arguments..."));
    const std::vector<TProcedureInput> inputs = context.Relations().InputsOf(relation);
    arguments->setEnabled(!inputs.empty());
    OnTriggered(context, arguments, [c, id, alias, relation, inputs, name] {
      // A procedure without an entry counts as called with empty text, which is also what the
      // comparison below uses.
      const auto stored = c->Querys().Options.Arguments.find(alias);
      const std::string current =
          stored != c->Querys().Options.Arguments.end() ? stored->second : std::string();
      const std::optional<std::string> given =
          RunArguments(relation, inputs, current, c->Messenger(), c->DialogParent());
      // A cancelled dialog or unchanged text leaves before the model is touched, so the history
      // gets no empty step.
      if (!given || *given == current)
        return;
      c->Querys().SetRelationArguments(alias, *given);
      // The model is changed first, then the title is made to match, as in "ORDERS_OF_CITY('Bonn',
      // 20)".
      if (auto *vertex = dynamic_cast<TDCVertex *>(c->Diagram().FindObject(id)))
        FitTableVertexTitle(*vertex, relation + "(" + *given + ")");
      c->Diagram().Redraw();
      c->StepTaken("arguments of " + name);
    });
  }
  // The relation's alias, renamed through the model: every text that names it follows.
  QAction *aliasAction = NamedAction(*menu, "AliasAction", QStringLiteral("Alias..."));
  aliasAction->setEnabled(!alias.empty());
  OnTriggered(context, aliasAction, [c, alias, name] {
    QInputDialog dialog(c->DialogParent());
    dialog.setObjectName(QStringLiteral("AliasDialog"));
    dialog.setWindowTitle(QStringLiteral("Alias"));
    dialog.setLabelText(QString::fromStdString("Alias of " + name + ":"));
    dialog.setTextValue(QString::fromStdString(alias));
    if (dialog.exec() != QDialog::Accepted)
      return;
    // A refused rename ends here, without a redraw or a step. After a successful one the step
    // still gives the old name: "alias CUSTOMER r0 as c".
    if (!c->Querys().RenameAlias(alias, dialog.textValue().toStdString()))
      return;
    c->Diagram().Redraw();
    c->StepTaken("alias " + name + " as " + dialog.textValue().trimmed().toStdString());
  });
  menu->addSeparator();
  OnTriggered(context,
              NamedAction(*menu, "RemoveRelationAction", QStringLiteral("Remove relation")),
              [c, id, name] {
                if (c->Querys().RemoveRelationOfVertex(id))
                  c->StepTaken("remove " + name);
              });
  return menu;
}

} // namespace

std::string TableTextOfBox(const TBuilderContext &context, const TDCVertex &box) {
  const std::string alias = AliasOfVertex(context.Querys(), box.Id);
  return alias.empty() ? std::string("relation") : context.Querys().RelationTextOfAlias(alias);
}

std::unique_ptr<QMenu> DiagramMenuAt(const TBuilderContext &context, TDCPoint point,
                                     QWidget *parent) {
  // The line wins where it crosses a box. A box that belongs to no relation of the query gets no
  // menu, so BoxMenu can count on an alias when it is built.
  if (const std::string join = JoinLineAt(context, point); !join.empty())
    return JoinMenu(context, join, parent);
  if (TTableVertex *box = BoxAt(context, point);
      box != nullptr && !AliasOfVertex(context.Querys(), box->Id).empty())
    return BoxMenu(context, *box, parent);
  return nullptr;
}

bool DiagramLineDoubleClick(const TBuilderContext &context, TDCPoint point) {
  const std::string join = JoinLineAt(context, point);
  if (join.empty())
    return false;
  EditJoin(context, join);
  return true;
}

std::string DiagramToolTipAt(const TBuilderContext &context, TDCPoint point) {
  const TDCDiagramBox &diagram = context.Diagram();
  if (const auto *edge = dynamic_cast<const TJoinEdge *>(diagram.ObjectAt(point)))
    return JoinLineHint(context.Querys(), edge->Id);
  TTableVertex *box = BoxAt(context, point);
  if (box == nullptr)
    return {};
  const std::string name = TableTextOfBox(context, *box);
  const TTablePlace place = TablePlaceAt(box, point, diagram.ScaleFactor());
  if (place.OnTitle) {
    // The call as the title shows it, and the alias: "ORDERS_OF_CITY('Bonn', 20) r0".
    const std::string alias = AliasOfVertex(context.Querys(), box->Id);
    const auto &calls = context.Querys().Options.Arguments;
    const auto call = calls.find(alias);
    // The size test keeps the unsigned subtraction below from wrapping round.
    if (call == calls.end() || call->second.empty() || name.size() <= alias.size() + 1)
      return name;
    // Cuts the alias and the space before it off the name, then puts the call between them.
    // "ORDERS_OF_CITY r0" has 17 characters and its alias 2, so the first 14 are kept.
    return name.substr(0, name.size() - alias.size() - 1) + "(" + call->second + ") " + alias;
  }
  if (!place.Field)
    return {};
  // The tip grows in a fixed order: field, type, marks, then the box's name in brackets. A part
  // that cannot be found is left out.
  std::string tip = *place.Field;
  const TDCListDataItem *item = box->Style().FindListItem(FieldsItemName);
  if (item != nullptr)
    if (const auto type = CatalogFieldType(context.Relations(), item->Title, *place.Field))
      tip += ": " + type->Described();
  if (item != nullptr)
    for (const std::string &line : item->Lines.Lines)
      if (TDCDataList::NameOf(line) == *place.Field) {
        if (context.Relations().Keys.IsPrimaryKeyField(item->Title, *place.Field))
          tip += ", primary key";
        // A line ending in "=1", such as "CUSTNO=1", marks the field as not null. The length test
        // keeps size() - 2 from wrapping on a shorter line.
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "=1") == 0)
          tip += ", not null";
        // The line's index comes from its address within the list's storage, so the loop must go
        // on binding line by reference; a copy would give a meaningless index.
        if (IsChosenColumn(context.Querys(), *box, *item,
                           static_cast<std::size_t>(&line - item->Lines.Lines.data())))
          tip += ", chosen as a column";
        break;
      }
  return tip + " (" + name + ")";
}
