// TQuerysDM::PutQuery: a whole query value put into the tables, row behind row, with the
// tables' own handlers (join names, the conditions' join) and the positions the pages'
// operations give. Kept apart from QuerysOperations.cpp, which holds the operations of
// single edits.
#include "DMQuerys.h"

#include <algorithm>

namespace F = QuerysFields;

void TQuerysDM::PutQuery(const TQueryValue &query,
                         const std::vector<std::vector<std::string>> &fields) {
  // Closing and opening empties the tables and rebuilds their views and the join link,
  // as a design load does.
  CloseTables();
  OpenTables();
  // As AddRelationAs adds each, with the alias counter moved once at the end.
  {
    const TMemControlsDisabled batch(VirtualColumns);
    for (std::size_t i = 0; i < query.Relations.size(); ++i) {
      const TQueryRelation &relation = query.Relations[i];
      VirtualTables.Append();
      VirtualTables.FieldByName(F::TableVertexN).SetAsInteger(relation.VertexId);
      VirtualTables.FieldByName(F::TableName).SetAsString(relation.Name);
      VirtualTables.FieldByName(F::TableAlias).SetAsString(relation.Alias);
      VirtualTables.Post();
      if (i < fields.size())
        for (const std::string &field : fields[i])
          AddAvailableColumn(AvailableColumnEntry(relation.Reference(), field, relation.Name));
    }
  }
  AliasCounter = std::max(AliasCounter, NextAliasNumber());
  // The rows go behind each other with their positions 1, 2, ... as the operations that
  // add rows number them, without numbering the whole table again for every row.
  std::int32_t position = 0;
  for (const TQueryJoin &join : query.Joins) {
    VirtualJoins.Append(); // VirtualJoinsNewRecord names it by the join counter
    VirtualJoins.FieldByName(F::Tab1).SetAsString(join.First);
    VirtualJoins.FieldByName(F::Tab2).SetAsString(join.Second);
    VirtualJoins.FieldByName(F::JoinType).SetAsInteger(join.Type);
    VirtualJoins.FieldByName(F::JoinPosition).SetAsInteger(++position);
    if (join.EdgeId != 0)
      VirtualJoins.FieldByName(F::AssocEdge).SetAsInteger(join.EdgeId);
    VirtualJoins.Post();
    for (const TQueryJoinCondition &c : join.Conditions) {
      VirtualJoinFields.Append(); // of the current join
      VirtualJoinFields.FieldByName(F::Tab1FieldName).SetAsString(c.FirstField);
      VirtualJoinFields.FieldByName(F::Tab2FieldName).SetAsString(c.SecondField);
      VirtualJoinFields.FieldByName(F::JoinOperator).SetAsInteger(c.Operator);
      VirtualJoinFields.FieldByName(F::OperatorLink).SetAsInteger(c.Link);
      VirtualJoinFields.Post();
    }
  }
  position = 0;
  for (const TQueryColumn &column : query.Columns) {
    VirtualUsedFields.Append();
    VirtualUsedFields.FieldByName(F::BaseField).SetAsString(column.BaseField);
    VirtualUsedFields.FieldByName(F::FieldString).SetAsString(column.Text);
    VirtualUsedFields.FieldByName(F::FieldAlias).SetAsString(column.Alias);
    VirtualUsedFields.FieldByName(F::DimAggre).SetAsInteger(column.Kind);
    if (column.Distinct) // left empty when off, as the Columns page leaves it
      VirtualUsedFields.FieldByName(F::Distinct).SetAsBoolean(true);
    VirtualUsedFields.FieldByName(F::SelectPosition).SetAsInteger(++position);
    VirtualUsedFields.Post();
  }
  for (auto [table, conditions] :
       {std::pair{&VirtualWhere, &query.Where}, std::pair{&VirtualHaving, &query.Having}}) {
    position = 0;
    for (const TQueryCondition &c : *conditions) {
      table->Append();
      table->FieldByName(F::LinkOperator).SetAsString(c.Link);
      table->FieldByName(F::ModBefore).SetAsString(c.Before);
      table->FieldByName(F::ExpLeft).SetAsString(c.Left);
      table->FieldByName(F::ConditionOperator).SetAsString(c.Operator);
      table->FieldByName(F::ExprRight).SetAsString(c.Right);
      table->FieldByName(F::ModAfter).SetAsString(c.After);
      table->FieldByName(F::Position).SetAsInteger(++position);
      table->Post();
    }
  }
  for (auto [table, items] : {std::pair{&VirtualGroupedFields, &query.GroupBy},
                              std::pair{&VirtualOrderedFields, &query.OrderBy}}) {
    position = 0;
    for (const TQueryItem &item : *items) {
      table->Append();
      table->FieldByName(F::FieldString).SetAsString(item.Text);
      table->FieldByName(F::FieldAlias).SetAsString(item.Alias);
      table->FieldByName(F::BaseField).SetAsString(item.BaseField);
      table->FieldByName(F::OrderPosition).SetAsInteger(++position);
      if (TMemField *ordering = table->FindField(F::Ordering))
        ordering->SetAsInteger(item.Descending ? QuerysCodes::Descending : QuerysCodes::Ascending);
      table->Post();
    }
  }
  TStatementOptions options = query.Options;
  options.Arguments.clear();
  for (const TQueryRelation &relation : query.Relations)
    if (!relation.Arguments.empty())
      options.Arguments[relation.Reference()] = relation.Arguments;
  SetOptions(options);
}
