// The rows a query gives as isql prints them, for tests that compare a result with isql's.
#pragma once

#include "TestSupport.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace zepltest {

// The rows isql prints for sql in its list form ("NAME    value" lines, the name padded to 32
// characters, a blank line between rows), as "NAME=value" texts.
inline std::vector<std::vector<std::string>> IsqlRows(const std::string &database,
                                                      const std::string &sql) {
  std::istringstream output(RunIsql(database, "SET LIST ON;\n" + sql + ";"));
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

} // namespace zepltest
