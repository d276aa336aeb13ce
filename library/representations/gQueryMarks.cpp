#include "gQueryMarks.h"

#include "DCCanvas.h"
#include "DCExport.h"
#include "DCStyles.h"
#include "DMQuerys.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QMetaObject>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

namespace {

// Whether item is the fields item of a table box.
bool IsTableFields(const TDCVertex &vertex, const TDCListDataItem &item) {
  return &vertex.ClassType() == &TTableVertex::StaticClass() && item.Name == FieldsItemName;
}

std::string TextAt(const TMemTable &table, int row, int field) {
  const TMemValue value = table.ValueAt(row, field);
  const auto *text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : std::string();
}

// The place in the view of VirtualTables of the relation that the diagram object
// vertexId shows; -1 when none does. Read through the view, without moving the cursor:
// boxes are drawn at any time.
int RowOfVertex(const TMemTable &tables, std::int32_t vertexId) {
  if (!tables.Active())
    return -1;
  const int vertex = tables.FieldByName(QuerysFields::TableVertexN).Index();
  for (int row = 0; row < tables.ViewCount(); ++row) {
    const TMemValue value = tables.ValueAt(row, vertex);
    if (const auto *id = std::get_if<std::int32_t>(&value); id != nullptr && *id == vertexId)
      return row;
  }
  return -1;
}

// The title of a box of relation under alias, shown copies times: a procedure called
// with arguments shows them after its name, and a relation shown more than once its alias.
std::string RelationTitle(const TQuerysDM &querys, const std::string &relation,
                          const std::string &alias, int copies, const std::string &title) {
  const auto arguments = querys.Options.Arguments.find(alias);
  if (arguments == querys.Options.Arguments.end())
    return copies > 1 ? relation + " " + alias : title;
  return relation + "(" + arguments->second + ")" + (copies > 1 ? " " + alias : std::string());
}

} // namespace

std::string AliasOfVertex(const TQuerysDM &querys, std::int32_t vertexId) {
  const TMemTable &tables = querys.VirtualTables;
  const int row = RowOfVertex(tables, vertexId);
  return row < 0 ? std::string()
                 : TextAt(tables, row, tables.FieldByName(QuerysFields::TableAlias).Index());
}

std::string RelationTextOfVertex(const TQuerysDM &querys, std::int32_t vertexId) {
  const TMemTable &tables = querys.VirtualTables;
  const int row = RowOfVertex(tables, vertexId);
  return row < 0 ? std::string()
                 : TextAt(tables, row, tables.FieldByName(QuerysFields::TableName).Index()) + " " +
                       TextAt(tables, row, tables.FieldByName(QuerysFields::TableAlias).Index());
}

std::string BoxTitle(const TQuerysDM &querys, const TDCVertex &vertex,
                     const TDCListDataItem &item) {
  if (!IsTableFields(vertex, item) || !querys.VirtualTables.Active())
    return item.Title;
  const TMemTable &tables = querys.VirtualTables;
  const int shown = RowOfVertex(tables, vertex.Id);
  if (shown < 0)
    return item.Title;
  const int name = tables.FieldByName(QuerysFields::TableName).Index();
  const std::string relation = TextAt(tables, shown, name);
  const std::string alias =
      TextAt(tables, shown, tables.FieldByName(QuerysFields::TableAlias).Index());
  if (relation.empty() || alias.empty())
    return item.Title;
  int copies = 0;
  for (int row = 0; row < tables.ViewCount(); ++row)
    copies += TextAt(tables, row, name) == relation ? 1 : 0;
  return RelationTitle(querys, relation, alias, copies, item.Title);
}

bool IsChosenColumn(const TQuerysDM &querys, const TDCVertex &vertex, const TDCListDataItem &item,
                    std::size_t line) {
  if (!IsTableFields(vertex, item) || line >= item.Lines.Lines.size() ||
      !querys.VirtualUsedFields.Active())
    return false;
  const std::string alias = AliasOfVertex(querys, vertex.Id);
  if (alias.empty())
    return false;
  const std::string column = querys.ColumnText(alias, TDCDataList::NameOf(item.Lines[line]));
  return querys.VirtualUsedFields.FindStored(QuerysFields::FieldString, column).has_value();
}

