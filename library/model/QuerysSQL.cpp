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
//
// A generation costs time in proportion to the model: the relations are indexed once
// (by alias and by name, with their written names), each join and its conditions are
// read once, the placement of FROM is made once and serves WHERE too, and every clause
// is appended to the one statement text, which has room for the whole statement from the
// start. The fields of a table are looked up once per generation, a field name is written
// (quoted or not) once per name, and a Processed mark is stored only where it changes.
#include "DMQuerys.h"
#include "QuerysChecks.h"
#include "QuerysNames.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace F = QuerysFields;

namespace {

constexpr char LF = '\n';
constexpr std::string_view FromHead = " FROM ";

// The text of a missing relation, name or qualifier.
const std::string NoText;

std::string_view JoinLinkText(std::int32_t link) {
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

std::string_view JoinOperatorText(std::int32_t op) {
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

// One field condition of a join as the VirtualJoinFields view holds it.
struct TFieldCondition {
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
  std::vector<TFieldCondition> Conditions;
};

std::string TextOf(const TMemValue &value) {
  const auto *text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : std::string();
}

// The fields of the VirtualJoinFields view that a generation reads, looked up once.
struct TConditionFields {
  explicit TConditionFields(TMemTable &fields)
      : Table(fields), Field1(fields.FieldByName(F::Tab1FieldName)),
        Operator(fields.FieldByName(F::JoinOperator)), Field2(fields.FieldByName(F::Tab2FieldName)),
        Link(fields.FieldByName(F::OperatorLink)) {}
  TMemTable &Table;
  const TMemField &Field1;
  const TMemField &Operator;
  const TMemField &Field2;
  const TMemField &Link;
};

// The conditions of the current join, first to last, walking the conditions' view.
std::vector<TFieldCondition> CurrentConditions(const TConditionFields &fields) {
  TMemTable &table = fields.Table;
  std::vector<TFieldCondition> conditions;
  conditions.reserve(static_cast<std::size_t>(table.ViewCount()));
  for (table.First(); !table.Eof(); table.Next())
    conditions.push_back({fields.Field1.AsString(), fields.Operator.AsInteger(),
                          fields.Field2.AsString(), fields.Link.AsInteger()});
  return conditions;
}

// The joins of the VirtualJoins view, first to last, without their conditions, read
// without moving the view (so the conditions' view does not follow). With skipInner
// the inner joins are left out.
std::vector<TJoinRow> PeekJoins(const TMemTable &joins, bool skipInner) {
  const int typeField = joins.FieldByName(F::JoinType).Index();
  const int tab1Field = joins.FieldByName(F::Tab1).Index();
  const int tab2Field = joins.FieldByName(F::Tab2).Index();
  std::vector<TJoinRow> rows;
  rows.reserve(static_cast<std::size_t>(joins.ViewCount()));
  for (int place = 0; place < joins.ViewCount(); ++place) {
    const TMemValue type = joins.ValueAt(place, typeField);
    const auto *code = std::get_if<std::int32_t>(&type);
    const std::int32_t joinType = code != nullptr ? *code : 0;
    if (skipInner && joinType == QuerysCodes::JoinInner)
      continue;
    rows.push_back({place,
                    joinType,
                    TextOf(joins.ValueAt(place, tab1Field)),
                    TextOf(joins.ValueAt(place, tab2Field)),
                    {}});
  }
  return rows;
}

// The joins of the VirtualJoins view with their conditions, walking the view to its
// end.
std::vector<TJoinRow> ReadJoins(TQuerysDM &model) {
  std::vector<TJoinRow> rows = PeekJoins(model.VirtualJoins, false);
  const TConditionFields fields(model.VirtualJoinFields);
  model.VirtualJoins.First();
  for (TJoinRow &row : rows) {
    row.Conditions = CurrentConditions(fields);
    model.VirtualJoins.Next();
  }
  return rows;
}

// A relation as a join names it. The texts belong to the relation index (or are
// NoText) and live as long as it does.
struct TRelation {
  int Row = -1;                       // place in the VirtualTables view; -1 when not found
  const std::string *Name = &NoText;  // TableName
  const std::string *Alias = &NoText; // TableAlias, or the name when found by name
  bool ByAlias = false;
  const std::string *WrittenName = &NoText;      // Name as the statement writes it
  const std::string *WrittenQualifier = &NoText; // what its fields are qualified with
};

// The relations of the VirtualTables view, found by alias first and then by name as
// the joins name them (the first row wins, as a locate would find it).
class TRelationIndex {
public:
  TRelationIndex(const TMemTable &tables, int dialect) : Dialect(dialect) {
    const int nameField = tables.FieldByName(F::TableName).Index();
    const int aliasField = tables.FieldByName(F::TableAlias).Index();
    const int count = tables.ViewCount();
    FNames.reserve(static_cast<std::size_t>(count));
    FAliases.reserve(static_cast<std::size_t>(count));
    FWrittenNames.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
      FNames.push_back(TextOf(tables.ValueAt(row, nameField)));
      FAliases.push_back(TextOf(tables.ValueAt(row, aliasField)));
      FWrittenNames.push_back(SqlName(FNames.back(), dialect));
    }
    // The keys view the texts above, which stay where they are from here on.
    FRowByAlias.reserve(static_cast<std::size_t>(count));
    FRowByName.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
      if (!Alias(row).empty())
        FRowByAlias.try_emplace(Alias(row), row);
      FRowByName.try_emplace(Name(row), row);
    }
  }

  int Count() const { return static_cast<int>(FNames.size()); }
  const std::string &Name(int row) const { return FNames[static_cast<std::size_t>(row)]; }
  const std::string &Alias(int row) const { return FAliases[static_cast<std::size_t>(row)]; }
  // The relation's name as the statement writes it.
  const std::string &WrittenName(int row) const {
    return FWrittenNames[static_cast<std::size_t>(row)];
  }

  TRelation Find(const std::string &tab) const {
    if (auto found = FRowByAlias.find(tab); found != FRowByAlias.end()) {
      const int row = found->second;
      const std::string &written = WrittenName(row);
      return {row,  &Name(row), &Alias(row),
              true, &written,   Alias(row) == Name(row) ? &written : &Alias(row)};
    }
    if (auto found = FRowByName.find(tab); found != FRowByName.end()) {
      const int row = found->second;
      return {row, &Name(row), &Name(row), false, &WrittenName(row), &WrittenName(row)};
    }
    return {};
  }

  // A relation that no join places, as the table list and FROM write it: with its own
  // alias when it has one that differs from its name.
  TRelation Unjoined(int row) const {
    const bool own = !Alias(row).empty() && Alias(row) != Name(row);
    const std::string *alias = own ? &Alias(row) : &Name(row);
    return {row, &Name(row), alias, own, &WrittenName(row), own ? alias : &WrittenName(row)};
  }

  // A join's TAB_1 or TAB_2 as a WHERE condition qualifies fields with it: an alias or
  // a name that names no relation as it is, a relation's name as the statement writes it.
  const std::string &Qualifier(const std::string &tab) const {
    const TRelation found = Find(tab);
    return found.Row >= 0 ? *found.WrittenQualifier : tab;
  }

  // A field name as the statement writes it (SqlName), worked out once per name: the
  // conditions of a statement name the same few fields again and again.
  const std::string &WrittenField(const std::string &name) const {
    auto found = FWrittenFields.find(name);
    if (found == FWrittenFields.end())
      found = FWrittenFields.emplace(name, SqlName(name, Dialect)).first;
    return found->second;
  }

  const int Dialect;

private:
  mutable std::unordered_map<std::string, std::string> FWrittenFields;
  std::vector<std::string> FNames;
  std::vector<std::string> FAliases;
  std::vector<std::string> FWrittenNames;
  std::unordered_map<std::string_view, int> FRowByAlias;
  std::unordered_map<std::string_view, int> FRowByName;
};

// Appends the conditions of a join: " ( q1.F1 op q2.F2" and close each, the second and
// later preceded by their link text. q1 and q2 are written as given.
void AppendConditions(std::string &out, const TJoinRow &join, const std::string &q1,
                      const std::string &q2, const TRelationIndex &relations, const char *close) {
  for (std::size_t i = 0; i < join.Conditions.size(); ++i) {
    const TFieldCondition &c = join.Conditions[i];
    if (i > 0)
      out += JoinLinkText(c.Link);
    out += " ( ";
    out += q1;
    out += '.';
    out += relations.WrittenField(c.Field1);
    out += JoinOperatorText(c.Operator);
    out += q2;
    out += '.';
    out += relations.WrittenField(c.Field2);
    out += close;
  }
}

// The conditions of a join as its ON part writes them: " ( q1.F1 op q2.F2 ) " each.
void AppendOnConditions(std::string &out, const TJoinRow &join, const std::string &q1,
                        const std::string &q2, const TRelationIndex &relations) {
  AppendConditions(out, join, q1, q2, relations, " ) ");
}

// The conditions of a join as WHERE writes them (" ( ... )" each), with the join's tables
// as written.
void AppendWhereConditions(std::string &out, const TJoinRow &join,
                           const TRelationIndex &relations) {
  AppendConditions(out, join, relations.Qualifier(join.Tab1), relations.Qualifier(join.Tab2),
                   relations, " )");
}

// One relation of a FROM item: the item's first relation, a joined one, or a first
// relation of a later item attached by CROSS JOIN. A Join part's ON part holds the
// conditions of its join, then " AND (...)" with those of each of the More joins.
struct TFromPart {
  enum class TKind { Head, Join, Cross };
  TKind Kind = TKind::Head;
  TRelation Table;
  std::int32_t JoinType = 0; // the keyword of a Join part
  std::size_t Join = 0;      // place in the walked joins of a Join part's join
  std::vector<std::size_t> More;
};

// Where the joins of a walk place their relations: the FROM items, and the joins whose
// conditions can only go into WHERE. Reads the relations and the joins it is given for
// as long as it lives.
class TFromLayout {
public:
  TFromLayout(const TRelationIndex &relations, const std::vector<TJoinRow> &joins)
      : FRelations(relations), FJoins(joins),
        FItemOf(static_cast<std::size_t>(relations.Count()), -1),
        FPartOf(static_cast<std::size_t>(relations.Count()), -1), FQualifiers(joins.size()) {
    for (std::size_t i = 0; i < joins.size(); ++i)
      Place(joins[i], i);
  }

