/*
 * Reads a procedure's kind and output parameter names from Firebird's system tables with one
 * joined query, folding its rows into one result.
 */
#include "ProcedureOutputs.h"

#include "TFbStatement.h"

namespace {

std::string Trimmed(std::string_view name) {
  while (!name.empty() && name.back() == ' ')
    name.remove_suffix(1);
  return std::string(name);
}

} // namespace

std::optional<TProcedureOutputs> ProcedureOutputNames(TFbConnection &connection,
                                                      const std::string &procedure) {
  // One row per output parameter, or one row with a null name for a procedure without
  // any; RDB$PROCEDURE_TYPE is 1 for selectable, 2 for executable procedures.
  TFbStatement statement(connection,
                         "SELECT p.RDB$PROCEDURE_TYPE, pp.RDB$PARAMETER_NAME\n"
                         "FROM RDB$PROCEDURES p\n"
                         "LEFT JOIN RDB$PROCEDURE_PARAMETERS pp\n"
                         "ON pp.RDB$PROCEDURE_NAME = p.RDB$PROCEDURE_NAME\n"
                         "AND pp.RDB$PACKAGE_NAME IS NULL AND pp.RDB$PARAMETER_TYPE = 1\n"
                         "WHERE p.RDB$PROCEDURE_NAME = ? AND p.RDB$PACKAGE_NAME IS NULL\n"
                         "ORDER BY pp.RDB$PARAMETER_NUMBER");
  statement.SetParam(std::size_t{0}, procedure);
  statement.Execute();
  std::optional<TProcedureOutputs> outputs;
  while (statement.Fetch()) {
    if (!outputs) {
      outputs.emplace();
      // Each row repeats the kind, so the first one settles it; a null kind counts as 1,
      // selectable.
      outputs->Selectable = statement.IntegerValue(0).value_or(1) != 2;
    }
    // The left join's null name adds nothing, so a procedure without outputs gives a value with
    // empty Names, while an unknown one yields no row and no value.
    if (const std::optional<std::string_view> name = statement.TextView(1))
      outputs->Names.push_back(Trimmed(*name));
  }
  return outputs;
}
