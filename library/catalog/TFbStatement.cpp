/*
 * Prepares one SQL statement on a Firebird connection, runs it and reads its rows, blobs and plan
 * through the client library's descriptor areas. The constructor parses the parameters, prepares
 * the statement and lays out a single row buffer; SetParam only stores values, Execute sends them,
 * and each Fetch overwrites the row that Value, Cell, TextView, IntegerValue and BlobId read. What
 * a caller wants of a row must therefore be taken before the next Fetch. Calls to the server run
 * inside a TFbCallScope, and the attachment's generation recorded at construction keeps handles
 * from being used on a later attachment. On an attachment in a code page, statements and values
 * are encoded on the way out and names, plans and messages decoded on the way back.
 */
#include "TFbStatement.h"

#include "FbClientApi.h"
#include "FbColumnTypes.h"
#include "FbSqlParams.h"
#include "FbTextCodec.h"
#include "TFbCallScope.h"
#include "TFbConnection.h"
#include "TFbError.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

// The dialect given to every prepare, describe, execute and fetch below, whatever dialect the
// database itself has.
constexpr unsigned short Dialect = SQL_DIALECT_V6;

// The returned area lives inside storage, so it is valid only until storage is assigned again or
// destroyed. Everything except the version and the capacity sqln starts as zero. At least one
// entry is always provided, so a statement without parameters or columns still has a valid
// descriptor to pass.
XSQLDA *AllocSqlda(std::vector<char> &storage, std::size_t count) {
  if (count == 0)
    count = 1;
  storage.assign(XSQLDA_LENGTH(count), 0);
  auto *sqlda = reinterpret_cast<XSQLDA *>(storage.data());
  sqlda->version = SQLDA_VERSION1;
  sqlda->sqln = static_cast<ISC_SHORT>(count);
  return sqlda;
}

// Ignores case for ASCII letters only: "id" matches "ID", but the UTF-8 bytes of "ä" and "Ä" must
// be equal to match. The length test first is enough, since ASCII case changes never alter the
// byte count.
bool SameName(const std::string &a, const std::string &b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y && !(x < 128 && y < 128 && std::toupper(x) == std::toupper(y)))
      return false;
  }
  return true;
}

std::size_t TrimmedLength(const char *data, std::size_t length) {
  return FbTrimmedLength(data, length);
}

std::string RightTrim(const char *data, std::size_t length) {
  return std::string(data, TrimmedLength(data, length));
}