  // Makes every relation that no join placed an item of its own, written as the table
  // list writes it.
  void AddUnjoined() {
    for (int row = 0; row < FRelations.Count(); ++row)
      if (!Placed(row))
        NewItem(FRelations.Unjoined(row));
  }

  bool Placed(int row) const { return row >= 0 && FItemOf[static_cast<std::size_t>(row)] >= 0; }

  // Appends the FROM items in their order, each preceded by "," unless the text ends at
  // bare, where the FROM clause has nothing yet.
  void AppendItems(std::string &out, std::size_t bare) const {
    for (const std::vector<TFromPart> &item : FItems) {
      if (item.empty())
        continue;
      if (out.size() != bare)
        out += ',';
      for (const TFromPart &part : item)
        AppendPart(out, part);
    }
  }

  // Joins whose conditions FROM cannot hold, as places in the walked joins.
  std::vector<std::size_t> WhereJoins;

private:
  struct TQualifiers {
    const std::string *First = &NoText;
    const std::string *Second = &NoText;
  };

  static void AppendTable(std::string &out, const TRelation &t) {
    out += *t.WrittenName;
    if (*t.Name != *t.Alias) {
      out += ' ';
      out += *t.Alias;
    } else {
      out += ' ';
    }
  }

  void AppendConditions(std::string &out, std::size_t join) const {
    const TQualifiers &q = FQualifiers[join];
    AppendOnConditions(out, FJoins[join], *q.First, *q.Second, FRelations);
  }