namespace {

std::string StoredText(const TMemTable &table, TMemTable::TRowId row, const char *field) {
  const TMemValue value = table.StoredRowValue(row, field);
  const auto *text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : std::string();
}

std::int32_t StoredCode(const TMemTable &table, TMemTable::TRowId row, const char *field) {
  const TMemValue value = table.StoredRowValue(row, field);
  const auto *code = std::get_if<std::int32_t>(&value);
  return code != nullptr ? *code : -1;
}

std::optional<TMemTable::TRowId> JoinOfEdge(const TQuerysDM &querys, std::int32_t edgeId) {
  if (!querys.VirtualJoins.Active())
    return std::nullopt;
  return querys.VirtualJoins.FindStored(QuerysFields::AssocEdge, edgeId);
}

} // namespace

void OuterJoinEnds(const TQuerysDM &querys, const TDCEdge &edge, TDCEdgeEnds &ends) {
  if (&edge.ClassType() != &TJoinEdge::StaticClass())
    return;
  const std::optional<TMemTable::TRowId> join = JoinOfEdge(querys, edge.Id);
  if (!join)
    return;
  const TMemTable &joins = querys.VirtualJoins;
  const std::int32_t type = StoredCode(joins, *join, QuerysFields::JoinType);
  bool first = type == QuerysCodes::JoinLeftOuter || type == QuerysCodes::JoinFullOuter;
  bool second = type == QuerysCodes::JoinRightOuter || type == QuerysCodes::JoinFullOuter;
  // The line is drawn from the first relation's box, unless it was turned round.
  const std::string firstAlias = StoredText(joins, *join, QuerysFields::Tab1);
  if (edge.Source() != nullptr && AliasOfVertex(querys, edge.Source()->Id) != firstAlias &&
      edge.Target() != nullptr && AliasOfVertex(querys, edge.Target()->Id) == firstAlias)
    std::swap(first, second);
  ends.SourceHollow = ends.SourceHollow || first;
  ends.TargetHollow = ends.TargetHollow || second;
}

std::string JoinLineHint(const TQuerysDM &querys, std::int32_t edgeId) {
  const std::optional<TMemTable::TRowId> join = JoinOfEdge(querys, edgeId);
  if (!join)
    return {};
  const TMemTable &joins = querys.VirtualJoins;
  const std::string name = StoredText(joins, *join, QuerysFields::JoinName);
  const std::string first =
      querys.RelationTextOfAlias(StoredText(joins, *join, QuerysFields::Tab1));
  const std::string second =
      querys.RelationTextOfAlias(StoredText(joins, *join, QuerysFields::Tab2));
  static const char *const Operators[] = {"=", "<>", ">", "<", ">=", "<=", "LIKE"};
  static const char *const Links[] = {"AND", "OR", "AND NOT", "OR NOT"};
  std::string conditions;
  const TMemTable &fields = querys.VirtualJoinFields;
  for (const TMemTable::TRowId row : fields.StoredRowIds()) {
    if (StoredText(fields, row, QuerysFields::JoinName) != name)
      continue;
    if (!conditions.empty()) {
      const std::int32_t link = StoredCode(fields, row, QuerysFields::OperatorLink);
      conditions += std::string(" ") + (link >= 0 && link < 4 ? Links[link] : "?") + " ";
    }
    const std::int32_t op = StoredCode(fields, row, QuerysFields::JoinOperator);
    conditions += StoredText(fields, row, QuerysFields::Tab1FieldName) + " " +
                  (op >= 0 && op < 7 ? Operators[op] : "?") + " " +
                  StoredText(fields, row, QuerysFields::Tab2FieldName);
  }
  std::string hint = first + " joins " + second;
  if (!conditions.empty())
    hint += " on " + conditions;
  switch (StoredCode(joins, *join, QuerysFields::JoinType)) {
  case QuerysCodes::JoinLeftOuter:
    return hint + ", all rows of " + first;
  case QuerysCodes::JoinRightOuter:
    return hint + ", all rows of " + second;
  case QuerysCodes::JoinFullOuter:
    return hint + ", all rows of both";
  default:
    return hint + ", matching rows only";
  }
}

namespace {

struct TRelation {
  std::string Name;
  std::string Alias;
};
// What a join line's ends are drawn from: its join's type and first relation.
struct TJoin {
  std::int32_t Type = -1;
  std::string First;

