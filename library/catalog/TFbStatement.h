#pragma once
// A prepared statement of a TFbConnection, run in the connection's read-only transaction:
// bind parameters, execute, fetch rows one at a time. The statement stays prepared and
// can be executed again with other parameter values.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TFbConnection;
struct TFbColumnKind;
class TFbTextCodec;

// The kinds of value a column delivers. Text covers CHAR and VARCHAR (CHAR values lose
// their trailing blanks), DATE, TIME and TIMESTAMP in ISO form ("2024-05-01",
// "13:45:00.0000", "2024-05-01 13:45:00.0000"), INT128 and NUMERIC and DECIMAL of more
// than 18 digits as exact decimal text, and what a Firebird 4 server sends as text for this
// client (DECFLOAT, the types WITH TIME ZONE); Integer covers SMALLINT, INTEGER and BIGINT
// without scale and BOOLEAN (0 or 1); Float covers FLOAT, DOUBLE PRECISION and scaled
// NUMERIC and DECIMAL of up to 18 digits; Blob is the blob's whole content as bytes.
// Unknown is a type this client layer does not read (ARRAY): its value is a placeholder
// text such as "(array)".
enum class TFbColumnType { Text, Integer, Float, Blob, Unknown };

struct TFbColumn {
  std::string Name; // the column's name in the result (its alias), without trailing blanks
  TFbColumnType Type;
  // Bytes the value may take as it is read: as Firebird describes it (CHAR(31) in UTF8:
  // 124), TFbTextCodec::MaxGrowth times that for a text decoded here.
  int Length;
};

