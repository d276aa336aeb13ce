/*
 * Decides whether a catalog name or a proposed alias can stand bare in a Firebird statement, and
 * puts it in double quotes when it cannot. SqlName and SqlAlias both rest on IsRegularName, which
 * checks the characters first and then looks the word up in the sorted table of reserved words.
 * They differ in letter case: SqlName takes lower case as a reason to quote, while SqlAlias tests
 * an upper-case copy and keeps the spelling it was given. In dialect 1 both return the text
 * untouched. The functions keep no state, so they can be called in any order.
 */
#include "QuerysNames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The reserved words of Firebird 3.0: the list of the Firebird 3.0 Language Reference,
// appendix "Reserved Words and Keywords", with LOCALTIME and LOCALTIMESTAMP, which
// Firebird 3.0.4 reserved. Sorted by byte value, for binary search. The model tests
// check every word against the engine.
constexpr std::array<std::string_view, 198> ReservedWordTable = {"ADD",
                                                                 "ADMIN",
                                                                 "ALL",
                                                                 "ALTER",
                                                                 "AND",
                                                                 "ANY",
                                                                 "AS",
                                                                 "AT",
                                                                 "AVG",
                                                                 "BEGIN",
                                                                 "BETWEEN",
                                                                 "BIGINT",
                                                                 "BIT_LENGTH",
                                                                 "BLOB",
                                                                 "BOOLEAN",
                                                                 "BOTH",
                                                                 "BY",
                                                                 "CASE",
                                                                 "CAST",
                                                                 "CHAR",
                                                                 "CHARACTER",
                                                                 "CHARACTER_LENGTH",
                                                                 "CHAR_LENGTH",
                                                                 "CHECK",
                                                                 "CLOSE",
                                                                 "COLLATE",
                                                                 "COLUMN",
                                                                 "COMMIT",
                                                                 "CONNECT",
                                                                 "CONSTRAINT",
                                                                 "CORR",
                                                                 "COUNT",
                                                                 "COVAR_POP",
                                                                 "COVAR_SAMP",
                                                                 "CREATE",
                                                                 "CROSS",
                                                                 "CURRENT",
                                                                 "CURRENT_CONNECTION",
                                                                 "CURRENT_DATE",
                                                                 "CURRENT_ROLE",
                                                                 "CURRENT_TIME",
                                                                 "CURRENT_TIMESTAMP",
                                                                 "CURRENT_TRANSACTION",
                                                                 "CURRENT_USER",
                                                                 "CURSOR",
                                                                 "DATE",
                                                                 "DAY",
                                                                 "DEC",
                                                                 "DECIMAL",
                                                                 "DECLARE",
                                                                 "DEFAULT",
                                                                 "DELETE",
                                                                 "DELETING",
                                                                 "DETERMINISTIC",
                                                                 "DISCONNECT",
                                                                 "DISTINCT",
                                                                 "DOUBLE",
                                                                 "DROP",
                                                                 "ELSE",
                                                                 "END",
                                                                 "ESCAPE",
                                                                 "EXECUTE",
                                                                 "EXISTS",
                                                                 "EXTERNAL",
                                                                 "EXTRACT",
                                                                 "FALSE",
                                                                 "FETCH",
                                                                 "FILTER",
                                                                 "FLOAT",
                                                                 "FOR",
                                                                 "FOREIGN",
                                                                 "FROM",
                                                                 "FULL",
                                                                 "FUNCTION",
                                                                 "GDSCODE",
                                                                 "GLOBAL",
                                                                 "GRANT",
                                                                 "GROUP",
                                                                 "HAVING",
                                                                 "HOUR",
                                                                 "IN",
                                                                 "INDEX",
                                                                 "INNER",
                                                                 "INSENSITIVE",
                                                                 "INSERT",
                                                                 "INSERTING",
                                                                 "INT",
                                                                 "INTEGER",
                                                                 "INTO",
                                                                 "IS",
                                                                 "JOIN",
                                                                 "LEADING",
                                                                 "LEFT",
                                                                 "LIKE",
                                                                 "LOCALTIME",
                                                                 "LOCALTIMESTAMP",
                                                                 "LONG",
                                                                 "LOWER",
                                                                 "MAX",
                                                                 "MERGE",
                                                                 "MIN",
                                                                 "MINUTE",
                                                                 "MONTH",
                                                                 "NATIONAL",
                                                                 "NATURAL",
                                                                 "NCHAR",
                                                                 "NO",
                                                                 "NOT",
                                                                 "NULL",
                                                                 "NUMERIC",
                                                                 "OCTET_LENGTH",
                                                                 "OF",
                                                                 "OFFSET",
                                                                 "ON",
                                                                 "ONLY",
                                                                 "OPEN",
                                                                 "OR",
                                                                 "ORDER",
                                                                 "OUTER",
                                                                 "OVER",
                                                                 "PARAMETER",
                                                                 "PLAN",
                                                                 "POSITION",
                                                                 "POST_EVENT",
                                                                 "PRECISION",
                                                                 "PRIMARY",
                                                                 "PROCEDURE",
                                                                 "RDB$DB_KEY",
                                                                 "RDB$RECORD_VERSION",
                                                                 "REAL",
                                                                 "RECORD_VERSION",
                                                                 "RECREATE",
                                                                 "RECURSIVE",
                                                                 "REFERENCES",
                                                                 "REGR_AVGX",
                                                                 "REGR_AVGY",
                                                                 "REGR_COUNT",
                                                                 "REGR_INTERCEPT",
                                                                 "REGR_R2",
                                                                 "REGR_SLOPE",
                                                                 "REGR_SXX",
                                                                 "REGR_SXY",
                                                                 "REGR_SYY",
                                                                 "RELEASE",
                                                                 "RETURN",
                                                                 "RETURNING_VALUES",
                                                                 "RETURNS",
                                                                 "REVOKE",
                                                                 "RIGHT",
                                                                 "ROLLBACK",
                                                                 "ROW",
                                                                 "ROWS",
                                                                 "ROW_COUNT",
                                                                 "SAVEPOINT",
                                                                 "SCROLL",
                                                                 "SECOND",
                                                                 "SELECT",
                                                                 "SENSITIVE",
                                                                 "SET",
                                                                 "SIMILAR",
                                                                 "SMALLINT",
                                                                 "SOME",
                                                                 "SQLCODE",
                                                                 "SQLSTATE",
                                                                 "START",
                                                                 "STDDEV_POP",
                                                                 "STDDEV_SAMP",
                                                                 "SUM",
                                                                 "TABLE",
                                                                 "THEN",
                                                                 "TIME",
                                                                 "TIMESTAMP",
                                                                 "TO",
                                                                 "TRAILING",
                                                                 "TRIGGER",
                                                                 "TRIM",
                                                                 "TRUE",
                                                                 "UNION",
                                                                 "UNIQUE",
                                                                 "UNKNOWN",
                                                                 "UPDATE",
                                                                 "UPDATING",
                                                                 "UPPER",
                                                                 "USER",
                                                                 "USING",
                                                                 "VALUE",
                                                                 "VALUES",
                                                                 "VARCHAR",
                                                                 "VARIABLE",
                                                                 "VARYING",
                                                                 "VAR_POP",
                                                                 "VAR_SAMP",
                                                                 "VIEW",
                                                                 "WHEN",
                                                                 "WHERE",
                                                                 "WHILE",
                                                                 "WITH",
                                                                 "YEAR"};
