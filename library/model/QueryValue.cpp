// The query value: taken from the model's stored rows, compared whole.
#include "QueryValue.h"

#include "DMQuerys.h"

#include <algorithm>
#include <unordered_map>

namespace F = QuerysFields;

namespace {

// The accessors below read a cell through get_if, so a cell that holds another type yields a
// neutral value (empty text, 0 or false) instead of the exception std::get would throw.
std::string TextOf(const TMemValue &value) {
  const auto *text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : std::string();
}

std::int32_t IntegerOf(const TMemValue &value) {
  const auto *code = std::get_if<std::int32_t>(&value);
  return code != nullptr ? *code : 0;
}

bool BooleanOf(const TMemValue &value) {
  const auto *flag = std::get_if<bool>(&value);
  return flag != nullptr && *flag;
}

// The stored rows of a table, the given fields of each, in stored order.
std::vector<std::vector<TMemValue>> Rows(const TMemTable &table,
                                         std::initializer_list<const char *> fields) {
  // Field names are resolved to indexes once, before the rows are read. Callers address a row by
  // position, row[0] being the first name given, so a name list and the row[n] uses beside it must
  // change together.
  std::vector<int> indexes;
  indexes.reserve(fields.size());
  for (const char *name : fields)
    indexes.push_back(table.FieldByName(name).Index());
  return table.StoredValues(indexes);
}

std::vector<TQueryCondition> Conditions(const TMemTable &table) {
  // The six names are listed in the member order of TQueryCondition, since the braces below fill
  // it by position.
  std::vector<TQueryCondition> conditions;
  for (const auto &row : Rows(table, {F::LinkOperator, F::ModBefore, F::ExpLeft,
                                      F::ConditionOperator, F::ExprRight, F::ModAfter}))
    conditions.push_back({TextOf(row[0]), TextOf(row[1]), TextOf(row[2]), TextOf(row[3]),
                          TextOf(row[4]), TextOf(row[5])});
  return conditions;
}

std::vector<TQueryItem> Items(const TMemTable &table, bool ordered) {
  std::vector<TQueryItem> items;
  // Ordering is asked for only when ordered is true; grouped items get a fixed false. Of the
  // ordered ones, each code other than Ascending counts as descending, including the 0 that
  // IntegerOf gives for a cell without an integer.
  if (ordered) {
    for (const auto &row : Rows(table, {F::FieldString, F::FieldAlias, F::BaseField, F::Ordering}))
      items.push_back({TextOf(row[0]), TextOf(row[1]), TextOf(row[2]),
                       IntegerOf(row[3]) != QuerysCodes::Ascending});
  } else {
    for (const auto &row : Rows(table, {F::FieldString, F::FieldAlias, F::BaseField}))
      items.push_back({TextOf(row[0]), TextOf(row[1]), TextOf(row[2]), false});
  }
  return items;
}

} // namespace

// Two full passes, so an alias match anywhere in the list wins over an earlier relation whose name
// is the same text. The second pass also compares the names of relations that have an alias. The
// pointer refers into Relations and is invalid once that vector changes.
const TQueryRelation *TQueryValue::FindRelation(const std::string &reference) const {
  for (const TQueryRelation &relation : Relations)
    if (!relation.Alias.empty() && relation.Alias == reference)
      return &relation;
  for (const TQueryRelation &relation : Relations)
    if (relation.Name == reference)
      return &relation;
  return nullptr;
}

bool TQueryValue::HasAggregates() const {
  return std::any_of(Columns.begin(), Columns.end(),
                     [](const TQueryColumn &column) { return column.IsAggregate(); });
}

TQueryValue TakeRelationsAndJoins(const TQuerysDM &model) {
  TQueryValue query;
  // A copy of the options, so moving the arguments out of it below leaves the model's own map as
  // it was.
  query.Options = model.Options;
  query.SqlDialect = model.SqlDialect;

  for (const auto &row : Rows(model.VirtualTables, {F::TableName, F::TableAlias, F::TableVertexN}))
    query.Relations.push_back({TextOf(row[0]), TextOf(row[1]), IntegerOf(row[2])});
  // The arguments move from the options to their relations; an entry that names no
  // relation is not part of the query.
  for (TQueryRelation &relation : query.Relations)
    if (const auto found = query.Options.Arguments.find(relation.Reference());
        found != query.Options.Arguments.end())
      relation.Arguments = found->second;
  // Cleared after the relations took their texts. Options takes part in the comparison of two
  // values, so entries left here would make queries differ that hold the same relations and
  // arguments.
  query.Options.Arguments.clear();

  // A join's conditions are the rows that name it, in stored order, as the join link
  // shows them.
  std::unordered_map<std::string, std::vector<TQueryJoinCondition>> conditionsOf;
  // The conditions are collected by join name first, so each join finds its own with one lookup
  // instead of a walk over all condition rows. The struct wants the second field before the
  // operator, hence row[3] ahead of row[2].
  for (const auto &row :
       Rows(model.VirtualJoinFields,
            {F::JoinName, F::Tab1FieldName, F::JoinOperator, F::Tab2FieldName, F::OperatorLink}))
    conditionsOf[TextOf(row[0])].push_back(
        {TextOf(row[1]), TextOf(row[3]), IntegerOf(row[2]), IntegerOf(row[4])});
  for (const auto &row :
       Rows(model.VirtualJoins, {F::JoinName, F::JoinType, F::Tab1, F::Tab2, F::AssocEdge})) {
    // The reference stays valid for this pass only: the next emplace_back may move the vector's
    // elements.
    TQueryJoin &join = query.Joins.emplace_back();
    join.Name = TextOf(row[0]);
    join.Type = IntegerOf(row[1]);
    join.First = TextOf(row[2]);
    join.Second = TextOf(row[3]);
    join.EdgeId = IntegerOf(row[4]);
    // A join without condition rows keeps an empty list, which CheckQuery refuses. The list is
    // copied, not moved, so joins that share a name each get it whole.
    if (auto found = conditionsOf.find(join.Name); found != conditionsOf.end())
      join.Conditions = found->second;
  }
  return query;
}

TQueryValue TakeQuery(const TQuerysDM &model) {
  // Relations, joins, options and dialect come from the shared part, so both functions agree on
  // them; only the columns, conditions and items are added here.
  TQueryValue query = TakeRelationsAndJoins(model);
  for (const auto &row : Rows(model.VirtualUsedFields, {F::BaseField, F::FieldString, F::FieldAlias,
                                                        F::DimAggre, F::Distinct}))
    query.Columns.push_back(
        {TextOf(row[0]), TextOf(row[1]), TextOf(row[2]), IntegerOf(row[3]), BooleanOf(row[4])});

  query.Where = Conditions(model.VirtualWhere);
  query.Having = Conditions(model.VirtualHaving);
  query.GroupBy = Items(model.VirtualGroupedFields, false);
  query.OrderBy = Items(model.VirtualOrderedFields, true);
  return query;
}