// Copies the bytes instead of casting the pointer, so data needs no particular alignment and no
// aliasing rule is broken. The caller must make sure that sizeof(T) bytes are there.
template <typename T> T Load(const char *data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

// A little-endian integer of an info buffer (the client library's isc_vax_integer,
// which is not among the entry points loaded).
std::int64_t InfoInteger(const char *data, std::size_t length) {
  // Example: the bytes 34 12 give 0x1234, which is 4660. Going through unsigned char keeps bytes
  // from 80 up from being sign-extended; bytes beyond the eighth are ignored, and a length of 0
  // gives 0.
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < length && i < 8; ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  return static_cast<std::int64_t>(value);
}

// The whole aliases of the output columns, asked of the statement's own description:
// XSQLVAR holds 31 bytes of a name, while names run to 63 characters (252 bytes) from
// Firebird 4 on. Answers that do not fit the buffer are continued from the first column
// not yet read. Columns whose alias the answer lacks keep "".
std::vector<std::string> WholeAliases(const TFbClientApi &api, isc_stmt_handle handle,
                                      std::size_t columns) {
  std::vector<std::string> aliases(columns);
  // 32767 is the largest size that fits the short in which SqlInfo takes the buffer length.
  std::vector<char> answer(32767);
  std::size_t next = 1; // the first column (numbered from 1) still to be read
  while (next <= columns) {
    // The request starts with the column to begin at, as a two-byte number with the low byte
    // first: column 300 is sent as 2C 01. The items after isc_info_sql_select are then answered
    // for that column and those following it.
    const char items[] = {isc_info_sql_sqlda_start,
                          2,
                          static_cast<char>(next & 0xFF),
                          static_cast<char>((next >> 8) & 0xFF),
                          isc_info_sql_select,
                          isc_info_sql_describe_vars,
                          isc_info_sql_sqlda_seq,
                          isc_info_sql_alias,
                          isc_info_sql_describe_end};
    ISC_STATUS_ARRAY status{};
    api.SqlInfo(status, &handle, sizeof items, items, static_cast<short>(answer.size()),
                answer.data());
    ThrowIfFailed(api, status);
    // Remembered to detect a round that brought no complete column; without that test the loop
    // could ask the same question forever.
    const std::size_t before = next;
    std::size_t seq = 0;
    for (std::size_t pos = 0; pos < answer.size();) {
      const char item = answer[pos++];
      if (item == isc_info_end || item == isc_info_truncated)
        break;
      if (item == isc_info_sql_select || item == isc_info_sql_describe_end) {
        // A column counts as read only when its end marker has arrived. If the answer breaks off
        // inside column 41, next stays 41 and the following round asks for that column again from
        // its start.
        if (item == isc_info_sql_describe_end && seq >= next)
          next = seq + 1;
        // These two markers carry no length or value, unlike the items handled below, so the scan
        // goes straight on to the next byte.
        continue;
      }
      if (pos + 2 > answer.size())
        break;
      const auto length = static_cast<std::size_t>(InfoInteger(answer.data() + pos, 2));
      pos += 2;
      // A length that points past the buffer ends the scan of this answer; what was completed
      // before it is kept.
      if (pos + length > answer.size())
        break;
      // The sequence number comes before the alias of the same column and tells where the alias
      // belongs. Other items, such as the column count, are skipped by their length.
      if (item == isc_info_sql_sqlda_seq)
        seq = static_cast<std::size_t>(InfoInteger(answer.data() + pos, length));
      else if (item == isc_info_sql_alias && seq >= 1 && seq <= columns)
        aliases[seq - 1].assign(answer.data() + pos, length);
      pos += length;
    }
    if (next == before) // nothing more came: leave the rest as they are
      break;
  }
  return aliases;
}

// Firebird's message on an attachment in a code page is written in that code page, and the
// column it names counts that code page's bytes of the line: the message in UTF-8, with the
// column of the same place in utf8Text, the statement's text as sent but in UTF-8 (none
// given: the place stays as Firebird names it).
TFbError InUtf8(const TFbError &error, const TFbTextCodec &wire, const std::string &utf8Text) {
  int column = error.Column();
  std::size_t start = 0;
  // Moves start to the first byte of the named line. When the text has fewer lines, start becomes
  // npos and the column is left as Firebird gave it.
  for (int line = 1; line < error.Line() && start != std::string::npos; ++line) {
    start = utf8Text.find('\n', start);
    if (start != std::string::npos)
      ++start;
  }
  if (!utf8Text.empty() && error.Line() > 0 && column > 0 && start != std::string::npos) {
    const std::size_t end = std::min(utf8Text.find('\n', start), utf8Text.size());
    std::size_t at = start;
    std::size_t wireBytes = 0;
    // Walks the line one UTF-8 character at a time until the code page's bytes reach the named
    // column. Example: in "é=x" a WIN1252 message puts x at column 3; é advances 1 wire byte but 2
    // UTF-8 bytes, = advances 1 of each, so the result is column 4.
    while (at < end && wireBytes + 1 < static_cast<std::size_t>(column)) {
      const auto lead = static_cast<unsigned char>(utf8Text[at]);
      const std::size_t length = std::min<std::size_t>(lead >= 0xF0   ? 4
                                                       : lead >= 0xE0 ? 3
                                                       : lead >= 0xC0 ? 2
                                                                      : 1,
                                                       end - at);
      try {
        wireBytes += wire.Encode(utf8Text.substr(at, length)).size();
      } catch (const std::runtime_error &) {
        // A character that cannot be encoded counts with its UTF-8 length, so that a failure here
        // never replaces the error being reported.
        wireBytes += length;
      }
      at += length;
    }
    column = static_cast<int>(at - start) + 1;
  }
  // The constructor with an explicit place is needed here: the other one would read the
  // unconverted column out of the message again.
  return TFbError(wire.Decode(error.what()), error.ErrorCode(), error.Line(), column);
}

} // namespace

// Memory behind the descriptor areas. The XSQLVAR entries hold raw pointers into Data, OutNulls
// and InNulls, so none of these vectors may be resized once the pointers are set.
struct TFbStatement::TBuffers {
  std::vector<char> InStorage;
  std::vector<char> OutStorage;
  std::vector<char> Data; // the output row, one aligned slot per column
  std::vector<ISC_SHORT> OutNulls;
  std::vector<ISC_SHORT> InNulls;
  XSQLDA *In() { return reinterpret_cast<XSQLDA *>(InStorage.data()); }
  XSQLDA *Out() { return reinterpret_cast<XSQLDA *>(OutStorage.data()); }
  const XSQLDA *Out() const { return reinterpret_cast<const XSQLDA *>(OutStorage.data()); }
};

