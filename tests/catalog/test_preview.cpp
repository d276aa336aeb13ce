// Running a statement for a preview through the catalog's connection: describing it
// without running it, its plan, the place Firebird names in its messages, and a cancel
// from another thread. The typed display values and the row limit are tested from the
// fetch to the Sql page's grid (tests/builder/test_sqlpage.cpp), over the same database.
#include "IsqlRows.h"
#include "PreviewDatabase.h"
#include "TFbConnection.h"
#include "TFbError.h"
#include "TFbStatement.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// The rows handed to the callback beside the result that FetchCells reports, so that a test can
// check one against the other.
struct TFetched {
  std::vector<std::vector<TFbCell>> Rows;
  TFbFetchResult Result;
};

// Prepares, runs and fetches in one call. The statement ends with the function, so the connection
// is free for the next one, and an error from any of the three steps reaches the caller unchanged.
TFetched Fetch(TFbConnection &connection, const std::string &sql, std::size_t limit) {
  TFbStatement statement(connection, sql);
  statement.Execute();
  TFetched fetched;
  fetched.Result = statement.FetchCells(
      limit, [&](std::vector<TFbCell> &&row) { fetched.Rows.push_back(std::move(row)); });
  return fetched;
}

class Preview : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Dir = std::make_unique<zepltest::TempDir>();
    Database = Dir->File("preview.fdb");
    zepltest::CopyPreviewDatabase(Database);
  }
  static void TearDownTestSuite() { Dir.reset(); }

  void SetUp() override {
    FConnection.SetDatabaseName(Database);
    FConnection.SetUserName(zepltest::TestUser());
    FConnection.Connect();
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Database;
  TFbConnection FConnection;
};

TEST_F(Preview, DescribeGivesColumnsAndPlanWithoutRunning) {
  TFbConnection::TDescription description =
      FConnection.Describe("SELECT ID, C AS CODE, N2 * 2 FROM V WHERE ID = 1");
  EXPECT_EQ(description.Columns, (std::vector<std::string>{"ID", "CODE", "MULTIPLY"}));
  EXPECT_EQ(description.Plan, "PLAN (V NATURAL)");

  // A plan of several lines comes whole.
  std::string plan = FConnection
                         .Describe("SELECT A.ID FROM V A WHERE EXISTS (SELECT 1 FROM"
                                   " TENK B WHERE B.N = A.ID) ORDER BY 1")
                         .Plan;
  EXPECT_NE(plan.find("PLAN (B NATURAL)"), std::string::npos) << plan;
  EXPECT_NE(plan.find("PLAN SORT (A NATURAL)"), std::string::npos) << plan;
  EXPECT_NE(plan.front(), '\n');
}

TEST_F(Preview, RefusalsNameTheirPlaceAndRunFailuresComeFromExecuteOrFetch) {
  struct TCase {
    std::string Sql;
    std::string Message; // a line of Firebird's message
    int Line, Column;
  };
  const TCase cases[] = {
      {"SELECT ID\nFROM V\nWHERE NOPE = 1", "Column unknown", 3, 7},
      {"SELECT ID,\n  UPPERR(C)\nFROM V", "Function unknown", 0, 0},
      {"SELECT ID FROM V WHERE", "Unexpected end of command", 1, 18},
  };
  for (const TCase &c : cases) {
    try {
      FConnection.Describe(c.Sql);
      ADD_FAILURE() << c.Sql;
    } catch (const TFbError &error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
      EXPECT_EQ(error.Line(), c.Line) << error.what();
      EXPECT_EQ(error.Column(), c.Column) << error.what();
    }
  }
  // Accepted when prepared; Firebird's conversion message when run. The connection
  // goes on working.
  const std::string bad = "SELECT ID FROM V WHERE DT = 'abc'";
  EXPECT_NO_THROW(FConnection.Describe(bad));
  try {
    Fetch(FConnection, bad, 10);
    ADD_FAILURE();
  } catch (const TFbError &error) {
    EXPECT_NE(std::string(error.what()).find("conversion error"), std::string::npos)
        << error.what();
    EXPECT_FALSE(error.Cancelled());
  }
  EXPECT_EQ(Fetch(FConnection, "SELECT COUNT(*) FROM V", 1).Rows[0][0].Text, "3");
}

