#pragma once
// A SELECT statement taken into a query value: the relations of FROM (checked against the
// catalog), the joins drawn between them (JOIN ... ON, USING and NATURAL, and in the WHERE
// style the bracketed field conditions at the start of WHERE), the columns, conditions,
// groups and orders as their texts, and the options. A statement the builder wrote comes
// back as a value whose statement is the same bytes, in the join style it was written in.
//
// Whatever the design cannot hold is refused with its place ("UNION at line 4, column 1
// cannot be drawn"), as are a relation or a field the catalog does not know, an ambiguous
// field and a syntax error: all as ESqlError, and then nothing is produced.
#include "QueryValue.h"
#include "SqlTokens.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// What the import needs of the database: the fields of a relation, names as the catalog
// holds them.
class TSqlCatalog {
public:
  virtual ~TSqlCatalog() = default;
  // The fields of the relation in their order; null when the catalog has no such
  // relation. The list stays valid for as long as the catalog lives.
  virtual const std::vector<std::string> *RelationFields(const std::string &relation) = 0;
};

// A catalog that asks a function for a relation's fields once and keeps the answer; an
// empty list means no such relation.
class TCachedSqlCatalog : public TSqlCatalog {
public:
  using TFieldsOf = std::function<std::vector<std::string>(const std::string &relation)>;
  explicit TCachedSqlCatalog(TFieldsOf fieldsOf) : FFieldsOf(std::move(fieldsOf)) {}
  const std::vector<std::string> *RelationFields(const std::string &relation) override {
    auto found = FFields.find(relation);
    if (found == FFields.end())
      found = FFields.emplace(relation, FFieldsOf(relation)).first;
    return found->second.empty() ? nullptr : &found->second;
  }

private:
  TFieldsOf FFieldsOf;
  std::map<std::string, std::vector<std::string>> FFields;
};

// The value of the statement sql, whose names are those of a database of the given SQL
// dialect. Relations get no diagram objects (VertexId and EdgeId 0) and the joins no names;
// whoever puts the value into a model gives them. Throws ESqlError.
TQueryValue ImportSelect(const std::string &sql, TSqlCatalog &catalog, int sqlDialect = 3);