// Leaves either a fully prepared statement or an exception with the handle already dropped. The
// connection is kept by reference and must outlive the statement.
TFbStatement::TFbStatement(TFbConnection &connection, const std::string &sql)
    : FConnection(connection), FGeneration(connection.FGeneration),
      FBuffers(std::make_unique<TBuffers>()) {
  if (!connection.Connected())
    throw std::runtime_error("The database is not connected.");
  const TFbClientApi &api = *connection.FApi;
  TFbSqlParams parsed = ParseSqlParams(sql);
  const TFbTextCodec *wire = connection.WireCodec();
  const std::string encoded = wire ? wire->Encode(parsed.Sql) : std::string();
  // Refers to encoded or to parsed.Sql, both of which must stay unchanged until Prepare has
  // returned. That is why only the names are moved out of parsed below; parsed.Sql is also needed
  // for placing an error.
  const std::string &sent = wire ? encoded : parsed.Sql;
  // Prepare takes the length as an unsigned short, so a longer text would wrap around. The check
  // comes before a handle exists, so there is nothing to free.
  if (sent.size() > 65535)
    throw TFbError("The statement is longer than 65535 bytes.", 0);
  FParamNames = std::move(parsed.Names);
  FParamValues.assign(FParamNames.size(), std::nullopt);

  ISC_STATUS_ARRAY status{};
  isc_db_handle database = connection.FDatabase;
  isc_tr_handle transaction = connection.FTransaction;
  isc_stmt_handle handle = 0;
  // Declared outside the try block so that it also covers the FreeStatement calls in the handlers.
  const TFbCallScope request(connection, TFbCallScope::TKind::Request);
  api.AllocateStatement(status, &database, &handle);
  request.Check(status);
  FHandle = handle;
  try {
    XSQLDA *out = AllocSqlda(FBuffers->OutStorage, 32);
    api.Prepare(status, &transaction, &handle, static_cast<unsigned short>(sent.size()),
                sent.data(), Dialect, out);
    request.Check(status);
    // 32 entries are a first guess that spares most statements a second call. With 40 columns sqld
    // is 40 and sqln 32, so the area is allocated again for 40 and described anew; the earlier
    // pointer is dead from then on.
    if (out->sqld > out->sqln) {
      out = AllocSqlda(FBuffers->OutStorage, static_cast<std::size_t>(out->sqld));
      api.Describe(status, &handle, Dialect, out);
      request.Check(status);
    }
    XSQLDA *in = AllocSqlda(FBuffers->InStorage, FParamNames.size());
    api.DescribeBind(status, &handle, Dialect, in);
    request.Check(status);
    // Execute fills one entry per parameter name, so the number of names must equal the number of
    // markers Firebird counted. A mismatch would leave markers unset or run past the area.
    if (static_cast<std::size_t>(in->sqld) != FParamNames.size())
      throw std::runtime_error("The statement's parameters could not be matched to its markers.");
    FBuffers->InNulls.assign(FParamNames.size(), 0);

    // Lay out one aligned slot per output column.
    const std::size_t columns = static_cast<std::size_t>(out->sqld);
    // The client reports a name's whole length but copies only what its buffer holds.
    std::vector<std::string> wholeAliases;
    // A single cut-off name is enough to fetch all the aliases, and the loop then stops because
    // wholeAliases is no longer empty. Statements with short names only are spared the extra
    // request.
    for (std::size_t i = 0; i < columns && wholeAliases.empty(); ++i)
      if (static_cast<std::size_t>(out->sqlvar[i].aliasname_length) >=
          sizeof out->sqlvar[i].aliasname)
        wholeAliases = WholeAliases(api, handle, columns);
    std::vector<std::size_t> offsets(columns);
    std::size_t size = 0;
    for (std::size_t i = 0; i < columns; ++i) {
      XSQLVAR &var = out->sqlvar[i];
      const std::string alias =
          !wholeAliases.empty() && !wholeAliases[i].empty()
              ? RightTrim(wholeAliases[i].data(), wholeAliases[i].size())
              : RightTrim(var.aliasname, std::min(static_cast<std::size_t>(var.aliasname_length),
                                                  sizeof var.aliasname - 1));
      const TFbColumnKind &kind = FbColumnKind(var.sqltype);
      const std::size_t length = kind.Size(var);
      // Texts of a character set that Firebird did not convert are decoded when read.
      const TFbTextCodec *decoder = nullptr;
      // The character set id sits in the low byte of sqlsubtype for CHAR and VARCHAR, but in
      // sqlscale for text blobs, whose sqlsubtype already says that they are text.
      if (kind.Direct(var) == TDirectRead::Text)
        decoder = connection.TextDecoder(var.sqlsubtype & 0xFF);
      else if (kind.Type(var) == TFbColumnType::Blob && var.sqlsubtype == isc_blob_text)
        decoder = connection.TextDecoder(var.sqlscale & 0xFF);
      const TFbTextCodec *wire = connection.WireCodec();
      // Decoding can make a text longer than it was delivered, so a decoded column states its size
      // as the delivered length times the largest growth.
      FColumns.push_back({wire ? wire->Decode(alias) : alias, kind.Type(var),
                          decoder && kind.Direct(var) == TDirectRead::Text
                              ? var.sqllen * TFbTextCodec::MaxGrowth
                              : var.sqllen});
      FDirectReads.push_back(kind.Direct(var));
      FKinds.push_back(&kind);
      FDecoders.push_back(decoder);
      offsets[i] = size;
      // Rounds each slot up to a multiple of 8, so that every slot starts at such an offset and
      // numbers lie aligned: a length of 5 takes 8 bytes, 8 takes 8 and 12 takes 16.
      size += (length + 7) / 8 * 8;
    }
    // One string per column, so that the views TextView returns for different columns of a row do
    // not overwrite each other.
    FDecodedTexts.resize(columns);
    FBuffers->Data.assign(size == 0 ? 1 : size, 0);
    FBuffers->OutNulls.assign(columns, 0);
    // A separate pass, since the addresses are final only once Data and OutNulls have their full
    // size.
    for (std::size_t i = 0; i < columns; ++i) {
      out->sqlvar[i].sqldata = FBuffers->Data.data() + offsets[i];
      out->sqlvar[i].sqlind = &FBuffers->OutNulls[i];
    }
  } catch (const TFbError &error) {
    // The destructor does not run for an object whose constructor throws, so the handle has to be
    // dropped here.
    api.FreeStatement(status, &handle, DSQL_drop);
    FHandle = 0;
    if (wire)
      throw InUtf8(error, *wire, parsed.Sql);
    throw;
  } catch (...) {
    api.FreeStatement(status, &handle, DSQL_drop);
    FHandle = 0;
    throw;
  }
}