TEST_F(Preview, CancelStopsAStatementRunningOnAnotherThread) {
  EXPECT_FALSE(FConnection.Cancel()); // nothing runs, nothing is stopped
  // A cancel sent while nothing ran leaves the next statement alone.
  EXPECT_EQ(Fetch(FConnection, "SELECT COUNT(*) FROM BIG", 1).Rows[0][0].Text, "200000");

  for (int round = 0; round < 2; ++round) {
    std::string failure;
    bool cancelled = false;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      try {
        // The worker prepares its own statement on the shared connection.
        Fetch(FConnection, "SELECT COUNT(*) FROM BIG A JOIN BIG B ON A.N + B.N = -1", 10);
        failure = "the statement ended on its own";
      } catch (const TFbError &error) {
        cancelled = error.Cancelled();
        failure = error.what();
      }
      done = true;
    });
    while (!FConnection.Cancel())
      std::this_thread::yield();
    const auto sent = std::chrono::steady_clock::now();
    // A cancel that reaches the worker between two of its calls (after the prepare, before
    // the execute) is dropped with the call that ended, as a late cancel must be; the user
    // then presses Cancel again, and so does the test.
    while (!done) {
      FConnection.Cancel();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker.join();
    const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - sent);
    RecordProperty("cancel_ms_round_" + std::to_string(round), std::to_string(latency.count()));
    EXPECT_TRUE(cancelled) << failure;
    EXPECT_NE(failure.find("cancelled"), std::string::npos) << failure;
    // The connection serves the next statement.
    EXPECT_EQ(Fetch(FConnection, "SELECT COUNT(*) FROM TENK", 1).Rows[0][0].Text, "10000");
  }
}

using zepltest::IsqlRows;

// The same rows from the connection, in the same form.
std::vector<std::vector<std::string>> PreviewRows(TFbConnection &connection,
                                                  const std::string &sql) {
  TFbStatement statement(connection, sql);
  statement.Execute();
  std::vector<std::vector<std::string>> rows;
  // The result is cut off at 1000 rows, so a statement compared with isql must return no more than
  // that.
  statement.FetchCells(1000, [&](std::vector<TFbCell> &&cells) {
    std::vector<std::string> &row = rows.emplace_back();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const TFbCell &cell = cells[i];
      // NULL and BOOLEAN are spelled as isql prints them, because a cell's own text for a true
      // value is TRUE. Other kinds must match isql without any adjustment.
      std::string text = cell.Kind == TFbCellKind::Null      ? "<null>"
                         : cell.Kind == TFbCellKind::Boolean ? (cell.Integer ? "<true>" : "<false>")
                                                             : cell.Text;
      row.push_back(statement.Column(i).Name + "=" + text);
    }
  });
  return rows;
}

TEST(PreviewSample, RowsEqualWhatIsqlPrints) {
  zepltest::TempDir dir;
  const std::string database = dir.File("sample.fdb");
  zepltest::CopyDatabase(database,
                         zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  // Together these cover plain rows, NULL ordering, an outer join, aggregates, and expressions
  // with names given by Firebird. Each needs a fixed row order, as the rows are compared by
  // position.
  const std::string statements[] = {
      "SELECT * FROM ORDERS ORDER BY ORDERNO",
      "SELECT * FROM CUSTOMER_SALES ORDER BY TOTAL DESC NULLS LAST, CUSTNO",
      "SELECT r0.NAME,r1.ODATE,r1.AMOUNT,r2.NAME as STAFF\n"
      "FROM CUSTOMER r0\n"
      "INNER JOIN ORDERS r1 ON (r0.CUSTNO=r1.CUSTNO)\n"
      "LEFT OUTER JOIN EMPLOYEE r2 ON (r1.EMPNO=r2.EMPNO)\n"
      "ORDER BY r1.ODATE",
      "SELECT r0.BRANCH,r0.OPENED,SUM(r1.SALARY) as PAY,COUNT(*),AVG(r1.SALARY)\n"
      "FROM BRANCH r0\n"
      "LEFT OUTER JOIN EMPLOYEE r1 ON (r0.BRANCH=r1.BRANCH)\n"
      "GROUP BY r0.BRANCH,r0.OPENED",
      "SELECT PRODNO, PRICE * 2, CAST(PRICE AS DOUBLE PRECISION) / 3 > 10,"
      " CAST('2026-01-12 10:00:00' AS TIMESTAMP) FROM PRODUCT",
  };
  // All of isql's output is collected before the connection attaches, so the two need not have the
  // database open together.
  std::vector<std::vector<std::vector<std::string>>> expected;
  for (const std::string &sql : statements)
    expected.push_back(IsqlRows(database, sql));

  TFbConnection connection;
  connection.SetDatabaseName(database);
  connection.SetUserName(zepltest::TestUser());
  connection.Connect();
  for (std::size_t i = 0; i < std::size(statements); ++i) {
    // Without this check, an isql run that printed nothing would match an empty preview and the
    // comparison would pass.
    EXPECT_FALSE(expected[i].empty()) << statements[i];
    EXPECT_EQ(PreviewRows(connection, statements[i]), expected[i]) << statements[i];
  }
}

} // namespace
