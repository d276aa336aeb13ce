// SQL generation of TQuerysDM: one SELECT statement assembled from six clause texts.
//
// The FROM clause is a list of items separated by ",". Each item starts with a
// relation and carries the JOIN ... ON parts that hang on it; an ON part may name only
// relations of its own item (Firebird refuses anything else), so every join is placed
// into the item that already holds one of its relations:
// - neither relation placed: the first one starts a new item, the second is joined;
// - only the first placed: the second is joined to the first one's item;
// - only the second placed: the first is joined to the second one's item, with LEFT
//   and RIGHT swapped so that the same side keeps its unmatched rows;
// - both placed (a join against the order of placement, or a cycle): an inner join's
//   conditions go into WHERE, where they filter as the join would; an outer join's
//   conditions are added to the ON part that placed the later of the two relations.
//   When the two stand in different items, the later item is moved behind the earlier
//   one: its first relation is joined with the join's own type and conditions when it
//   is the join's relation, else by CROSS JOIN with the conditions added to the ON
//   part that placed the join's relation. A join of a relation with itself goes into
//   WHERE when that relation starts its item.
// In the explicit style a relation that no join places becomes an item of its own.
//
// Relation and field names are written as SqlName writes them (quoted where Firebird
// would not read them as themselves); aliases, the builder's own, are written as they are.
#include "DMQuerys.h"
#include "QuerysChecks.h"
#include "QuerysNames.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr char LF = '\n';
constexpr std::string_view FromHead = " FROM ";

std::string JoinLinkText(std::int32_t link) {
  switch (link) {
  case QuerysCodes::LinkAnd:
    return " AND";
  case QuerysCodes::LinkOr:
    return " OR";
  case QuerysCodes::LinkAndNot:
    return " AND NOT";
  case QuerysCodes::LinkOrNot:
    return " OR NOT";
  default:
    return {};
  }
}

std::string JoinOperatorText(std::int32_t op) {
  switch (op) {
  case QuerysCodes::OperatorEqual:
    return " = ";
  case QuerysCodes::OperatorNotEqual:
    return " <> ";
  case QuerysCodes::OperatorGreater:
    return " > ";
  case QuerysCodes::OperatorLess:
    return " < ";
  case QuerysCodes::OperatorGreaterEqual:
    return " >= ";
  case QuerysCodes::OperatorLessEqual:
    return " <= ";
  case QuerysCodes::OperatorLike:
    return " LIKE ";
  default:
    return {};
  }
}

// The join type that keeps the same side's unmatched rows when the two relations of a
// join change places.
std::int32_t MirroredJoinType(std::int32_t joinType) {
  switch (joinType) {
  case QuerysCodes::JoinLeftOuter:
    return QuerysCodes::JoinRightOuter;
  case QuerysCodes::JoinRightOuter:
    return QuerysCodes::JoinLeftOuter;
  default:
    return joinType;
  }
}

struct TJoinCondition {
  std::string Field1;
  std::int32_t Operator = 0;
  std::string Field2;
  std::int32_t Link = 0;
};

// A join of the VirtualJoins view with the conditions the detail view shows for it.
struct TJoinRow {
  int Place = -1; // place in the view when it was read
  std::int32_t JoinType = 0;
  std::string Tab1;
  std::string Tab2;
  std::vector<TJoinCondition> Conditions;
};

// The conditions of the current join, first to last.
std::vector<TJoinCondition> CurrentConditions(TMemTable &fields) {
  const TMemField &field1 = fields.FieldByName("TAB_1FIELDNAME");
  const TMemField &op = fields.FieldByName("OPERATOR");
  const TMemField &field2 = fields.FieldByName("TAB_2FIELDNAME");
  const TMemField &link = fields.FieldByName("OPERATORLINK");
  std::vector<TJoinCondition> conditions;
  for (fields.First(); !fields.Eof(); fields.Next())
    conditions.push_back({field1.AsString(), op.AsInteger(), field2.AsString(), link.AsInteger()});
  return conditions;
}

