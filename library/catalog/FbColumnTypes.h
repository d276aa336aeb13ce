#pragma once
// The client's column types in one table: for each type the client library describes, the
// size of its value's slot in a fetched row, how the value is read (TFbStatement::Value) and
// how a result grid shows it (TFbStatement::Cell). A type not in the table has the unknown
// kind: its value is a placeholder text such as "(array)", so a statement is never refused
// for a column it cannot show. A new type is one row. Internal to the catalog layer.
#include "FbClientApi.h"
#include "TFbStatement.h"

#include "FbTextCodec.h"

#include <cstddef>
#include <string>
#include <string_view>

// Reads the blobs of fetched rows: the statement that fetched them.
class TFbBlobSource {
public:
  virtual std::string WholeBlob(const char *id) const = 0;
  // Measures the blob and reads a text blob's start into cell, decoded by decoder when one
  // is given.
  virtual void BlobStart(const char *id, const TFbTextCodec *decoder, TFbCell &cell) const = 0;

protected:
  ~TFbBlobSource() = default;
};

// One value of a fetched row, never null: Var.sqldata holds it.
struct TFbRead {
  const TFbClientApi &Api;
  const XSQLVAR &Var;
  const TFbBlobSource &Blobs;
  // For a text (CHAR, VARCHAR, text blob) that Firebird did not convert: what makes UTF-8
  // of it (TFbConnection). Null for the others.
  const TFbTextCodec *Decoder = nullptr;
};

struct TFbColumnKind {
  const char *Placeholder; // the unknown kind's text ("(array)"); nullptr for the others
  TFbColumnType (*Type)(const XSQLVAR &var);
  TFbStatement::TDirectRead (*Direct)(const XSQLVAR &var);
  std::size_t (*Size)(const XSQLVAR &var);
  TFbValue (*Value)(const TFbRead &read);
  void (*Cell)(const TFbRead &read, TFbCell &cell);
};

// The length of a CHAR value without its trailing blanks.
std::size_t FbTrimmedLength(const char *data, std::size_t length);

// A CHAR or VARCHAR value of a fetched row, not null: CHAR without its trailing blanks unless
// of character set OCTETS (BINARY), whose bytes all count.
std::string_view FbTextOf(const XSQLVAR &var);

// The row of a described column's type (sqltype with or without its null flag); the
// unknown kind for a type not in the table.
const TFbColumnKind &FbColumnKind(int sqlType);
