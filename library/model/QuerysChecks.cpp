// The consistency checks of a query that guard its statement.
#include "QuerysChecks.h"

#include <algorithm>

namespace {

using TKind = TQueryFinding::TKind;

} // namespace

std::vector<TQueryFinding> CheckQuery(const TQueryValue &query) {
  std::vector<TQueryFinding> findings;
  if (query.Relations.empty()) {
    findings.push_back(
        {TKind::Refusal, "Could not create a Sql Statement without a selected Table"});
    return findings;
  }
  if (query.Columns.empty() && query.Relations.size() > 1 && query.Joins.empty())
    findings.push_back({TKind::Question,
                        "Warning ! You have defined a cross select against more the one table "
                        "are you really shure that you want this ? "});
  // Grouping must name exactly as many items as there are dimension columns once any
  // aggregate is selected; more items refuse as well as fewer.
  const auto aggregates = std::count_if(query.Columns.begin(), query.Columns.end(),
                                        [](const TQueryColumn &c) { return c.IsAggregate(); });
  const auto dimensions = static_cast<std::ptrdiff_t>(query.Columns.size()) - aggregates;
  const auto grouped = static_cast<std::ptrdiff_t>(query.GroupBy.size());
  if (aggregates > 0 && dimensions != grouped)
    findings.push_back({TKind::Refusal, "You have defined " + std::to_string(aggregates) +
                                            " Agregates and " + std::to_string(dimensions) +
                                            " Dimensions. But you have only gouped over " +
                                            std::to_string(grouped) +
                                            " dimensions. This Querys will not run ! "});
  if (std::any_of(query.Joins.begin(), query.Joins.end(),
                  [](const TQueryJoin &join) { return join.Conditions.empty(); }))
    findings.push_back(
        {TKind::Refusal, " There is a join with no fields, could not generate SQL. "});
  if (!query.Having.empty() && query.GroupBy.empty())
    findings.push_back({TKind::Refusal, "You have defined a Having clause without an Order By "
                                        "Statement. This Querys will not run."});
  return findings;
}
