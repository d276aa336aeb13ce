#pragma once
// Builds a query model the way a user would leave it, through the model's operations: each
// part goes in behind the parts before it, so the model reads as it is written here.
#include "DMQuerys.h"

#include <string>

namespace sqltest {

class TModelBuilder {
public:
  explicit TModelBuilder(TQuerysDM &model) : FModel(model) {}

  TModelBuilder &Table(const std::string &name, const std::string &alias) {
    FModel.AddRelationAs(name, alias, 0, {});
    return *this;
  }
  // The relation of alias is a procedure called with these arguments.
  TModelBuilder &Arguments(const std::string &alias, const std::string &arguments) {
    TStatementOptions options = FModel.Options;
    options.Arguments[alias] = arguments;
    FModel.SetOptions(options);
    return *this;
  }

  // dimAggre 0 is a kind outside the codes, which counts as a dimension.
  TModelBuilder &Column(const std::string &text, const std::string &alias = "",
                        int dimAggre = QuerysCodes::Dimension) {
    Last(FModel.VirtualUsedFields);
    FModel.AddColumn(std::string(), text, alias, dimAggre);
    return *this;
  }

  TModelBuilder &Aggregate(const std::string &text, const std::string &alias = "") {
    return Column(text, alias, QuerysCodes::Aggregation);
  }

  // A dimension column of a relation's field with the text the Columns page proposes.
  TModelBuilder &Field(const std::string &tableAlias, const std::string &field,
                       const std::string &alias = "") {
    return Column(FModel.ColumnText(tableAlias, field), alias);
  }

  TModelBuilder &Join(const std::string &tab1, const std::string &tab2,
                      int joinType = QuerysCodes::JoinInner) {
    Last(FModel.VirtualJoins);
    FModel.AddJoin(tab1, tab2, joinType, {});
    return *this;
  }

  // A field condition of the join added last.
  TModelBuilder &On(const std::string &field1, int op, const std::string &field2,
                    int link = QuerysCodes::LinkAnd) {
    FModel.AddJoinCondition({field1, field2, op, link});
    return *this;
  }

  // The texts in the order the statement writes them.
  TModelBuilder &Where(const std::string &link, const std::string &before, const std::string &left,
                       const std::string &op, const std::string &right,
                       const std::string &after = "") {
    Condition(FModel.VirtualWhere, {link, before, left, op, right, after});
    return *this;
  }

  TModelBuilder &Having(const std::string &link, const std::string &before, const std::string &left,
                        const std::string &op, const std::string &right,
                        const std::string &after = "") {
    Condition(FModel.VirtualHaving, {link, before, left, op, right, after});
    return *this;
  }

  TModelBuilder &GroupBy(const std::string &text, const std::string &alias = "") {
    Last(FModel.VirtualGroupedFields);
    FModel.AddItem(FModel.VirtualGroupedFields, {text, alias, std::string(), false});
    return *this;
  }

  TModelBuilder &OrderBy(const std::string &text, const std::string &alias = "",
                         int ordering = QuerysCodes::Ascending) {
    Last(FModel.VirtualOrderedFields);
    FModel.AddItem(FModel.VirtualOrderedFields,
                   {text, alias, std::string(), ordering != QuerysCodes::Ascending});
    return *this;
  }

  TModelBuilder &Dialect(int sqlDialect) {
    FModel.SqlDialect = sqlDialect;
    return *this;
  }

  TModelBuilder &JoinsInWhere(bool on = true) {
    TStatementOptions options = FModel.Options;
    options.JoinsInWhere = on;
    FModel.SetOptions(options);
    return *this;
  }

private:
  // New parts go in after the current row: the last one, so that they follow the others.
  static void Last(TMemTable &table) {
    if (!table.IsEmpty())
      table.Last();
  }

  void Condition(TMemTable &table, const TQueryCondition &texts) {
    Last(table);
    FModel.AddCondition(table, texts);
  }

  TQuerysDM &FModel;
};

} // namespace sqltest
