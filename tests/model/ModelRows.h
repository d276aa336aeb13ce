#pragma once
// Fills the query model row by row with the tables alone, the way the builder window's
// editors of earlier versions did: each row goes in before the current row and gets the
// number of rows in the view plus one as its position. Designs saved by those versions
// hold their rows so (the committed examples are made with these helpers); the editors
// of today go through the model's operations (TQuerysDM::InsertAtNextPosition).
#include "DMQuerys.h"

#include <string>
#include <vector>

namespace modeltest {

inline void InsertRow(TMemTable &table, const char *positionField) {
  const int position = table.RecordCount() + 1;
  table.Insert();
  if (positionField != nullptr)
    table.FieldByName(positionField).SetAsInteger(position);
}

inline void AddTable(TQuerysDM &dm, const std::string &name, const std::string &alias,
                     int vertex = 0) {
  InsertRow(dm.VirtualTables, nullptr);
  dm.VirtualTables.FieldByName("TableName").SetAsString(name);
  dm.VirtualTables.FieldByName("TableAlias").SetAsString(alias);
  if (vertex != 0)
    dm.VirtualTables.FieldByName("TableVertexN").SetAsInteger(vertex);
  dm.VirtualTables.Post();
}

inline void AddColumn(TQuerysDM &dm, const std::string &text, const std::string &alias = "",
                      int dimAggre = QuerysCodes::Dimension, const std::string &base = "") {
  InsertRow(dm.VirtualUsedFields, "SelectPosition");
  dm.VirtualUsedFields.FieldByName("FieldString").SetAsString(text);
  dm.VirtualUsedFields.FieldByName("FieldAlias").SetAsString(alias);
  if (dimAggre != 0)
    dm.VirtualUsedFields.FieldByName("DimAggre").SetAsInteger(dimAggre);
  dm.VirtualUsedFields.FieldByName("BaseField").SetAsString(base);
  dm.VirtualUsedFields.Post();
}

// A join between two aliases; edge 0 leaves ASSOCEDGE empty. Answers the JOINNAME.
inline std::string AddJoin(TQuerysDM &dm, const std::string &tab1, const std::string &tab2,
                           int joinType = QuerysCodes::JoinInner, int edge = 0) {
  InsertRow(dm.VirtualJoins, "JOINPOSITION");
  dm.VirtualJoins.FieldByName("TAB_1").SetAsString(tab1);
  dm.VirtualJoins.FieldByName("TAB_2").SetAsString(tab2);
  dm.VirtualJoins.FieldByName("JOINTYPE").SetAsInteger(joinType);
  if (edge != 0)
    dm.VirtualJoins.FieldByName("ASSOCEDGE").SetAsInteger(edge);
  dm.VirtualJoins.Post();
  return dm.VirtualJoins.FieldByName("JOINNAME").AsString();
}

// A field condition of the current join, appended after its other conditions.
inline void AddJoinCondition(TQuerysDM &dm, const std::string &field1, const std::string &field2,
                             int op = QuerysCodes::OperatorEqual, int link = QuerysCodes::LinkAnd) {
  dm.VirtualJoinFields.Append();
  dm.VirtualJoinFields.FieldByName("TAB_1FIELDNAME").SetAsString(field1);
  dm.VirtualJoinFields.FieldByName("TAB_2FIELDNAME").SetAsString(field2);
  dm.VirtualJoinFields.FieldByName("OPERATOR").SetAsInteger(op);
  dm.VirtualJoinFields.FieldByName("OPERATORLINK").SetAsInteger(link);
  dm.VirtualJoinFields.Post();
}

inline void AddGrouped(TQuerysDM &dm, const std::string &text, const std::string &alias = "") {
  InsertRow(dm.VirtualGroupedFields, "OrderPosition");
  dm.VirtualGroupedFields.FieldByName("FieldString").SetAsString(text);
  dm.VirtualGroupedFields.FieldByName("FieldAlias").SetAsString(alias);
  dm.VirtualGroupedFields.Post();
}

inline void AddOrdered(TQuerysDM &dm, const std::string &text, const std::string &alias = "",
                       int ordering = QuerysCodes::Ascending) {
  InsertRow(dm.VirtualOrderedFields, "OrderPosition");
  dm.VirtualOrderedFields.FieldByName("FieldString").SetAsString(text);
  dm.VirtualOrderedFields.FieldByName("FieldAlias").SetAsString(alias);
  dm.VirtualOrderedFields.FieldByName("Ordering").SetAsInteger(ordering);
  dm.VirtualOrderedFields.Post();
}

// A WHERE or HAVING condition.
inline void AddCondition(TMemTable &table, const std::string &left, const std::string &op,
                         const std::string &right, const std::string &link = "") {
  InsertRow(table, "Position");
  table.FieldByName("ExpLeft").SetAsString(left);
  table.FieldByName("Operator").SetAsString(op);
  table.FieldByName("ExprRight").SetAsString(right);
  table.FieldByName("LinkOperator").SetAsString(link);
  table.Post();
}

// The texts of one field over the view, first to last, read without moving.
inline std::vector<std::string> ViewTexts(const TMemTable &table, const std::string &field) {
  const int index = table.FieldByName(field).Index();
  std::vector<std::string> texts;
  for (int row = 0; row < table.ViewCount(); ++row) {
    const TMemValue value = table.ValueAt(row, index);
    if (const auto *text = std::get_if<std::string>(&value))
      texts.push_back(*text);
    else if (const auto *number = std::get_if<std::int32_t>(&value))
      texts.push_back(std::to_string(*number));
    else
      texts.emplace_back();
  }
  return texts;
}

// A stored value as text: 'text', a number, true or false, null.
inline std::string ValueText(const TMemValue &value) {
  if (const auto *text = std::get_if<std::string>(&value))
    return "'" + *text + "'";
  if (const auto *number = std::get_if<std::int32_t>(&value))
    return std::to_string(*number);
  if (const auto *flag = std::get_if<bool>(&value))
    return *flag ? "true" : "false";
  return "null";
}

// Every stored row of a table with all its fields (ValueText), in stored order; for
// VirtualJoinFields regardless of the current join. Lifts the view restrictions of
// VirtualJoins and VirtualUsedFields.
inline std::vector<std::vector<std::string>> StoredRows(TQuerysDM &model, TMemTable &table) {
  model.ShowAllJoins();
  model.ShowAllUsedFields();
  const bool linked = &table == &model.VirtualJoinFields;
  if (linked)
    table.ClearMasterLink();
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < table.ViewCount(); ++row) {
    std::vector<std::string> values;
    for (int field = 0; field < table.FieldCount(); ++field)
      values.push_back(ValueText(table.ValueAt(row, field)));
    rows.push_back(values);
  }
  if (linked)
    table.SetMasterLink(model.VirtualJoins, QuerysFields::JoinName, QuerysFields::JoinName);
  return rows;
}

// The round-trip snapshot of a model: the stored rows of each of the tables, in order.
using TModelSnapshot = std::vector<std::vector<std::vector<std::string>>>;

inline TModelSnapshot Snapshot(TQuerysDM &model, const std::vector<TMemTable *> &tables) {
  TModelSnapshot snapshot;
  for (TMemTable *table : tables)
    snapshot.push_back(StoredRows(model, *table));
  return snapshot;
}

} // namespace modeltest
