#include "TFbConnection.h"

#include "FbClientApi.h"
#include "FbTextCodec.h"
#include "TFbCallScope.h"
#include "TFbError.h"
#include "TFbStatement.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

static_assert(std::is_same_v<FB_API_HANDLE, std::uint32_t>,
              "handles are kept as 32-bit values in the public header");

namespace {

// Overwrites a secret before its memory is released or reused.
void Wipe(std::string &secret) {
  // Writing through a volatile pointer keeps the compiler from dropping stores to memory that is
  // not read again.
  volatile char *p = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i)
    p[i] = 0;
  secret.clear();
}

// Firebird 4's attachment item for the session's type binding (isc_dpb_set_bind; not in
// the Firebird 3 headers). The types Firebird 4 added are sent as exact text, which every
// client can carry and the type table reads as it is: INT128 and NUMERIC and DECIMAL of
// more than 18 digits, DECFLOAT(16) and DECFLOAT(34), TIME and TIMESTAMP WITH TIME ZONE
// with their zone. A Firebird 3 server ignores the item.
constexpr char DpbSetBind = 93;
const std::string NewTypesAsText = "int128 to varchar;decfloat to varchar;time zone to varchar";

void AppendDpbString(std::string &dpb, char tag, std::string_view value, const char *what) {
  if (value.size() > 255)
    throw TFbError(std::string("The ") + what + " is longer than 255 bytes.", 0);
  dpb += tag;
  dpb += static_cast<char>(value.size());
  dpb += value;
}

// The database's SQL dialect from its info block; an answer without it counts as 3,
// the dialect of every database created by a current Firebird.
int ReadDialect(TFbConnection &connection, const TFbClientApi &api, isc_db_handle &database) {
  static const char items[] = {isc_info_db_sql_dialect, isc_info_end};
  char answer[32] = {};
  ISC_STATUS_ARRAY status{};
  const TFbCallScope request(connection, TFbCallScope::TKind::Request);
  if (api.DatabaseInfo(status, &database, static_cast<short>(sizeof items), items,
                       static_cast<short>(sizeof answer), answer) != 0)
    request.Check(status);
  // Item, two-byte length, value; numbers are little-endian.
  const int length =
      static_cast<unsigned char>(answer[1]) | (static_cast<unsigned char>(answer[2]) << 8);
  if (answer[0] != isc_info_db_sql_dialect || length < 1 || length > 4)
    return SQL_DIALECT_V6;
  int value = 0;
  for (int i = length - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(answer[3 + i]);
  return value;
}

// The default character set of the attached database; NONE when it names none.
std::string ReadDatabaseCharacterSet(TFbConnection &connection) {
  TFbStatement query(connection, "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE");
  query.Execute();
  std::string name;
  if (query.Fetch())
    if (const std::optional<std::string_view> value = query.TextView(0))
      name = *value;
  query.Close();
  return name.empty() ? std::string("NONE") : name;
}

bool IsUnicode(const std::string &characterSet) {
  return characterSet == "UTF8" || characterSet == "UNICODE_FSS";
}

// One attach, run on a thread of its own so that the owning thread can stay responsive (and
// give the attempt up) while the server answers or does not.
struct TAttachAttempt {
  std::mutex Mutex;
  std::condition_variable Done;
  bool Finished = false;
  bool Abandoned = false;
  ISC_STATUS_ARRAY Status{};
  isc_db_handle Database = 0;
};

void RunAttach(const std::shared_ptr<TAttachAttempt> &attempt, const TFbClientApi &api,
               std::string databaseName, std::string dpb) {
  ISC_STATUS_ARRAY status{};
  isc_db_handle database = 0;
  {
    // The client library installs SIGINT and SIGTERM handlers of its own on its first
    // attach; they would shut its connections down and keep the host from ending.
    const TFbKeepSignalHandlers keep;
    api.AttachDatabase(status, static_cast<short>(databaseName.size()), databaseName.c_str(),
                       &database, static_cast<short>(dpb.size()), dpb.data());
  }
  Wipe(dpb);
  std::lock_guard lock(attempt->Mutex);
  if (attempt->Abandoned) {
    if (database != 0) {
      ISC_STATUS_ARRAY ignored{};
      api.DetachDatabase(ignored, &database);
    }
    return;
  }
  std::memcpy(attempt->Status, status, sizeof status);
  attempt->Database = database;
  attempt->Finished = true;
  attempt->Done.notify_all();
}

bool IsNetworkError(ISC_STATUS code) {
  return code == isc_network_error || code == isc_net_read_err || code == isc_net_write_err ||
         code == isc_lost_db_connection || code == isc_att_shutdown || code == isc_shutdown;
}

} // namespace