  void AppendPart(std::string &out, const TFromPart &part) const {
    const TRelation &t = part.Table;
    switch (part.Kind) {
    case TFromPart::TKind::Head:
      out += *t.WrittenName;
      if (t.ByAlias) {
        out += ' ';
        out += *t.WrittenQualifier;
      }
      return;
    case TFromPart::TKind::Join:
      out += LF;
      out += JoinKeyword(part.JoinType);
      AppendTable(out, t);
      out += LF;
      out += " ON ";
      AppendConditions(out, part.Join);
      for (std::size_t more : part.More) {
        out += " AND (";
        AppendConditions(out, more);
        out += ')';
      }
      return;
    case TFromPart::TKind::Cross:
      out += LF;
      out += " CROSS JOIN ";
      AppendTable(out, t);
      return;
    }
  }

  int NewItem(const TRelation &head) {
    FItems.push_back({TFromPart{TFromPart::TKind::Head, head, 0, 0, {}}});
    const int item = static_cast<int>(FItems.size()) - 1;
    Mark(head.Row, item, 0);
    return item;
  }

  void Append(int item, TFromPart part) {
    std::vector<TFromPart> &parts = FItems[static_cast<std::size_t>(item)];
    Mark(part.Table.Row, item, static_cast<int>(parts.size()));
    parts.push_back(std::move(part));
  }

