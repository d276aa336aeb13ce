#pragma once
// The entry points of the Firebird client library, looked up with dlopen/dlsym the first
// time a connection needs them. Internal to the catalog layer: only TFbConnection and
// TFbStatement call the ISC API.
#include <ibase.h>

#include <csignal>

#include <string>

struct TFbClientApi {
  decltype(&isc_attach_database) AttachDatabase;
  decltype(&isc_detach_database) DetachDatabase;
  decltype(&isc_database_info) DatabaseInfo;
  decltype(&isc_start_transaction) StartTransaction;
  decltype(&isc_commit_transaction) CommitTransaction;
  decltype(&isc_rollback_transaction) RollbackTransaction;
  decltype(&isc_dsql_allocate_statement) AllocateStatement;
  decltype(&isc_dsql_prepare) Prepare;
  decltype(&isc_dsql_describe) Describe;
  decltype(&isc_dsql_describe_bind) DescribeBind;
  decltype(&isc_dsql_execute) Execute;
  decltype(&isc_dsql_fetch) Fetch;
  decltype(&isc_dsql_free_statement) FreeStatement;
  decltype(&isc_dsql_sql_info) SqlInfo;
  decltype(&isc_open_blob2) OpenBlob;
  decltype(&isc_get_segment) GetSegment;
  decltype(&isc_close_blob) CloseBlob;
  decltype(&isc_blob_info) BlobInfo;
  decltype(&isc_decode_sql_date) DecodeSqlDate;
  decltype(&isc_decode_sql_time) DecodeSqlTime;
  decltype(&isc_decode_timestamp) DecodeTimestamp;
  decltype(&fb_interpret) Interpret;
  decltype(&fb_cancel_operation) CancelOperation;
};

// The library every connection uses.
inline constexpr const char *FbClientLibraryName = "libfbclient.so.2";

// Loads the named client library once per process and returns its entry points. Throws
// TFbLibraryError naming the library when it cannot be used: the package that provides it
// when it is not found; the loader's reason when it is there but does not load (built for
// another system, a library it needs missing); the entry point it lacks when it is not a
// Firebird client of version 3 or later. The library stays loaded until the process
// ends: the engine it may start in-process does not support being unloaded.
const TFbClientApi &FbClientApi(const char *libraryName = FbClientLibraryName);

// Keeps the process's SIGINT and SIGTERM handlers: the dispositions in effect when it is
// made are put back when it goes, whatever a client library call installed meanwhile.
class TFbKeepSignalHandlers {
public:
  TFbKeepSignalHandlers();
  ~TFbKeepSignalHandlers();
  TFbKeepSignalHandlers(const TFbKeepSignalHandlers &) = delete;
  TFbKeepSignalHandlers &operator=(const TFbKeepSignalHandlers &) = delete;

private:
  struct sigaction FSaved[2];
  bool FHave[2];
};

// Throws TFbError with Firebird's message when status holds an error.
void ThrowIfFailed(const TFbClientApi &api, const ISC_STATUS *status);

// Firebird's message for an error status vector, lines joined by line feeds.
std::string FbStatusText(const TFbClientApi &api, const ISC_STATUS *status);
