// The rows a query gives as isql prints them, for tests that compare a result with isql's.
#pragma once

#include "TestSupport.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace zepltest {

// The rows of what isql printed in its list form.
inline std::vector<std::vector<std::string>> IsqlListRows(const std::string &printed) {
  std::istringstream output(printed);
  std::vector<std::vector<std::string>> rows;
  bool inRow = false;
  for (std::string line; std::getline(output, line);) {
    if (line.empty()) {
      inRow = false;
      continue;
    }
    if (!inRow)
      rows.emplace_back();
    inRow = true;
    const std::size_t nameEnd =
        line.find_last_not_of(' ', std::min<std::size_t>(line.size(), 32) - 1);
    rows.back().push_back(line.substr(0, nameEnd + 1) + "=" +
                          (line.size() > 32 ? line.substr(32) : std::string()));
  }
  return rows;
}

// The rows isql prints for sql in its list form ("NAME    value" lines, the name padded to 32
// characters, a blank line between rows), as "NAME=value" texts; over a connection in
// characterSet when one is given (isql's -ch).
inline std::vector<std::vector<std::string>> IsqlRows(const std::string &database,
                                                      const std::string &sql,
                                                      const std::string &characterSet = {}) {
  return IsqlListRows(RunIsql(database, "SET LIST ON;\n" + sql + ";", characterSet));
}

} // namespace zepltest