  void Mark(int row, int item, int part) {
    if (row < 0)
      return;
    FItemOf[static_cast<std::size_t>(row)] = item;
    FPartOf[static_cast<std::size_t>(row)] = part;
  }

  int LastItem() {
    for (auto i = static_cast<int>(FItems.size()) - 1; i >= 0; --i)
      if (!FItems[static_cast<std::size_t>(i)].empty())
        return i;
    return NewItem({});
  }

  static TFromPart JoinPart(const TRelation &table, std::int32_t joinType, std::size_t join) {
    return {TFromPart::TKind::Join, table, joinType, join, {}};
  }

  void Place(const TJoinRow &join, std::size_t index) {
    const TRelation t1 = FRelations.Find(join.Tab1);
    const TRelation t2 = FRelations.Find(join.Tab2);
    // A missing second relation is stood in for by the first one.
    FQualifiers[index] = {t1.WrittenQualifier,
                          t2.Row >= 0 ? t2.WrittenQualifier : t1.WrittenQualifier};
    if (t1.Row < 0 || t2.Row < 0) {
      PlaceUnresolved(join, index, t1, t2);
      return;
    }
    const bool placed1 = Placed(t1.Row);
    const bool placed2 = Placed(t2.Row);
    if (!placed2 && t1.Row != t2.Row) {
      const int item = placed1 ? FItemOf[static_cast<std::size_t>(t1.Row)] : NewItem(t1);
      Append(item, JoinPart(t2, join.JoinType, index));
      return;
    }
    if (!placed1 && t1.Row != t2.Row) {
      const int item = FItemOf[static_cast<std::size_t>(t2.Row)];
      Append(item, JoinPart(t1, MirroredJoinType(join.JoinType), index));
      return;
    }
    if (!placed1)
      NewItem(t1); // a join of a relation with itself
    Close(join, index, t1.Row, t2.Row);
  }

  // A join whose relations are both placed already.
  void Close(const TJoinRow &join, std::size_t index, int row1, int row2) {
    if (join.JoinType == QuerysCodes::JoinInner) {
      WhereJoins.push_back(index);
      return;
    }
    const int item1 = FItemOf[static_cast<std::size_t>(row1)];
    const int item2 = FItemOf[static_cast<std::size_t>(row2)];
    if (item1 == item2) {
      const int later = std::max(FPartOf[static_cast<std::size_t>(row1)],
                                 FPartOf[static_cast<std::size_t>(row2)]);
      TFromPart &part = FItems[static_cast<std::size_t>(item1)][static_cast<std::size_t>(later)];
      if (part.Kind == TFromPart::TKind::Head)
        WhereJoins.push_back(index);
      else
        part.More.push_back(index); // a part attached by CROSS JOIN writes no ON part
      return;
    }
    const bool firstIsLater = item1 > item2;
    const int earlyItem = firstIsLater ? item2 : item1;
    const int lateItem = firstIsLater ? item1 : item2;
    const int lateRow = firstIsLater ? row1 : row2;
    std::vector<TFromPart> moved = std::move(FItems[static_cast<std::size_t>(lateItem)]);
    FItems[static_cast<std::size_t>(lateItem)].clear();
    const int latePart = FPartOf[static_cast<std::size_t>(lateRow)];
    if (latePart == 0) {
      moved[0].Kind = TFromPart::TKind::Join;
      moved[0].JoinType = firstIsLater ? MirroredJoinType(join.JoinType) : join.JoinType;
      moved[0].Join = index;
      moved[0].More.clear();
    } else {
      moved[0].Kind = TFromPart::TKind::Cross;
      moved[static_cast<std::size_t>(latePart)].More.push_back(index);
    }
    for (TFromPart &part : moved)
      Append(earlyItem, std::move(part));
  }