  bool operator==(const TJoin &) const = default;
};

using TRelations = std::unordered_map<std::int32_t, TRelation>;
using TCopies = std::unordered_map<std::string, int>;
using TColumns = std::unordered_set<std::string>;
using TJoins = std::unordered_map<std::int32_t, TJoin>;

bool Settled(const TMemTable &table) {
  return table.Active() && table.State() == TMemState::Browse;
}

// The first relation of each vertex, as RowOfVertex finds it, and how often each relation
// is placed.
void ReadRelations(const TMemTable &tables, TRelations &relations, TCopies &copies) {
  relations.clear();
  copies.clear();
  const int vertex = tables.FieldByName(QuerysFields::TableVertexN).Index();
  const int name = tables.FieldByName(QuerysFields::TableName).Index();
  const int alias = tables.FieldByName(QuerysFields::TableAlias).Index();
  for (int row = 0; row < tables.ViewCount(); ++row) {
    const TMemValue id = tables.ValueAt(row, vertex);
    const std::string relation = TextAt(tables, row, name);
    ++copies[relation];
    if (const auto *number = std::get_if<std::int32_t>(&id))
      relations.try_emplace(*number, TRelation{relation, TextAt(tables, row, alias)});
  }
}

void ReadColumns(const TMemTable &columns, TColumns &texts) {
  texts.clear();
  for (const TMemValue &text : columns.StoredValues(QuerysFields::FieldString))
    if (const auto *column = std::get_if<std::string>(&text))
      texts.insert(*column);
}

// Each edge's first stored join, as JoinOfEdge finds it.
void ReadJoins(const TMemTable &joins, TJoins &ends) {
  ends.clear();
  const std::vector<int> fields = {joins.FieldByName(QuerysFields::AssocEdge).Index(),
                                   joins.FieldByName(QuerysFields::JoinType).Index(),
                                   joins.FieldByName(QuerysFields::Tab1).Index()};
  for (const std::vector<TMemValue> &row : joins.StoredValues(fields)) {
    const auto *edge = std::get_if<std::int32_t>(&row[0]);
    if (edge == nullptr)
      continue;
    const auto *type = std::get_if<std::int32_t>(&row[1]);
    const auto *first = std::get_if<std::string>(&row[2]);
    ends.try_emplace(
        *edge, TJoin{type != nullptr ? *type : -1, first != nullptr ? *first : std::string()});
  }
}

// What the marks of the boxes read from the model, gathered once for each change of the
// tables they read (their Version): a box then costs the same to draw whatever the query
// holds, where reading the tables costs a walk of every relation and column per line. A
// table being edited is read as it is, since its pending row is not counted.
class TQueryMarks {
public:
  explicit TQueryMarks(const TQuerysDM &querys) : FQuerys(querys) {}

  std::string Title(const TDCVertex &vertex, const TDCListDataItem &item) {
    if (!IsTableFields(vertex, item) || !Gathered())
      return BoxTitle(FQuerys, vertex, item);
    const auto found = FRelations.find(vertex.Id);
    if (found == FRelations.end())
      return item.Title;
    const TRelation &relation = found->second;
    if (relation.Name.empty() || relation.Alias.empty())
      return item.Title;
    return RelationTitle(FQuerys, relation.Name, relation.Alias, FCopies[relation.Name],
                         item.Title);
  }

  bool Chosen(const TDCVertex &vertex, const TDCListDataItem &item, std::size_t line) {
    if (!IsTableFields(vertex, item) || line >= item.Lines.Lines.size() || !Gathered())
      return IsChosenColumn(FQuerys, vertex, item, line);
    const auto found = FRelations.find(vertex.Id);
    if (found == FRelations.end() || found->second.Alias.empty())
      return false;
    return FColumns.count(
               FQuerys.ColumnText(found->second.Alias, TDCDataList::NameOf(item.Lines[line]))) > 0;
  }

