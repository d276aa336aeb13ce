#pragma once
// A prepared statement of a TFbConnection, run in the connection's read-only transaction:
// bind parameters, execute, fetch rows one at a time. The statement stays prepared and
// can be executed again with other parameter values.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class TFbConnection;

// The kinds of value a column delivers. Text covers CHAR and VARCHAR (CHAR values lose
// their trailing blanks) and DATE, TIME and TIMESTAMP in ISO form ("2024-05-01",
// "13:45:00.0000", "2024-05-01 13:45:00.0000"); Integer covers SMALLINT, INTEGER and
// BIGINT without scale and BOOLEAN (0 or 1); Float covers FLOAT, DOUBLE PRECISION and
// scaled NUMERIC and DECIMAL; Blob is the blob's whole content as bytes.
enum class TFbColumnType { Text, Integer, Float, Blob };

struct TFbColumn {
  std::string Name; // the column's name in the result (its alias), without trailing blanks
  TFbColumnType Type;
  int Length; // bytes of the value as Firebird describes it (CHAR(31) NONE: 31)
};

// Null is std::monostate.
using TFbValue = std::variant<std::monostate, std::int64_t, double, std::string>;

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
  // True while a result is open on a live attachment.
  bool IsOpen() const;
  // Closes an open result; the statement stays prepared. Never throws.
  void Close() noexcept;

private:
  struct TBuffers;
  bool AttachmentAlive() const;
  void CheckAttachment() const;
  std::string ReadBlob(const void *blobId) const;

  TFbConnection &Connection_;
  std::uint64_t Generation_;
  std::uint32_t Handle_ = 0;
  bool Open_ = false;
  std::vector<std::string> ParamNames_;
  std::vector<std::optional<std::string>> ParamValues_;
  std::vector<TFbColumn> Columns_;
  std::unique_ptr<TBuffers> Buffers_;
};