// After a disconnect the handle has gone with its attachment and must not be passed on, not even
// when the connection has been opened again. A failure to drop is ignored, since a destructor
// cannot report it.
TFbStatement::~TFbStatement() {
  if (FHandle && AttachmentAlive()) {
    ISC_STATUS_ARRAY status{};
    isc_stmt_handle handle = FHandle;
    const TFbCallScope request(FConnection, TFbCallScope::TKind::Request);
    FConnection.FApi->FreeStatement(status, &handle, DSQL_drop);
  }
}

// Read at the start of each Execute and Fetch, so a change takes effect from the next call and not
// in one already running.
void TFbStatement::SetOpenEnded(bool openEnded) {
  FOpenEnded = openEnded;
}

// Being connected is not enough: after Disconnect and Connect the connection is live again, but
// this statement's handle belongs to the earlier attachment. The generation tells the two apart.
bool TFbStatement::AttachmentAlive() const {
  return FConnection.Connected() && FConnection.FGeneration == FGeneration;
}

bool TFbStatement::IsOpen() const {
  return FOpen && AttachmentAlive();
}

void TFbStatement::CheckAttachment() const {
  if (!AttachmentAlive())
    throw std::runtime_error("The statement's database connection has been closed.");
}

std::size_t TFbStatement::ParamCount() const {
  return FParamNames.size();
}

const std::string &TFbStatement::ParamName(std::size_t index) const {
  return FParamNames.at(index);
}

// Sets every marker with this name, so a parameter used twice in the statement gets its value in
// both places. Markers without a name are passed over and can be set only by index. The value is
// kept for later runs until it is replaced.
void TFbStatement::SetParam(const std::string &name, const std::optional<std::string> &value) {
  bool found = false;
  for (std::size_t i = 0; i < FParamNames.size(); ++i)
    if (!FParamNames[i].empty() && SameName(FParamNames[i], name)) {
      FParamValues[i] = value;
      found = true;
    }
  if (!found)
    throw std::runtime_error("The statement has no parameter " + name + ".");
}

void TFbStatement::SetParam(std::size_t index, const std::optional<std::string> &value) {
  // Indexes count from 0 while the message counts from 1: a wrong index 2 is reported as parameter
  // 3.
  if (index >= FParamValues.size())
    throw std::runtime_error("The statement has no parameter " + std::to_string(index + 1) + ".");
  FParamValues[index] = value;
}

std::size_t TFbStatement::ColumnCount() const {
  return FColumns.size();
}

const TFbColumn &TFbStatement::Column(std::size_t index) const {
  return FColumns.at(index);
}