  // As OuterJoinEnds.
  void EdgeEnds(const TDCEdge &edge, TDCEdgeEnds &ends) {
    if (&edge.ClassType() != &TJoinEdge::StaticClass())
      return;
    if (!Gathered() || !JoinsGathered()) {
      OuterJoinEnds(FQuerys, edge, ends);
      return;
    }
    const auto join = FJoins.find(edge.Id);
    if (join == FJoins.end())
      return;
    const std::int32_t type = join->second.Type;
    bool first = type == QuerysCodes::JoinLeftOuter || type == QuerysCodes::JoinFullOuter;
    bool second = type == QuerysCodes::JoinRightOuter || type == QuerysCodes::JoinFullOuter;
    const std::string &firstAlias = join->second.First;
    if (edge.Source() != nullptr && AliasOf(edge.Source()->Id) != firstAlias &&
        edge.Target() != nullptr && AliasOf(edge.Target()->Id) == firstAlias)
      std::swap(first, second);
    ends.SourceHollow = ends.SourceHollow || first;
    ends.TargetHollow = ends.TargetHollow || second;
  }

private:
  // AliasOfVertex from what was gathered.
  const std::string &AliasOf(std::int32_t vertexId) const {
    static const std::string none;
    const auto found = FRelations.find(vertexId);
    return found == FRelations.end() ? none : found->second.Alias;
  }

  // Whether the joins can be read from what was gathered (gathering them again first when
  // they changed): each edge's first stored join, as JoinOfEdge finds it.
  bool JoinsGathered() {
    const TMemTable &joins = FQuerys.VirtualJoins;
    if (!Settled(joins))
      return false;
    if (joins.Version() != FJoinsVersion) {
      ReadJoins(joins, FJoins);
      FJoinsVersion = joins.Version();
    }
    return true;
  }

  // Whether the tables can be read from what was gathered (gathering it again first when
  // they changed).
  bool Gathered() {
    const TMemTable &tables = FQuerys.VirtualTables;
    const TMemTable &columns = FQuerys.VirtualUsedFields;
    if (!Settled(tables) || !Settled(columns))
      return false;
    if (tables.Version() != FTablesVersion) {
      ReadRelations(tables, FRelations, FCopies);
      FTablesVersion = tables.Version();
    }
    if (columns.Version() != FColumnsVersion) {
      ReadColumns(columns, FColumns);
      FColumnsVersion = columns.Version();
    }
    return true;
  }

  const TQuerysDM &FQuerys;
  std::uint64_t FTablesVersion = 0;
  std::uint64_t FColumnsVersion = 0;
  TRelations FRelations;
  TCopies FCopies;
  TColumns FColumns;
  std::uint64_t FJoinsVersion = 0;
  TJoins FJoins;
};

// What the boxes and lines showed of the query when the diagram was last told of a
// change: a change then repaints only the objects whose titles, marks or ends it changed.
class TShownMarks : public std::enable_shared_from_this<TShownMarks> {
public:
  TShownMarks(TDCDiagramBox &diagram, const TQuerysDM &querys)
      : FDiagram(diagram), FQuerys(querys) {}

