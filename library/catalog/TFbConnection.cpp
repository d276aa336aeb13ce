#include "TFbConnection.h"

#include "FbClientApi.h"
#include "FbTextCodec.h"
#include "TFbCallScope.h"
#include "TFbError.h"
#include "TFbStatement.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_same_v<FB_API_HANDLE, std::uint32_t>,
              "handles are kept as 32-bit values in the public header");

namespace {

// Overwrites a secret before its memory is released or reused.
void Wipe(std::string &secret) {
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

void AppendDpbString(std::string &dpb, char tag, const std::string &value, const char *what) {
  if (value.size() > 255)
    throw TFbError(std::string("The ") + what + " is longer than 255 bytes.", 0);
  dpb += tag;
  dpb += static_cast<char>(value.size());
  dpb += value;
}

// The database's SQL dialect from its info block; an answer without it counts as 3,
// the dialect of every database created by a current Firebird.
int ReadDialect(const TFbClientApi &api, isc_db_handle &database) {
  static const char items[] = {isc_info_db_sql_dialect, isc_info_end};
  char answer[32] = {};
  ISC_STATUS_ARRAY status{};
  if (api.DatabaseInfo(status, &database, static_cast<short>(sizeof items), items,
                       static_cast<short>(sizeof answer), answer) != 0)
    ThrowIfFailed(api, status);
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

} // namespace

const char *const TFbConnection::NoCharacterSetText =
    "The database has no character set (NONE): bytes of its texts that are not UTF-8 are "
    "shown as \\xHH. Name the code page of its texts to read them.";

TFbConnection::TFbConnection() = default;

TFbConnection::~TFbConnection() {
  BeforeDisconnect = nullptr;
  Disconnect();
  Wipe(FPassword);
}

void TFbConnection::SetDatabaseName(const std::string &value) {
  Disconnect();
  FDatabaseName = value;
}

void TFbConnection::SetUserName(const std::string &value) {
  Disconnect();
  FUserName = value;
}

void TFbConnection::SetPassword(const std::string &value) {
  Disconnect();
  Wipe(FPassword);
  FPassword = value;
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

  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  dpb += static_cast<char>(isc_dpb_sql_dialect);
  dpb += static_cast<char>(1);
  dpb += static_cast<char>(SQL_DIALECT_V6);
  if (!FUserName.empty())
    AppendDpbString(dpb, isc_dpb_user_name, FUserName, "user name");
  if (!FPassword.empty())
    AppendDpbString(dpb, isc_dpb_password, FPassword, "password");
  AppendDpbString(dpb, DpbSetBind, NewTypesAsText, "type binding");
  AppendDpbString(dpb, isc_dpb_lc_ctype, characterSet, "character set");
  if (dpb.size() > 32767) {
    Wipe(dpb);
    throw TFbError("The connection parameters are too long.", 0);
  }

  ISC_STATUS_ARRAY status{};
  isc_db_handle database = 0;
  {
    // The client library installs SIGINT and SIGTERM handlers of its own on its first
    // attach; they would shut its connections down and keep the host from ending.
    const TFbKeepSignalHandlers keep;
    api.AttachDatabase(status, static_cast<short>(FDatabaseName.size()), FDatabaseName.c_str(),
                       &database, static_cast<short>(dpb.size()), dpb.data());
  }
  Wipe(dpb);
  ThrowIfFailed(api, status);

  static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                             isc_tpb_rec_version, isc_tpb_nowait};
  isc_tr_handle transaction = 0;
  api.StartTransaction(status, &transaction, 1, &database, static_cast<short>(sizeof tpb), tpb);
  if (status[0] == 1 && status[1] != 0) {
    TFbError error(FbStatusText(api, status), static_cast<long>(status[1]));
    ISC_STATUS_ARRAY ignored{};
    api.DetachDatabase(ignored, &database);
    throw error;
  }
  int dialect = SQL_DIALECT_V6;
  try {
    dialect = ReadDialect(api, database);
  } catch (...) {
    ISC_STATUS_ARRAY ignored{};
    api.RollbackTransaction(ignored, &transaction);
    api.DetachDatabase(ignored, &database);
    throw;
  }
  FDatabase = database;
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
  // A read-only transaction has nothing to keep; a failed commit (server gone) is
  // rolled back so that the client releases the handle either way.
  if (transaction && api.CommitTransaction(status, &transaction) != 0)
    api.RollbackTransaction(status, &transaction);
  api.DetachDatabase(status, &database);
  FTransaction = 0;
  FDatabase = 0;
  FCharacterSet.clear();
  FDatabaseCharacterSet.clear();
  FWireCodec.reset();
  FNoneTexts.reset();
  ++FGeneration;
}

const TFbTextCodec *TFbConnection::TextDecoder(int characterSetId) const {
  constexpr int None = 0, Octets = 1;
  if (FWireCodec)
    return characterSetId == Octets ? nullptr : FWireCodec.get();
  return characterSetId == None ? FNoneTexts.get() : nullptr;
}

void TFbConnection::PrepareOnly(const std::string &sql) {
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
  ISC_STATUS_ARRAY status{};
  isc_db_handle database = FDatabase;
  FApi->CancelOperation(status, &database, fb_cancel_raise);
  FCancelSent = true;
  return status[0] != 1 || status[1] == 0;
}

TFbCallScope::TFbCallScope(TFbConnection &connection) : FConnection(connection) {
  std::lock_guard lock(FConnection.FCallMutex);
  ++FConnection.FRunningCalls;
}

TFbCallScope::~TFbCallScope() {
  std::lock_guard lock(FConnection.FCallMutex);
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
