// Named parameters are found outside literals, quoted names and comments, and the text
// Firebird prepares carries "?" in their place.
#include "FbSqlParams.h"

#include <gtest/gtest.h>

namespace {

// Names holds one entry per marker in text order, repeats included; a plain "?" gets an empty
// name.
struct TCase {
  const char *Sql;
  const char *Expected;
  std::vector<std::string> Names;
};

TEST(SqlParams, MarkersAreRewrittenOnlyOutsideLiteralsNamesAndComments) {
  // A "$" belongs to a name, and a doubled quote keeps a literal open, so :X in 'it''s :X' stays
  // text. The colon in the slice A[1:2] starts no parameter, an unclosed literal runs to the end
  // of the text, and :P and :p remain two names.
  const TCase cases[] = {
      {"SELECT * FROM RDB$RELATION_FIELDS\nWHERE RDB$RELATION_NAME=:RDB$RELATION_NAME\n"
       "ORDER BY RDB$FIELD_POSITION",
       "SELECT * FROM RDB$RELATION_FIELDS\nWHERE RDB$RELATION_NAME=?\nORDER BY RDB$FIELD_POSITION",
       {"RDB$RELATION_NAME"}},
      {"SELECT ':A', \":B\" FROM T WHERE X = :c AND Y = ?",
       "SELECT ':A', \":B\" FROM T WHERE X = ? AND Y = ?",
       {"c", ""}},
      {"SELECT 'it''s :X' FROM T -- :Y\nWHERE /* :Z */ A=:A_1",
       "SELECT 'it''s :X' FROM T -- :Y\nWHERE /* :Z */ A=?",
       {"A_1"}},
      {"SELECT A[1:2], B FROM T", "SELECT A[1:2], B FROM T", {}},
      {"SELECT 'open :X", "SELECT 'open :X", {}},
      {"SELECT 1 FROM T WHERE A=:P OR B=:p", "SELECT 1 FROM T WHERE A=? OR B=?", {"P", "p"}},
  };
  for (const TCase &c : cases) {
    TFbSqlParams parsed = ParseSqlParams(c.Sql);
    EXPECT_EQ(parsed.Sql, c.Expected) << c.Sql;
    EXPECT_EQ(parsed.Names, c.Names) << c.Sql;
  }
}

// The keys the Sql page lists and binds by: one per parameter, named ones upper-cased,
// plain markers counted; markers in literals are none.
TEST(SqlParams, KeysNameEachParameterOnceAndCountThePlainMarkers) {
  EXPECT_EQ(SqlParamKeys("SELECT 1 FROM T WHERE A=:p AND B=? AND C=:P AND D=? AND E=':Q'"),
            (std::vector<std::string>{":P", "?1", "?2"}));
  EXPECT_EQ(SqlMarkerKeys("SELECT 1 FROM T WHERE A=:p AND B=? AND C=:P"),
            (std::vector<std::string>{":P", "?1", ":P"}));
  EXPECT_TRUE(SqlParamKeys("SELECT A[1:2] FROM T").empty());
}

} // namespace
