#pragma once
// Golden statements: each case is a model, the whole statement BuildSQL must give for
// it (empty when a check refuses), what the user is shown on the way, and Firebird's
// verdict on the statement. A statement that Firebird must refuse carries the reason
// in the data, so that no invalid statement passes unnoticed.
#include "SqlModel.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sqltest {

struct TSqlCase {
  std::string Name; // the test's name: letters and digits only
  std::function<void(TModelBuilder &)> Build;
  std::string Expected;
  // Messages in the order shown; questions begin with "? ".
  std::vector<std::string> Shown = {};
  // Answers to the questions, in order; true is Yes.
  std::vector<bool> Answers = {};
  // Why Firebird refuses the statement; empty when it must prepare it.
  std::string FirebirdRefuses = {};
};

// Test output names the case rather than dumping its bytes.
inline void PrintTo(const TSqlCase &c, std::ostream *os) {
  *os << c.Name;
}

// Statements of well-formed models: the join styles, join placement, clauses.
const std::vector<TSqlCase> &StatementCases();
// The checks that guard the generation, with their messages and the question.
const std::vector<TSqlCase> &CheckCases();
// Statements over relations and fields whose names need quoting (the quoted-names
// database); Firebird prepares and runs each.
const std::vector<TSqlCase> &QuotedNameCases();
// Statements with parameters (":NAME", "?") and over a selectable procedure called with
// arguments; Firebird prepares each.
const std::vector<TSqlCase> &ParameterAndProcedureCases();

} // namespace sqltest