// Can be called repeatedly on the same prepared statement; a cursor left open by the last run is
// closed first. Parameters never set go as NULL.
void TFbStatement::Execute() {
  CheckAttachment();
  Close();
  const TFbClientApi &api = *FConnection.FApi;
  XSQLDA *in = FBuffers->In();
  // Values go in the attachment's character set; encoded ones live until the call returns.
  const TFbTextCodec *wire = FConnection.WireCodec();
  // Given its full size at once because sqldata points into these strings: growing the vector
  // would move them and leave short texts with dangling pointers.
  std::vector<std::optional<std::string>> encoded(wire ? FParamValues.size() : 0);
  for (std::size_t i = 0; i < FParamValues.size(); ++i) {
    XSQLVAR &var = in->sqlvar[i];
    if (wire && FParamValues[i])
      encoded[i] = wire->Encode(*FParamValues[i]);
    const std::optional<std::string> &value = wire ? encoded[i] : FParamValues[i];
    // The length goes into sqllen, a signed short, so 32767 is the most it can hold. The test is
    // made on the encoded bytes, the ones that are sent.
    if (value && value->size() > 32767)
      throw TFbError(
          "The value of parameter " + std::to_string(i + 1) + " is longer than 32767 bytes.", 0);
    // Sent as text in character set NONE: the bytes reach Firebird unchanged and it
    // converts them to the parameter's type.
    var.sqltype = SQL_TEXT | 1;
    var.sqlsubtype = 0;
    var.sqlscale = 0;
    var.sqllen = static_cast<ISC_SHORT>(value ? value->size() : 0);
    var.sqldata = value ? const_cast<char *>(value->data()) : nullptr;
    // The indicator alone tells NULL (-1) from an empty text (0), as both have the length 0.
    // Firebird looks at it because the low bit of sqltype is set above.
    FBuffers->InNulls[i] = value ? 0 : -1;
    var.sqlind = &FBuffers->InNulls[i];
  }
  ISC_STATUS_ARRAY status{};
  isc_tr_handle transaction = FConnection.FTransaction;
  isc_stmt_handle handle = FHandle;
  {
    const TFbCallScope running(FConnection, FOpenEnded ? TFbCallScope::TKind::OpenEndedStatement
                                                       : TFbCallScope::TKind::Statement);
    api.Execute(status, &transaction, &handle, Dialect, FParamValues.empty() ? nullptr : in);
    // Called while the scope still exists, ahead of the general error test below, so that a
    // connection cut during the call is reported as such.
    running.CheckCut(status);
  }
  // An error vector starts with 1 followed by a code that is not zero; a code of 0 means success,
  // possibly with warnings, and does not throw.
  if (status[0] == 1 && status[1] != 0) {
    const TFbError error(FbStatusText(api, status), static_cast<long>(status[1]));
    // No statement text is passed, so the message is decoded but the place in it stays as Firebird
    // counted it.
    throw wire ? InUtf8(error, *wire, {}) : error;
  }
  // Only a statement with output columns leaves something to fetch; for the others Fetch returns
  // false at once.
  FOpen = !FColumns.empty();
}

// Returns true with the next row in the buffers, false when there is none. Both the end and a
// failure close the cursor, so a further call returns false until Execute has run again.
bool TFbStatement::Fetch() {
  if (!FOpen)
    return false;
  CheckAttachment();
  const TFbClientApi &api = *FConnection.FApi;
  ISC_STATUS_ARRAY status{};
  isc_stmt_handle handle = FHandle;
  ISC_STATUS result;
  std::exception_ptr failure;
  {
    const TFbCallScope running(FConnection, FOpenEnded ? TFbCallScope::TKind::OpenEndedStatement
                                                       : TFbCallScope::TKind::Statement);
    result = api.Fetch(status, &handle, Dialect, FBuffers->Out());
    if (result != 0 && result != 100) {
      try {
        running.CheckCut(status);
      } catch (...) {
        // Kept and thrown again only after the scope has ended, because Close comes first and
        // opens a scope of its own.
        failure = std::current_exception();
      }
    }
  }
  // Fetch answers 100 at the end of the cursor, which is not an error; 0 means that a row was
  // delivered.
  if (result == 100) {
    Close();
    return false;
  }
  if (failure) {
    Close();
    std::rethrow_exception(failure);
  }
  if (result != 0) {
    const TFbError error(FbStatusText(api, status), static_cast<long>(status[1]));
    Close();
    const TFbTextCodec *wire = FConnection.WireCodec();
    throw wire ? InUtf8(error, *wire, {}) : error;
  }
  return true;
}

