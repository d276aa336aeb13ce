#pragma once
// The import declarations of ZEPLDLL: the one place the host reaches the library.
// The program is linked against ZEPLDLL and binds its sixteen exported functions by
// name when it starts, so a library that lacks one is reported by that name instead
// of failing somewhere later.
#include "zepl.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ImportZEPL {

// Raised when the library or one of its functions cannot be bound; what() names it.
class EZEPLImport : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The sixteen functions, bound by name from one loaded library. An entry whose
// function the library does not export stays null and is listed by MissingFunctions().
// Texts returned through these entries belong to the library: copy them, never free them.
class TZEPLImport {
public:
  // Opens the library by its file name (the one the program is linked against is
  // already loaded, so this finds it) and resolves every function by name.
  // Throws EZEPLImport naming the library when it cannot be opened.
  explicit TZEPLImport(const std::string &libraryName);
  TZEPLImport(const TZEPLImport &) = delete;
  TZEPLImport &operator=(const TZEPLImport &) = delete;

  const std::string &LibraryName() const { return FLibrary; }
  const std::vector<std::string> &MissingFunctions() const { return FMissing; }
  // Throws EZEPLImport naming every function the library does not export.
  void RequireAll() const;

  decltype(&::ZEPL_SetDatabaseName) SetDatabaseName = nullptr;
  decltype(&::ZEPL_SetUserName) SetUserName = nullptr;
  decltype(&::ZEPL_SetPassword) SetPassword = nullptr;
  decltype(&::ZEPL_ExecuteQBuilder) ExecuteQBuilder = nullptr;
  decltype(&::ZEPL_InitGroupBy) InitGroupBy = nullptr;
  decltype(&::ZEPL_NextGroupByField) NextGroupByField = nullptr;
  decltype(&::ZEPL_GroupByFieldsEnd) GroupByFieldsEnd = nullptr;
  decltype(&::ZEPL_InitOrderBy) InitOrderBy = nullptr;
  decltype(&::ZEPL_NextOrderByField) NextOrderByField = nullptr;
  decltype(&::ZEPL_OrderByFieldsEnd) OrderByFieldsEnd = nullptr;
  decltype(&::ZEPL_InitJoinedRelations) InitJoinedRelations = nullptr;
  decltype(&::ZEPL_NextJoinedRelation) NextJoinedRelation = nullptr;
  decltype(&::ZEPL_JoinedRelationsEnd) JoinedRelationsEnd = nullptr;
  decltype(&::ZEPL_NextJoin) NextJoin = nullptr;
  decltype(&::ZEPL_JoinsEnd) JoinsEnd = nullptr;
  decltype(&::ZEPL_SetCodePage) SetCodePage = nullptr;
  decltype(&::ZEPL_SetQueryText) SetQueryText = nullptr;

private:
  std::string FLibrary;
  std::vector<std::string> FMissing;
};

// File name of the ZEPLDLL the program is linked against.
const char *ZEPLLibraryName();

// The binding of that library, made on first use and kept until the program ends.
// Throws EZEPLImport when the library cannot be opened.
const TZEPLImport &ZEPL();

} // namespace ImportZEPL
