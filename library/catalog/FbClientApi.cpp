/*
 * Loads a Firebird client library at run time and turns its error status into exceptions.
 * FbClientApi looks a library name up in a process-wide table under a mutex; on a miss, Load opens
 * the library and Bind fills in each entry point. Callers then pass the resulting TFbClientApi
 * along, and ThrowIfFailed uses its Interpret entry to word an error. Separately,
 * TFbKeepSignalHandlers saves signal dispositions on construction and puts them back on
 * destruction.
 */
#include "FbClientApi.h"

#include "TFbError.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

// F is deduced from the TFbClientApi field, so the cast takes the signature ibase.h declares; the
// field and the symbol name must therefore denote the same function.
template <typename F> void Bind(void *library, const char *libraryName, const char *symbol, F &f) {
  f = reinterpret_cast<F>(dlsym(library, symbol));
  if (!f)
    throw TFbLibraryError(std::string("The Firebird client library ") + libraryName +
                          " was loaded but has no entry point " + symbol +
                          ": it is not a Firebird client of version 3 or later.");
}

// Why dlopen failed, for the user. Only a library that is not there at all is helped by
// installing the package; one that is there but does not load (built for another system,
// a library it needs missing, not a library) is named with the loader's reason.
std::string LoadFailure(const char *libraryName, const char *reason) {
  const std::string why = reason ? reason : "unknown reason";
  const std::string name = libraryName;
  const std::string missing = ": cannot open shared object file: No such file or directory";
  // The whole message is compared, because the loader also says "No such file or directory" about
  // a missing dependency, and there it names that other library first.
  if (why == name + missing)
    return "The Firebird client library " + name +
           " was not found. Install it with the Debian package libfbclient2 "
           "(apt-get install libfbclient2).";
  return "The Firebird client library " + name + " is there but could not be loaded: " + why;
}

TFbClientApi Load(const char *libraryName) {
  // RTLD_NOW resolves the library's undefined functions here, so a library that cannot be
  // completed fails at load and not in the middle of a later call.
  void *library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library)
    throw TFbLibraryError(LoadFailure(libraryName, dlerror()));
  TFbClientApi api{};
  try {
    Bind(library, libraryName, "isc_attach_database", api.AttachDatabase);
    Bind(library, libraryName, "isc_detach_database", api.DetachDatabase);
    Bind(library, libraryName, "isc_database_info", api.DatabaseInfo);
    Bind(library, libraryName, "isc_start_transaction", api.StartTransaction);
    Bind(library, libraryName, "isc_commit_transaction", api.CommitTransaction);
    Bind(library, libraryName, "isc_rollback_transaction", api.RollbackTransaction);
    Bind(library, libraryName, "isc_dsql_allocate_statement", api.AllocateStatement);
    Bind(library, libraryName, "isc_dsql_prepare", api.Prepare);
    Bind(library, libraryName, "isc_dsql_describe", api.Describe);
    Bind(library, libraryName, "isc_dsql_describe_bind", api.DescribeBind);
    Bind(library, libraryName, "isc_dsql_execute", api.Execute);
    Bind(library, libraryName, "isc_dsql_fetch", api.Fetch);
    Bind(library, libraryName, "isc_dsql_free_statement", api.FreeStatement);
    Bind(library, libraryName, "isc_dsql_sql_info", api.SqlInfo);
    Bind(library, libraryName, "isc_open_blob2", api.OpenBlob);
    Bind(library, libraryName, "isc_get_segment", api.GetSegment);
    Bind(library, libraryName, "isc_close_blob", api.CloseBlob);
    Bind(library, libraryName, "isc_blob_info", api.BlobInfo);
    Bind(library, libraryName, "isc_decode_sql_date", api.DecodeSqlDate);
    Bind(library, libraryName, "isc_decode_sql_time", api.DecodeSqlTime);
    Bind(library, libraryName, "isc_decode_timestamp", api.DecodeTimestamp);
    Bind(library, libraryName, "fb_interpret", api.Interpret);
    Bind(library, libraryName, "fb_cancel_operation", api.CancelOperation);
  } catch (...) {
    // No TFbClientApi leaves this function after a failed Bind, so no pointer into the library
    // survives the close.
    dlclose(library);
    throw;
  }
  return api;
}

} // namespace

const TFbClientApi &FbClientApi(const char *libraryName) {
  // Never destroyed, like the libraries themselves: a connection closed by another
  // object's destructor at exit still finds its entry points.
  static auto *mutex = new std::mutex;
  static auto *loaded = new std::map<std::string, TFbClientApi>;
  std::lock_guard lock(*mutex);
  auto found = loaded->find(libraryName);
  // Load runs before anything is inserted, so a failure leaves no entry and the next call tries
  // again. Map nodes do not move, which keeps references returned earlier valid when another name
  // is added.
  if (found == loaded->end())
    found = loaded->emplace(libraryName, Load(libraryName)).first;
  return found->second;
}

std::string FbStatusText(const TFbClientApi &api, const ISC_STATUS *status) {
  std::string text;
  char line[1024];
  const ISC_STATUS *cursor = status;
  // fb_interpret advances cursor by one message per call and returns 0 at the end of the vector;
  // the caller's status pointer stays where it was.
  while (api.Interpret(line, sizeof line, &cursor) > 0) {
    if (!text.empty())
      text += '\n';
    text += line;
  }
  return text;
}

void ThrowIfFailed(const TFbClientApi &api, const ISC_STATUS *status) {
  // A leading 1 followed by a nonzero code marks an error. A vector with zero in second place, as
  // after success, passes without an exception.
  if (status[0] == 1 && status[1] != 0)
    throw TFbError(FbStatusText(api, status), static_cast<long>(status[1]));
}

namespace {
constexpr int KeptSignals[2] = {SIGINT, SIGTERM};
}

TFbKeepSignalHandlers::TFbKeepSignalHandlers() {
  // A null new action makes sigaction only report the current one. FHave remembers whether that
  // worked, so the destructor never installs an unfilled FSaved entry.
  for (int i = 0; i < 2; ++i)
    FHave[i] = sigaction(KeptSignals[i], nullptr, &FSaved[i]) == 0;
}

TFbKeepSignalHandlers::~TFbKeepSignalHandlers() {
  for (int i = 0; i < 2; ++i)
    if (FHave[i])
      sigaction(KeptSignals[i], &FSaved[i], nullptr);
}
