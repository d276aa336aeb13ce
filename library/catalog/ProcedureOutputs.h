#pragma once
// What a statement's FROM may call of the database: a stored procedure's kind and the
// output parameters it gives as fields. The SQL import reads it for a procedure it meets;
// names are kept without the trailing blanks of the catalog's CHAR(31) columns.
#include <optional>
#include <string>
#include <vector>

class TFbConnection;

struct TProcedureOutputs {
  // Selectable (it returns rows with SUSPEND); an executable procedure is not. A procedure
  // of a database older than the kind's column counts as selectable: Firebird then decides.
  bool Selectable = true;
  std::vector<std::string> Names; // the output parameters by position
};

// The stored procedure of that name outside any package; no value when the database has
// none. The name is bound as a parameter, never written into the statement.
std::optional<TProcedureOutputs> ProcedureOutputNames(TFbConnection &connection,
                                                      const std::string &procedure);
