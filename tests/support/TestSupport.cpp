#include "TestSupport.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zepltest {

TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "zepltest-XXXXXX").string();
  if (!mkdtemp(templ.data()))
    throw std::runtime_error("cannot create a temporary folder");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string SourceDir() { return ZEPL_SOURCE_DIR; }

std::string TestUser() { return "SYSDBA"; }

std::string TestPassword() {
  const char *pw = std::getenv("ZEPL_TEST_SYSDBA_PASSWORD");
  return pw && *pw ? pw : "masterkey";
}

static std::string QuoteSql(const std::string &text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'')
      out += '\'';
  }
  return out + "'";
}

void CreateDatabase(const std::string &dbPath, const std::string &script) {
  fs::path dir = fs::path(dbPath).parent_path();
  std::string scriptPath = (dir / (fs::path(dbPath).filename().string() + ".create.sql")).string();
  {
    std::ofstream out(scriptPath, std::ios::binary);
    out << "SET SQL DIALECT 3;\n";
    out << "CREATE DATABASE " << QuoteSql(dbPath) << " USER " << QuoteSql(TestUser())
        << " PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;\n";
    out << script << "\nCOMMIT;\n";
  }
  // isql is run directly (no shell), so no path can change the command.
  int pipefd[2];
  if (pipe(pipefd) != 0)
    throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    close(pipefd[1]);
    execlp("isql-fb", "isql-fb", "-q", "-bail", "-i", scriptPath.c_str(), (char *)nullptr);
    _exit(127);
  }
  close(pipefd[1]);
  std::string output;
  std::array<char, 4096> buf;
  ssize_t n;
  while ((n = read(pipefd[0], buf.data(), buf.size())) > 0)
    output.append(buf.data(), static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::error_code ec;
  fs::remove(scriptPath, ec);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(dbPath))
    throw std::runtime_error("creating " + dbPath + " failed: " + output);
}

void CopyDatabase(const std::string &dbPath, const std::string &script) {
  const fs::path cache = fs::path(ZEPL_BINARY_DIR) / "test-fixtures";
  fs::create_directories(cache);
  const std::string key = std::to_string(std::hash<std::string>{}(script));
  const fs::path templ = cache / (key + ".fdb");
  const std::string lockPath = (cache / (key + ".lock")).string();
  int lock = open(lockPath.c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0)
    throw std::runtime_error("cannot open " + lockPath);
  flock(lock, LOCK_EX);
  try {
    if (!fs::exists(templ)) {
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
