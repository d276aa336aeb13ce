/*
 * Loads the library at run time and fills a table of function pointers by looking up each exported
 * name. A library that cannot be opened throws at once, while absent functions are only collected,
 * so that RequireAll can name them together. ZEPL keeps one such binding for the whole program.
 */
#include "ImportZEPL.h"

#include <dlfcn.h>

namespace ImportZEPL {

namespace {

// The function type is deduced from the entry, so the address is cast to the type that entry
// declares.
template <typename TFunction>
void Bind(void *library, const char *name, TFunction &entry, std::vector<std::string> &missing) {
  entry = reinterpret_cast<TFunction>(dlsym(library, name));
  if (!entry)
    missing.emplace_back(name);
}

} // namespace

TZEPLImport::TZEPLImport(const std::string &libraryName) : Library(libraryName) {
  // The handle is never closed: the library stays loaded until the program ends and
  // unloads it, which is when the library ends its own state.
  void *library = dlopen(libraryName.c_str(), RTLD_NOW);
  if (!library) {
    // Read straight after the failed dlopen, because dlerror reports the latest error and then
    // clears it; it may return null.
    const char *reason = dlerror();
    throw EZEPLImport("The library " + libraryName + " cannot be loaded" +
                      (reason ? std::string(": ") + reason : std::string()) + ".");
  }
  Bind(library, "ZEPL_SetDatabaseName", SetDatabaseName, Missing);
  Bind(library, "ZEPL_SetUserName", SetUserName, Missing);
  Bind(library, "ZEPL_SetPassword", SetPassword, Missing);
  Bind(library, "ZEPL_ExecuteQBuilder", ExecuteQBuilder, Missing);
  Bind(library, "ZEPL_InitGroupBy", InitGroupBy, Missing);
  Bind(library, "ZEPL_NextGroupByField", NextGroupByField, Missing);
  Bind(library, "ZEPL_GroupByFieldsEnd", GroupByFieldsEnd, Missing);
  Bind(library, "ZEPL_InitOrderBy", InitOrderBy, Missing);
  Bind(library, "ZEPL_NextOrderByField", NextOrderByField, Missing);
  Bind(library, "ZEPL_OrderByFieldsEnd", OrderByFieldsEnd, Missing);
  Bind(library, "ZEPL_InitJoinedRelations", InitJoinedRelations, Missing);
  Bind(library, "ZEPL_NextJoinedRelation", NextJoinedRelation, Missing);
  Bind(library, "ZEPL_JoinedRelationsEnd", JoinedRelationsEnd, Missing);
  Bind(library, "ZEPL_NextJoin", NextJoin, Missing);
  Bind(library, "ZEPL_JoinsEnd", JoinsEnd, Missing);
}

// The constructor does not call this. Without it, a caller has to test an entry for null before
// calling through it.
void TZEPLImport::RequireAll() const {
  if (Missing.empty())
    return;
  std::string names;
  for (const std::string &name : Missing)
    names += (names.empty() ? "" : ", ") + name;
  throw EZEPLImport("The library " + Library + " does not export " + names + ".");
}

const char *ZEPLLibraryName() {
  return ZEPL_LIBRARY_NAME;
}

const TZEPLImport &ZEPL() {
  // Initialised once, even with several threads calling. If the constructor throws, nothing is
  // kept and the next call tries again.
  static const TZEPLImport binding(ZEPLLibraryName());
  return binding;
}

} // namespace ImportZEPL