  // queued: called from the event loop, after a change made while a table was being
  // edited.
  void Refresh(bool queued = false) {
    const TMemTable &tables = FQuerys.VirtualTables;
    const TMemTable &columns = FQuerys.VirtualUsedFields;
    const TMemTable &joins = FQuerys.VirtualJoins;
    if (!Settled(tables) || !Settled(columns) || !Settled(joins)) {
      if (!queued) {
        // An action that adds or edits a row stores it before it ends: looked at again
        // then.
        if (!FQueued) {
          FQueued = true;
          QMetaObject::invokeMethod(
              &FDiagram,
              [weak = weak_from_this()] {
                if (const std::shared_ptr<TShownMarks> self = weak.lock()) {
                  self->FQueued = false;
                  self->Refresh(true);
                }
              },
              Qt::QueuedConnection);
        }
        return;
      }
      // An edit that stays open: read again from scratch once it is stored; until then
      // every change repaints everything.
      FShown = false;
      FDiagram.update();
      return;
    }
    const bool shown = FShown;
    // What was shown, where the change touched it; else the part as it still is.
    TRelations keptRelations;
    TCopies keptCopies;
    TColumns keptColumns;
    TJoins keptJoins;
    const TRelations *relations = &FRelations;
    const TCopies *copies = &FCopies;
    const TColumns *oldColumns = &FColumns;
    const TJoins *oldJoins = &FJoins;
    if (!shown || tables.Version() != FVersions[0]) {
      keptRelations = std::move(FRelations);
      keptCopies = std::move(FCopies);
      relations = &keptRelations;
      copies = &keptCopies;
      ReadRelations(tables, FRelations, FCopies);
    }
    if (!shown || columns.Version() != FVersions[1]) {
      keptColumns = std::move(FColumns);
      oldColumns = &keptColumns;
      ReadColumns(columns, FColumns);
    }
    if (!shown || joins.Version() != FVersions[2]) {
      keptJoins = std::move(FJoins);
      oldJoins = &keptJoins;
      ReadJoins(joins, FJoins);
    }
    FVersions = {tables.Version(), columns.Version(), joins.Version()};
    FShown = true;
    if (!shown) {
      FDiagram.update();
      return;
    }
    std::unordered_set<std::int32_t> changed;
    // A title shows the alias while its relation is placed more than once.
    const auto title = [](const TRelation &relation, const TCopies &count) {
      const auto found = count.find(relation.Name);
      return std::pair(relation.Alias, found != count.end() && found->second > 1);
    };
    if (relations != &FRelations) {
      for (const auto &[id, relation] : FRelations) {
        const auto was = relations->find(id);
        if (was == relations->end() || was->second.Name != relation.Name ||
            title(was->second, *copies) != title(relation, FCopies))
          changed.insert(id);
      }
      for (const auto &[id, relation] : *relations)
        if (FRelations.count(id) == 0)
          changed.insert(id);
    }
    if (oldColumns != &FColumns) {
      // A column text names its box by the alias before one of its dots.
      std::unordered_map<std::string, std::vector<std::int32_t>> byAlias;
      for (const TRelations *side : {relations, static_cast<const TRelations *>(&FRelations)})
        for (const auto &[id, relation] : *side)
          byAlias[relation.Alias].push_back(id);
      const auto columnChanged = [&](const std::string &text) {
        for (std::size_t dot = text.find('.'); dot != std::string::npos;
             dot = text.find('.', dot + 1))
          if (const auto found = byAlias.find(text.substr(0, dot)); found != byAlias.end())
            changed.insert(found->second.begin(), found->second.end());
      };
      for (const std::string &text : FColumns)
        if (oldColumns->count(text) == 0)
          columnChanged(text);
      for (const std::string &text : *oldColumns)
        if (FColumns.count(text) == 0)
          columnChanged(text);
    }
    if (oldJoins != &FJoins) {
      for (const auto &[id, join] : FJoins)
        if (const auto was = oldJoins->find(id); was == oldJoins->end() || !(was->second == join))
          changed.insert(id);
      for (const auto &[id, join] : *oldJoins)
        if (FJoins.count(id) == 0)
          changed.insert(id);
    }
    for (const std::int32_t id : changed)
      if (TDCObject *object = FDiagram.FindObject(id))
        FDiagram.UpdateObject(object);
  }

private:
  TDCDiagramBox &FDiagram;
  const TQuerysDM &FQuerys;
  bool FShown = false;
  bool FQueued = false;
  std::array<std::uint64_t, 3> FVersions{};
  TRelations FRelations;
  TCopies FCopies;
  TColumns FColumns;
  TJoins FJoins;
};

} // namespace

std::function<void()> ShowQueryOnBoxes(TDCDiagramBox &diagram, const TQuerysDM &querys) {
  const auto marks = std::make_shared<TQueryMarks>(querys);
  diagram.OnGetEdgeEnds = [marks](const TDCEdge &edge, TDCEdgeEnds &ends) {
    marks->EdgeEnds(edge, ends);
  };
  diagram.OnGetListTitle = [marks](const TDCVertex &vertex, const TDCListDataItem &item) {
    return marks->Title(vertex, item);
  };
  diagram.OnGetLineMark = [marks](const TDCVertex &vertex, const TDCListDataItem &item,
                                  std::size_t line) { return marks->Chosen(vertex, item, line); };
  const auto shown = std::make_shared<TShownMarks>(diagram, querys);
  return [shown] { shown->Refresh(); };
}

void ShowQueryInPicture(TDCPictureOptions &options, const TQuerysDM &querys) {
  options.EdgeEnds = [&querys](const TDCEdge &edge, TDCEdgeEnds &ends) {
    OuterJoinEnds(querys, edge, ends);
  };
  options.ListTitle = [&querys](const TDCVertex &vertex, const TDCListDataItem &item) {
    return BoxTitle(querys, vertex, item);
  };
  options.LineMark = [&querys](const TDCVertex &vertex, const TDCListDataItem &item,
                               std::size_t line) {
    return IsChosenColumn(querys, vertex, item, line);
  };
}
