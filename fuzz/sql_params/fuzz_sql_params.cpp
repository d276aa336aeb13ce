// Feeds arbitrary text to the SQL parameter rewriter. The rewritten text holds only plain
// markers: rewriting it again changes nothing and finds as many markers, all unnamed, and
// every name found is a parameter name.
#include "FbSqlParams.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const std::string sql(reinterpret_cast<const char *>(Data), Size);
  const TFbSqlParams first = ParseSqlParams(sql);
  if (first.Sql.size() > sql.size())
    __builtin_trap();
  for (const std::string &name : first.Names)
    if (!name.empty() && name.find_first_of(" \t\r\n'\":?") != std::string::npos)
      __builtin_trap();
  const TFbSqlParams again = ParseSqlParams(first.Sql);
  if (again.Sql != first.Sql || again.Names.size() != first.Names.size())
    __builtin_trap();
  for (const std::string &name : again.Names)
    if (!name.empty())
      __builtin_trap();
  return 0;
}
