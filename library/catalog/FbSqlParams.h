#pragma once
// Named parameters. Firebird's DSQL knows only positional markers ("?"); statements of
// this system name their parameters (":RDB$RELATION_NAME"), so the text is rewritten
// before it is prepared and the names are kept for binding.
#include <string>
#include <vector>

struct TFbSqlParams {
  std::string Sql;                // the text with every parameter turned into "?"
  std::vector<std::string> Names; // one per marker in order; "" for a plain "?"
};

// A parameter is ":" followed by a letter and then letters, digits, "_" or "$", or a plain
// "?". Markers inside string literals, quoted names and comments are left alone, as is a
// ":" not followed by a letter.
TFbSqlParams ParseSqlParams(const std::string &sql);

// The parameters of sql, each once, in the order their first markers stand, as they are
// shown and keyed: a named one as ":" and its name with a to z upper-cased (Firebird reads
// unquoted names so: ":city" and ":CITY" are one parameter), a plain "?" as "?N", its place
// among the plain markers from 1.
std::vector<std::string> SqlParamKeys(const std::string &sql);
// The key of each marker of sql, in marker order (a key may come more than once).
std::vector<std::string> SqlMarkerKeys(const std::string &sql);
