#include "gQueryMarks.h"

#include "DCCanvas.h"
#include "DCExport.h"
#include "DCStyles.h"
#include "DMQuerys.h"
#include "gRepresentations.h"
#include "gStyles.h"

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
                 : TextAt(tables, row, tables.FieldByName(QuerysFields::TableName).Index()) +
                       " " +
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
  return copies > 1 ? relation + " " + alias : item.Title;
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

void ShowQueryOnBoxes(TDCDiagramBox &diagram, const TQuerysDM &querys) {
  diagram.OnGetListTitle = [&querys](const TDCVertex &vertex, const TDCListDataItem &item) {
    return BoxTitle(querys, vertex, item);
  };
  diagram.OnGetLineMark = [&querys](const TDCVertex &vertex, const TDCListDataItem &item,
                                    std::size_t line) {
    return IsChosenColumn(querys, vertex, item, line);
  };
}

void ShowQueryInPicture(TDCPictureOptions &options, const TQuerysDM &querys) {
  options.ListTitle = [&querys](const TDCVertex &vertex, const TDCListDataItem &item) {
    return BoxTitle(querys, vertex, item);
  };
  options.LineMark = [&querys](const TDCVertex &vertex, const TDCListDataItem &item,
                               std::size_t line) {
    return IsChosenColumn(querys, vertex, item, line);
  };
}