// The joins of the VirtualJoins view, first to last, without their conditions, read
// without moving the view (so the conditions' view does not follow). With skipInner
// the inner joins are left out.
std::vector<TJoinRow> PeekJoins(const TMemTable &joins, bool skipInner) {
  const int typeField = joins.FieldByName("JOINTYPE").Index();
  const int tab1Field = joins.FieldByName("TAB_1").Index();
  const int tab2Field = joins.FieldByName("TAB_2").Index();
  auto text = [&joins](int place, int field) {
    const TMemValue value = joins.ValueAt(place, field);
    const auto *found = std::get_if<std::string>(&value);
    return found != nullptr ? *found : std::string();
  };
  std::vector<TJoinRow> rows;
  for (int place = 0; place < joins.ViewCount(); ++place) {
    const TMemValue type = joins.ValueAt(place, typeField);
    const auto *code = std::get_if<std::int32_t>(&type);
    TJoinRow row{
        place, code != nullptr ? *code : 0, text(place, tab1Field), text(place, tab2Field), {}};
    if (skipInner && row.JoinType == QuerysCodes::JoinInner)
      continue;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The joins of the VirtualJoins view with their conditions, walking the view to its
// end.
std::vector<TJoinRow> ReadJoins(TQuerysDM &model) {
  std::vector<TJoinRow> rows = PeekJoins(model.VirtualJoins, false);
  model.VirtualJoins.First();
  for (TJoinRow &row : rows) {
    row.Conditions = CurrentConditions(model.VirtualJoinFields);
    model.VirtualJoins.Next();
  }
  return rows;
}

// The conditions of a join as its ON part writes them: " ( q1.F1 op q2.F2 ) " each,
// the second and later preceded by their link text. q1 and q2 are written as given.
std::string OnConditions(const TJoinRow &join, const std::string &q1, const std::string &q2,
                         int dialect) {
  std::string text;
  for (std::size_t i = 0; i < join.Conditions.size(); ++i) {
    const TJoinCondition &c = join.Conditions[i];
    if (i > 0)
      text += JoinLinkText(c.Link);
    text += " ( " + q1 + "." + SqlName(c.Field1, dialect) + JoinOperatorText(c.Operator) + q2 +
            "." + SqlName(c.Field2, dialect) + " ) ";
  }
  return text;
}

// A relation as a join names it.
struct TRelation {
  int Row = -1;      // place in the VirtualTables view; -1 when not found
  std::string Name;  // TableName
  std::string Alias; // TableAlias, or the name when found by name
  bool ByAlias = false;
  std::string WrittenName;      // Name as the statement writes it
  std::string WrittenQualifier; // what its fields are qualified with: Alias, or WrittenName
};

// The relations of the VirtualTables view, found by alias first and then by name as
// the joins name them (the first row wins, as a locate would find it).
class TRelationIndex {
public:
  TRelationIndex(const TMemTable &tables, int dialect) : Dialect(dialect) {
    const int nameField = tables.FieldByName("TableName").Index();
    const int aliasField = tables.FieldByName("TableAlias").Index();
    const int count = tables.ViewCount();
    Names.reserve(static_cast<std::size_t>(count));
    Aliases.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
      Names.push_back(Text(tables.ValueAt(row, nameField)));
      Aliases.push_back(Text(tables.ValueAt(row, aliasField)));
      if (!Aliases.back().empty())
        RowByAlias.try_emplace(Aliases.back(), row);
      RowByName.try_emplace(Names.back(), row);
    }
  }

  int Count() const { return static_cast<int>(Names.size()); }
  const std::string &Name(int row) const { return Names[static_cast<std::size_t>(row)]; }
  const std::string &Alias(int row) const { return Aliases[static_cast<std::size_t>(row)]; }

  // The relation's name as the statement writes it.
  std::string WrittenName(int row) const { return SqlName(Name(row), Dialect); }

  TRelation Find(const std::string &tab) const {
    if (auto found = RowByAlias.find(tab); found != RowByAlias.end()) {
      const int row = found->second;
      const std::string written = WrittenName(row);
      return {row,  Name(row), Alias(row),
              true, written,   Alias(row) == Name(row) ? written : Alias(row)};
    }
    if (auto found = RowByName.find(tab); found != RowByName.end()) {
      const int row = found->second;
      return {row, Name(row), Name(row), false, WrittenName(row), WrittenName(row)};
    }
    return {};
  }

  // A join's TAB_1 or TAB_2 as a WHERE condition qualifies fields with it: an alias or
  // a name that names no relation as it is, a relation's name as the statement writes it.
  std::string Qualifier(const std::string &tab) const {
    const TRelation found = Find(tab);
    return found.Row >= 0 ? found.WrittenQualifier : tab;
  }

  const int Dialect;

private:
  static std::string Text(const TMemValue &value) {
    const auto *text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : std::string();
  }

  std::vector<std::string> Names;
  std::vector<std::string> Aliases;
  std::unordered_map<std::string, int> RowByAlias;
  std::unordered_map<std::string, int> RowByName;
};

// The conditions of a join as WHERE writes them, with the join's tables as written.
std::string WhereConditions(const TJoinRow &join, const TRelationIndex &relations) {
  const std::string q1 = relations.Qualifier(join.Tab1);
  const std::string q2 = relations.Qualifier(join.Tab2);
  std::string text;
  for (std::size_t i = 0; i < join.Conditions.size(); ++i) {
    const TJoinCondition &c = join.Conditions[i];
    if (i > 0)
      text += JoinLinkText(c.Link);
    text += " ( " + q1 + "." + SqlName(c.Field1, relations.Dialect) + JoinOperatorText(c.Operator) +
            q2 + "." + SqlName(c.Field2, relations.Dialect) + " )";
  }
  return text;
}

// One relation of a FROM item: the item's first relation, a joined one, or a first
// relation of a later item attached by CROSS JOIN.
struct TFromPart {
  enum class TKind { Head, Join, Cross };
  TKind Kind = TKind::Head;
  TRelation Table;
  std::string Keyword; // JoinKeyword of a Join part
  std::string On;      // " ON " and the conditions of a Join part
};

// Where the joins of a walk place their relations: the FROM items, and the joins whose
// conditions can only go into WHERE.
class TFromLayout {
public:
  TFromLayout(const TRelationIndex &relations, const std::vector<TJoinRow> &joins)
      : Relations(relations), ItemOf(static_cast<std::size_t>(relations.Count()), -1),
        PartOf(static_cast<std::size_t>(relations.Count()), -1) {
    for (std::size_t i = 0; i < joins.size(); ++i)
      Place(joins[i], i);
  }

  // Makes every relation that no join placed an item of its own, written as the table
  // list writes it.
  void AddUnjoined() {
    for (int row = 0; row < Relations.Count(); ++row) {
      if (Placed(row))
        continue;
      const std::string &name = Relations.Name(row);
      const std::string &alias = Relations.Alias(row);
      const bool own = !alias.empty() && alias != name;
      const std::string written = Relations.WrittenName(row);
      NewItem({row, name, own ? alias : name, own, written, own ? alias : written});
    }
  }

  bool Placed(int row) const { return row >= 0 && ItemOf[static_cast<std::size_t>(row)] >= 0; }

  // The FROM items in their order, each as its text.
  std::vector<std::string> ItemTexts() const {
    std::vector<std::string> texts;
    for (const std::vector<TFromPart> &item : Items) {
      if (item.empty())
        continue;
      std::string text;
      for (const TFromPart &part : item)
        text += PartText(part);
      texts.push_back(std::move(text));
    }
    return texts;
  }

  // Joins whose conditions FROM cannot hold, as places in the walked joins.
  std::vector<std::size_t> WhereJoins;

private:
  static std::string PartText(const TFromPart &part) {
    const TRelation &t = part.Table;
    const std::string table =
        t.WrittenName + (t.Name != t.Alias ? " " + t.Alias : std::string(" "));
    switch (part.Kind) {
    case TFromPart::TKind::Head:
      return t.ByAlias ? t.WrittenName + " " + t.WrittenQualifier : t.WrittenName;
    case TFromPart::TKind::Join:
      return LF + part.Keyword + table + LF + part.On;
    case TFromPart::TKind::Cross:
      return LF + std::string(" CROSS JOIN ") + table;
    }
    return {};
  }

  int NewItem(const TRelation &head) {
    Items.push_back({TFromPart{TFromPart::TKind::Head, head, {}, {}}});
    const int item = static_cast<int>(Items.size()) - 1;
    Mark(head.Row, item, 0);
    return item;
  }

  void Append(int item, TFromPart part) {
    std::vector<TFromPart> &parts = Items[static_cast<std::size_t>(item)];
    Mark(part.Table.Row, item, static_cast<int>(parts.size()));
    parts.push_back(std::move(part));
  }

  void Mark(int row, int item, int part) {
    if (row < 0)
      return;
    ItemOf[static_cast<std::size_t>(row)] = item;
    PartOf[static_cast<std::size_t>(row)] = part;
  }

  int LastItem() {
    for (auto i = static_cast<int>(Items.size()) - 1; i >= 0; --i)
      if (!Items[static_cast<std::size_t>(i)].empty())
        return i;
    return NewItem({});
  }

  void Place(const TJoinRow &join, std::size_t index) {
    const TRelation t1 = Relations.Find(join.Tab1);
    TRelation t2 = Relations.Find(join.Tab2);
    if (t1.Row < 0 || t2.Row < 0) {
      PlaceUnresolved(join, t1, t2);
      return;
    }
    const std::string conditions =
        OnConditions(join, t1.WrittenQualifier, t2.WrittenQualifier, Relations.Dialect);
    const std::string on = " ON " + conditions;
    const bool placed1 = Placed(t1.Row);
    const bool placed2 = Placed(t2.Row);
    if (!placed2 && t1.Row != t2.Row) {
      const int item = placed1 ? ItemOf[static_cast<std::size_t>(t1.Row)] : NewItem(t1);
      Append(item, {TFromPart::TKind::Join, t2, JoinKeyword(join.JoinType), on});
      return;
    }
    if (!placed1 && t1.Row != t2.Row) {
      const int item = ItemOf[static_cast<std::size_t>(t2.Row)];
      Append(item, {TFromPart::TKind::Join, t1, JoinKeyword(MirroredJoinType(join.JoinType)), on});
      return;
    }
    if (!placed1)
      NewItem(t1); // a join of a relation with itself
    Close(join, index, t1.Row, t2.Row, conditions);
  }

  // A join whose relations are both placed already.
  void Close(const TJoinRow &join, std::size_t index, int row1, int row2,
             const std::string &conditions) {
    if (join.JoinType == QuerysCodes::JoinInner) {
      WhereJoins.push_back(index);
      return;
    }
    const std::string more = " AND (" + conditions + ")";
    const int item1 = ItemOf[static_cast<std::size_t>(row1)];
    const int item2 = ItemOf[static_cast<std::size_t>(row2)];
    if (item1 == item2) {
      const int later =
          std::max(PartOf[static_cast<std::size_t>(row1)], PartOf[static_cast<std::size_t>(row2)]);
      TFromPart &part = Items[static_cast<std::size_t>(item1)][static_cast<std::size_t>(later)];
      if (part.Kind == TFromPart::TKind::Head)
        WhereJoins.push_back(index);
      else
        part.On += more;
      return;
    }
    const bool firstIsLater = item1 > item2;
    const int earlyItem = firstIsLater ? item2 : item1;
    const int lateItem = firstIsLater ? item1 : item2;
    const int lateRow = firstIsLater ? row1 : row2;
    std::vector<TFromPart> moved = std::move(Items[static_cast<std::size_t>(lateItem)]);
    Items[static_cast<std::size_t>(lateItem)].clear();
    const int latePart = PartOf[static_cast<std::size_t>(lateRow)];
    if (latePart == 0) {
      moved[0].Kind = TFromPart::TKind::Join;
      moved[0].Keyword =
          JoinKeyword(firstIsLater ? MirroredJoinType(join.JoinType) : join.JoinType);
      moved[0].On = " ON " + conditions;
    } else {
      moved[0].Kind = TFromPart::TKind::Cross;
      moved[static_cast<std::size_t>(latePart)].On += more;
    }
    for (TFromPart &part : moved)
      Append(earlyItem, std::move(part));
  }

  // A join naming a relation that is not on the diagram: written as far as the model
  // allows, behind the first relation or the last item; the first relation stands in
  // for a missing second one, and a second relation placed before is named without
  // its alias. Firebird refuses the result; no user action makes such a join.
  void PlaceUnresolved(const TJoinRow &join, const TRelation &t1, TRelation t2) {
    int item = -1;
    if (t1.Row >= 0)
      item = Placed(t1.Row) ? ItemOf[static_cast<std::size_t>(t1.Row)] : NewItem(t1);
    if (t2.Row < 0) {
      t2.Name = t1.Name;
      t2.Alias = t1.Alias;
      t2.WrittenName = t1.WrittenName;
      t2.WrittenQualifier = t1.WrittenQualifier;
    }
    const std::string on =
        " ON " + OnConditions(join, t1.WrittenQualifier, t2.WrittenQualifier, Relations.Dialect);
    if (Placed(t2.Row)) {
      t2.Alias = t2.Name;
      t2.Row = -1;
    }
    Append(item >= 0 ? item : LastItem(),
           {TFromPart::TKind::Join, t2, JoinKeyword(join.JoinType), on});
  }

  const TRelationIndex &Relations;
  std::vector<std::vector<TFromPart>> Items; // an item moved into another stays empty
  std::vector<int> ItemOf;                   // per relation row; -1 while not placed
  std::vector<int> PartOf;                   // per relation row: place within its item
};

} // namespace