const char *const TFbConnection::ConnectCancelledText = "Connecting to the database was cancelled.";
const char *const TFbConnection::AbortedText = "The connection to the database was closed.";

const char *const TFbConnection::NoCharacterSetText =
    "The database has no character set (NONE): bytes of its texts that are not UTF-8 are "
    "shown as \\xHH. Name the code page of its texts to read them.";

TFbConnection::TFbConnection() = default;

TFbConnection::~TFbConnection() {
  BeforeDisconnect = nullptr;
  Disconnect();
}

void TFbConnection::SetDatabaseName(const std::string &value) {
  Disconnect();
  FDatabaseName = value;
}

void TFbConnection::SetUserName(const std::string &value) {
  Disconnect();
  FUserName = value;
}

void TFbConnection::SetPassword(std::string_view value) {
  Disconnect();
  FPassword.Assign(value);
}

void TFbConnection::SetCodePage(const std::string &value) {
  std::string name;
  if (!value.empty()) {
    name = TFbTextCodec::CharacterSetName(value);
    if (name.empty())
      throw std::invalid_argument(TFbTextCodec::UnknownText(value));
  }
  Disconnect();
  FCodePage = name;
}

std::string TFbConnection::CharacterSetWarning() const {
  if (!Connected())
    return {};
  if (FDatabaseCharacterSet == "NONE")
    return FCodePage.empty() ? NoCharacterSetText
                             : "The database has no character set (NONE): its texts are read "
                               "and written as " +
                                   FCodePage + ".";
  if (FCharacterSet != FDatabaseCharacterSet &&
      !(IsUnicode(FCharacterSet) && IsUnicode(FDatabaseCharacterSet)))
    return "The connection's character set " + FCharacterSet +
           " differs from the database's default character set " + FDatabaseCharacterSet +
           ": Firebird converts every text, and refuses text that " + FDatabaseCharacterSet +
           " cannot hold.";
  return {};
}

std::string TFbConnection::CharacterSetNote() const {
  if (CharacterSetWarning().empty())
    return {};
  if (FDatabaseCharacterSet == "NONE")
    return "The database has no character set (NONE)" +
           (FCodePage.empty() ? std::string() : ": texts read as " + FCodePage);
  return "Character sets differ: connection " + FCharacterSet + ", database " +
         FDatabaseCharacterSet;
}

void TFbConnection::SetClientLibrary(const std::string &value) {
  Disconnect();
  FClientLibrary = value;
  FApi = nullptr;
}

void TFbConnection::Connect() {
  if (Connected())
    return;
  // UTF-8 both ways, converted by Firebird, unless the database has no character set and
  // its texts' code page is named: then Firebird converts between that code page and the
  // catalog's names, and the texts are converted here.
  Attach("UTF8");
  try {
    FDatabaseCharacterSet = ReadDatabaseCharacterSet(*this);
    if (FDatabaseCharacterSet == "NONE" && !FCodePage.empty() && !IsUnicode(FCodePage)) {
      Detach();
      Attach(FCodePage);
      FDatabaseCharacterSet = "NONE";
      FWireCodec = std::make_unique<TFbTextCodec>(FCodePage);
    }
    FNoneTexts = std::make_unique<TFbTextCodec>(FCodePage);
  } catch (...) {
    Detach();
    throw;
  }
}

