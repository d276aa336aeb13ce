/*
 * Looks up declared field types in the catalog and turns every failure into "no type".
 * CatalogFieldType is the one place that asks the catalog; the checks and EntryFieldType go
 * through it, so an unreadable catalog cannot stop them.
 */
#include "BuilderFieldTypes.h"

#include "DMQuerys.h"
#include "DMRelations.h"

std::optional<TFbFieldType> CatalogFieldType(const TRelationsDM &catalog,
                                             const std::string &relation,
                                             const std::string &field) noexcept {
  // The function is noexcept, so an exception leaving it would end the program; all are caught
  // here.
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
  // An unknown type on either side counts as comparable, so a missing type never produces a
  // mismatch warning.
  return !first || !second || FbTypesComparable(*first, *second);
}

std::vector<TQueryWarning> CatalogWarnings(const TQueryValue &query, const TRelationsDM &catalog) {
  const TCatalogFieldTypes types(catalog);
  return WarnQuery(query, &types);
}

std::optional<TFbFieldType> EntryFieldType(const TQuerysDM &querys, const TRelationsDM &catalog,
                                           const std::string &entry) noexcept {
  try {
    // As TQuerysDM::EntryColumnText: the relation the alias names tells where the field
    // ends, since field and relation names may hold blanks and brackets of their own.
    const TMemTable &tables = querys.VirtualTables;
    if (!tables.Active())
      return std::nullopt;
    // The column indexes are looked up once, before the loop over the rows.
    const int aliasField = tables.FieldByName(QuerysFields::TableAlias).Index();
    const int nameField = tables.FieldByName(QuerysFields::TableName).Index();
    for (int row = 0; row < tables.ViewCount(); ++row) {
      const TMemValue alias = tables.ValueAt(row, aliasField);
      const TMemValue name = tables.ValueAt(row, nameField);
      const auto *aliasText = std::get_if<std::string>(&alias);
      const auto *relation = std::get_if<std::string>(&name);
      if (aliasText == nullptr || relation == nullptr)
        continue;
      const std::string prefix = *aliasText + ".";
      const std::string suffix = " (" + *relation + ")";
      // For "r0.CUSTNO (CUSTOMER)" the prefix takes 3 characters and the suffix 11 of the 20,
      // which leaves the 6 of CUSTNO. The strict size comparison demands a field name of at least
      // one character and keeps prefix and suffix from overlapping.
      if (entry.size() > prefix.size() + suffix.size() && entry.rfind(prefix, 0) == 0 &&
          entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
        return CatalogFieldType(
            catalog, *relation,
            entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size()));
    }
  } catch (...) {
  }
  return std::nullopt;
}
