#pragma once
// Helpers shared by the test suites. They use real components only: real files,
// real Firebird databases created with the embedded engine.
#include <string>

namespace zepltest {

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes away.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &Path() const { return path_; }
  std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Creates a database file at dbPath with the embedded engine and runs the DDL/DML
// script on it (isql syntax, statements ended by ';'). Throws std::runtime_error
// with isql's output when anything fails.
void CreateDatabase(const std::string &dbPath, const std::string &script);

// Puts a database made from script at dbPath. The database is created with the embedded
// engine once per build and script (kept under the build folder, guarded by a file lock
// so that parallel test processes share it) and copied for each caller, since one
// embedded process holds a database file exclusively.
void CopyDatabase(const std::string &dbPath, const std::string &script);

// Reads a whole file into a string; throws when it cannot be read.
std::string ReadFile(const std::string &path);

// The project's source folder, for fixtures such as examples/sample.sql.
std::string SourceDir();

// User and password for test connections. The embedded engine checks no password;
// the loopback server tests read ZEPL_TEST_SYSDBA_PASSWORD (scripts/test sets it).
std::string TestUser();
std::string TestPassword();

} // namespace zepltest