// Null is std::monostate.
using TFbValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Where a blob of a fetched row lies, for reading its content later (TFbStatement::
// ReadBlob). A blob id is valid only in the transaction that fetched it, so it is read
// only while its connection stays attached; Generation tells the attachment.
struct TFbBlobId {
  std::uint64_t Quad = 0; // Firebird's blob id, as its 8 bytes
  std::uint64_t Generation = 0;
  int Column = -1; // the statement's column that fetched it: a text is read as its texts are
};

// A value as a result grid shows it: its kind and its exact display text, with the
// numbers behind it. Unlike TFbValue, scaled numerics keep their exact digits.
enum class TFbCellKind {
  Null,
  Integer,
  Decimal,
  Float,
  Boolean,
  Text,
  Date,
  Time,
  Timestamp,
  Blob,
  Unknown
};

struct TFbCell {
  TFbCellKind Kind = TFbCellKind::Null;
  // The value's text: Integer "-42"; Decimal with all its scale's digits ("12.50",
  // "-0.05"); Float the shortest text that reads back to the same value ("0.25");
  // Boolean "TRUE" or "FALSE"; Text as stored, CHAR without its trailing blanks; Date
  // "2024-05-01", Time "13:45:00.0000", Timestamp "2024-05-01 13:45:00.0000"; a text
  // blob's first TextBlobLimit characters (UTF-8 sequences are never cut); "" for Null
  // and for a binary blob; BINARY and VARBINARY (CHAR and VARCHAR of character set OCTETS)
  // in hexadecimal digits ("DEADBEEF"); Unknown a placeholder ("(array)").
  std::string Text;
  // Integer, Boolean (0 or 1); Decimal: the unscaled value. INT128 and the numbers of more
  // than 18 digits: 0 when the value does not fit (Text holds its digits).
  std::int64_t Integer = 0;
  int Scale = 0;              // Decimal: digits after the decimal point
  double Float = 0;           // Float; Decimal: its nearest double
  std::uint64_t BlobSize = 0; // Blob: its whole length in bytes
  bool TextBlob = false;      // Blob: of sub-type TEXT
  bool Truncated = false;     // Blob: Text holds only the blob's start

  static constexpr std::size_t TextBlobLimit = 1000;
};

// What FetchCells delivered.
struct TFbFetchResult {
  std::size_t Rows = 0;       // rows handed to the caller
  bool MoreAvailable = false; // the result had at least one row more than the limit
};

class TFbStatement {
public:
  // Prepares sql on a connected connection. Named parameters (":NAME") and "?" are both
  // accepted; see FbSqlParams.h. Throws TFbError with Firebird's message when Firebird
  // refuses the statement.
  TFbStatement(TFbConnection &connection, const std::string &sql);
  ~TFbStatement();
  TFbStatement(const TFbStatement &) = delete;
  TFbStatement &operator=(const TFbStatement &) = delete;

  // Parameters in the order of their markers; a plain "?" has the name "".
  std::size_t ParamCount() const;
  const std::string &ParamName(std::size_t index) const;
  // Sets every parameter of that name (names compare without regard to case); nullopt
  // binds NULL. The value is sent as text and Firebird converts it to the parameter's
  // type; it never becomes part of the statement's text. Throws std::runtime_error when
  // there is no such parameter.
  void SetParam(const std::string &name, const std::optional<std::string> &value);
  void SetParam(std::size_t index, const std::optional<std::string> &value);

  std::size_t ColumnCount() const;
  const TFbColumn &Column(std::size_t index) const;

  // Opens the result with the current parameter values, closing an open one first.
  // Throws TFbError with Firebird's message.
  void Execute();
  // Moves to the next row; false (and the result is closed) after the last one. Throws
  // when the connection was closed under an open result.
  bool Fetch();
  // A value of the row fetched last.
  TFbValue Value(std::size_t index) const;
  // How a column's Value can be read without building a TFbValue: a CHAR or VARCHAR
  // column as TextView, an Integer column as IntegerValue.
  enum class TDirectRead { None, Text, Integer };
  TDirectRead DirectRead(std::size_t index) const;
  // Value of such a column in the row fetched last, nullopt for null. The view points into
  // the statement's row (or its decoded text) and lasts until the next Fetch or the next
  // read of that column. Throws std::invalid_argument for a
  // column read otherwise.
  std::optional<std::string_view> TextView(std::size_t index) const;
  std::optional<std::int64_t> IntegerValue(std::size_t index) const;
  // The id of a blob column's value in the row fetched last, without reading the blob;
  // nullopt for null. Throws std::invalid_argument for a column of another type.
  std::optional<TFbBlobId> BlobId(std::size_t index) const;
  // The whole content of a blob fetched by this statement's connection. Throws
  // std::runtime_error when the attachment that fetched it is gone (its id would name
  // another blob, or none, in any later transaction), TFbError when Firebird fails.
  std::string ReadBlob(const TFbBlobId &id) const;
  // A value of the row fetched last, as a result grid shows it. A blob is measured and
  // only a text blob's start is read.
  TFbCell Cell(std::size_t index) const;
  // Fetches at most limit rows of the open result (Execute first), one at a time, and
  // hands each to onRow as it arrives; nothing is buffered here. When limit rows were
  // delivered, one more fetch tells whether more are available and the result is closed.
  // A failure (Firebird's TFbError, a cancel) is thrown after the rows delivered before
  // it; the result is closed then too.
  TFbFetchResult FetchCells(std::size_t limit,
                            const std::function<void(std::vector<TFbCell> &&row)> &onRow);
  // The plan Firebird chose for the prepared statement, lines joined by line feeds
  // ("PLAN (CUSTOMER NATURAL)"); "" when Firebird reports none. Throws TFbError.
  std::string Plan() const;

  // A statement the user runs: its Execute and Fetch may take as long as they are not
  // cancelled (TFbConnection::Cancel), where every other request has the connection's
  // response time. Off when made.
  void SetOpenEnded(bool openEnded);

  // True while a result is open on a live attachment.
  bool IsOpen() const;
  // Closes an open result; the statement stays prepared. Never throws.
  void Close() noexcept;

private:
  struct TBuffers;
  friend class TStatementBlobs;
  bool AttachmentAlive() const;
  void CheckAttachment() const;
  std::string ReadBlob(const void *blobId) const;
  void ReadBlobStart(const void *blobId, const TFbTextCodec *decoder, TFbCell &cell) const;

  TFbConnection &FConnection;
  std::uint64_t FGeneration;
  std::uint32_t FHandle = 0;
  bool FOpen = false;
  bool FOpenEnded = false;
  std::vector<std::string> FParamNames;
  std::vector<std::optional<std::string>> FParamValues;
  std::vector<TFbColumn> FColumns;
  std::vector<TDirectRead> FDirectReads;     // per column
  std::vector<const TFbColumnKind *> FKinds; // per column, rows of FbColumnTypes
  // Per column: the decoder of a text that Firebird did not convert (else null), and the
  // last text decoded, which TextView points into.
  std::vector<const TFbTextCodec *> FDecoders;
  mutable std::vector<std::string> FDecodedTexts;
  std::unique_ptr<TBuffers> FBuffers;
};
