#include "BuilderFieldTypes.h"

#include "DMRelations.h"

std::optional<TFbFieldType> CatalogFieldType(const TRelationsDM &catalog,
                                             const std::string &relation,
                                             const std::string &field) noexcept {
  try {
    return catalog.FieldType(relation, field);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> TCatalogFieldTypes::TypeText(const std::string &relation,
                                                        const std::string &field) const {
  const std::optional<TFbFieldType> type = CatalogFieldType(FCatalog, relation, field);
  return type ? std::optional<std::string>(type->Text) : std::nullopt;
}

bool TCatalogFieldTypes::Comparable(const std::string &firstRelation, const std::string &firstField,
                                    const std::string &secondRelation,
                                    const std::string &secondField) const {
  const std::optional<TFbFieldType> first = CatalogFieldType(FCatalog, firstRelation, firstField);
  const std::optional<TFbFieldType> second =
      CatalogFieldType(FCatalog, secondRelation, secondField);
  return !first || !second || FbTypesComparable(*first, *second);
}

std::vector<TQueryWarning> CatalogWarnings(const TQueryValue &query, const TRelationsDM &catalog) {
  const TCatalogFieldTypes types(catalog);
  return WarnQuery(query, &types);
}
