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
// The statement is rendered from the query value alone: nothing in the model is read or
// changed while it is written. A rendering costs time in proportion to the query: the
// relations are indexed once (by alias and by name, with their written names), the
// placement of FROM is made once and serves WHERE too, a field name is written (quoted or
// not) once per name, and the statement text has room for the whole statement from the
// start.
#include "DMQuerys.h"
#include "QueryValue.h"
#include "QuerysChecks.h"
#include "QuerysCodes.h"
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

// The text of a missing relation, name or qualifier.
const std::string NoText;

std::string_view JoinLinkText(std::int32_t link) {
  const TJoinLinkText *text = FindJoinLink(link);
  return text != nullptr ? text->Sql : std::string_view();
}

std::string_view JoinOperatorText(std::int32_t op) {
  const TJoinOperatorText *text = FindJoinOperator(op);
  return text != nullptr ? text->Sql : std::string_view();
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

// The WHERE style: inner joins are WHERE conditions. A query without any join is always
// written in it (both styles write such a query the same way).
bool WhereStyle(const TQueryValue &query) {
  return query.Options.JoinsInWhere || query.Joins.empty();
}

// The joins that FROM places, in order: every join in the explicit style, the outer
// ones in the WHERE style.
std::vector<const TQueryJoin *> FromJoins(const TQueryValue &query) {
  const bool whereStyle = WhereStyle(query);
  std::vector<const TQueryJoin *> joins;
  joins.reserve(query.Joins.size());
  for (const TQueryJoin &join : query.Joins)
    if (!whereStyle || !join.IsInner())
      joins.push_back(&join);
  return joins;
}

// A relation as a join names it. The texts belong to the relation index (or are
// NoText) and live as long as it does.
struct TRelation {
  int Row = -1;                       // place among the relations; -1 when not found
  const std::string *Name = &NoText;  // TableName
  const std::string *Alias = &NoText; // TableAlias, or the name when found by name
  bool ByAlias = false;
  const std::string *WrittenName = &NoText;      // Name as the statement writes it
  const std::string *WrittenQualifier = &NoText; // what its fields are qualified with
};

// The relations of a query, found by alias first and then by name as the joins name
// them (the first one wins, as a locate would find it).
class TRelationIndex {
public:
  explicit TRelationIndex(const TQueryValue &query)
      : Dialect(query.SqlDialect), FRelations(query.Relations) {
    const std::size_t count = FRelations.size();
    FWrittenNames.reserve(count);
    FQualifierNames.reserve(count);
    for (const TQueryRelation &relation : FRelations) {
      FQualifierNames.push_back(SqlName(relation.Name, Dialect));
      // A procedure is called with its arguments where FROM names it; its fields are
      // qualified by its name (or alias) alone.
      FWrittenNames.push_back(relation.Arguments.empty()
                                  ? FQualifierNames.back()
                                  : FQualifierNames.back() + "(" + relation.Arguments + ")");
    }
    FRowByAlias.reserve(count);
    FRowByName.reserve(count);
    for (int row = 0; row < Count(); ++row) {
      if (!Alias(row).empty())
        FRowByAlias.try_emplace(Alias(row), row);
      FRowByName.try_emplace(Name(row), row);
    }
  }

  int Count() const { return static_cast<int>(FRelations.size()); }
  const std::string &Name(int row) const { return FRelations[static_cast<std::size_t>(row)].Name; }
  const std::string &Alias(int row) const {
    return FRelations[static_cast<std::size_t>(row)].Alias;
  }
  // The relation as FROM writes it: its name, with a procedure's arguments.
  const std::string &WrittenName(int row) const {
    return FWrittenNames[static_cast<std::size_t>(row)];
  }
  // The relation's name as the statement writes it where it qualifies a field.
  const std::string &QualifierName(int row) const {
    return FQualifierNames[static_cast<std::size_t>(row)];
  }

  TRelation Find(const std::string &tab) const {
    if (auto found = FRowByAlias.find(tab); found != FRowByAlias.end()) {
      const int row = found->second;
      const std::string &written = WrittenName(row);
      return {row,  &Name(row), &Alias(row),
              true, &written,   Alias(row) == Name(row) ? &QualifierName(row) : &Alias(row)};
    }
    if (auto found = FRowByName.find(tab); found != FRowByName.end()) {
      const int row = found->second;
      return {row, &Name(row), &Name(row), false, &WrittenName(row), &QualifierName(row)};
    }
    return {};
  }

  // A relation that no join places, as the table list and FROM write it: with its own
  // alias when it has one that differs from its name.
  TRelation Unjoined(int row) const {
    const bool own = !Alias(row).empty() && Alias(row) != Name(row);
    const std::string *alias = own ? &Alias(row) : &Name(row);
    return {row, &Name(row), alias, own, &WrittenName(row), own ? alias : &QualifierName(row)};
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
  const std::vector<TQueryRelation> &FRelations;
  mutable std::unordered_map<std::string, std::string> FWrittenFields;
  std::vector<std::string> FWrittenNames;
  std::vector<std::string> FQualifierNames;
  std::unordered_map<std::string_view, int> FRowByAlias;
  std::unordered_map<std::string_view, int> FRowByName;
};

// Appends the conditions of a join: " ( q1.F1 op q2.F2" and close each, the second and
// later preceded by their link text. q1 and q2 are written as given.
void AppendConditions(std::string &out, const TQueryJoin &join, const std::string &q1,
                      const std::string &q2, const TRelationIndex &relations, const char *close) {
  for (std::size_t i = 0; i < join.Conditions.size(); ++i) {
    const TQueryJoinCondition &c = join.Conditions[i];
    if (i > 0)
      out += JoinLinkText(c.Link);
    out += " ( ";
    out += q1;
    out += '.';
    out += relations.WrittenField(c.FirstField);
    out += JoinOperatorText(c.Operator);
    out += q2;
    out += '.';
    out += relations.WrittenField(c.SecondField);
    out += close;
  }
}

// The conditions of a join as its ON part writes them: " ( q1.F1 op q2.F2 ) " each.
void AppendOnConditions(std::string &out, const TQueryJoin &join, const std::string &q1,
                        const std::string &q2, const TRelationIndex &relations) {
  AppendConditions(out, join, q1, q2, relations, " ) ");
}

// The conditions of a join as WHERE writes them (" ( ... )" each), with the join's tables
// as written.
void AppendWhereConditions(std::string &out, const TQueryJoin &join,
                           const TRelationIndex &relations) {
  AppendConditions(out, join, relations.Qualifier(join.First), relations.Qualifier(join.Second),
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
  std::size_t Join = 0;      // place in the placed joins of a Join part's join
  std::vector<std::size_t> More;
};

// Where the joins that FROM places put their relations: the FROM items, and the joins
// whose conditions can only go into WHERE. Reads the relations and the joins it is given
// for as long as it lives.
class TFromLayout {
public:
  TFromLayout(const TRelationIndex &relations, std::vector<const TQueryJoin *> joins)
      : FRelations(relations), FJoins(std::move(joins)),
        FItemOf(static_cast<std::size_t>(relations.Count()), -1),
        FPartOf(static_cast<std::size_t>(relations.Count()), -1), FQualifiers(FJoins.size()) {
    for (std::size_t i = 0; i < FJoins.size(); ++i)
      Place(*FJoins[i], i);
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

  // The joins whose conditions FROM cannot hold, in the order they were placed.
  std::vector<const TQueryJoin *> WhereJoins() const {
    std::vector<const TQueryJoin *> joins;
    joins.reserve(FWhereJoins.size());
    for (std::size_t index : FWhereJoins)
      joins.push_back(FJoins[index]);
    return joins;
  }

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
    AppendOnConditions(out, *FJoins[join], *q.First, *q.Second, FRelations);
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
      if (const TJoinTypeText *type = FindJoinType(part.JoinType))
        out += type->Keyword;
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

  void Place(const TQueryJoin &join, std::size_t index) {
    const TRelation t1 = FRelations.Find(join.First);
    const TRelation t2 = FRelations.Find(join.Second);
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
      Append(item, JoinPart(t2, join.Type, index));
      return;
    }
    if (!placed1 && t1.Row != t2.Row) {
      const int item = FItemOf[static_cast<std::size_t>(t2.Row)];
      Append(item, JoinPart(t1, MirroredJoinType(join.Type), index));
      return;
    }
    if (!placed1)
      NewItem(t1); // a join of a relation with itself
    Close(join, index, t1.Row, t2.Row);
  }

  // A join whose relations are both placed already.
  void Close(const TQueryJoin &join, std::size_t index, int row1, int row2) {
    if (join.Type == QuerysCodes::JoinInner) {
      FWhereJoins.push_back(index);
      return;
    }
    const int item1 = FItemOf[static_cast<std::size_t>(row1)];
    const int item2 = FItemOf[static_cast<std::size_t>(row2)];
    if (item1 == item2) {
      const int later = std::max(FPartOf[static_cast<std::size_t>(row1)],
                                 FPartOf[static_cast<std::size_t>(row2)]);
      TFromPart &part = FItems[static_cast<std::size_t>(item1)][static_cast<std::size_t>(later)];
      if (part.Kind == TFromPart::TKind::Head)
        FWhereJoins.push_back(index);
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
      moved[0].JoinType = firstIsLater ? MirroredJoinType(join.Type) : join.Type;
      moved[0].Join = index;
      moved[0].More.clear();
    } else {
      moved[0].Kind = TFromPart::TKind::Cross;
      moved[static_cast<std::size_t>(latePart)].More.push_back(index);
    }
    for (TFromPart &part : moved)
      Append(earlyItem, std::move(part));
  }

  // A join naming a relation that is not on the diagram: written as far as the query
  // allows, behind the first relation or the last item; the first relation stands in
  // for a missing second one, and a second relation placed before is named without
  // its alias. Firebird refuses the result; the checks of the query name such a join.
  void PlaceUnresolved(const TQueryJoin &join, std::size_t index, const TRelation &t1,
                       TRelation t2) {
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
    Append(item >= 0 ? item : LastItem(), JoinPart(t2, join.Type, index));
  }

  const TRelationIndex &FRelations;
  std::vector<const TQueryJoin *> FJoins;
  std::vector<std::vector<TFromPart>> FItems; // an item moved into another stays empty
  std::vector<int> FItemOf;                   // per relation row; -1 while not placed
  std::vector<int> FPartOf;                   // per relation row: place within its item
  std::vector<TQualifiers> FQualifiers;       // per join: what its ON part qualifies with
  std::vector<std::size_t> FWhereJoins;       // places in FJoins
};

// What one rendering works out once and its clauses share: the relations, and where FROM
// places the joins it holds.
struct TRendering {
  explicit TRendering(const TQueryValue &query)
      : Query(query), Relations(query), Layout(Relations, FromJoins(query)) {
    if (!WhereStyle(query))
      Layout.AddUnjoined();
  }
  const TQueryValue &Query;
  TRelationIndex Relations;
  TFromLayout Layout;
};

// Appends WHERE or HAVING rows, first to last, one line each. The link text of the
// first row is written only when firstLink is on.
void AppendConditionList(std::string &out, const std::vector<TQueryCondition> &conditions,
                         bool firstLink) {
  bool first = true;
  for (const TQueryCondition &condition : conditions) {
    if (!first || firstLink)
      out += condition.Link;
    first = false;
    out += condition.Before;
    out += ' ';
    out += condition.Left;
    out += ' ';
    out += condition.Operator;
    out += ' ';
    out += condition.Right;
    out += ' ';
    out += condition.After;
    out += LF;
  }
}

void AppendSelect(const TQueryValue &query, std::string &out) {
  out += "SELECT ";
  const TStatementOptions &options = query.Options;
  if (options.FirstRows >= 0) {
    out += "FIRST ";
    out += std::to_string(options.FirstRows);
    out += ' ';
  }
  if (options.SkipRows > 0) {
    out += "SKIP ";
    out += std::to_string(options.SkipRows);
    out += ' ';
  }
  if (options.Distinct)
    out += "DISTINCT ";
  if (query.Columns.empty()) {
    out += "* ";
    return;
  }
  bool first = true;
  for (const TQueryColumn &column : query.Columns) {
    if (!first)
      out += ',';
    first = false;
    out += column.Text;
    if (!column.Alias.empty()) {
      out += " as ";
      out += column.Alias;
    }
  }
}

// Appends " FROM " and, in the WHERE style, the relations that take part in no outer
// join (FROM places those through their joins).
void AppendTableList(const TQueryValue &query, const TRelationIndex &relations, std::string &out) {
  out += FromHead;
  if (!WhereStyle(query))
    return;
  std::unordered_set<std::string_view> inOuterJoin;
  for (const TQueryJoin &join : query.Joins) {
    if (join.Type <= 0)
      continue;
    inOuterJoin.insert(join.First);
    inOuterJoin.insert(join.Second);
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

void AppendFrom(const TRendering &rendering, std::string &out) {
  out += LF;
  const std::size_t bare = out.size() + FromHead.size();
  AppendTableList(rendering.Query, rendering.Relations, out);
  rendering.Layout.AppendItems(out, bare);
}

// Appends the WHERE clause: in the WHERE style the inner joins first, then the joins
// whose conditions FROM could not hold, then the WHERE rows.
void AppendWhere(const TRendering &rendering, std::string &out) {
  const TQueryValue &query = rendering.Query;
  const std::size_t start = out.size();
  out += LF;
  out += "WHERE ";
  const std::size_t bare = out.size();
  int k = -1;
  auto writeJoin = [&](const TQueryJoin &join) {
    ++k;
    out += k == 0 ? " (" : " AND (";
    AppendWhereConditions(out, join, rendering.Relations);
    out += ')';
    out += LF;
  };
  if (WhereStyle(query))
    for (const TQueryJoin &join : query.Joins)
      if (join.IsInner())
        writeJoin(join);
  for (const TQueryJoin *join : rendering.Layout.WhereJoins())
    writeJoin(*join);
  AppendConditionList(out, query.Where, k >= 0);
  if (out.size() == bare)
    out.resize(start);
}

// Appends the head and "," separated items (each as TQueryItem::Written), descending
// ones followed by " DESC" when ordered. Nothing when the items write no text.
void AppendItemList(std::string &out, std::string_view head, const std::vector<TQueryItem> &items,
                    bool ordered) {
  const std::size_t start = out.size();
  out += head;
  const std::size_t bare = out.size();
  bool first = true;
  for (const TQueryItem &item : items) {
    if (!first)
      out += ',';
    first = false;
    out += item.Written();
    if (ordered && item.Descending)
      out += " DESC";
  }
  if (out.size() == bare)
    out.resize(start);
}

void AppendHaving(const TQueryValue &query, std::string &out) {
  const std::size_t start = out.size();
  out += LF;
  out += "HAVING ";
  const std::size_t bare = out.size();
  AppendConditionList(out, query.Having, false);
  if (out.size() == bare)
    out.resize(start);
}

constexpr std::string_view GroupByHead = "\nGROUP BY ";
constexpr std::string_view OrderByHead = "\nORDER BY ";

// Room for a statement of the query: about what its parts write (a few dozen bytes
// each), so that the text seldom grows while it is written.
std::size_t StatementRoom(const TQueryValue &query) {
  std::size_t parts = query.Relations.size() + query.Columns.size() + query.Where.size() +
                      query.Having.size() + query.GroupBy.size() + query.OrderBy.size();
  for (const TQueryJoin &join : query.Joins)
    parts += 1 + join.Conditions.size();
  return 256 + 24 * parts;
}

} // namespace

std::string JoinKeyword(std::int32_t joinType) {
  const TJoinTypeText *type = FindJoinType(joinType);
  return type != nullptr ? std::string(type->Keyword) : std::string();
}

std::string ConditionList(const std::vector<TQueryCondition> &conditions, bool firstLink) {
  std::string text;
  AppendConditionList(text, conditions, firstLink);
  return text;
}

std::string RenderStatement(const TQueryValue &query) {
  const TRendering rendering(query);
  std::string sql;
  sql.reserve(StatementRoom(query));
  AppendSelect(query, sql);
  AppendFrom(rendering, sql);
  AppendWhere(rendering, sql);
  AppendItemList(sql, GroupByHead, query.GroupBy, false);
  AppendHaving(query, sql);
  AppendItemList(sql, OrderByHead, query.OrderBy, true);
  return sql;
}

std::string RenderSelect(const TQueryValue &query) {
  std::string text;
  AppendSelect(query, text);
  return text;
}

std::string RenderTableList(const TQueryValue &query) {
  std::string text;
  AppendTableList(query, TRelationIndex(query), text);
  return text;
}

std::string RenderFrom(const TQueryValue &query) {
  std::string text;
  AppendFrom(TRendering(query), text);
  return text;
}

std::string RenderWhere(const TQueryValue &query) {
  std::string text;
  AppendWhere(TRendering(query), text);
  return text;
}

std::string RenderGroupBy(const TQueryValue &query) {
  std::string text;
  AppendItemList(text, GroupByHead, query.GroupBy, false);
  return text;
}

std::string RenderHaving(const TQueryValue &query) {
  std::string text;
  AppendHaving(query, text);
  return text;
}

std::string RenderOrderBy(const TQueryValue &query) {
  std::string text;
  AppendItemList(text, OrderByHead, query.OrderBy, true);
  return text;
}

std::string TQuerysDM::BuildSQL() {
  TQueryValue query = TakeQuery(*this);
  SelectAll = query.Columns.empty();
  for (const TQueryFinding &finding : CheckQuery(query)) {
    if (finding.Kind == TQueryFinding::TKind::Refusal) {
      ShowMessage(finding.Text);
      return {};
    }
    if (!AskYesNo(finding.Text))
      return {};
  }
  // A query without joins is written in the WHERE style, and the style stays on for the
  // joins drawn later until the user switches it off.
  if (!Options.JoinsInWhere && query.Joins.empty()) {
    TStatementOptions options = Options;
    options.JoinsInWhere = true;
    SetOptions(options);
    FStyleSwitchedByGeneration = true;
    query.Options = Options;
  }
  return RenderStatement(query);
}

std::string TQuerysDM::SelectClause() const {
  return RenderSelect(Query());
}
std::string TQuerysDM::TableListClause() const {
  return RenderTableList(Query());
}
std::string TQuerysDM::FromClause() const {
  return RenderFrom(Query());
}
std::string TQuerysDM::WhereClause() const {
  return RenderWhere(Query());
}
std::string TQuerysDM::OrderByClause() const {
  return RenderOrderBy(Query());
}
std::string TQuerysDM::GroupByClause() const {
  return RenderGroupBy(Query());
}
std::string TQuerysDM::HavingClause() const {
  return RenderHaving(Query());
}