// Ends the cursor but keeps the statement prepared (DSQL_close, not DSQL_drop), so that Execute
// can run it again. FOpen is cleared even when the attachment is gone, and a failing call is
// ignored.
void TFbStatement::Close() noexcept {
  if (!FOpen)
    return;
  FOpen = false;
  if (AttachmentAlive()) {
    ISC_STATUS_ARRAY status{};
    isc_stmt_handle handle = FHandle;
    const TFbCallScope request(FConnection, TFbCallScope::TKind::Request);
    FConnection.FApi->FreeStatement(status, &handle, DSQL_close);
  }
}

// The statement's blob readers for the rows of the type table.
class TStatementBlobs final : public TFbBlobSource {
public:
  explicit TStatementBlobs(const TFbStatement &statement) : FStatement(statement) {}
  std::string WholeBlob(const char *id) const override { return FStatement.ReadBlob(id); }
  void BlobStart(const char *id, const TFbTextCodec *decoder, TFbCell &cell) const override {
    FStatement.ReadBlobStart(id, decoder, cell);
  }

private:
  const TFbStatement &FStatement;
};

TFbValue TFbStatement::Value(std::size_t index) const {
  if (index >= FColumns.size())
    throw std::out_of_range("The statement has no column " + std::to_string(index + 1) + ".");
  const XSQLVAR &var = FBuffers->Out()->sqlvar[index];
  // The low bit of sqltype says that the column can be NULL; the indicator is consulted only then,
  // and a negative one means NULL. The other readers use the same test.
  if ((var.sqltype & 1) && *var.sqlind < 0)
    return std::monostate{};
  const TStatementBlobs blobs(*this);
  return FKinds[index]->Value({*FConnection.FApi, var, blobs, FDecoders[index]});
}

TFbStatement::TDirectRead TFbStatement::DirectRead(std::size_t index) const {
  // An index out of range gives None, so TextView and IntegerValue refuse it with their own
  // exception before touching the row.
  return index < FDirectReads.size() ? FDirectReads[index] : TDirectRead::None;
}

std::optional<std::string_view> TFbStatement::TextView(std::size_t index) const {
  if (DirectRead(index) != TDirectRead::Text)
    throw std::invalid_argument("The statement has no CHAR or VARCHAR column " +
                                std::to_string(index + 1) + ".");
  const XSQLVAR &var = FBuffers->Out()->sqlvar[index];
  if ((var.sqltype & 1) && *var.sqlind < 0)
    return std::nullopt;
  // Without a decoder the view points straight into the row buffer and the next Fetch changes what
  // it shows. With one it points into FDecodedTexts and lasts until the same column is read again.
  const std::string_view text = FbTextOf(var);
  if (!FDecoders[index])
    return text;
  std::string &decoded = FDecodedTexts[index];
  decoded = FDecoders[index]->Decode(text);
  return std::string_view(decoded);
}

std::optional<std::int64_t> TFbStatement::IntegerValue(std::size_t index) const {
  if (DirectRead(index) != TDirectRead::Integer)
    throw std::invalid_argument("The statement has no integer column " + std::to_string(index + 1) +
                                ".");
  const XSQLVAR &var = FBuffers->Out()->sqlvar[index];
  if ((var.sqltype & 1) && *var.sqlind < 0)
    return std::nullopt;
  const char *data = var.sqldata;
  // Strips the NULL bit to get the bare type. The stored integer is returned as it is, without
  // regard to sqlscale.
  switch (var.sqltype & ~1) {
  case SQL_SHORT:
    return Load<ISC_SHORT>(data);
  case SQL_LONG:
    return Load<ISC_LONG>(data);
  case SQL_INT64:
    return Load<ISC_INT64>(data);
  default:
    // Every type without a case above is read as a boolean, so another type marked for direct
    // integer reading needs its own case here.
    return Load<FB_BOOLEAN>(data) ? 1 : 0;
  }
}

std::optional<TFbBlobId> TFbStatement::BlobId(std::size_t index) const {
  if (index >= FColumns.size() || FColumns[index].Type != TFbColumnType::Blob)
    throw std::invalid_argument("The statement has no blob column " + std::to_string(index + 1) +
                                ".");
  const XSQLVAR &var = FBuffers->Out()->sqlvar[index];
  if ((var.sqltype & 1) && *var.sqlind < 0)
    return std::nullopt;
  static_assert(sizeof(ISC_QUAD) == sizeof(std::uint64_t));
  // The generation lets ReadBlob refuse the id after a reconnect, and the column index lets it
  // find the right decoder later, when the row itself is gone.
  return TFbBlobId{Load<std::uint64_t>(var.sqldata), FGeneration, static_cast<int>(index)};
}

