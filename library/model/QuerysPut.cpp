// TQuerysDM::PutQuery: a whole query value put into the tables, row behind row, with the
// tables' own handlers (join names, the conditions' join) and the positions the pages'
// operations give. Kept apart from QuerysOperations.cpp, which holds the operations of
// single edits.
#include "DMQuerys.h"
#include "QuerysChecks.h"

#include "QuerysTexts.h"

#include <algorithm>
#include <stdexcept>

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

namespace {

// The alias a user typed, as a statement writes it; throws with the reason it cannot be one.
std::string TypedAlias(const std::string &typed) {
  const std::size_t first = typed.find_first_not_of(" \t");
  if (first == std::string::npos)
    throw std::invalid_argument("An alias cannot be empty");
  const std::string alias = typed.substr(first, typed.find_last_not_of(" \t") + 1 - first);
  const std::string fault = QuerysTexts::AliasFault(alias);
  if (!fault.empty())
    throw std::invalid_argument(alias + " " + fault);
  // The available columns and the column texts find the field after the alias's dot.
  if (alias.find('.') != std::string::npos)
    throw std::invalid_argument("An alias cannot hold a dot: " + alias);
  return alias;
}

} // namespace

bool TQuerysDM::RenameAlias(const std::string &alias, const std::string &newAlias) {
  TQueryValue query = Query();
  const auto renamed =
      std::find_if(query.Relations.begin(), query.Relations.end(),
                   [&](const TQueryRelation &relation) { return relation.Alias == alias; });
  if (alias.empty() || renamed == query.Relations.end())
    throw std::invalid_argument("No relation of the query has the alias " + alias);
  const std::string given = TypedAlias(newAlias);
  if (given == alias)
    return false;
  for (const TQueryRelation &relation : query.Relations)
    if (&relation != &*renamed && ComparedName(relation.Reference()) == ComparedName(given))
      throw std::invalid_argument(
          (relation.Alias.empty() ? relation.Name : relation.Name + " " + relation.Alias) +
          " answers to the alias " + newAlias + " already: choose another");

  // The fields of each relation's available columns, as they stand.
  std::vector<std::vector<std::string>> fields(query.Relations.size());
  const std::vector<std::string> entries = AvailableColumns();
  for (std::size_t i = 0; i < query.Relations.size(); ++i) {
    const TQueryRelation &relation = query.Relations[i];
    const std::string prefix = relation.Reference() + ".";
    const std::string suffix = " (" + relation.Name + ")";
    for (const std::string &entry : entries)
      if (entry.size() > prefix.size() + suffix.size() && entry.rfind(prefix, 0) == 0 &&
          entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
        fields[i].push_back(
            entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size()));
  }

  const auto follow = [&](std::string &text) { text = RenameQualifier(text, alias, given); };
  renamed->Alias = given;
  for (TQueryJoin &join : query.Joins) {
    if (join.First == alias)
      join.First = given;
    if (join.Second == alias)
      join.Second = given;
  }
  for (TQueryColumn &column : query.Columns) {
    follow(column.BaseField);
    follow(column.Text);
  }
  for (auto *conditions : {&query.Where, &query.Having})
    for (TQueryCondition &condition : *conditions) {
      follow(condition.Before);
      follow(condition.Left);
      follow(condition.Right);
      follow(condition.After);
    }
  for (auto *items : {&query.GroupBy, &query.OrderBy})
    for (TQueryItem &item : *items) {
      follow(item.BaseField);
      follow(item.Text);
    }
  PutQuery(query, fields);
  // The available columns keep their order, the renamed relation's entries with the new
  // alias.
  std::vector<std::string> kept;
  const std::string oldPrefix = alias + ".";
  const std::string oldSuffix = " (" + renamed->Name + ")";
  for (const std::string &entry : entries)
    kept.push_back(
        entry.rfind(oldPrefix, 0) == 0 && entry.size() > oldPrefix.size() + oldSuffix.size() &&
                entry.compare(entry.size() - oldSuffix.size(), oldSuffix.size(), oldSuffix) == 0
            ? given + entry.substr(alias.size())
            : entry);
  SetAvailableColumns(kept);
  return true;
}
