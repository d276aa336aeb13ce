#pragma once
// The primary and foreign keys of a database and the domains declared NOT NULL, read
// from the catalog once per opening through the catalog's connection (so in its
// read-only transaction): the keys when the catalog opens, the domains when one is first
// asked about (finding them reads all of RDB$FIELDS, a domain per field of every
// relation). Names are kept without the trailing blanks of the catalog's CHAR(31)
// columns.
#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TFbConnection;

struct TRelationKey {
  std::string Name;                // the constraint's name
  std::string Relation;            // the relation that holds the key
  bool Primary = false;            // primary key; otherwise a foreign key
  std::vector<std::string> Fields; // the key's fields in segment order
  // Foreign keys only: the referenced relation and its fields (of its primary key or
  // unique constraint), each paired with Fields at the same place.
  std::string RefRelation;
  std::vector<std::string> RefFields;

  bool operator==(const TRelationKey &) const = default;
};

// One way to join a line's two relations by a foreign key.
struct TKeyJoin {
  const TRelationKey *Key = nullptr;
  // The key's field pairs in segment order, each as (field of the line's source, field of
  // its target), whichever of the two holds the key.
  std::vector<std::pair<std::string, std::string>> Pairs;
  // How a choice names the key: "ORDERS (CUSTNO) → CUSTOMER (CUSTNO)".
  std::string Caption;
};

class TRelationKeys {
public:
  // Every primary and foreign key with its segments and, for a foreign key, the
  // referenced constraint's segments at the same positions. Rows come by relation,
  // primary key first, then by constraint name and segment position.
  static const char *const KeysSql;
  // The names of the domains declared NOT NULL.
  static const char *const NotNullDomainsSql;

  // Replaces what is held with the keys of the connected connection's database, whose
  // NOT NULL domains are then read on the first NotNullDomain. Throws TFbError with
  // Firebird's message; then nothing is held. The connection must stay connected until
  // Clear.
  void Read(TFbConnection &connection);
  // Forgets the keys, the domains and the connection.
  void Clear() noexcept;

  // Primary keys first by relation, then foreign keys by relation and name.
  const std::vector<TRelationKey> &Keys() const { return FKeys; }
  // The relation's primary key; null when it has none (views never have one).
  const TRelationKey *PrimaryKey(const std::string &relation) const;
  bool IsPrimaryKeyField(const std::string &relation, const std::string &field) const;
  // The foreign keys that join the two relations, in either direction (source and
  // target may be the same relation): first those of source that reference target, then
  // those of target that reference source, each group by name. A line drawn from source
  // to target offers the first one.
  std::vector<const TRelationKey *> ForeignKeysBetween(const std::string &source,
                                                       const std::string &target) const;
  // ForeignKeysBetween(source, target) as field pairs oriented from source to target.
  std::vector<TKeyJoin> KeyJoins(const std::string &source, const std::string &target) const;
  // The foreign keys of the relation and the foreign keys that reference it.
  std::vector<const TRelationKey *> ForeignKeysOf(const std::string &relation) const;
  // True when the domain (RDB$FIELD_SOURCE of a field) is declared NOT NULL; false while
  // nothing is held. The first call after Read reads the domains and throws TFbError
  // when Firebird fails (the next call tries again).
  bool NotNullDomain(const std::string &domain) const;

private:
  // Indexes the keys by relation, so that a box's lines and a placed relation's joins cost
  // the same in a database of any size.
  void IndexKeys();

  std::vector<TRelationKey> FKeys;
  // Places in FKeys: each relation's primary key; the foreign keys each relation holds and
  // those that reference it, in FKeys order.
  std::unordered_map<std::string, std::size_t> FPrimaryOf;
  std::unordered_map<std::string, std::vector<std::size_t>> FForeignOf;
  std::unordered_map<std::string, std::vector<std::size_t>> FReferencing;
  // The connection whose domains are still to be read; null once read or cleared.
  mutable TFbConnection *FDomainSource = nullptr;
  mutable std::set<std::string> FNotNullDomains;
};