std::string JoinKeyword(std::int32_t joinType) {
  switch (joinType) {
  case QuerysCodes::JoinInner:
    return " INNER JOIN  ";
  case QuerysCodes::JoinLeftOuter:
    return " LEFT OUTER JOIN ";
  case QuerysCodes::JoinRightOuter:
    return " RIGHT OUTER JOIN ";
  case QuerysCodes::JoinFullOuter:
    return " FULL OUTER  JOIN ";
  default:
    return {};
  }
}

std::string ConditionList(TMemTable &conditions, bool firstLink) {
  const TMemField &link = conditions.FieldByName("LinkOperator");
  const TMemField &before = conditions.FieldByName("ModBefore");
  const TMemField &left = conditions.FieldByName("ExpLeft");
  const TMemField &op = conditions.FieldByName("Operator");
  const TMemField &right = conditions.FieldByName("ExprRight");
  const TMemField &after = conditions.FieldByName("ModAfter");
  std::string text;
  bool first = true;
  for (conditions.First(); !conditions.Eof(); conditions.Next()) {
    if (!first || firstLink)
      text += link.AsString();
    first = false;
    text += before.AsString() + " " + left.AsString() + " " + op.AsString() + " " +
            right.AsString() + " " + after.AsString() + LF;
  }
  return text;
}

