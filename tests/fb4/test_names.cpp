// Names of Firebird 4's full length (63 characters) through the machine's Firebird 3
// client, whose column descriptions hold only 31 bytes of a name.
#include "BuilderSqlPagePreview.h"
#include "Fb4Support.h"
#include "TFbConnection.h"
#include "TFbStatement.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// These are built before main(), which works because Name63 uses nothing but its arguments and no
// other global.
const std::string LongTable =
    fb4test::Name63("A_TABLE_WITH_A_NAME_OF_SIXTY_THREE_CHARACTERS_", 'T');
const std::string LongFirst = fb4test::Name63("THE_FIRST_FIELD_WITH_A_NAME_OF_63_CHARACTERS_", 'F');
const std::string LongSecond =
    fb4test::Name63("THE_SECOND_FIELD_WITH_A_NAME_OF_63_CHARACTERS_", 'S');
const std::string LongAlias = fb4test::Name63("AN_ALIAS_OF_SIXTY_THREE_CHARACTERS_", 'A');

// One database serves the whole suite and is only read by the tests, while each test gets a
// fixture object and thus a connection of its own.
class LongNames : public testing::Test {
protected:
  static void SetUpTestSuite() {
    // Without a server Dir and Path stay unset; SetUp then stops each test before it could use
    // them.
    if (!fb4test::Unavailable().empty())
      return;
    Dir = std::make_unique<zepltest::TempDir>();
    Path = Dir->File("names.fdb");
    try {
      fb4test::CreateDatabase(Path, "CREATE TABLE " + LongTable + " (ID INTEGER NOT NULL, " +
                                        LongFirst + " VARCHAR(10), " + LongSecond +
                                        " INTEGER);\n"
                                        "INSERT INTO " +
                                        LongTable + " VALUES (1, 'one', 11);\n");
    } catch (const std::exception &error) {
      // The error is kept as text so that SetUp can fail every test with the reason instead of
      // letting them run against a half-made database.
      Setup = error.what();
    }
  }
  static void TearDownTestSuite() { Dir.reset(); }
  void SetUp() override {
    FB4_REQUIRE_SERVER();
    // This has to precede Connect, which would otherwise report a connection error in place of the
    // real cause.
    ASSERT_EQ(Setup, "");
    FConnection.SetDatabaseName(fb4test::Remote(Path));
    FConnection.SetUserName("SYSDBA");
    FConnection.SetPassword(fb4test::Password());
    FConnection.Connect();
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Path;
  static inline std::string Setup;
  TFbConnection FConnection;
};

// ID is selected twice, once under the long alias and once plainly, so a short name directly
// follows a long one and leftover characters would show.
TEST_F(LongNames, PreviewTitlesAreTheWholeNamesAndAliases) {
  // The user previews a statement whose columns have names and an alias of 63 characters;
  // the grid's titles are those names, each whole and nothing of its neighbour's.
  const std::string sql =
      "SELECT ID AS " + LongAlias + ", " + LongFirst + ", " + LongSecond + ", ID FROM " + LongTable;
  TPreviewRun run(FConnection, sql, 10, nullptr);
  // The run is polled against a limit of 60 seconds, so one that never finishes fails the
  // assertion below instead of hanging the test program.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!run.Finished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(run.Finished());
  ASSERT_FALSE(run.Outcome().Failed) << run.Outcome().Message;
  const std::vector<std::string> expected{LongAlias, LongFirst, LongSecond, "ID"};
  EXPECT_EQ(run.Captions(), expected);

  TPreviewGridModel grid;
  grid.Reset(run.Captions());
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(grid.headerData(c, Qt::Horizontal).toString().toStdString(),
              expected[static_cast<std::size_t>(c)]);
  const auto rows = run.TakeRows();
  // The size is asserted before rows[0] is read, as indexing an empty result would be undefined.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1].Text, "one");
  EXPECT_EQ(rows[0][2].Text, "11");
}

TEST_F(LongNames, ColumnsOfManyLongNamesAreAllNamedWhole) {
  // More columns than one answer about their names holds (about 440 of full length).
  std::string sql = "SELECT ";
  std::vector<std::string> expected;
  for (int i = 0; i < 500; ++i) {
    // The number stands at the front, so the aliases differ early: C0_ is followed by 60 fill
    // characters and C499_ by 58. All select the same field, which leaves the alias as the only
    // thing telling the columns apart.
    std::string alias = fb4test::Name63("C" + std::to_string(i) + "_", 'X');
    sql += (i ? ", ID AS " : "ID AS ") + alias;
    expected.push_back(alias);
  }
  TFbStatement statement(FConnection, sql + " FROM " + LongTable);
  // A wrong count has to stop the test here, because the loop asks for a column at every expected
  // index.
  ASSERT_EQ(statement.ColumnCount(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(statement.Column(i).Name, expected[i]) << i;
}

} // namespace
