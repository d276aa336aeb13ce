/*
 * Gives the tests temporary folders, child processes, Firebird databases made through isql, and
 * access to a test server described by files under one root folder. Databases come from
 * MakeDatabase, which writes a script file and runs isql on it; CopyDatabase puts a file cache in
 * front of that, guarded by a lock between processes. Failures to make or query a database are
 * thrown, while the server functions report trouble as text, with an empty string meaning success
 * or absence depending on the function.
 */
#include "TestSupport.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace zepltest {

TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "zepltest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so templ holds the real folder name afterwards.
  if (!mkdtemp(templ.data()))
    throw std::runtime_error("cannot create a temporary folder");
  FPath = templ;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failed removal without throwing, which a destructor
  // must not do.
  std::error_code ec;
  fs::remove_all(FPath, ec);
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string SourceDir() {
  return ZEPL_SOURCE_DIR;
}

std::string TestUser() {
  return "SYSDBA";
}

// A missing, unreadable or empty file gives an empty string, which the callers take as "not
// there".
static std::string FirstLine(const std::string &path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line))
    return {};
  return line;
}

std::string TestServerRoot() {
  const char *root = std::getenv("ZEPL_TEST_SERVER_ROOT");
  if (root && *root)
    return root;
  return (fs::path(ZEPL_BINARY_DIR) / "fbserver").string();
}

std::string TestServer() {
  const std::string port = FirstLine(TestServerRoot() + "/port");
  if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos)
    return {};
  return "127.0.0.1/" + port;
}

std::string NoTestServerReason() {
  const std::string failure = FirstLine(TestServerRoot() + "/start.failure");
  if (!failure.empty())
    return "the test server did not start: " + failure;
  return "no Firebird test server runs in " + TestServerRoot() +
         " (scripts/test starts one with scripts/fbserver)";
}

bool InCI() {
  const char *ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// Whether the user uid (group gid) may enter every folder from the root down to path.
static bool Reaches(uid_t uid, gid_t gid, const fs::path &path) {
  // Climbs from path to the root. The root is its own parent, so the break below is what ends the
  // loop for an absolute path.
  for (fs::path folder = path; !folder.empty(); folder = folder.parent_path()) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
      return false;
    // As in the kernel's check, the first class that matches decides alone: a folder of mode 0705
    // is closed to a member of its group although others may enter.
    const mode_t bit = info.st_uid == uid ? S_IXUSR : info.st_gid == gid ? S_IXGRP : S_IXOTH;
    if ((info.st_mode & bit) == 0)
      return false;
    if (folder == folder.root_path())
      break;
  }
  return true;
}

std::string TestPassword() {
  const std::string pw = FirstLine(TestServerRoot() + "/sysdba.password");
  return pw.empty() ? "masterkey" : pw;
}

// Returns an empty string on success, otherwise the reason. Nothing is changed when the server
// instance belongs to the current user already; otherwise the database file gets the instance's
// owner and its folder is opened for entry.
std::string HandToTestServer(const std::string &dbPath) {
  struct stat instance {};
  const std::string instancePath = TestServerRoot() + "/instance";
  if (stat(instancePath.c_str(), &instance) != 0)
    return "no test server instance in " + instancePath;
  if (instance.st_uid == geteuid())
    return {};
  const std::string dir = fs::path(dbPath).parent_path().string();
  if (chmod(dir.c_str(), 0755) != 0 || chown(dbPath.c_str(), instance.st_uid, instance.st_gid) != 0)
    return "cannot hand " + dbPath +
           " to the test server's user (run as root, as scripts/test does)";
  // Checked after the chmod, which opens just the last folder; those above it may still be closed.
  if (!Reaches(instance.st_uid, instance.st_gid, dir))
    return "the test server's user cannot enter " + dir +
           " (a folder above it is closed to others; TMPDIR names where the tests' folders go)";
  return {};
}

// Returns the exit code, 127 when the program could not be executed, or -1 when a signal ended it.
// Output receives standard output and errors together.
int RunProgram(const std::vector<std::string> &argv, const std::string &input,
               std::string &output) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0)
    throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(in[0]);
    // The child must drop its copy of the write end, or it would never see the end of its own
    // input.
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<char *> args;
    for (const std::string &a : argv)
      args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    _exit(127);
  }
  close(in[0]);
  // While the parent holds this write end open, the read loop below cannot reach end of file.
  close(out[1]);
  // Small inputs only: written whole before the output is read.
  const char *p = input.data();
  size_t left = input.size();
  while (left > 0) {
    ssize_t n = write(in[1], p, left);
    if (n <= 0)
      break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Tells the child that its input is complete; a program reading to the end would otherwise wait
  // forever.
  close(in[1]);
  output.clear();
  std::array<char, 4096> buf;
  ssize_t n;
  while ((n = read(out[0], buf.data(), buf.size())) > 0)
    output.append(buf.data(), static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes an SQL string literal by doubling the quotes inside: it's becomes 'it''s'.
static std::string QuoteSql(const std::string &text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'')
      out += '\'';
  }
  return out + "'";
}