std::string TQuerysDM::BuildSQL() {
  if (!CheckTables(*this))
    return {};
  // Whether columns and joins exist is judged over all rows: a view restricted for a
  // page (aggregates only on the Having page, inner joins only after a WHERE-style
  // generation) would otherwise turn selected columns into "*" or ask about a cross
  // select between joined relations.
  SelectAll = VirtualUsedFields.StoredCount() == 0;
  if (!CheckCrossSelect(*this) || !CheckDimAggr() || !CheckJoinFields() || !CheckHaving(*this))
    return {};
  if (!JoinsInWhere)
    JoinsInWhere = VirtualJoins.StoredCount() == 0;
  ResetProcessed();
  std::string sql = SelectClause();
  sql += FromClause();
  sql += WhereClause();
  sql += GroupByClause();
  sql += HavingClause();
  sql += OrderByClause();
  return sql;
}

std::string TQuerysDM::SelectClause() {
  std::string text = "SELECT ";
  if (SelectAll)
    return text + "* ";
  const TMemField &fieldString = VirtualUsedFields.FieldByName("FieldString");
  const TMemField &fieldAlias = VirtualUsedFields.FieldByName("FieldAlias");
  for (VirtualUsedFields.First(); !VirtualUsedFields.Eof();) {
    text += fieldString.AsString();
    if (const std::string alias = fieldAlias.AsString(); !alias.empty())
      text += " as " + alias;
    VirtualUsedFields.Next();
    if (!VirtualUsedFields.Eof())
      text += ",";
  }
  return text;
}

