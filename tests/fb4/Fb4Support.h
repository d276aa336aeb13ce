#pragma once
// The private Firebird 4 server of the build (scripts/fb4server, which scripts/test starts)
// and databases made through it. Firebird 4 cannot open the files the embedded Firebird 3
// engine makes, so its databases are created by the server itself, over the machine's
// Firebird 3 client.
#include "TestSupport.h"

#include <string>
#include <vector>

namespace fb4test {

// <build>/fb4server, or $ZEPL_TEST_FB4_ROOT.
std::string ServerRoot();
// "127.0.0.1/<port>" of the running server, or "" when none runs.
std::string Server();
std::string Password();
// Why the server cannot be used, "" when it can.
std::string Unavailable();

// Creates the database at path (its folder is handed to the server's user) through the
// server and runs script on it (isql syntax). Throws std::runtime_error with isql's output.
void CreateDatabase(const std::string &path, const std::string &script);
// "127.0.0.1/<port>:path".
std::string Remote(const std::string &path);

// The rows Firebird 4's own isql (inside the Debian 13 root) prints for sql in its list
// form, as "NAME=value" texts.
std::vector<std::vector<std::string>> IsqlRows(const std::string &path, const std::string &sql);

// A name of exactly 63 characters: prefix, then fill up to the length.
std::string Name63(const std::string &prefix, char fill);

} // namespace fb4test

// Starts a test on the Firebird 4 server: skips with the reason when none runs, fails with
// it in CI.
#define FB4_REQUIRE_SERVER()                                                                       \
  do {                                                                                             \
    const std::string why = fb4test::Unavailable();                                                \
    if (!why.empty())                                                                              \
      ZEPL_SKIP_OR_FAIL(why);                                                                      \
  } while (false)