std::string TFbStatement::ReadBlob(const TFbBlobId &id) const {
  if (id.Generation != FGeneration || !AttachmentAlive())
    throw std::runtime_error("The blob can no longer be read: the database connection that "
                             "fetched it has been closed.");
  // An id with a column outside this statement's range, or with no decoder for it, yields the
  // blob's bytes as they are stored.
  if (id.Column >= 0 && static_cast<std::size_t>(id.Column) < FDecoders.size() &&
      FDecoders[static_cast<std::size_t>(id.Column)])
    return FDecoders[static_cast<std::size_t>(id.Column)]->Decode(ReadBlob(&id.Quad));
  return ReadBlob(&id.Quad);
}

std::string TFbStatement::ReadBlob(const void *blobId) const {
  CheckAttachment();
  const TFbClientApi &api = *FConnection.FApi;
  ISC_STATUS_ARRAY status{};
  isc_db_handle database = FConnection.FDatabase;
  isc_tr_handle transaction = FConnection.FTransaction;
  isc_blob_handle blob = 0;
  ISC_QUAD id = Load<ISC_QUAD>(static_cast<const char *>(blobId));
  const TFbCallScope request(FConnection, TFbCallScope::TKind::Request);
  api.OpenBlob(status, &database, &transaction, &blob, &id, 0, nullptr);
  request.Check(status);
  std::string content;
  char segment[8192];
  for (;;) {
    unsigned short length = 0;
    ISC_STATUS result = api.GetSegment(status, &blob, &length, sizeof segment, segment);
    // isc_segment means that the segment was larger than the buffer and the rest follows, so its
    // bytes are kept just like those of a complete one. A segment of 20000 bytes arrives as 8192,
    // 8192 and 3616.
    if (result == 0 || status[1] == isc_segment) {
      content.append(segment, length);
      continue;
    }
    if (status[1] == isc_segstr_eof)
      break;
    ISC_STATUS_ARRAY failed{};
    std::memcpy(failed, status, sizeof failed);
    ISC_STATUS_ARRAY ignored{};
    // Closed with a status array of its own, so that the error of the read survives to be
    // reported.
    api.CloseBlob(ignored, &blob);
    request.Check(failed);
    throw TFbError(FbStatusText(api, failed), static_cast<long>(failed[1]));
  }
  api.CloseBlob(status, &blob);
  return content;
}

namespace {

// The length of text's first limit UTF-8 characters, never ending inside a sequence.
std::size_t Utf8Prefix(const std::string &text, std::size_t limit) {
  std::size_t pos = 0;
  for (std::size_t characters = 0; pos < text.size() && characters < limit; ++characters) {
    // Takes a lead byte and then its continuation bytes (80 to BF) as one character. Example:
    // "aéz" with a limit of 2 gives 3, one byte for a and two for é.
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
      ++pos;
  }
  return pos;
}

} // namespace

TFbCell TFbStatement::Cell(std::size_t index) const {
  if (index >= FColumns.size())
    throw std::out_of_range("The statement has no column " + std::to_string(index + 1) + ".");
  const XSQLVAR &var = FBuffers->Out()->sqlvar[index];
  TFbCell cell;
  if ((var.sqltype & 1) && *var.sqlind < 0)
    return cell;
  const TStatementBlobs blobs(*this);
  FKinds[index]->Cell({*FConnection.FApi, var, blobs, FDecoders[index]}, cell);
  return cell;
}