std::string TQuerysDM::TableListClause() {
  std::string text(FromHead);
  if (!JoinsInWhere)
    return text;
  ShowOuterJoins();
  // The relations that the outer joins name; FromClause places them.
  std::unordered_set<std::string> inOuterJoin;
  const int typeField = VirtualJoins.FieldByName("JOINTYPE").Index();
  const int tab1Field = VirtualJoins.FieldByName("TAB_1").Index();
  const int tab2Field = VirtualJoins.FieldByName("TAB_2").Index();
  for (int row = 0; row < VirtualJoins.ViewCount(); ++row) {
    const TMemValue type = VirtualJoins.ValueAt(row, typeField);
    const auto *code = std::get_if<std::int32_t>(&type);
    if (code == nullptr || *code <= 0)
      continue;
    for (int field : {tab1Field, tab2Field}) {
      const TMemValue tab = VirtualJoins.ValueAt(row, field);
      if (const auto *name = std::get_if<std::string>(&tab))
        inOuterJoin.insert(*name);
    }
  }
  const TRelationIndex relations(VirtualTables, SqlDialect);
  std::string list;
  for (int row = 0; row < relations.Count(); ++row) {
    const std::string &name = relations.Name(row);
    const std::string &alias = relations.Alias(row).empty() ? name : relations.Alias(row);
    if (inOuterJoin.count(alias) != 0)
      continue;
    if (!list.empty())
      list += ",";
    const std::string written = relations.WrittenName(row);
    list += alias == name ? written : written + " " + alias;
  }
  return text + list;
}

