#pragma once
// The checks of a query that guard its statement. They judge the value alone and reach
// nobody: each finding carries its text, and whoever runs the checks shows it (a
// refusal) or asks it (a question, which goes on only on Yes).
#include "QueryValue.h"

#include <optional>
#include <string>
#include <vector>

struct TQueryFinding {
  enum class TKind {
    Refusal, // the statement cannot be made
    Question // the statement is made only when the user answers Yes
  };
  TKind Kind = TKind::Refusal;
  std::string Text;
  bool operator==(const TQueryFinding &) const = default;
};

// The findings of the checks that guard a statement, in the order they are put to the
// user: no relation; more than one relation, no column and no join (the cross select
// question); aggregates whose dimensions are not all grouped (as many GROUP BY items as
// dimension columns); a join without any field condition; HAVING without GROUP BY. A
// statement is made when the list holds no refusal and every question before the first
// refusal is answered Yes; after a refusal nothing further is put to the user.
std::vector<TQueryFinding> CheckQuery(const TQueryValue &query);

// What a statement that can be made may still get wrong: each warning says what, in the
// user's words, and names the relations (by Reference) and joins (by Name) it is about, so
// that the diagram can mark them.
struct TQueryWarning {
  enum class TKind {
    Unjoined,     // relations joined to none of the others: every combination of rows
    UnknownAlias, // a text qualifies a field by an alias of no relation on the diagram
    JoinedTwice,  // two joins between the same two relations
    TypeMismatch  // a join compares two fields whose types Firebird cannot compare
  };
  TKind Kind = TKind::Unjoined;
  std::string Text;
  std::vector<std::string> Relations;
  std::vector<std::string> Joins;
  bool operator==(const TQueryWarning &) const = default;
};

// What the checks know of the fields' declared types (the catalog's): the relation is named
// as the catalog holds it (TQueryRelation::Name).
class TQueryFieldTypes {
public:
  // The field's type in words ("INTEGER", "DATE"); nullopt when it is not known.
  virtual std::optional<std::string> TypeText(const std::string &relation,
                                              const std::string &field) const = 0;
  // Whether Firebird can compare a value of the first field with one of the second.
  // Answers true when either type is not known.
  virtual bool Comparable(const std::string &firstRelation, const std::string &firstField,
                          const std::string &secondRelation,
                          const std::string &secondField) const = 0;

protected:
  TQueryFieldTypes() = default;
  TQueryFieldTypes(const TQueryFieldTypes &) = default;
  TQueryFieldTypes &operator=(const TQueryFieldTypes &) = default;
  ~TQueryFieldTypes() = default;
};

// The warnings about a query, in this order: the relations outside the largest group of
// relations joined with each other (one warning per separate group; of groups of equal
// size, that of the relation placed first, the lowest VertexId, counts as the others),
// the texts that name an alias of no relation (columns, WHERE and HAVING conditions,
// GROUP BY and ORDER BY items, joins), the pairs of relations joined more than once, and,
// when types are given, each join condition whose two fields cannot be compared (one
// warning per condition, naming its join; no relation is marked for it). No warning for a
// query without relations.
std::vector<TQueryWarning> WarnQuery(const TQueryValue &query,
                                     const TQueryFieldTypes *types = nullptr);

// The qualifiers of the field references in an expression text: each name followed by "."
// outside string literals, as written (a bare name in upper case, as Firebird reads it; a
// quoted one without its quotes, exactly), with whether it was quoted.
struct TQualifier {
  std::string Name;
  bool Quoted = false;
  bool operator==(const TQualifier &) const = default;
};
std::vector<TQualifier> QualifiersOf(const std::string &text);

// The name Firebird compares a name written in a statement by: a bare one in upper case,
// a quoted one without its quotes (doubled quotes single).
std::string ComparedName(const std::string &written);

// The text with every qualifier that names the relation alias alias (as a statement
// writes it: r0, "Kunde 1"), that is, whose ComparedName is the alias's, replaced by
// written.
std::string RenameQualifier(const std::string &text, const std::string &alias,
                            const std::string &written);
