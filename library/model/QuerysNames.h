#pragma once
// How a name from the catalog (a relation or a field) is written into a statement.
// The catalog holds names as they were created: upper case when created unquoted, any
// bytes when created in double quotes ("Order Details", "Customer", "USER"). The model
// keeps names as the catalog holds them; they are quoted only where a statement or a
// column text is written.
#include <span>
#include <string>
#include <string_view>

// Firebird reads the name unquoted as itself: it starts with A-Z, continues with A-Z,
// 0-9, "_" and "$", and is not a reserved word.
bool IsRegularName(const std::string &name);

// One of Firebird 3's reserved words, given in upper case.
bool IsReservedWord(const std::string &word);
// All of them, sorted by byte value.
std::span<const std::string_view> ReservedWordList();

// The name as a statement writes it: unchanged when it is regular or when the database
// is of SQL dialect 1 (which has no quoted names); otherwise in double quotes, with
// every double quote inside doubled.
std::string SqlName(const std::string &name, int sqlDialect);

// An alias the builder proposes (not one the user types) as a statement writes it:
// unchanged when Firebird reads it unquoted (letters of either case, digits, "_" and
// "$", starting with a letter, not a reserved word) or in dialect 1; otherwise quoted
// as SqlName quotes.
std::string SqlAlias(const std::string &alias, int sqlDialect);
