#pragma once
// The query as one typed, read-only value: what the model's tables hold, taken from their
// stored rows in one pass. The statement is rendered from it, the checks judge it, the
// host's lists and the command-line tool read it, and the SQL import produces one. Taking
// and rendering a value leave the tables, their cursors and their view restrictions as
// they are.
#include "QuerysCodes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TQuerysDM;

// Options of the statement as a whole, beside its parts. The defaults are what a design
// without an options file means.
struct TStatementOptions {
  // Inner joins are written as WHERE conditions instead of JOIN ... ON.
  bool JoinsInWhere = false;
  // SELECT DISTINCT.
  bool Distinct = false;
  // At most this many rows (FIRST n); negative for no limit.
  std::int32_t FirstRows = -1;
  // Rows skipped before the first one returned (SKIP m); 0 for none.
  std::int32_t SkipRows = 0;
  // The input arguments of each relation that is a selectable procedure called with
  // arguments, by the relation's alias (TQueryRelation::Arguments). A query value holds
  // them in its relations; this map is empty there.
  std::map<std::string, std::string> Arguments;

  bool IsDefault() const { return *this == TStatementOptions{}; }
  bool operator==(const TStatementOptions &) const = default;
};

// A relation on the diagram.
struct TQueryRelation {
  std::string Name;  // as the catalog holds it
  std::string Alias; // r0, r1, ...; may be empty in designs of earlier versions
  std::int32_t VertexId = 0;
  // A selectable procedure's input arguments as the statement writes them between the
  // parentheses after its name ("'Bonn', 100"); empty for a table, a view and a procedure
  // called without arguments, which the statement names as it names a table.
  std::string Arguments{};
  // What joins and column texts call it: the alias, or the name when it has none.
  const std::string &Reference() const { return Alias.empty() ? Name : Alias; }
  bool operator==(const TQueryRelation &) const = default;
};

// One field condition of a join: First's field, Second's field, the operator code and
// the link code to the condition before it.
struct TQueryJoinCondition {
  std::string FirstField;
  std::string SecondField;
  std::int32_t Operator = QuerysCodes::OperatorEqual;
  std::int32_t Link = QuerysCodes::LinkAnd;
  bool operator==(const TQueryJoinCondition &) const = default;
};

struct TQueryJoin {
  std::string Name; // JOINNAME
  std::int32_t Type = QuerysCodes::JoinInner;
  std::string First;  // a relation's Reference
  std::string Second; // a relation's Reference
  std::int32_t EdgeId = 0;
  std::vector<TQueryJoinCondition> Conditions; // in stored order
  bool IsInner() const { return Type == QuerysCodes::JoinInner; }
  bool operator==(const TQueryJoin &) const = default;
};

struct TQueryColumn {
  std::string BaseField; // alias.FIELD the column was made from; empty for an expression
  std::string Text;      // the select expression
  std::string Alias;
  std::int32_t Kind = QuerysCodes::Dimension; // DimAggre
  bool Distinct = false;
  bool IsAggregate() const { return Kind == QuerysCodes::Aggregation; }
  bool operator==(const TQueryColumn &) const = default;
};

// A WHERE or HAVING row: its texts as the user entered them.
struct TQueryCondition {
  std::string Link; // " AND ", " OR ", ... (blanks belong to the text)
  std::string Before;
  std::string Left;
  std::string Operator;
  std::string Right;
  std::string After;
  bool operator==(const TQueryCondition &) const = default;
};

// A GROUP BY or ORDER BY item.
struct TQueryItem {
  std::string Text;
  std::string Alias{};
  std::string BaseField{};
  bool Descending = false; // ORDER BY only
  // What the clause writes: the alias when there is one, else the text.
  const std::string &Written() const { return Alias.empty() ? Text : Alias; }
  bool operator==(const TQueryItem &) const = default;
};

struct TQueryValue {
  std::vector<TQueryRelation> Relations;
  std::vector<TQueryJoin> Joins;
  std::vector<TQueryColumn> Columns;
  std::vector<TQueryCondition> Where;
  std::vector<TQueryCondition> Having;
  std::vector<TQueryItem> GroupBy;
  std::vector<TQueryItem> OrderBy;
  TStatementOptions Options;
  // SQL dialect of the database whose names the value holds (dialect 1 quotes nothing).
  int SqlDialect = 3;

  bool operator==(const TQueryValue &) const = default;

  // The relation whose Reference is reference; null when none has it. A join names its
  // relations this way (an alias first, then a name, as a locate would find them).
  const TQueryRelation *FindRelation(const std::string &reference) const;
  bool HasAggregates() const;
};

// The query the model's tables hold: every stored row, in stored order (view restrictions
// and the join link do not hide any), with the model's options and dialect. A row being
// edited counts with its edited values (as its grid shows it); a row being inserted is not
// part of it until it is stored. Nothing in the model changes.
TQueryValue TakeQuery(const TQuerysDM &model);
// Only the relations and the joins (with their conditions) of TakeQuery, the options and
// the dialect: what tells which relations are joined, without the walk of the columns
// and conditions.
TQueryValue TakeRelationsAndJoins(const TQuerysDM &model);

// The SELECT statement of a value, without any check: a part that names nothing (a join
// of a relation that is not on the diagram, an empty text) writes less text. Line breaks
// are single line feeds.
std::string RenderStatement(const TQueryValue &query);

// The clauses RenderStatement joins, each on its own; the FROM clause holds the JOIN ...
// ON parts (and, in the WHERE style, starts with the table list), the WHERE clause the
// inner joins of the WHERE style and those FROM could not hold.
std::string RenderSelect(const TQueryValue &query);
std::string RenderTableList(const TQueryValue &query);
std::string RenderFrom(const TQueryValue &query);
std::string RenderWhere(const TQueryValue &query);
std::string RenderGroupBy(const TQueryValue &query);
std::string RenderHaving(const TQueryValue &query);
std::string RenderOrderBy(const TQueryValue &query);
