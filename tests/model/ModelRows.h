#pragma once
// Fills the query model through its operations, in the layout of the builder window's
// editors of earlier versions (TRowLayout::EarlierEditors): each row goes in before the
// current row and gets the number of rows in the view plus one as its position. Designs
// saved by those versions hold their rows so (the committed examples are made with these
// helpers). The operations' entry checks run as for any edit; the editors of today use
// the operations' own layout (TQuerysDM::InsertAtNextPosition).
#include "DMQuerys.h"

#include <string>
#include <vector>

namespace modeltest {

constexpr TRowLayout Earlier = TRowLayout::EarlierEditors;

// A relation; vertex 0 names no box of the diagram.
inline void AddTable(TQuerysDM &dm, const std::string &name, const std::string &alias,
                     int vertex = 0) {
  dm.AddRelationAs(name, alias, vertex, {}, Earlier);
}

inline void AddColumn(TQuerysDM &dm, const std::string &text, const std::string &alias = "",
                      int dimAggre = QuerysCodes::Dimension, const std::string &base = "",
                      bool distinct = false) {
  dm.AddColumn(base, text, alias, dimAggre, distinct, Earlier);
}

// A join between two aliases; edge 0 leaves ASSOCEDGE empty. Answers the JOINNAME.
inline std::string AddJoin(TQuerysDM &dm, const std::string &tab1, const std::string &tab2,
                           int joinType = QuerysCodes::JoinInner, int edge = 0) {
  const std::string name = dm.AddJoin(tab1, tab2, joinType, {}, Earlier);
  if (edge != 0)
    dm.SetJoinEdge(name, edge);
  return name;
}

// A field condition of the current join, appended after its other conditions.
inline void AddJoinCondition(TQuerysDM &dm, const std::string &field1, const std::string &field2,
                             int op = QuerysCodes::OperatorEqual, int link = QuerysCodes::LinkAnd) {
  dm.AddJoinCondition({field1, field2, op, link});
}

inline void AddGrouped(TQuerysDM &dm, const std::string &text, const std::string &alias = "") {
  dm.AddItem(dm.VirtualGroupedFields, {text, alias, std::string(), false}, Earlier);
}

inline void AddOrdered(TQuerysDM &dm, const std::string &text, const std::string &alias = "",
                       int ordering = QuerysCodes::Ascending) {
  dm.AddItem(dm.VirtualOrderedFields,
             {text, alias, std::string(), ordering != QuerysCodes::Ascending}, Earlier);
}

// A WHERE or HAVING condition (conditions is dm.VirtualWhere or dm.VirtualHaving).
inline void AddCondition(TQuerysDM &dm, TMemTable &conditions, const TQueryCondition &texts) {
  dm.AddCondition(conditions, texts, Earlier);
}

inline void AddCondition(TQuerysDM &dm, TMemTable &conditions, const std::string &left,
                         const std::string &op, const std::string &right,
                         const std::string &link = "") {
  AddCondition(dm, conditions, {link, std::string(), left, op, right, std::string()});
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
