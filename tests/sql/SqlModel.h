#pragma once
// Builds a query model the way a user would leave it, row by row in stored order: each
// row is appended behind the rows before it, so the model reads as it is written here.
// Positions are numbered as the window's editors number them.
#include "DMQuerys.h"

#include <string>

namespace sqltest {

class TModelBuilder {
public:
  explicit TModelBuilder(TQuerysDM &model) : FModel(model) {}

  TModelBuilder &Table(const std::string &name, const std::string &alias) {
    FModel.VirtualTables.Append();
    FModel.VirtualTables.FieldByName("TableName").SetAsString(name);
    FModel.VirtualTables.FieldByName("TableAlias").SetAsString(alias);
    FModel.VirtualTables.Post();
    return *this;
  }

  // dimAggre 0 leaves DimAggre empty.
  TModelBuilder &Column(const std::string &text, const std::string &alias = "",
                        int dimAggre = QuerysCodes::Dimension) {
    TMemTable &t = FModel.VirtualUsedFields;
    Begin(t, "SelectPosition");
    t.FieldByName("FieldString").SetAsString(text);
    t.FieldByName("FieldAlias").SetAsString(alias);
    if (dimAggre != 0)
      t.FieldByName("DimAggre").SetAsInteger(dimAggre);
    t.Post();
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
    TMemTable &t = FModel.VirtualJoins;
    Begin(t, "JOINPOSITION");
    t.FieldByName("TAB_1").SetAsString(tab1);
    t.FieldByName("TAB_2").SetAsString(tab2);
    t.FieldByName("JOINTYPE").SetAsInteger(joinType);
    t.Post();
    return *this;
  }

  // A field condition of the join added last.
  TModelBuilder &On(const std::string &field1, int op, const std::string &field2,
                    int link = QuerysCodes::LinkAnd) {
    TMemTable &t = FModel.VirtualJoinFields;
    t.Append();
    t.FieldByName("TAB_1FIELDNAME").SetAsString(field1);
    t.FieldByName("OPERATOR").SetAsInteger(op);
    t.FieldByName("TAB_2FIELDNAME").SetAsString(field2);
    t.FieldByName("OPERATORLINK").SetAsInteger(link);
    t.Post();
    return *this;
  }

  // The texts in the order the statement writes them.
  TModelBuilder &Where(const std::string &link, const std::string &before, const std::string &left,
                       const std::string &op, const std::string &right,
                       const std::string &after = "") {
    Condition(FModel.VirtualWhere, link, before, left, op, right, after);
    return *this;
  }

  TModelBuilder &Having(const std::string &link, const std::string &before, const std::string &left,
                        const std::string &op, const std::string &right,
                        const std::string &after = "") {
    Condition(FModel.VirtualHaving, link, before, left, op, right, after);
    return *this;
  }

  TModelBuilder &GroupBy(const std::string &text, const std::string &alias = "") {
    TMemTable &t = FModel.VirtualGroupedFields;
    Begin(t, "OrderPosition");
    t.FieldByName("FieldString").SetAsString(text);
    t.FieldByName("FieldAlias").SetAsString(alias);
    t.Post();
    return *this;
  }

  TModelBuilder &OrderBy(const std::string &text, const std::string &alias = "",
                         int ordering = QuerysCodes::Ascending) {
    TMemTable &t = FModel.VirtualOrderedFields;
    Begin(t, "OrderPosition");
    t.FieldByName("FieldString").SetAsString(text);
    t.FieldByName("FieldAlias").SetAsString(alias);
    t.FieldByName("Ordering").SetAsInteger(ordering);
    t.Post();
    return *this;
  }

  TModelBuilder &Dialect(int sqlDialect) {
    FModel.SqlDialect = sqlDialect;
    return *this;
  }

  TModelBuilder &JoinsInWhere(bool on = true) {
    FModel.Options.JoinsInWhere = on;
    return *this;
  }

private:
  static void Begin(TMemTable &table, const char *positionField) {
    const int position = table.RecordCount() + 1;
    table.Append();
    table.FieldByName(positionField).SetAsInteger(position);
  }

  static void Condition(TMemTable &table, const std::string &link, const std::string &before,
                        const std::string &left, const std::string &op, const std::string &right,
                        const std::string &after) {
    Begin(table, "Position");
    table.FieldByName("LinkOperator").SetAsString(link);
    table.FieldByName("ModBefore").SetAsString(before);
    table.FieldByName("ExpLeft").SetAsString(left);
    table.FieldByName("Operator").SetAsString(op);
    table.FieldByName("ExprRight").SetAsString(right);
    table.FieldByName("ModAfter").SetAsString(after);
    table.Post();
  }

  TQuerysDM &FModel;
};

} // namespace sqltest