// Fills in the size of any blob and, when the caller has already set cell.TextBlob, the start of
// its text as well. Only as much is read as that start needs, so a huge blob costs little.
void TFbStatement::ReadBlobStart(const void *blobId, const TFbTextCodec *decoder,
                                 TFbCell &cell) const {
  CheckAttachment();
  const TFbClientApi &api = *FConnection.FApi;
  ISC_STATUS_ARRAY status{};
  isc_db_handle database = FConnection.FDatabase;
  isc_tr_handle transaction = FConnection.FTransaction;
  isc_blob_handle blob = 0;
  ISC_QUAD id = Load<ISC_QUAD>(static_cast<const char *>(blobId));
  const TFbCallScope request(FConnection, TFbCallScope::TKind::Request);
  api.OpenBlob(status, &database, &transaction, &blob, &id, 0, nullptr);
  request.Check(status);
  // The message is taken from status before the blob is closed, and the lambda always throws, so
  // the code after a call to it is not reached.
  auto fail = [&] {
    TFbError error(FbStatusText(api, status), static_cast<long>(status[1]));
    ISC_STATUS_ARRAY ignored{};
    api.CloseBlob(ignored, &blob);
    throw error;
  };

  static const char items[] = {isc_info_blob_total_length};
  char info[32] = {};
  if (api.BlobInfo(status, &blob, sizeof items, items, sizeof info, info) != 0)
    fail();
  // Each item is one byte, then a two-byte length, then the value: a length of 4 with the bytes 10
  // 27 00 00 gives a size of 10000. It counts the stored bytes, before any decoding.
  for (std::size_t pos = 0; pos + 3 <= sizeof info && info[pos] != isc_info_end;) {
    const char item = info[pos];
    const auto length = static_cast<std::size_t>(InfoInteger(info + pos + 1, 2));
    if (pos + 3 + length > sizeof info)
      break;
    if (item == isc_info_blob_total_length)
      cell.BlobSize = static_cast<std::uint64_t>(InfoInteger(info + pos + 3, length));
    pos += 3 + length;
  }

  if (cell.TextBlob) {
    // Enough bytes for TextBlobLimit characters of up to four bytes, and one more to
    // tell whether anything follows.
    const std::size_t wanted = TFbCell::TextBlobLimit * 4 + 1;
    std::string start;
    char segment[8192];
    // Whole pieces are appended, so start may end up longer than wanted; the cut to the character
    // limit follows after decoding.
    while (start.size() < wanted) {
      unsigned short length = 0;
      ISC_STATUS result = api.GetSegment(status, &blob, &length, sizeof segment, segment);
      if (result == 0 || status[1] == isc_segment) {
        start.append(segment, length);
        continue;
      }
      if (status[1] == isc_segstr_eof)
        break;
      fail();
    }
    // The start holds more characters than are kept, so a sequence that the read cut off
    // at its end is never among them.
    if (decoder)
      start = decoder->Decode(start);
    const std::size_t kept = Utf8Prefix(start, TFbCell::TextBlobLimit);
    // Anything left beyond the kept characters means that the text goes on, and this must be
    // determined before start is shortened.
    cell.Truncated = kept < start.size();
    start.resize(kept);
    cell.Text = std::move(start);
  }
  api.CloseBlob(status, &blob);
}

// Passes at most limit rows to onRow and closes the cursor in every case. One row more is fetched
// only to learn whether it exists, and is then dropped: with a limit of 2, three rows give Rows 2
// and MoreAvailable true, two rows give false.
TFbFetchResult
TFbStatement::FetchCells(std::size_t limit,
                         const std::function<void(std::vector<TFbCell> &&row)> &onRow) {
  TFbFetchResult result;
  try {
    while (result.Rows < limit) {
      if (!Fetch())
        return result;
      std::vector<TFbCell> row;
      row.reserve(FColumns.size());
      for (std::size_t i = 0; i < FColumns.size(); ++i)
        row.push_back(Cell(i));
      onRow(std::move(row));
      ++result.Rows;
    }
    result.MoreAvailable = Fetch();
  } catch (...) {
    // Also reached when onRow throws, so a caller that breaks off this way leaves no open cursor
    // behind.
    Close();
    throw;
  }
  Close();
  return result;
}

std::string TFbStatement::Plan() const {
  CheckAttachment();
  const TFbClientApi &api = *FConnection.FApi;
  static const char items[] = {isc_info_sql_get_plan};
  // Tries a small buffer first and repeats the request with the largest one a short can describe
  // only when the answer was cut off.
  for (std::size_t size : {std::size_t{2048}, std::size_t{32767}}) {
    std::vector<char> buffer(size, 0);
    ISC_STATUS_ARRAY status{};
    isc_stmt_handle handle = FHandle;
    const TFbCallScope request(FConnection, TFbCallScope::TKind::Request);
    api.SqlInfo(status, &handle, sizeof items, items, static_cast<short>(size), buffer.data());
    request.Check(status);
    if (buffer[0] == isc_info_truncated)
      continue;
    if (buffer[0] != isc_info_sql_get_plan)
      return {};
    const auto length = static_cast<std::size_t>(InfoInteger(buffer.data() + 1, 2));
    // The text follows the item byte and its two-byte length, hence the 3.
    if (3 + length > size)
      return {};
    std::string plan(buffer.data() + 3, length);
    while (!plan.empty() && (plan.front() == '\n' || plan.front() == '\r'))
      plan.erase(0, 1);
    while (!plan.empty() && (plan.back() == '\n' || plan.back() == ' '))
      plan.pop_back();
    if (const TFbTextCodec *wire = FConnection.WireCodec())
      return wire->Decode(plan);
    return plan;
  }
  // Reached when even the larger buffer was too small; such a plan is reported as empty, like that
  // of a statement that has none.
  return {};
}