// Stops the build when a word is added out of order, since binary_search would then miss words
// that are present. The order is by byte, not by dictionary: "_" comes after the capital letters,
// so CHARACTER_LENGTH stands before CHAR_LENGTH and ROWS before ROW_COUNT. It also catches an
// array size left too large, because the unfilled places at the end would be empty views, which
// sort before "YEAR". A word entered twice in a row would still pass.
static_assert(std::is_sorted(ReservedWordTable.begin(), ReservedWordTable.end()));

// Compares plain byte values instead of asking the locale, so accented letters and the bytes of
// multibyte characters are never letters here. It holds whether char is signed or not, as such
// bytes fall below 'A' or above 'Z'.
bool IsUpperLetter(char c) {
  return c >= 'A' && c <= 'Z';
}
// Like IsUpperLetter it knows ASCII only. IsRegularName accepts a digit anywhere but in the first
// place.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Wraps the name without checking whether it needs quotes; that choice belongs to SqlName and
// SqlAlias. Calling it on text that is already quoted would quote it a second time and make the
// quotes part of the name. An empty name gives a pair of quotes with nothing between them.
std::string Quoted(const std::string &name) {
  std::string text = "\"";
  for (char c : name) {
    text += c;
    // In SQL a single double quote would end the quoted name early, so one inside the name is
    // written twice. The six characters 3"PIPE become "3""PIPE", nine in all: the six, the doubled
    // quote and the two around them.
    if (c == '"')
      text += '"';
  }
  return text + '"';
}

} // namespace

