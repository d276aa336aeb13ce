// How names of the catalog are written into statements: the quoting rule over every kind
// of name, the reserved words checked against the engine, and the dialect the
// connection reports.
#include "QuerysNames.h"
#include "SampleDatabase.h"
#include "TFbConnection.h"
#include "TFbError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each name is written twice. In dialect 3 it stays bare if it begins with A-Z, goes on with A-Z,
// digits, _ or $, and is not reserved; otherwise it is wrapped in double quotes and inner quotes
// are doubled, so a name that is a single double quote becomes four.
TEST(Names, AreWrittenAsTheyAreOnlyWhenFirebirdReadsThemAsThemselves) {
  const struct {
    const char *Kind;
    std::string Name;
    std::string Dialect3;
  } cases[] = {
      {"regular", "CUSTOMER", "CUSTOMER"},
      {"regular with digits, _ and $", "A1_B$2", "A1_B$2"},
      {"regular, catalog's own", "RDB$RELATION_NAME", "RDB$RELATION_NAME"},
      {"mixed case", "Customer", R"("Customer")"},
      {"lower case", "customer", R"("customer")"},
      {"blank", "Order Details", R"("Order Details")"},
      {"reserved word", "USER", R"("USER")"},
      {"reserved word", "ORDER", R"("ORDER")"},
      {"reserved word with $", "RDB$DB_KEY", R"("RDB$DB_KEY")"},
      {"keyword that is not reserved", "NAME", "NAME"},
      {"embedded double quote", R"(Say "Hi")", R"("Say ""Hi""")"},
      {"only a double quote", R"(")", R"("""")"},
      {"non-ASCII", "Größe", "\"Größe\""},
      {"starts with a digit", "1ST", R"("1ST")"},
      {"starts with _", "_X", R"("_X")"},
      {"starts with $", "$X", R"("$X")"},
      {"empty", "", R"("")"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(SqlName(c.Name, 3), c.Dialect3) << c.Kind << ": " << c.Name;
    // Dialect 1 reads double quotes as string delimiters, so the name has to come back unchanged,
    // even with a blank or a reserved word in it.
    EXPECT_EQ(SqlName(c.Name, 1), c.Name) << c.Kind << " in dialect 1: " << c.Name;
  }
}

// Unlike SqlName, lower case alone does not bring quotes: sum_of_AMOUNT stays bare. A blank, a
// quote or a non-ASCII letter does, and so does a reserved word in lower case, as order shows.
TEST(Names, ProposedAliasesAreQuotedOnlyWhenFirebirdCannotReadThemUnquoted) {
  const struct {
    std::string Alias;
    std::string Written;
  } cases[] = {
      {"sum_of_AMOUNT", "sum_of_AMOUNT"},
      {"cnt_of_CUSTNO", "cnt_of_CUSTNO"},
      {"sum_of_UNIT PRICE", R"("sum_of_UNIT PRICE")"},
      {R"(cnt_of_SAY "HI")", R"("cnt_of_SAY ""HI""")"},
      {"order", R"("order")"},
      {"min_of_GRÖßE", "\"min_of_GRÖßE\""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(SqlAlias(c.Alias, 3), c.Written) << c.Alias;
    EXPECT_EQ(SqlAlias(c.Alias, 1), c.Alias) << c.Alias;
  }
}

// Firebird refuses a reserved word where a relation name goes ("Token unknown") and
// looks a non-reserved keyword up as a relation ("Table unknown").
std::string RefusalOfRelation(const std::string &name) {
  try {
    // The name goes in unquoted on purpose, so that the engine's parser judges the bare word.
    sqltest::QuotedNamesConnection().PrepareOnly("SELECT 1 FROM " + name);
    // This text contains neither phrase the callers search for, so an accepted name fails their
    // check.
    return "accepted";
  } catch (const TFbError &error) {
    return error.what();
  }
}

TEST(Names, EveryReservedWordOfTheTableIsReservedByTheEngine) {
  // With an empty list the loop below would check nothing and still pass.
  ASSERT_FALSE(ReservedWordList().empty());
  for (std::string_view word : ReservedWordList()) {
    EXPECT_TRUE(IsReservedWord(std::string(word))) << word;
    EXPECT_NE(RefusalOfRelation(std::string(word)).find("Token unknown"), std::string::npos)
        << word;
  }
  // The opposite check: these words get past the parser and fail at the lookup, so the database
  // must have no relations with these names.
  for (const char *keyword : {"NAME", "TYPE", "KEY", "DATA", "PASSWORD", "ACTION", "FIRST"}) {
    EXPECT_FALSE(IsReservedWord(keyword)) << keyword;
    EXPECT_NE(RefusalOfRelation(keyword).find("Table unknown"), std::string::npos) << keyword;
  }
}

TEST(Names, ConnectionKnowsTheDialectOfTheAttachedDatabase) {
  EXPECT_EQ(sqltest::QuotedNamesConnection().Dialect(), 3);

  zepltest::TempDir dir;
  const std::string database = dir.File("dialect1.fdb");
  zepltest::CreateDatabase(database, "CREATE TABLE CUSTOMER (NAME VARCHAR(20));", 1);
  TFbConnection connection;
  // The dialect belongs to the attachment: 0 before Connect, the database's own value while
  // attached, and 0 again after Disconnect.
  EXPECT_EQ(connection.Dialect(), 0);
  connection.SetDatabaseName(database);
  connection.SetUserName(zepltest::TestUser());
  connection.Connect();
  EXPECT_EQ(connection.Dialect(), 1);
  EXPECT_NO_THROW(connection.PrepareOnly("SELECT r0.NAME FROM CUSTOMER r0"));
  connection.Disconnect();
  EXPECT_EQ(connection.Dialect(), 0);
}

} // namespace