// Runs isql-fb with the arguments and returns what it printed (output and errors);
// status receives waitpid's status. isql is run directly (no shell), so no path can
// change the command.
static std::string RunIsqlScript(const std::vector<std::string> &arguments, int &status) {
  // The pointers refer to the strings in arguments, which must stay unchanged until execvp has
  // run.
  std::vector<char *> argv{const_cast<char *>("isql-fb")};
  for (const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  int pipefd[2];
  if (pipe(pipefd) != 0)
    throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    close(pipefd[1]);
    execvp("isql-fb", argv.data());
    _exit(127);
  }
  close(pipefd[1]);
  std::string output;
  std::array<char, 4096> buf;
  ssize_t n;
  while ((n = read(pipefd[0], buf.data(), buf.size())) > 0)
    output.append(buf.data(), static_cast<size_t>(n));
  close(pipefd[0]);
  waitpid(pid, &status, 0);
  return output;
}

std::string RunIsql(const std::string &dbPath, const std::string &script,
                    const std::string &characterSet) {
  const std::string scriptPath = dbPath + ".run.sql";
  {
    // The inner block closes the stream, so the whole script is on disk before isql opens it.
    std::ofstream out(scriptPath, std::ios::binary);
    out << script << "\n";
  }
  int status = 0;
  // -bail makes isql stop at the first error and exit with a failure code, which the status check
  // below relies on.
  std::vector<std::string> arguments{"-q", "-bail", "-user", TestUser(), "-i", scriptPath};
  if (!characterSet.empty())
    arguments.insert(arguments.end(), {"-ch", characterSet});
  arguments.push_back(dbPath);
  std::string output = RunIsqlScript(arguments, status);
  std::error_code ec;
  fs::remove(scriptPath, ec);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("isql failed on " + dbPath + ": " + output);
  return output;
}

static void MakeDatabase(const std::string &dbPath, const std::string &script, int dialect,
                         const std::string &characterSet,
                         const std::string &connectionCharacterSet);

void CreateDatabase(const std::string &dbPath, const std::string &script, int dialect) {
  MakeDatabase(dbPath, script, dialect, "NONE", "");
}

void CreateDatabaseIn(const std::string &dbPath, const std::string &script,
                      const std::string &characterSet, const std::string &connectionCharacterSet) {
  MakeDatabase(dbPath, script, 3, characterSet, connectionCharacterSet);
}

static void MakeDatabase(const std::string &dbPath, const std::string &script, int dialect,
                         const std::string &characterSet,
                         const std::string &connectionCharacterSet) {
  fs::path dir = fs::path(dbPath).parent_path();
  std::string scriptPath = (dir / (fs::path(dbPath).filename().string() + ".create.sql")).string();
  {
    std::ofstream out(scriptPath, std::ios::binary);
    // The dialect is set before CREATE DATABASE because the new database takes it from the
    // session.
    out << "SET SQL DIALECT " << dialect << ";\n";
    out << "CREATE DATABASE " << QuoteSql(dbPath) << " USER " << QuoteSql(TestUser())
        << " PAGE_SIZE 8192 DEFAULT CHARACTER SET " << characterSet << ";\n";
    out << script << "\nCOMMIT;\n";
  }
  int status = 0;
  std::vector<std::string> arguments{"-q", "-bail", "-i", scriptPath};
  if (!connectionCharacterSet.empty())
    arguments.insert(arguments.end(), {"-ch", connectionCharacterSet});
  std::string output = RunIsqlScript(arguments, status);
  std::error_code ec;
  fs::remove(scriptPath, ec);
  // The file must exist as well, so a run that exits with 0 without making a database still counts
  // as failed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(dbPath))
    throw std::runtime_error("creating " + dbPath + " failed: " + output);
}

// Copies a template made once per script text, overwriting dbPath. A script seen for the first
// time costs a full creation; later calls with the same text cost a file copy.
void CopyDatabase(const std::string &dbPath, const std::string &script) {
  const fs::path cache = fs::path(ZEPL_BINARY_DIR) / "test-fixtures";
  fs::create_directories(cache);
  const std::string key = std::to_string(std::hash<std::string>{}(script));
  const fs::path templ = cache / (key + ".fdb");
  const std::string lockPath = (cache / (key + ".lock")).string();
  int lock = open(lockPath.c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0)
    throw std::runtime_error("cannot open " + lockPath);
  // Test processes may run side by side: the first to get the lock makes the template, and the
  // others wait here and then find it.
  flock(lock, LOCK_EX);
  try {
    if (!fs::exists(templ)) {
      // The database is built under another name and renamed when complete, so an interrupted
      // creation never leaves a partial file under the template's name. A leftover part is removed
      // first because CREATE DATABASE refuses an existing file.
      const fs::path part = cache / (key + ".part.fdb");
      std::error_code ec;
      fs::remove(part, ec);
      CreateDatabase(part.string(), script);
      fs::rename(part, templ);
    }
    fs::copy_file(templ, dbPath, fs::copy_options::overwrite_existing);
  } catch (...) {
    flock(lock, LOCK_UN);
    close(lock);
    throw;
  }
  flock(lock, LOCK_UN);
  close(lock);
}

} // namespace zepltest