  // A join naming a relation that is not on the diagram: written as far as the model
  // allows, behind the first relation or the last item; the first relation stands in
  // for a missing second one, and a second relation placed before is named without
  // its alias. Firebird refuses the result; no user action makes such a join.
  void PlaceUnresolved(const TJoinRow &join, std::size_t index, const TRelation &t1, TRelation t2) {
    int item = -1;
    if (t1.Row >= 0)
      item = Placed(t1.Row) ? FItemOf[static_cast<std::size_t>(t1.Row)] : NewItem(t1);
    if (t2.Row < 0) {
      t2.Name = t1.Name;
      t2.Alias = t1.Alias;
      t2.WrittenName = t1.WrittenName;
      t2.WrittenQualifier = t1.WrittenQualifier;
    }
    if (Placed(t2.Row)) {
      t2.Alias = t2.Name;
      t2.Row = -1;
    }
    Append(item >= 0 ? item : LastItem(), JoinPart(t2, join.JoinType, index));
  }

  const TRelationIndex &FRelations;
  const std::vector<TJoinRow> &FJoins;
  std::vector<std::vector<TFromPart>> FItems; // an item moved into another stays empty
  std::vector<int> FItemOf;                   // per relation row; -1 while not placed
  std::vector<int> FPartOf;                   // per relation row: place within its item
  std::vector<TQualifiers> FQualifiers;       // per join: what its ON part qualifies with
};

// What one generation reads once and its clauses share: the relations, the joins that
// FROM walked and where FROM placed them.
struct TGeneration {
  TGeneration(const TMemTable &tables, int dialect) : Relations(tables, dialect) {}
  TRelationIndex Relations;
  std::vector<TJoinRow> FromJoins;
  std::optional<TFromLayout> Layout;
};

// Appends the rows of a VirtualWhere or VirtualHaving view (see ConditionList).
void AppendConditionList(std::string &out, TMemTable &conditions, bool firstLink) {
  const TMemField &link = conditions.FieldByName(F::LinkOperator);
  const TMemField &before = conditions.FieldByName(F::ModBefore);
  const TMemField &left = conditions.FieldByName(F::ExpLeft);
  const TMemField &op = conditions.FieldByName(F::ConditionOperator);
  const TMemField &right = conditions.FieldByName(F::ExprRight);
  const TMemField &after = conditions.FieldByName(F::ModAfter);
  bool first = true;
  for (conditions.First(); !conditions.Eof(); conditions.Next()) {
    if (!first || firstLink)
      out += link.AsString();
    first = false;
    out += before.AsString();
    out += ' ';
    out += left.AsString();
    out += ' ';
    out += op.AsString();
    out += ' ';
    out += right.AsString();
    out += ' ';
    out += after.AsString();
    out += LF;
  }
}

void AppendSelect(TQuerysDM &model, std::string &out) {
  out += "SELECT ";
  if (model.SelectAll) {
    out += "* ";
    return;
  }
  TMemTable &used = model.VirtualUsedFields;
  const TMemField &fieldString = used.FieldByName(F::FieldString);
  const TMemField &fieldAlias = used.FieldByName(F::FieldAlias);
  for (used.First(); !used.Eof();) {
    out += fieldString.AsString();
    if (const std::string alias = fieldAlias.AsString(); !alias.empty()) {
      out += " as ";
      out += alias;
    }
    used.Next();
    if (!used.Eof())
      out += ',';
  }
}

// Appends " FROM " and, in the WHERE style, the relations that take part in no outer
// join (ShowOuterJoins restricts the joins' view to find them).
void AppendTableList(TQuerysDM &model, const TRelationIndex &relations, std::string &out) {
  out += FromHead;
  if (!model.JoinsInWhere)
    return;
  model.ShowOuterJoins();
  // The relations that the outer joins name; FROM places them.
  std::unordered_set<std::string> inOuterJoin;
  const TMemTable &joins = model.VirtualJoins;
  const int typeField = joins.FieldByName(F::JoinType).Index();
  const int tab1Field = joins.FieldByName(F::Tab1).Index();
  const int tab2Field = joins.FieldByName(F::Tab2).Index();
  for (int row = 0; row < joins.ViewCount(); ++row) {
    const TMemValue type = joins.ValueAt(row, typeField);
    const auto *code = std::get_if<std::int32_t>(&type);
    if (code == nullptr || *code <= 0)
      continue;
    for (int field : {tab1Field, tab2Field}) {
      const TMemValue tab = joins.ValueAt(row, field);
      if (const auto *name = std::get_if<std::string>(&tab))
        inOuterJoin.insert(*name);
    }
  }
  const std::size_t bare = out.size();
  for (int row = 0; row < relations.Count(); ++row) {
    const std::string &name = relations.Name(row);
    const std::string &alias = relations.Alias(row).empty() ? name : relations.Alias(row);
    if (inOuterJoin.count(alias) != 0)
      continue;
    if (out.size() != bare)
      out += ',';
    out += relations.WrittenName(row);
    if (alias != name) {
      out += ' ';
      out += alias;
    }
  }
}

// Gives every relation of the VirtualTables view the Processed mark of this generation:
// true for the relations FROM placed; false for the others when clearOthers (a whole
// statement clears the marks of the one before), else theirs stay. A row is edited only
// when its stored mark differs (a null one is stored as it is marked), and the view stands
// where marking row by row leaves it: at the last relation placed, else (after clearing)
// at its end.
void MarkProcessed(TQuerysDM &model, const TFromLayout &layout, int count, bool clearOthers) {
  TMemTable &tables = model.VirtualTables;
  TMemField &processed = tables.FieldByName(F::Processed);
  const int field = processed.Index();
  int lastPlaced = -1;
  for (int row = 0; row < count; ++row) {
    const bool placed = layout.Placed(row);
    if (placed)
      lastPlaced = row;
    else if (!clearOthers)
      continue;
    const TMemValue mark = tables.ValueAt(row, field);
    if (const auto *flag = std::get_if<bool>(&mark); flag != nullptr && *flag == placed)
      continue;
    tables.MoveTo(row);
    tables.Edit();
    processed.SetAsBoolean(placed);
    tables.Post();
  }
  if (lastPlaced >= 0)
    tables.MoveTo(lastPlaced);
  else if (clearOthers)
    tables.Last();
}

void AppendFrom(TQuerysDM &model, TGeneration &generation, std::string &out, bool clearOthers) {
  out += LF;
  const std::size_t bare = out.size() + FromHead.size();
  if (model.JoinsInWhere) {
    model.ShowAllJoins();
    AppendTableList(model, generation.Relations, out);
    model.VirtualJoins.SetFiltered(true);
    model.VirtualJoins.Refresh();
  } else {
    out += FromHead;
  }
  generation.FromJoins = ReadJoins(model);
  TFromLayout &layout = generation.Layout.emplace(generation.Relations, generation.FromJoins);
  if (!model.JoinsInWhere)
    layout.AddUnjoined();
  layout.AppendItems(out, bare);
  MarkProcessed(model, layout, generation.Relations.Count(), clearOthers);
}

// Appends the WHERE clause, with the inner joins first in the WHERE style. The joins
// that FROM could not hold are those of the generation's layout; without one (the
// clause alone) they are found again from the VirtualJoins view as FROM left it, without
// their conditions, since placing needs none. Those joins' conditions are read then.
void AppendWhere(TQuerysDM &model, TGeneration &generation, std::string &out) {
  const TRelationIndex &relations = generation.Relations;
  const bool placed = generation.Layout.has_value();
  if (!placed)
    generation.FromJoins = PeekJoins(model.VirtualJoins, model.JoinsInWhere);
  const TFromLayout &layout =
      placed ? *generation.Layout : generation.Layout.emplace(relations, generation.FromJoins);
  // Read again either way, so that the views stand as this reading leaves them.
  const TConditionFields fields(model.VirtualJoinFields);
  for (std::size_t index : layout.WhereJoins) {
    model.VirtualJoins.MoveTo(generation.FromJoins[index].Place);
    generation.FromJoins[index].Conditions = CurrentConditions(fields);
  }
  if (!layout.WhereJoins.empty())
    model.VirtualJoins.Last();

  const std::size_t start = out.size();
  out += LF;
  out += "WHERE ";
  const std::size_t bare = out.size();
  int k = -1;
  auto writeJoin = [&](const TJoinRow &join) {
    ++k;
    out += k == 0 ? " (" : " AND (";
    AppendWhereConditions(out, join, relations);
    out += ')';
    out += LF;
  };
  if (model.JoinsInWhere) {
    model.ShowInnerJoins();
    for (const TJoinRow &join : ReadJoins(model))
      writeJoin(join);
  }
  for (std::size_t index : layout.WhereJoins)
    writeJoin(generation.FromJoins[index]);
  AppendConditionList(out, model.VirtualWhere, k >= 0);
  if (out.size() == bare)
    out.resize(start);
}

// Appends the head and "," separated items: the alias of an item that has one, else its
// text; descending items followed by " DESC" when ordering is given. Nothing when the
// items write no text.
void AppendItemList(std::string &out, std::string_view head, TMemTable &items,
                    const char *orderingField) {
  const TMemField &fieldString = items.FieldByName(F::FieldString);
  const TMemField &fieldAlias = items.FieldByName(F::FieldAlias);
  const TMemField *ordering =
      orderingField != nullptr ? &items.FieldByName(orderingField) : nullptr;
  const std::size_t start = out.size();
  out += head;
  const std::size_t bare = out.size();
  for (items.First(); !items.Eof(); items.Next()) {
    if (items.RecNo() > 0)
      out += ',';
    const std::string alias = fieldAlias.AsString();
    out += alias.empty() ? fieldString.AsString() : alias;
    if (ordering != nullptr && ordering->AsInteger() != QuerysCodes::Ascending)
      out += " DESC";
  }
  if (out.size() == bare)
    out.resize(start);
}

void AppendHaving(TQuerysDM &model, std::string &out) {
  const std::size_t start = out.size();
  out += LF;
  out += "HAVING ";
  const std::size_t bare = out.size();
  AppendConditionList(out, model.VirtualHaving, false);
  if (out.size() == bare)
    out.resize(start);
}

// Room for a statement of the model: about what its rows write (a few dozen bytes each),
// so that the text seldom grows while it is written.
std::size_t StatementRoom(const TQuerysDM &model) {
  std::size_t rows = 0;
  for (const TMemTable *table :
       {&model.VirtualTables, &model.VirtualUsedFields, &model.VirtualJoins,
        &model.VirtualJoinFields, &model.VirtualWhere, &model.VirtualGroupedFields,
        &model.VirtualHaving, &model.VirtualOrderedFields})
    rows += static_cast<std::size_t>(table->StoredCount());
  return 256 + 24 * rows;
}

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
  std::string text;
  AppendConditionList(text, conditions, firstLink);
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
  // The marks of the statement before are cleared where FROM sets this statement's
  // (MarkProcessed): the rows end as ResetProcessed and the placing would leave them.
  TGeneration generation(VirtualTables, SqlDialect);
  std::string sql;
  sql.reserve(StatementRoom(*this));
  AppendSelect(*this, sql);
  AppendFrom(*this, generation, sql, true);
  AppendWhere(*this, generation, sql);
  AppendItemList(sql, "\nGROUP BY ", VirtualGroupedFields, nullptr);
  AppendHaving(*this, sql);
  AppendItemList(sql, "\nORDER BY ", VirtualOrderedFields, "Ordering");
  return sql;
}

std::string TQuerysDM::SelectClause() {
  std::string text;
  AppendSelect(*this, text);
  return text;
}

std::string TQuerysDM::TableListClause() {
  std::string text;
  AppendTableList(*this, TRelationIndex(VirtualTables, SqlDialect), text);
  return text;
}

std::string TQuerysDM::FromClause() {
  TGeneration generation(VirtualTables, SqlDialect);
  std::string text;
  AppendFrom(*this, generation, text, false);
  return text;
}

std::string TQuerysDM::WhereClause() {
  TGeneration generation(VirtualTables, SqlDialect);
  std::string text;
  AppendWhere(*this, generation, text);
  return text;
}

std::string TQuerysDM::OrderByClause() {
  std::string text;
  AppendItemList(text, "\nORDER BY ", VirtualOrderedFields, "Ordering");
  return text;
}

std::string TQuerysDM::GroupByClause() {
  std::string text;
  AppendItemList(text, "\nGROUP BY ", VirtualGroupedFields, nullptr);
  return text;
}

std::string TQuerysDM::HavingClause() {
  std::string text;
  AppendHaving(*this, text);
  return text;
}
