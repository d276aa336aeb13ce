#include "gQueryMarks.h"

#include "DCCanvas.h"
#include "DCExport.h"
#include "DCStyles.h"
#include "DMQuerys.h"
#include "gRepresentations.h"
#include "gStyles.h"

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

private:
  struct TRelation {
    std::string Name;
    std::string Alias;
  };

  static bool Settled(const TMemTable &table) {
    return table.Active() && table.State() == TMemState::Browse;
  }

  // Whether the tables can be read from what was gathered (gathering it again first when
  // they changed).
  bool Gathered() {
    const TMemTable &tables = FQuerys.VirtualTables;
    const TMemTable &columns = FQuerys.VirtualUsedFields;
    if (!Settled(tables) || !Settled(columns))
      return false;
    if (tables.Version() != FTablesVersion) {
      FRelations.clear();
      FCopies.clear();
      const int vertex = tables.FieldByName(QuerysFields::TableVertexN).Index();
      const int name = tables.FieldByName(QuerysFields::TableName).Index();
      const int alias = tables.FieldByName(QuerysFields::TableAlias).Index();
      for (int row = 0; row < tables.ViewCount(); ++row) {
        const TMemValue id = tables.ValueAt(row, vertex);
        const std::string relation = TextAt(tables, row, name);
        ++FCopies[relation];
        if (const auto *number = std::get_if<std::int32_t>(&id))
          FRelations.try_emplace(*number, TRelation{relation, TextAt(tables, row, alias)});
      }
      FTablesVersion = tables.Version();
    }
    if (columns.Version() != FColumnsVersion) {
      FColumns.clear();
      for (const TMemValue &text : columns.StoredValues(QuerysFields::FieldString))
        if (const auto *column = std::get_if<std::string>(&text))
          FColumns.insert(*column);
      FColumnsVersion = columns.Version();
    }
    return true;
  }

  const TQuerysDM &FQuerys;
  std::uint64_t FTablesVersion = 0;
  std::uint64_t FColumnsVersion = 0;
  // The first relation of each vertex, as RowOfVertex finds it.
  std::unordered_map<std::int32_t, TRelation> FRelations;
  std::unordered_map<std::string, int> FCopies;
  std::unordered_set<std::string> FColumns;
};

} // namespace

void ShowQueryOnBoxes(TDCDiagramBox &diagram, const TQuerysDM &querys) {
  diagram.OnGetEdgeEnds = [&querys](const TDCEdge &edge, TDCEdgeEnds &ends) {
    OuterJoinEnds(querys, edge, ends);
  };
  const auto marks = std::make_shared<TQueryMarks>(querys);
  diagram.OnGetListTitle = [marks](const TDCVertex &vertex, const TDCListDataItem &item) {
    return marks->Title(vertex, item);
  };
  diagram.OnGetLineMark = [marks](const TDCVertex &vertex, const TDCListDataItem &item,
                                  std::size_t line) { return marks->Chosen(vertex, item, line); };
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
