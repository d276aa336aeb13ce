#pragma once
// The catalog's declared field types where the builder shows or judges them: the checks
// of the query (WarnQuery's types), the boxes' type column, the tooltips, the available
// columns and the link dialog. A type is a help to the user, never a reason for an action
// to fail: where the catalog cannot say (no such field, a lost connection), there is none.
#include "FbFieldTypes.h"
#include "QuerysChecks.h"

#include <optional>
#include <string>
#include <vector>

class TRelationsDM;

// The type of relation's field (the relation as the catalog holds it); nullopt when the
// catalog does not know it or cannot read it.
std::optional<TFbFieldType> CatalogFieldType(const TRelationsDM &catalog,
                                             const std::string &relation,
                                             const std::string &field) noexcept;

// The catalog's types for the checks: Firebird's rule (FbTypesComparable).
class TCatalogFieldTypes final : public TQueryFieldTypes {
public:
  explicit TCatalogFieldTypes(const TRelationsDM &catalog) : FCatalog(catalog) {}
  std::optional<std::string> TypeText(const std::string &relation,
                                      const std::string &field) const override;
  bool Comparable(const std::string &firstRelation, const std::string &firstField,
                  const std::string &secondRelation, const std::string &secondField) const override;

private:
  const TRelationsDM &FCatalog;
};

// The type of the field of an available-columns entry "r0.CUSTNO (CUSTOMER)" of a relation
// of querys; nullopt for an entry of another form and where the catalog cannot say.
class TQuerysDM;
std::optional<TFbFieldType> EntryFieldType(const TQuerysDM &querys, const TRelationsDM &catalog,
                                           const std::string &entry) noexcept;

// WarnQuery with the catalog's types.
std::vector<TQueryWarning> CatalogWarnings(const TQueryValue &query, const TRelationsDM &catalog);
