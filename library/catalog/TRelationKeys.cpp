/*
 * Loads a database's key constraints from Firebird's system tables into one flat list and answers
 * questions about relations from it. Read fills the list from joined rows, then IndexKeys builds
 * maps from relation names to places in that list, which the lookups use instead of scanning it.
 * Results point into the list, so they hold only until the next Read or Clear. The NOT NULL
 * domains take a separate path: Read just remembers the connection, and NotNullDomain queries it
 * on first use.
 */
#include "TRelationKeys.h"

#include "TFbConnection.h"
#include "TFbStatement.h"

#include <algorithm>
#include <iterator>
#include <variant>

// Descending type order puts 'PRIMARY KEY' before 'FOREIGN KEY'. The LEFT JOINs keep primary keys,
// which have no referenced constraint, and matching on RDB$FIELD_POSITION gives each segment its
// one partner rather than every segment of the referenced index.
const char *const TRelationKeys::KeysSql =
    "SELECT RC.RDB$CONSTRAINT_NAME, RC.RDB$RELATION_NAME, RC.RDB$CONSTRAINT_TYPE,\n"
    "  SEG.RDB$FIELD_NAME, UQ.RDB$RELATION_NAME, REFSEG.RDB$FIELD_NAME\n"
    "FROM RDB$RELATION_CONSTRAINTS RC\n"
    "JOIN RDB$INDEX_SEGMENTS SEG ON SEG.RDB$INDEX_NAME = RC.RDB$INDEX_NAME\n"
    "LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME\n"
    "LEFT JOIN RDB$RELATION_CONSTRAINTS UQ ON UQ.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ\n"
    "LEFT JOIN RDB$INDEX_SEGMENTS REFSEG ON REFSEG.RDB$INDEX_NAME = UQ.RDB$INDEX_NAME\n"
    "  AND REFSEG.RDB$FIELD_POSITION = SEG.RDB$FIELD_POSITION\n"
    "WHERE RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY')\n"
    "ORDER BY RC.RDB$CONSTRAINT_TYPE DESC, RC.RDB$RELATION_NAME, RC.RDB$CONSTRAINT_NAME,\n"
    "  SEG.RDB$FIELD_POSITION";

const char *const TRelationKeys::NotNullDomainsSql =
    "SELECT RDB$FIELD_NAME FROM RDB$FIELDS WHERE RDB$NULL_FLAG = 1";

namespace {

// Null, or a value that is not text, becomes "". Only trailing blanks go: "ID  " gives "ID", and a
// text of blanks alone gives "".
std::string Text(const TFbValue &value) {
  const auto *text = std::get_if<std::string>(&value);
  if (!text)
    return {};
  std::size_t end = text->find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text->substr(0, end + 1);
}

} // namespace

void TRelationKeys::Read(TFbConnection &connection) {
  Clear();
  try {
    TFbStatement keys(connection, KeysSql);
    keys.Execute();
    while (keys.Fetch()) {
      std::string name = Text(keys.Value(0));
      // One row is one segment, so a key of two fields arrives as two rows and becomes one entry.
      // Comparing with the last entry alone is enough because the query's order keeps a
      // constraint's rows together.
      if (FKeys.empty() || FKeys.back().Name != name) {
        TRelationKey &key = FKeys.emplace_back();
        key.Name = std::move(name);
        key.Relation = Text(keys.Value(1));
        key.Primary = Text(keys.Value(2)) == "PRIMARY KEY";
        key.RefRelation = Text(keys.Value(4));
      }
      FKeys.back().Fields.push_back(Text(keys.Value(3)));
      // Pushed even when the text is empty, so that RefFields stays level with Fields.
      if (!FKeys.back().Primary)
        FKeys.back().RefFields.push_back(Text(keys.Value(5)));
    }
    IndexKeys();
  } catch (...) {
    Clear();
    throw;
  }
  // Set only after the keys have loaded, so a failed Read leaves no connection behind.
  FDomainSource = &connection;
}

// Expects empty maps, as Read leaves them by calling Clear first. Places are appended in ascending
// order, which ForeignKeysOf relies on. A self-reference is entered in both foreign key maps under
// the same relation.
void TRelationKeys::IndexKeys() {
  for (std::size_t i = 0; i < FKeys.size(); ++i) {
    const TRelationKey &key = FKeys[i];
    if (key.Primary) {
      FPrimaryOf.try_emplace(key.Relation, i);
    } else {
      FForeignOf[key.Relation].push_back(i);
      FReferencing[key.RefRelation].push_back(i);
    }
  }
}

