#pragma once
// A SELECT statement taken into a query value: the relations and selectable procedures of
// FROM (checked against the catalog), the joins drawn between them (JOIN ... ON, USING and
// NATURAL, and in the WHERE style the bracketed field conditions at the start of WHERE), the
// columns, conditions, groups and orders as their texts (parameters stay markers in them),
// and the options: DISTINCT and the row limit, which FIRST/SKIP, ROWS m [TO n] and
// OFFSET/FETCH all give as first N rows after skipping M. A statement the builder wrote comes
// back as a value whose statement is the same bytes, in the join style it was written in.
//
// Whatever the design cannot hold is refused with its place ("UNION at line 4, column 1
// cannot be drawn"), as are a relation or a field the catalog does not know, an ambiguous
// field and a syntax error: all as ESqlError, and then nothing is produced.
#include "QueryValue.h"
#include "SqlTokens.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A stored procedure as FROM may name it: whether it is selectable (written with SUSPEND;
// an executable one gives no rows to select from) and its output parameters, which are the
// fields it gives, in their order.
struct TSqlProcedure {
  bool Selectable = true;
  std::vector<std::string> Outputs;
};

// What the import needs of the database: the fields of a relation and the procedures,
// names as the catalog holds them.
class TSqlCatalog {
public:
  virtual ~TSqlCatalog() = default;
  // The fields of the table or view in their order; null when the catalog has no such
  // relation. The list stays valid for as long as the catalog lives.
  virtual const std::vector<std::string> *RelationFields(const std::string &relation) = 0;
  // The stored procedure of that name; null when the catalog has none (a catalog that
  // knows no procedures, as this one). Valid for as long as the catalog lives.
  virtual const TSqlProcedure *Procedure(const std::string &) { return nullptr; }
  // The fields of what a relation of a query value names: a table's or view's fields,
  // else a procedure's output parameters; null when the catalog has neither.
  const std::vector<std::string> *SourceFields(const std::string &name) {
    if (const std::vector<std::string> *fields = RelationFields(name))
      return fields;
    const TSqlProcedure *procedure = Procedure(name);
    return procedure != nullptr && !procedure->Outputs.empty() ? &procedure->Outputs : nullptr;
  }
};

// A catalog that asks a function for a relation's fields (and another, when given, for a
// procedure) once and keeps the answer; an empty list of fields means no such relation,
// no value no such procedure.
class TCachedSqlCatalog : public TSqlCatalog {
public:
  using TFieldsOf = std::function<std::vector<std::string>(const std::string &relation)>;
  using TProcedureOf = std::function<std::optional<TSqlProcedure>(const std::string &name)>;
  explicit TCachedSqlCatalog(TFieldsOf fieldsOf, TProcedureOf procedureOf = {})
      : FFieldsOf(std::move(fieldsOf)), FProcedureOf(std::move(procedureOf)) {}
  const std::vector<std::string> *RelationFields(const std::string &relation) override {
    auto found = FFields.find(relation);
    if (found == FFields.end())
      found = FFields.emplace(relation, FFieldsOf(relation)).first;
    return found->second.empty() ? nullptr : &found->second;
  }
  const TSqlProcedure *Procedure(const std::string &name) override {
    if (!FProcedureOf)
      return nullptr;
    auto found = FProcedures.find(name);
    if (found == FProcedures.end())
      found = FProcedures.emplace(name, FProcedureOf(name)).first;
    return found->second ? &*found->second : nullptr;
  }

private:
  TFieldsOf FFieldsOf;
  TProcedureOf FProcedureOf;
  std::map<std::string, std::vector<std::string>> FFields;
  std::map<std::string, std::optional<TSqlProcedure>> FProcedures;
};

// The value of the statement sql, whose names are those of a database of the given SQL
// dialect. A procedure FROM calls is a relation whose fields are its output parameters and
// whose arguments are the texts of its argument expressions. Relations get no diagram objects
// (VertexId and EdgeId 0) and the joins no names; whoever puts the value into a model gives them.
// Throws ESqlError.
TQueryValue ImportSelect(const std::string &sql, TSqlCatalog &catalog, int sqlDialect = 3);
