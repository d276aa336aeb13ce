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
  TFbError(const std::string &message, long errorCode)
      : std::runtime_error(message), ErrorCode_(errorCode) {}
  long ErrorCode() const { return ErrorCode_; }

private:
  long ErrorCode_;
};

// The Firebird client library could not be loaded or lacks an entry point. what() names
// the library that was looked for and how to install it.
class TFbLibraryError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
