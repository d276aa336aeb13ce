// TQuerysDM::PutQuery: a whole query value put into the tables through the query
// operations, as the user would have built it, so that the tables' handlers and positions
// are those of a query made on the pages. Kept apart from QuerysOperations.cpp, which
// holds the operations of single edits.
#include "DMQuerys.h"

namespace F = QuerysFields;

void TQuerysDM::PutQuery(const TQueryValue &query,
                         const std::vector<std::vector<std::string>> &fields) {
  // Closing and opening empties the tables and rebuilds their views and the join link,
  // as a design load does.
  CloseTables();
  OpenTables();
  static const std::vector<std::string> none;
  for (std::size_t i = 0; i < query.Relations.size(); ++i) {
    const TQueryRelation &relation = query.Relations[i];
    AddRelationAs(relation.Name, relation.Alias, relation.VertexId,
                  i < fields.size() ? fields[i] : none);
  }
  for (const TQueryJoin &join : query.Joins) {
    std::vector<TJoinCondition> conditions;
    conditions.reserve(join.Conditions.size());
    for (const TQueryJoinCondition &c : join.Conditions)
      conditions.push_back({c.FirstField, c.SecondField, c.Operator, c.Link});
    const std::string name = AddJoin(join.First, join.Second, join.Type, conditions);
    if (join.EdgeId != 0)
      SetJoinEdge(name, join.EdgeId);
  }
  for (const TQueryColumn &column : query.Columns)
    AddColumn(column.BaseField, column.Text, column.Alias, column.Kind);
  for (auto [table, conditions] :
       {std::pair{&VirtualWhere, &query.Where}, std::pair{&VirtualHaving, &query.Having}})
    for (const TQueryCondition &c : *conditions) {
      InsertAtNextPosition(*table);
      try {
        table->FieldByName(F::LinkOperator).SetAsString(c.Link);
        table->FieldByName(F::ModBefore).SetAsString(c.Before);
        table->FieldByName(F::ExpLeft).SetAsString(c.Left);
        table->FieldByName(F::ConditionOperator).SetAsString(c.Operator);
        table->FieldByName(F::ExprRight).SetAsString(c.Right);
        table->FieldByName(F::ModAfter).SetAsString(c.After);
      } catch (...) {
        table->Cancel();
        throw;
      }
      StoreRow(*table);
    }
  for (const TQueryItem &item : query.GroupBy)
    AddItem(VirtualGroupedFields, item);
  for (const TQueryItem &item : query.OrderBy)
    AddItem(VirtualOrderedFields, item);
  SetOptions(query.Options);
}