// The word must come in upper case, because the comparison is by exact bytes: "SELECT" is found
// and "select" is not. SqlAlias therefore raises the letters before it asks. Keywords that
// Firebird does not reserve are absent from the table and answer false, so they are left unquoted.
bool IsReservedWord(const std::string &word) {
  // The view gives the word the same type as the table's elements without copying it, and it is
  // needed only for the length of this call. With 198 sorted words the search takes about eight
  // comparisons.
  return std::binary_search(ReservedWordTable.begin(), ReservedWordTable.end(),
                            std::string_view(word));
}

// Hands out a view of the table itself, not a copy. The table is static and its words are string
// literals, so the span and the words in it stay valid for the whole run of the program and may be
// kept by the caller.
std::span<const std::string_view> ReservedWordList() {
  return ReservedWordTable;
}

// True only for a name that survives being written bare. Firebird raises unquoted letters to upper
// case, so a catalog name with a lower-case letter would come back as a different name: Customer
// would be looked up as CUSTOMER. The length of the name is not tested here.
bool IsRegularName(const std::string &name) {
  // The empty test has to come first, since front() on an empty string is undefined. The first
  // character has a stricter rule than the rest: "ID_1" passes, while "1ID", "_ID" and "$ID" are
  // turned away here although their characters are all allowed further on.
  if (name.empty() || !IsUpperLetter(name.front()))
    return false;
  // Runs over every character, the first one included. "ORDER_ID" passes, "Customer" stops at its
  // "u", and "UNIT PRICE" stops at the blank.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return IsUpperLetter(c) || IsDigit(c) || c == '_' || c == '$';
  });
  // Right characters are not enough: "USER" and "RDB$DB_KEY" are both plain but stand in the
  // reserved table, so both need quotes. The table is searched only for names that passed the
  // character test.
  return plain && !IsReservedWord(name);
}

// Meant for names exactly as the catalog holds them, not for text that was already written for a
// statement. In dialect 3, ORDERS stays ORDERS, Customer becomes "Customer" and USER becomes
// "USER".
std::string SqlName(const std::string &name, int sqlDialect) {
  // The condition is the whole "dialect 1 or regular" test, because || binds tighter than ?:.
  // Every dialect number other than 1 takes the quoting path. In dialect 1 double quotes enclose a
  // string, so a quoted name would be read as text; that is why even an irregular name is returned
  // as it is.
  return sqlDialect == 1 || IsRegularName(name) ? name : Quoted(name);
}

// An alias is defined by the statement itself, so its letter case need not match anything in the
// catalog. The alias "r1" therefore stays r1, where SqlName in dialect 3 would quote it for its
// lower-case letter. "2nd" and "unit price" are still quoted, the first for its leading digit and
// the second for its blank.
std::string SqlAlias(const std::string &alias, int sqlDialect) {
  // The raised copy serves only the test below and is never returned. It lets IsRegularName, which
  // knows upper case alone, judge an alias in either case, and it makes reserved words match the
  // table: "count" is tested as COUNT, found there, and so quoted.
  std::string upper = alias;
  // Only a to z are raised, by plain arithmetic that no locale can alter: 'c' is 99, and 99 - 97 +
  // 65 gives 67, which is 'C'. Other bytes stay as they are, so an accented letter still fails the
  // test and the alias is quoted. The cast is there because the sum is an int.
  for (char &c : upper)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  // Both results are built from alias, not from upper, so the proposed spelling is kept. Once
  // quoted, a name is case-sensitive in Firebird, so every other mention of the alias in the
  // statement has to go through this function with the same spelling.
  return sqlDialect == 1 || IsRegularName(upper) ? alias : Quoted(alias);
}
