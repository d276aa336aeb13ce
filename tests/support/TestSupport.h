#pragma once
// Helpers shared by the test suites. They use real components only: real files,
// real Firebird databases created with the embedded engine.
#include <string>
#include <vector>

// A test that cannot run for want of something (a server, a program) says why: it skips on a
// developer's machine and fails in CI, where a skipped test would hide what was not tested.
#define ZEPL_SKIP_OR_FAIL(reason)                                                                  \
  do {                                                                                             \
    if (zepltest::InCI())                                                                          \
      FAIL() << "cannot run in CI: " << reason;                                                    \
    else                                                                                           \
      GTEST_SKIP() << reason;                                                                      \
  } while (0)

namespace zepltest {

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes away.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &Path() const { return FPath; }
  std::string File(const std::string &name) const { return FPath + "/" + name; }

private:
  std::string FPath;
};

// Creates a database file at dbPath with the embedded engine and runs the DDL/DML
// script on it (isql syntax, statements ended by ';'), in SQL dialect 3 unless another
// is given. Throws std::runtime_error with isql's output when anything fails.
void CreateDatabase(const std::string &dbPath, const std::string &script, int dialect = 3);

// Creates a database as CreateDatabase does, with the default character set characterSet,
// and runs the script over a connection in connectionCharacterSet (isql's -ch; "" for
// none, so that the script's bytes reach the database as they are).
void CreateDatabaseIn(const std::string &dbPath, const std::string &script,
                      const std::string &characterSet, const std::string &connectionCharacterSet);

// Runs the isql script on the existing database with the embedded engine and returns
// what isql printed. Throws std::runtime_error with that output when isql fails. A
// character set given is the connection's (isql's -ch); else it names none.
std::string RunIsql(const std::string &dbPath, const std::string &script,
                    const std::string &characterSet = std::string());

// Puts a database made from script at dbPath. The database is created with the embedded
// engine once per build and script (kept under the build folder, guarded by a file lock
// so that parallel test processes share it) and copied for each caller, since one
// embedded process holds a database file exclusively.
void CopyDatabase(const std::string &dbPath, const std::string &script);

// Reads a whole file into a string; throws when it cannot be read.
std::string ReadFile(const std::string &path);

// The project's source folder, for fixtures such as examples/sample.sql.
std::string SourceDir();

// User and password for test connections. The embedded engine checks no password; the
// loopback server's password is read from its instance folder (see TestServerRoot).
std::string TestUser();
std::string TestPassword();

// The folder of the private loopback server that scripts/fbserver starts for this build
// (<build>/fbserver, or $ZEPL_TEST_SERVER_ROOT). It holds the files "port" and
// "sysdba.password" while the server runs.
std::string TestServerRoot();

// "127.0.0.1/<port>" of the running test server, or empty when none runs. The address, not
// the name localhost, which a system without /etc/hosts does not resolve.
std::string TestServer();

// Why no test server runs: the reason its start left in the folder, or where it was looked for.
std::string NoTestServerReason();

// Whether the suite runs in CI (CI=true), where a test that cannot run fails instead of
// skipping.
bool InCI();

// Makes a database file usable by the test server, which may run as another user: the file
// is handed to the owner of the server's instance folder and its folder made traversable.
// Returns an error text, empty on success.
std::string HandToTestServer(const std::string &dbPath);

// Runs a program with arguments (no shell), standard input fed from input; returns its
// exit status (-1 when it did not exit normally) and its standard output and error in output.
int RunProgram(const std::vector<std::string> &argv, const std::string &input, std::string &output);

} // namespace zepltest
