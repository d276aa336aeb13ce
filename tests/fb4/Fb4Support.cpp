/*
 * Finds the running Firebird 4 test server through the files in its root folder and runs SQL on it
 * with two isql programs. The port and the password are read from disk on each call, so a server
 * started later is noticed without any reset. Ask Unavailable first: CreateDatabase and IsqlRows
 * do not check for a server themselves. Both hand their SQL to a child process as input text and
 * turn a failure into std::runtime_error carrying the program's output.
 */
#include "Fb4Support.h"

#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fb4test {

namespace {

// A missing file, an unreadable one and an empty first line all give "", so callers need a single
// test for emptiness.
std::string FirstLine(const std::string &path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line))
    return {};
  return line;
}

// An SQL string literal: a quote inside the text is doubled, so it's becomes 'it''s'.
std::string Quoted(const std::string &text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'')
      out += c;
  }
  return out + "'";
}

} // namespace

std::string ServerRoot() {
  const char *root = std::getenv("ZEPL_TEST_FB4_ROOT");
  if (root && *root)
    return root;
  return (fs::path(ZEPL_BINARY_DIR) / "fb4server").string();
}

std::string Server() {
  const std::string port = FirstLine(ServerRoot() + "/port");
  if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos)
    return {};
  return "127.0.0.1/" + port;
}

std::string Password() {
  return FirstLine(ServerRoot() + "/sysdba.password");
}

std::string Unavailable() {
  if (Server().empty() || Password().empty())
    return "no Firebird 4 test server runs in " + ServerRoot() +
           " (scripts/test starts one with scripts/fb4server; its log: " + ServerRoot() +
           "/server.log)";
  return {};
}

std::string Remote(const std::string &path) {
  return Server() + ":" + path;
}

void CreateDatabase(const std::string &path, const std::string &script) {
  // The server runs as the owner of its instance folder and must write the file's folder.
  struct stat instance {};
  const std::string folder = fs::path(path).parent_path().string();
  // The folder changes hands only when the server runs as another user, so the common case needs
  // no right to chown.
  if (stat((ServerRoot() + "/instance").c_str(), &instance) != 0 ||
      (instance.st_uid != geteuid() &&
       chown(folder.c_str(), instance.st_uid, instance.st_gid) != 0))
    throw std::runtime_error("cannot hand " + folder + " to the Firebird 4 server's user");
  // The dialect comes first because isql creates the database in the dialect then set. The script
  // must end its last statement with a semicolon, or the COMMIT would become part of it.
  const std::string input = "SET SQL DIALECT 3;\nCREATE DATABASE " + Quoted(Remote(path)) +
                            " USER 'SYSDBA' PASSWORD " + Quoted(Password()) +
                            " DEFAULT CHARACTER SET UTF8;\n" + script + "\nCOMMIT;\n";
  std::string output;
  const int status = zepltest::RunProgram({"isql-fb", "-q", "-bail"}, input, output);
  if (status != 0 || output.find("Statement failed") != std::string::npos)
    throw std::runtime_error("creating " + path +
                             " through the Firebird 4 server failed: " + output);
}

std::vector<std::vector<std::string>> IsqlRows(const std::string &path, const std::string &sql) {
  std::string output;
  const int status = zepltest::RunProgram(
      {zepltest::SourceDir() + "/scripts/fb4server", "isql", ServerRoot(), path},
      "SET LIST ON;\n" + sql + ";\n", output);
  if (status != 0 || output.find("Statement failed") != std::string::npos)
    throw std::runtime_error("Firebird 4's isql failed: " + output);
  // "NAME   value": the name padded to 32 characters, or followed by one blank when longer.
  std::istringstream lines(output);
  std::vector<std::vector<std::string>> rows;
  // A row starts at the first text line after a blank one, so several blank lines in a row add no
  // empty rows.
  bool inRow = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      inRow = false;
      continue;
    }
    if (!inRow)
      rows.emplace_back();
    inRow = true;
    const std::size_t nameEnd = line.find(' ');
    // "ID   1" becomes "ID=1"; a name with nothing or only blanks after it becomes "ID=".
    const std::size_t valueStart =
        nameEnd == std::string::npos ? line.size() : line.find_first_not_of(' ', nameEnd);
    rows.back().push_back(line.substr(0, nameEnd) + "=" +
                          (valueStart == std::string::npos ? "" : line.substr(valueStart)));
  }
  return rows;
}

std::string Name63(const std::string &prefix, char fill) {
  std::string name = prefix;
  // resize also cuts: a prefix longer than 63 characters loses its end.
  name.resize(63, fill);
  return name;
}

} // namespace fb4test