void TFbConnection::Attach(const std::string &characterSet) {
  if (!FApi)
    FApi = &FbClientApi(FClientLibrary.c_str());
  const TFbClientApi &api = *FApi;

  // Room for every item from the start: a buffer that grew would leave a copy of the
  // password behind in the memory it gave back.
  std::string dpb;
  dpb.reserve(2048);
  dpb += static_cast<char>(isc_dpb_version1);
  dpb += static_cast<char>(isc_dpb_sql_dialect);
  dpb += static_cast<char>(1);
  dpb += static_cast<char>(SQL_DIALECT_V6);
  if (!FUserName.empty())
    AppendDpbString(dpb, isc_dpb_user_name, FUserName, "user name");
  if (!FPassword.Empty())
    AppendDpbString(dpb, isc_dpb_password, FPassword.View(), "password");
  AppendDpbString(dpb, DpbSetBind, NewTypesAsText, "type binding");
  AppendDpbString(dpb, isc_dpb_lc_ctype, characterSet, "character set");
  if (FConnectTimeout > 0) {
    // A four-byte little-endian number of seconds.
    dpb += static_cast<char>(isc_dpb_connect_timeout);
    dpb += static_cast<char>(4);
    for (int shift = 0; shift < 32; shift += 8)
      dpb += static_cast<char>((static_cast<unsigned>(FConnectTimeout) >> shift) & 0xff);
  }
  if (dpb.size() > 32767) {
    Wipe(dpb);
    throw TFbError("The connection parameters are too long.", 0);
  }

  ISC_STATUS_ARRAY status{};
  isc_db_handle database = 0;
  const auto started = std::chrono::steady_clock::now();
  {
    auto attempt = std::make_shared<TAttachAttempt>();
    std::thread(RunAttach, attempt, std::cref(api), FDatabaseName, dpb).detach();
    Wipe(dpb);
    const auto attached = [attempt] {
      std::lock_guard lock(attempt->Mutex);
      return attempt->Finished;
    };
    bool waited = true;
    try {
      if (WhileConnecting)
        waited = WhileConnecting(attached);
    } catch (...) {
      std::lock_guard lock(attempt->Mutex);
      attempt->Abandoned = !attempt->Finished;
      if (attempt->Finished && attempt->Database != 0) {
        ISC_STATUS_ARRAY ignored{};
        api.DetachDatabase(ignored, &attempt->Database);
      }
      throw;
    }
    std::unique_lock lock(attempt->Mutex);
    if (waited)
      attempt->Done.wait(lock, [&] { return attempt->Finished; });
    if (!attempt->Finished) {
      attempt->Abandoned = true;
      throw TFbError(ConnectCancelledText, isc_cancelled);
    }
    std::memcpy(status, attempt->Status, sizeof status);
    database = attempt->Database;
  }
  // Firebird words a connect that ran out of time as a rejected one.
  if (status[0] == 1 && status[1] == isc_connect_reject && FConnectTimeout > 0 &&
      std::chrono::steady_clock::now() - started >=
          std::chrono::seconds(FConnectTimeout) - std::chrono::milliseconds(500))
    throw TFbError("The server did not answer within " + std::to_string(FConnectTimeout) +
                       " seconds.",
                   static_cast<long>(status[1]));
  ThrowIfFailed(api, status);

  // From here the watchdog guards every request to the server.
  FDatabase = database;
  FTransaction = 0;
  StartWatchdog();
  const auto giveUp = [&](isc_tr_handle *transaction) noexcept {
    StopWatchdog();
    ISC_STATUS_ARRAY ignored{};
    if (transaction != nullptr && *transaction != 0)
      api.RollbackTransaction(ignored, transaction);
    api.DetachDatabase(ignored, &database);
    FDatabase = 0;
    FLost = false;
  };
  static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                             isc_tpb_rec_version, isc_tpb_nowait};
  isc_tr_handle transaction = 0;
  try {
    const TFbCallScope request(*this, TFbCallScope::TKind::Request);
    api.StartTransaction(status, &transaction, 1, &database, static_cast<short>(sizeof tpb), tpb);
    request.Check(status);
  } catch (...) {
    giveUp(nullptr);
    throw;
  }
  int dialect = SQL_DIALECT_V6;
  try {
    dialect = ReadDialect(*this, api, database);
  } catch (...) {
    giveUp(&transaction);
    throw;
  }
  FTransaction = transaction;
  FDialect = dialect;
  FCharacterSet = characterSet;
  ++FGeneration;
}

void TFbConnection::Disconnect() noexcept {
  if (!Connected())
    return;
  if (BeforeDisconnect)
    BeforeDisconnect();
  Detach();
}