std::string TQuerysDM::FromClause() {
  std::string text;
  if (JoinsInWhere) {
    ShowAllJoins();
    text = TableListClause();
    VirtualJoins.SetFiltered(true);
    VirtualJoins.Refresh();
  } else {
    text = FromHead;
  }
  const TRelationIndex relations(VirtualTables, SqlDialect);
  const std::vector<TJoinRow> joins = ReadJoins(*this);
  TFromLayout layout(relations, joins);
  if (!JoinsInWhere)
    layout.AddUnjoined();
  for (const std::string &item : layout.ItemTexts()) {
    if (text != FromHead)
      text += ",";
    text += item;
  }
  TMemField &processed = VirtualTables.FieldByName("Processed");
  for (int row = 0; row < relations.Count(); ++row) {
    if (!layout.Placed(row))
      continue;
    VirtualTables.MoveTo(row);
    VirtualTables.Edit();
    processed.SetAsBoolean(true);
    VirtualTables.Post();
  }
  return LF + text;
}

// The joins that FromClause could not write into FROM are found again from the
// VirtualJoins view as FromClause left it; placing needs no conditions, so only those
// joins' conditions are read.
std::string TQuerysDM::WhereClause() {
  const TRelationIndex relations(VirtualTables, SqlDialect);
  std::vector<TJoinRow> fromJoins = PeekJoins(VirtualJoins, JoinsInWhere);
  const TFromLayout layout(relations, fromJoins);
  for (std::size_t index : layout.WhereJoins) {
    VirtualJoins.MoveTo(fromJoins[index].Place);
    fromJoins[index].Conditions = CurrentConditions(VirtualJoinFields);
  }
  if (!layout.WhereJoins.empty())
    VirtualJoins.Last();

  std::string text;
  int k = -1;
  auto writeJoin = [&](const TJoinRow &join) {
    ++k;
    text += k == 0 ? " (" : " AND (";
    text += WhereConditions(join, relations);
    text += ")";
    text += LF;
  };
  if (JoinsInWhere) {
    ShowInnerJoins();
    for (const TJoinRow &join : ReadJoins(*this))
      writeJoin(join);
  }
  for (std::size_t index : layout.WhereJoins)
    writeJoin(fromJoins[index]);
  text += ConditionList(VirtualWhere, k >= 0);
  return text.empty() ? std::string() : LF + std::string("WHERE ") + text;
}

namespace {

// "," separated items: the alias of an item that has one, else its text; descending
// items followed by " DESC" when ordering is given.
std::string ItemList(TMemTable &items, const char *orderingField) {
  const TMemField &fieldString = items.FieldByName("FieldString");
  const TMemField &fieldAlias = items.FieldByName("FieldAlias");
  const TMemField *ordering =
      orderingField != nullptr ? &items.FieldByName(orderingField) : nullptr;
  std::string list;
  for (items.First(); !items.Eof(); items.Next()) {
    if (items.RecNo() > 0)
      list += ",";
    const std::string alias = fieldAlias.AsString();
    list += alias.empty() ? fieldString.AsString() : alias;
    if (ordering != nullptr && ordering->AsInteger() != QuerysCodes::Ascending)
      list += " DESC";
  }
  return list;
}

} // namespace

std::string TQuerysDM::OrderByClause() {
  const std::string list = ItemList(VirtualOrderedFields, "Ordering");
  return list.empty() ? std::string() : LF + std::string("ORDER BY ") + list;
}

std::string TQuerysDM::GroupByClause() {
  const std::string list = ItemList(VirtualGroupedFields, nullptr);
  return list.empty() ? std::string() : LF + std::string("GROUP BY ") + list;
}

std::string TQuerysDM::HavingClause() {
  const std::string list = ConditionList(VirtualHaving, false);
  return list.empty() ? std::string() : LF + std::string("HAVING ") + list;
}
