// What `zepl-design show` tells about a loaded design: its relations, joins with their
// conditions, columns, WHERE and HAVING conditions, GROUP BY and ORDER BY items, read from
// the query value in the order the statement writes them, and the statement options
// that differ from the defaults. docs/zepl-design.md
// describes the JSON form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TQueryValue;

struct TReportRelation {
  std::string Name;
  std::string Alias;
  std::string Arguments; // a procedure's input arguments; empty for none
};

struct TReportJoinCondition {
  std::string Link; // empty for a join's first condition
  std::string FirstField;
  std::string Operator;
  std::string SecondField;
};

struct TReportJoin {
  std::string Name;
  std::string Type; // INNER, LEFT OUTER, RIGHT OUTER, FULL OUTER
  std::string First;
  std::string Second;
  std::vector<TReportJoinCondition> Conditions;
};

struct TReportColumn {
  std::string Expression;
  std::string Alias;
  bool Aggregate = false;
  std::string BaseField;
};

struct TReportCondition {
  std::string Link; // as stored; the generation leaves out the first row's link
  std::string Before;
  std::string Left;
  std::string Operator;
  std::string Right;
  std::string After;
};

struct TReportItem {
  std::string Expression;
  std::string Alias;
  bool Descending = false; // ORDER BY items only
};

struct TDesignReport {
  std::string Design;
  std::vector<TReportRelation> Relations;
  std::vector<TReportJoin> Joins;
  std::vector<TReportColumn> Columns;
  std::vector<TReportCondition> Where;
  std::vector<TReportItem> GroupBy;
  std::vector<TReportCondition> Having;
  std::vector<TReportItem> OrderBy;
  bool JoinsInWhere = false; // the statement option; false is the default
  // The statement's parameters as the Sql page lists them (":CITY", "?1"), each once.
  std::vector<std::string> Parameters;
};

// The report of a query, its parts in the order the statement writes them.
TDesignReport MakeDesignReport(const TQueryValue &query, const std::string &design);
std::string DesignReportText(const TDesignReport &report);
std::string DesignReportJson(const TDesignReport &report);
