/*
 * Turns named parameters into positional markers in one left-to-right scan that copies everything
 * else through unchanged. SqlMarkerKeys runs that scan and spells a key per marker, and
 * SqlParamKeys thins those keys to their first occurrences, so the three agree on what is a
 * marker.
 */
#include "FbSqlParams.h"

#include <algorithm>

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameChar(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Index just past a run that starts at i and ends with the closing quote (doubled quotes
// stay inside), or the end of the text when it is not closed.
std::size_t SkipQuoted(const std::string &sql, std::size_t i) {
  const char quote = sql[i];
  for (++i; i < sql.size(); ++i)
    if (sql[i] == quote) {
      if (i + 1 < sql.size() && sql[i + 1] == quote)
        ++i;
      else
        return i + 1;
    }
  return sql.size();
}

} // namespace

TFbSqlParams ParseSqlParams(const std::string &sql) {
  TFbSqlParams result;
  result.Sql.reserve(sql.size());
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    std::size_t next = i + 1;
    if (c == '\'' || c == '"') {
      next = SkipQuoted(sql, i);
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      next = sql.find('\n', i);
      next = next == std::string::npos ? sql.size() : next;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      next = sql.find("*/", i + 2);
      next = next == std::string::npos ? sql.size() : next + 2;
    } else if (c == '?') {
      // next stays i + 1, so the shared append below copies the "?" itself.
      result.Names.emplace_back();
    } else if (c == ':' && i + 1 < sql.size() && IsLetter(sql[i + 1])) {
      next = i + 1;
      while (next < sql.size() && IsNameChar(sql[next]))
        ++next;
      // For "x=:ID," i is 2 and next is 5, so the name is "ID" and the scan resumes at the comma.
      result.Names.push_back(sql.substr(i + 1, next - i - 1));
      result.Sql += '?';
      i = next;
      continue;
    }
    result.Sql.append(sql, i, next - i);
    i = next;
  }
  return result;
}

std::vector<std::string> SqlMarkerKeys(const std::string &sql) {
  std::vector<std::string> keys;
  int plain = 0;
  for (std::string name : ParseSqlParams(sql).Names) {
    if (name.empty()) {
      // Named markers do not advance the count: "?, :a, ?" gives "?1", ":A", "?2".
      keys.push_back("?" + std::to_string(++plain));
      continue;
    }
    for (char &c : name)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    keys.push_back(":" + name);
  }
  return keys;
}

std::vector<std::string> SqlParamKeys(const std::string &sql) {
  std::vector<std::string> keys;
  for (std::string &key : SqlMarkerKeys(sql))
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      keys.push_back(std::move(key));
  return keys;
}