void TFbConnection::Detach() noexcept {
  if (!Connected())
    return;
  const TFbClientApi &api = *FApi;
  ISC_STATUS_ARRAY status{};
  isc_tr_handle transaction = FTransaction;
  isc_db_handle database = FDatabase;
  {
    // Bounded like every request: a server that does not answer is cut off, and then these
    // return at once.
    const TFbCallScope request(*this, TFbCallScope::TKind::Request);
    // A read-only transaction has nothing to keep; a failed commit (server gone) is
    // rolled back so that the client releases the handle either way.
    if (transaction && api.CommitTransaction(status, &transaction) != 0)
      api.RollbackTransaction(status, &transaction);
    api.DetachDatabase(status, &database);
  }
  StopWatchdog();
  FTransaction = 0;
  FDatabase = 0;
  {
    std::lock_guard lock(FCallMutex);
    FLost = false;
    FLostReason.clear();
  }
  FCharacterSet.clear();
  FDatabaseCharacterSet.clear();
  FWireCodec.reset();
  FNoneTexts.reset();
  ++FGeneration;
}

int TFbConnection::ResponseTimeout() const {
  std::lock_guard lock(FCallMutex);
  return FResponseTimeout;
}

void TFbConnection::SetTimeouts(int connectSeconds, int responseSeconds) {
  std::lock_guard lock(FCallMutex);
  FConnectTimeout = std::max(0, connectSeconds);
  FResponseTimeout = std::max(0, responseSeconds);
  FWatchWake.notify_all();
}

void TFbConnection::Abort() noexcept {
  std::lock_guard lock(FCallMutex);
  CutLocked(AbortedText);
}

bool TFbConnection::Lost() const {
  std::lock_guard lock(FCallMutex);
  return FLost;
}

void TFbConnection::CutLocked(const std::string &reason) noexcept {
  if (FDatabase == 0 || FLost || FApi == nullptr)
    return;
  FLost = true;
  try {
    FLostReason = reason;
  } catch (...) {
  }
  for (TFbCallScope *scope : FScopes)
    scope->FCut = true;
  ISC_STATUS_ARRAY status{};
  isc_db_handle database = FDatabase;
  FApi->CancelOperation(status, &database, fb_cancel_abort);
}

void TFbConnection::StartWatchdog() {
  StopWatchdog();
  FWatchStop = false;
  FWatchdog = std::thread([this] { Watch(); });
}

void TFbConnection::StopWatchdog() noexcept {
  if (!FWatchdog.joinable())
    return;
  {
    std::lock_guard lock(FCallMutex);
    FWatchStop = true;
    FWatchWake.notify_all();
  }
  FWatchdog.join();
}

void TFbConnection::Watch() {
  using TClock = TFbCallScope::TClock;
  std::unique_lock lock(FCallMutex);
  while (!FWatchStop) {
    std::optional<TClock::time_point> next;
    if (FResponseTimeout > 0 && !FLost) {
      const TClock::time_point now = TClock::now();
      const std::chrono::seconds limit(FResponseTimeout);
      // While a statement of the user runs uncancelled, the other calls wait for it.
      bool openRunning = false;
      for (const TFbCallScope *scope : FScopes)
        openRunning = openRunning || (scope->FKind == TFbCallScope::TKind::OpenEndedStatement &&
                                      !scope->FCounting);
      for (const TFbCallScope *scope : FScopes) {
        if (!scope->FCounting ||
            (openRunning && scope->FKind != TFbCallScope::TKind::OpenEndedStatement))
          continue;
        const TClock::time_point deadline = scope->FSince + limit;
        if (deadline <= now) {
          CutLocked("The server did not answer within " + std::to_string(FResponseTimeout) +
                    " seconds; the connection to it was closed.");
          next.reset();
          break;
        }
        if (!next || deadline < *next)
          next = deadline;
      }
    }
    FWatchUntil = next ? *next : TClock::time_point::max();
    if (next)
      FWatchWake.wait_until(lock, *next);
    else
      FWatchWake.wait(lock);
  }
}

void TFbConnection::WakeWatchdogFor(std::chrono::steady_clock::time_point deadline) {
  // A wake per call would cost two thread switches for every fetch.
  if (FResponseTimeout > 0 && deadline < FWatchUntil) {
    FWatchUntil = deadline;
    FWatchWake.notify_all();
  }
}

