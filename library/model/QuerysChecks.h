#pragma once
// The checks of a query that guard its statement. They judge the value alone and reach
// nobody: each finding carries its text, and whoever runs the checks shows it (a
// refusal) or asks it (a question, which goes on only on Yes).
#include "QueryValue.h"

#include <string>
#include <vector>

struct TQueryFinding {
  enum class TKind {
    Refusal, // the statement cannot be made
    Question // the statement is made only when the user answers Yes
  };
  TKind Kind = TKind::Refusal;
  std::string Text;
  bool operator==(const TQueryFinding &) const = default;
};

// The findings of the checks that guard a statement, in the order they are put to the
// user: no relation; more than one relation, no column and no join (the cross select
// question); aggregates whose dimensions are not all grouped (as many GROUP BY items as
// dimension columns); a join without any field condition; HAVING without GROUP BY. A
// statement is made when the list holds no refusal and every question before the first
// refusal is answered Yes; after a refusal nothing further is put to the user.
std::vector<TQueryFinding> CheckQuery(const TQueryValue &query);