void TRelationKeys::Clear() noexcept {
  FKeys.clear();
  FPrimaryOf.clear();
  FForeignOf.clear();
  FReferencing.clear();
  FDomainSource = nullptr;
  FNotNullDomains.clear();
}

bool TRelationKeys::NotNullDomain(const std::string &domain) const {
  if (FDomainSource != nullptr) {
    // Collected locally and moved in after the last row, so an exception leaves FDomainSource set
    // and no partial set is kept.
    std::set<std::string> names;
    TFbStatement domains(*FDomainSource, NotNullDomainsSql);
    domains.Execute();
    while (domains.Fetch())
      names.insert(Text(domains.Value(0)));
    FNotNullDomains = std::move(names);
    FDomainSource = nullptr;
  }
  return FNotNullDomains.count(domain) > 0;
}

const TRelationKey *TRelationKeys::PrimaryKey(const std::string &relation) const {
  const auto found = FPrimaryOf.find(relation);
  return found == FPrimaryOf.end() ? nullptr : &FKeys[found->second];
}

bool TRelationKeys::IsPrimaryKeyField(const std::string &relation, const std::string &field) const {
  const TRelationKey *key = PrimaryKey(relation);
  if (!key)
    return false;
  for (const std::string &name : key->Fields)
    if (name == field)
      return true;
  return false;
}

std::vector<const TRelationKey *>
TRelationKeys::ForeignKeysBetween(const std::string &source, const std::string &target) const {
  std::vector<const TRelationKey *> found;
  const auto heldBy = [&](const std::string &holder, const std::string &referenced) {
    if (const auto keys = FForeignOf.find(holder); keys != FForeignOf.end())
      for (const std::size_t i : keys->second)
        if (FKeys[i].RefRelation == referenced)
          found.push_back(&FKeys[i]);
  };
  heldBy(source, target);
  // Without this test a self-reference would be listed twice.
  if (source != target)
    heldBy(target, source);
  return found;
}

std::vector<TKeyJoin> TRelationKeys::KeyJoins(const std::string &source,
                                              const std::string &target) const {
  auto list = [](const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &name : names)
      text += (text.empty() ? "" : ", ") + name;
    return text;
  };
  std::vector<TKeyJoin> joins;
  for (const TRelationKey *key : ForeignKeysBetween(source, target)) {
    TKeyJoin &join = joins.emplace_back();
    join.Key = key;
    // A key held by the source pairs its own fields first; a key of the target pairs the
    // referenced fields (the source's) first. A self-reference is held by the source.
    const bool heldBySource = key->Relation == source && key->RefRelation == target;
    // For a key ORDERS (BUYER) referencing CUSTOMER (ID), source CUSTOMER and target ORDERS give
    // the pair ("ID", "BUYER"); swapping source and target gives ("BUYER", "ID").
    for (std::size_t i = 0; i < key->Fields.size() && i < key->RefFields.size(); ++i)
      join.Pairs.emplace_back(heldBySource ? key->Fields[i] : key->RefFields[i],
                              heldBySource ? key->RefFields[i] : key->Fields[i]);
    // The caption runs from the holder to the referenced relation, whichever way the pairs are
    // turned.
    join.Caption = key->Relation + " (" + list(key->Fields) + ") \xe2\x86\x92 " + key->RefRelation +
                   " (" + list(key->RefFields) + ")";
  }
  return joins;
}

std::vector<const TRelationKey *> TRelationKeys::ForeignKeysOf(const std::string &relation) const {
  static const std::vector<std::size_t> none;
  const auto held = FForeignOf.find(relation);
  const auto referencing = FReferencing.find(relation);
  const std::vector<std::size_t> &own = held == FForeignOf.end() ? none : held->second;
  const std::vector<std::size_t> &others =
      referencing == FReferencing.end() ? none : referencing->second;
  // Both lists are in FKeys order; a self-reference is in both.
  std::vector<std::size_t> places;
  // set_union needs sorted input and keeps a place found in both lists once: {2, 5} and {5, 7}
  // give {2, 5, 7}.
  std::set_union(own.begin(), own.end(), others.begin(), others.end(), std::back_inserter(places));
  std::vector<const TRelationKey *> found;
  found.reserve(places.size());
  for (const std::size_t i : places)
    found.push_back(&FKeys[i]);
  return found;
}