const TFbTextCodec *TFbConnection::TextDecoder(int characterSetId) const {
  constexpr int None = 0, Octets = 1;
  if (FWireCodec)
    return characterSetId == Octets ? nullptr : FWireCodec.get();
  return characterSetId == None ? FNoneTexts.get() : nullptr;
}

void TFbConnection::PrepareOnly(const std::string &sql) {
  // The constructor does the preparing and the destructor drops the statement, so no further call
  // is needed.
  TFbStatement statement(*this, sql);
}

TFbConnection::TDescription TFbConnection::Describe(const std::string &sql) {
  TFbStatement statement(*this, sql);
  TDescription description;
  for (std::size_t i = 0; i < statement.ColumnCount(); ++i)
    description.Columns.push_back(statement.Column(i).Name);
  description.Plan = statement.Plan();
  return description;
}

bool TFbConnection::Cancel() noexcept {
  std::lock_guard lock(FCallMutex);
  if (FRunningCalls == 0 || !Connected())
    return false;
  // A server that does not act on the cancel is given the response time to do so.
  for (TFbCallScope *scope : FScopes)
    if (scope->FKind == TFbCallScope::TKind::OpenEndedStatement && !scope->FCounting) {
      scope->FCounting = true;
      scope->FSince = TFbCallScope::TClock::now();
    }
  FWatchWake.notify_all();
  ISC_STATUS_ARRAY status{};
  isc_db_handle database = FDatabase;
  FApi->CancelOperation(status, &database, fb_cancel_raise);
  FCancelSent = true;
  return status[0] != 1 || status[1] == 0;
}

TFbCallScope::TFbCallScope(TFbConnection &connection, TKind kind)
    : FConnection(connection), FKind(kind), FSince(TClock::now()),
      FCounting(kind != TKind::OpenEndedStatement) {
  std::lock_guard lock(FConnection.FCallMutex);
  FEntry = FConnection.FScopes.insert(FConnection.FScopes.end(), this);
  if (FKind != TKind::Request)
    ++FConnection.FRunningCalls;
  if (FCounting)
    FConnection.WakeWatchdogFor(FSince + std::chrono::seconds(FConnection.FResponseTimeout));
}

void TFbCallScope::Check(const ISC_STATUS *status) const {
  CheckCut(status);
  ThrowIfFailed(*FConnection.FApi, status);
}

void TFbCallScope::CheckCut(const ISC_STATUS *status) const {
  if (status[0] != 1 || status[1] == 0)
    return;
  std::string reason;
  {
    std::lock_guard lock(FConnection.FCallMutex);
    if (FCut) {
      reason = FConnection.FLostReason;
    } else if (IsNetworkError(status[1])) {
      FConnection.FLost = true;
      FConnection.FLostReason = FbStatusText(*FConnection.FApi, status);
    }
  }
  if (!reason.empty())
    throw TFbError(reason, static_cast<long>(status[1]));
}

TFbCallScope::~TFbCallScope() {
  std::lock_guard lock(FConnection.FCallMutex);
  FConnection.FScopes.erase(FEntry);
  if (FKind == TKind::OpenEndedStatement && FCounting == false && !FConnection.FScopes.empty()) {
    // The calls that waited for this one in the client library go to the server now; the
    // watchdog skipped them while this one ran.
    const TClock::time_point now = TClock::now();
    for (TFbCallScope *scope : FConnection.FScopes)
      scope->FSince = now;
    FConnection.WakeWatchdogFor(now + std::chrono::seconds(FConnection.FResponseTimeout));
  }
  if (FKind == TKind::Request)
    return;
  if (--FConnection.FRunningCalls > 0 || !FConnection.FCancelSent)
    return;
  FConnection.FCancelSent = false;
  if (!FConnection.Connected())
    return;
  // Disabling cancellation drops a pending request; enabling it again restores the
  // normal state.
  ISC_STATUS_ARRAY status{};
  isc_db_handle database = FConnection.FDatabase;
  FConnection.FApi->CancelOperation(status, &database, fb_cancel_disable);
  FConnection.FApi->CancelOperation(status, &database, fb_cancel_enable);
}
