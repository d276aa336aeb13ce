#pragma once
// Errors of the Firebird client layer. Both carry the exact text meant for the user in
// what(); nothing here ever holds a password.
#include <stdexcept>
#include <string>

// Firebird refused a request. what() is Firebird's own message as fb_interpret renders the
// status vector, its lines joined by line feeds; ErrorCode() is the first error code of
// the vector (for example 335544472 for a wrong user name or password).
class TFbError : public std::runtime_error {
public:
  // isc_cancelled: the statement was stopped by TFbConnection::Cancel.
  static constexpr long CancelledCode = 335544794L;

  TFbError(const std::string &message, long errorCode);
  // The same with the place given, for a message whose place counts in other units than
  // the statement's text as its caller has it.
  TFbError(const std::string &message, long errorCode, int line, int column);
  long ErrorCode() const { return FErrorCode; }
  bool Cancelled() const { return FErrorCode == CancelledCode; }
  // Where in the statement's text Firebird found the fault, when its message names the
  // place ("At line 3, column 14"): both counted from 1; 0 when the message names none.
  int Line() const { return FLine; }
  int Column() const { return FColumn; }

private:
  long FErrorCode;
  int FLine = 0;
  int FColumn = 0;
};

// The Firebird client library could not be loaded or lacks an entry point. what() names
// the library that was looked for and what failed (how to install it when it is missing).
class TFbLibraryError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
