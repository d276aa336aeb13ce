/*
 * Opens a shared library by file name and looks up its functions, storing typed pointers in public
 * members. A name that does not resolve is noted instead of raised at once, so a binding can exist
 * incomplete; RequireAll turns the notes into one error and belongs before calls through the
 * entries. ZEPL() shares a single binding across the program.
 */
#include "ImportZEPL.h"

#include <dlfcn.h>

namespace ImportZEPL {

namespace {

// The pointer type is deduced from the receiving member, so the cast follows the header's
// declaration; dlsym itself matches by name only.
template <typename TFunction>
void Bind(void *library, const char *name, TFunction &entry, std::vector<std::string> &missing) {
  entry = reinterpret_cast<TFunction>(dlsym(library, name));
  if (!entry)
    missing.emplace_back(name);
}

} // namespace

TZEPLImport::TZEPLImport(const std::string &libraryName) : FLibrary(libraryName) {
  // The handle is never closed: the library stays loaded until the program ends and
  // unloads it, which is when the library ends its own state.
  void *library = dlopen(libraryName.c_str(), RTLD_NOW);
  if (!library) {
    // dlerror returns the latest error and clears it, so it is read before any other dl call; it
    // can be null.
    const char *reason = dlerror();
    throw EZEPLImport("The library " + libraryName + " cannot be loaded" +
                      (reason ? std::string(": ") + reason : std::string()) + ".");
  }
  Bind(library, "ZEPL_SetDatabaseName", SetDatabaseName, FMissing);
  Bind(library, "ZEPL_SetUserName", SetUserName, FMissing);
  Bind(library, "ZEPL_SetPassword", SetPassword, FMissing);
  Bind(library, "ZEPL_ExecuteQBuilder", ExecuteQBuilder, FMissing);
  Bind(library, "ZEPL_InitGroupBy", InitGroupBy, FMissing);
  Bind(library, "ZEPL_NextGroupByField", NextGroupByField, FMissing);
  Bind(library, "ZEPL_GroupByFieldsEnd", GroupByFieldsEnd, FMissing);
  Bind(library, "ZEPL_InitOrderBy", InitOrderBy, FMissing);
  Bind(library, "ZEPL_NextOrderByField", NextOrderByField, FMissing);
  Bind(library, "ZEPL_OrderByFieldsEnd", OrderByFieldsEnd, FMissing);
  Bind(library, "ZEPL_InitJoinedRelations", InitJoinedRelations, FMissing);
  Bind(library, "ZEPL_NextJoinedRelation", NextJoinedRelation, FMissing);
  Bind(library, "ZEPL_JoinedRelationsEnd", JoinedRelationsEnd, FMissing);
  Bind(library, "ZEPL_NextJoin", NextJoin, FMissing);
  Bind(library, "ZEPL_JoinsEnd", JoinsEnd, FMissing);
  Bind(library, "ZEPL_SetCodePage", SetCodePage, FMissing);
  Bind(library, "ZEPL_SetQueryText", SetQueryText, FMissing);
}

void TZEPLImport::RequireAll() const {
  if (FMissing.empty())
    return;
  std::string names;
  for (const std::string &name : FMissing)
    names += (names.empty() ? "" : ", ") + name;
  throw EZEPLImport("The library " + FLibrary + " does not export " + names + ".");
}

const char *ZEPLLibraryName() {
  return ZEPL_LIBRARY_NAME;
}

const TZEPLImport &ZEPL() {
  // If the constructor throws, the static stays uninitialised and the next call tries to load
  // again.
  static const TZEPLImport binding(ZEPLLibraryName());
  return binding;
}

} // namespace ImportZEPL
