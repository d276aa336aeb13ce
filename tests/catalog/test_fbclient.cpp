// The Firebird client layer against a real database opened by the embedded engine:
// values of every kind the catalog needs, bound parameters, prepare-only, the read-only
// transaction, and Firebird's own messages in the exceptions.
#include "TFbConnection.h"
#include "TFbError.h"
#include "TFbStatement.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include <memory>

namespace {

// Exercises the connection and statement classes of the client layer on a two-row table, then on
// connections that cannot be made. The database file is built once and shared by the fixture's
// tests, which only read it, while each test opens its own connection. A statement knows its
// columns and parameters as soon as it is constructed; then parameters are set, Execute opens the
// cursor, and values are read from the row the last successful Fetch delivered. The last two tests
// do without the fixture, because they need Connect itself to fail.
class FbClient : public testing::Test {
protected:
  // Row 1 fills every column and row 2 leaves PRICE to OK null, so both readings of each of those
  // types are covered. The bytes 0xFC and 0xE4 in row 2 are not valid UTF-8 where they stand.
  static void SetUpTestSuite() {
    Dir = std::make_unique<zepltest::TempDir>();
    Database = Dir->File("client.fdb");
    // Texts of a database without a character set, some of them bytes of a code page.
    zepltest::CopyDatabase(
        Database, "CREATE TABLE ITEMS (ID INTEGER NOT NULL, CODE CHAR(10), NAME VARCHAR(30),"
                  " PRICE NUMERIC(9,2), WEIGHT DOUBLE PRECISION, BIG BIGINT, SOLD DATE,"
                  " STAMP TIMESTAMP, NOTE BLOB SUB_TYPE TEXT, OK BOOLEAN);\n"
                  "INSERT INTO ITEMS VALUES (1, 'AB', 'Miller', 12.50, 0.25, 9000000000,"
                  " '2024-05-01', '2024-05-01 13:45:00', 'a note', TRUE);\n"
                  "INSERT INTO ITEMS VALUES (2, 'M\xfcller', 'B\xe4r', NULL, NULL, NULL, NULL,"
                  " NULL, NULL, NULL);\n");
  }
  static void TearDownTestSuite() { Dir.reset(); }

  // No code page is set, and the escaped texts expected below depend on that.
  void SetUp() override {
    FConnection.SetDatabaseName(Database);
    FConnection.SetUserName(zepltest::TestUser());
    FConnection.Connect();
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Database;
  // Not static like the path: a test may disconnect it without disturbing the next one.
  TFbConnection FConnection;
};

// Without a code page, bytes that are not UTF-8 are shown escaped, never passed on as
// text that no window can show.
TEST_F(FbClient, RowsArriveTypedWithCharBlanksTrimmedAndStrayBytesEscaped) {
  TFbStatement statement(FConnection, "SELECT * FROM ITEMS ORDER BY ID");
  ASSERT_EQ(statement.ColumnCount(), 10u);
  EXPECT_EQ(statement.Column(1).Name, "CODE");
  EXPECT_EQ(statement.Column(1).Type, TFbColumnType::Text);
  EXPECT_EQ(statement.Column(0).Type, TFbColumnType::Integer);
  EXPECT_EQ(statement.Column(3).Type, TFbColumnType::Float);
  EXPECT_EQ(statement.Column(8).Type, TFbColumnType::Blob);

  statement.Execute();
  ASSERT_TRUE(statement.Fetch());
  // The comparison covers the held type as well as the value, so an integer 1 would not equal a
  // floating 1.0.
  EXPECT_EQ(statement.Value(0), TFbValue(std::int64_t{1}));
  EXPECT_EQ(statement.Value(1), TFbValue(std::string("AB")));
  EXPECT_EQ(statement.Value(2), TFbValue(std::string("Miller")));
  // NUMERIC(9,2) arrives as a double. 12.5 and 0.25 are exact in binary, so plain equality is
  // enough.
  EXPECT_EQ(statement.Value(3), TFbValue(12.5));
  EXPECT_EQ(statement.Value(4), TFbValue(0.25));
  // Larger than 2147483647, so a value cut to 32 bits would show.
  EXPECT_EQ(statement.Value(5), TFbValue(std::int64_t{9000000000}));
  EXPECT_EQ(statement.Value(6), TFbValue(std::string("2024-05-01")));
  // Four decimals, since Firebird counts time in ten-thousandths of a second.
  EXPECT_EQ(statement.Value(7), TFbValue(std::string("2024-05-01 13:45:00.0000")));
  EXPECT_EQ(statement.Value(8), TFbValue(std::string("a note")));
  EXPECT_EQ(statement.Value(9), TFbValue(std::int64_t{1}));

  ASSERT_TRUE(statement.Fetch());
  // One stray byte becomes four characters, backslash, x and two hex digits; its neighbours stay
  // as they are.
  EXPECT_EQ(statement.Value(1), TFbValue(std::string("M\\xFCller")));
  EXPECT_EQ(statement.Value(2), TFbValue(std::string("B\\xE4r")));
  for (std::size_t column = 3; column < 10; ++column)
    EXPECT_EQ(statement.Value(column), TFbValue()) << column;
  // The Fetch that finds no further row also closes the cursor, without a call to Close.
  EXPECT_FALSE(statement.Fetch());
  EXPECT_FALSE(statement.IsOpen());
}

// Trailing blanks go in blocks; every length of a CHAR(40), with blanks inside, loses
// exactly its trailing ones, read as a value and read in place.
TEST_F(FbClient, CharValuesLoseExactlyTheirTrailingBlanksAtEveryLength) {
  TFbStatement statement(FConnection, "SELECT CAST(:V AS CHAR(40)) FROM RDB$DATABASE");
  ASSERT_EQ(statement.DirectRead(0), TFbStatement::TDirectRead::Text);
  // Both ends matter: 0 gives a value of nothing but padding, 40 one with no padding at all.
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string text;
    // Puts a blank at positions 1, 4, 7 and so on, but never last, where it would be trimmed with
    // the padding and the expectation would be wrong. Length 5 gives "a cde": position 4 is the
    // last, so it gets its letter.
    for (std::size_t i = 0; i < length; ++i)
      text += i % 3 == 1 && i + 1 < length ? ' ' : static_cast<char>('a' + i % 26);
    statement.SetParam("V", text);
    statement.Execute();
    ASSERT_TRUE(statement.Fetch());
    EXPECT_EQ(statement.Value(0), TFbValue(text)) << length;
    EXPECT_EQ(statement.TextView(0), std::optional<std::string_view>(text)) << length;
    // The single Fetch above never reaches the end of the rows, so the cursor is still open here.
    statement.Close();
  }
}

TEST_F(FbClient, NamedParameterIsBoundAndCanBeRebound) {
  TFbStatement statement(FConnection, "SELECT ID FROM ITEMS WHERE CODE = :CODE ORDER BY ID");
  ASSERT_EQ(statement.ParamCount(), 1u);
  EXPECT_EQ(statement.ParamName(0), "CODE");

  auto ids = [&](const std::optional<std::string> &code) {
    // The lower-case name finds the parameter reported as CODE.
    statement.SetParam("code", code);
    statement.Execute();
    std::vector<std::int64_t> found;
    while (statement.Fetch())
      found.push_back(std::get<std::int64_t>(statement.Value(0)));
    return found;
  };
  // CODE is CHAR(10), yet the unpadded text matches, because SQL ignores trailing blanks in the
  // comparison.
  EXPECT_EQ(ids("AB"), std::vector<std::int64_t>{1});
  // The raw byte is matched as stored, although reading the same column yields the escaped form.
  EXPECT_EQ(ids("M\xfcller"), std::vector<std::int64_t>{2});
  // The value is data, never SQL text.
  EXPECT_TRUE(ids("AB'--").empty());
  // Binds null; CODE = NULL is true for no row, so even a table with null codes would yield
  // nothing.
  EXPECT_TRUE(ids(std::nullopt).empty());
  EXPECT_THROW(statement.SetParam("NOPE", "x"), std::runtime_error);
}

TEST_F(FbClient, PrepareOnlyAcceptsValidStatementsAndCarriesFirebirdsRefusal) {
  EXPECT_NO_THROW(FConnection.PrepareOnly("SELECT r0.NAME\nFROM ITEMS r0\nWHERE r0.ID > 0"));
  try {
    FConnection.PrepareOnly("SELECT NAME FROM NO_SUCH_TABLE");
    FAIL() << "an unknown table was accepted";
  } catch (const TFbError &error) {
    EXPECT_EQ(error.ErrorCode(), 335544569); // isc_dsql_error
    // Column 18 is where NO_SUCH_TABLE starts, counted from 1.
    EXPECT_EQ(std::string(error.what()), "Dynamic SQL Error\nSQL error code = -204\n"
                                         "Table unknown\nNO_SUCH_TABLE\nAt line 1, column 18");
  }
  EXPECT_THROW(FConnection.PrepareOnly("SELECT FROM"), TFbError);
  EXPECT_TRUE(FConnection.Connected());
}

TEST_F(FbClient, NothingCanBeWritten) {
  // Preparing the insert succeeds, so this stands outside the try; the refusal comes from Execute.
  TFbStatement insert(FConnection, "INSERT INTO ITEMS (ID) VALUES (3)");
  try {
    insert.Execute();
    FAIL() << "an insert ran";
  } catch (const TFbError &error) {
    EXPECT_NE(std::string(error.what()).find("read-only transaction"), std::string::npos)
        << error.what();
  }
}

TEST_F(FbClient, StatementOutlivingItsConnectionRefusesInsteadOfCrashing) {
  TFbStatement statement(FConnection, "SELECT ID FROM ITEMS");
  statement.Execute();
  ASSERT_TRUE(statement.Fetch());
  bool notified = false;
  FConnection.BeforeDisconnect = [&] { notified = true; };
  FConnection.Disconnect();
  EXPECT_TRUE(notified);
  EXPECT_FALSE(statement.IsOpen());
  // Must throw: a plain false would look like the normal end of the rows.
  EXPECT_THROW(statement.Fetch(), std::runtime_error);
  EXPECT_THROW(statement.Execute(), std::runtime_error);
  // A new attachment does not revive the old statement.
  FConnection.Connect();
  EXPECT_THROW(statement.Execute(), std::runtime_error);
}

TEST(FbClientConnect, FailuresCarryTheMessageAndLeaveNothingConnected) {
  zepltest::TempDir dir;
  TFbConnection connection;
  connection.SetUserName(zepltest::TestUser());

  connection.SetDatabaseName(dir.File("missing.fdb"));
  try {
    connection.Connect();
    FAIL() << "a missing database was opened";
  } catch (const TFbError &error) {
    EXPECT_EQ(error.ErrorCode(), 335544344); // isc_io_error
    EXPECT_NE(std::string(error.what()).find("missing.fdb"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(connection.Connected());
  EXPECT_THROW(connection.PrepareOnly("SELECT 1 FROM RDB$DATABASE"), std::runtime_error);

  // The same object is used again after its failed attempt; the new library name counts from the
  // next Connect.
  connection.SetClientLibrary("libfbclient-absent.so.9");
  try {
    connection.Connect();
    FAIL() << "an absent client library was loaded";
  } catch (const TFbLibraryError &error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("libfbclient-absent.so.9"), std::string::npos) << text;
    // For a library that is absent the message names the package to install, the opposite of what
    // the next test expects.
    EXPECT_NE(text.find("libfbclient2"), std::string::npos) << text;
  }
  EXPECT_FALSE(connection.Connected());
}

TEST(FbClientLibrary, ALibraryThatIsThereButUnusableSaysWhatFailedWithoutInstallAdvice) {
  // Installing the package would not help these: the message says what failed instead.
  zepltest::TempDir dir;
  const std::string notALibrary = dir.File("libfbclient.so.2");
  {
    // The block closes the stream, so the text is in the file before anything tries to load it.
    std::ofstream out(notALibrary);
    out << "not a shared library\n";
  }
  const struct {
    const char *What;
    std::string Library;
    std::string Reason; // a part of the message
  } cases[] = {
      {"not a library", notALibrary, "is there but could not be loaded"},
      {"without the client's entry points", "libm.so.6",
       "was loaded but has no entry point isc_attach_database"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    TFbConnection connection;
    // This file is never created; the library error comes first, so it does not matter.
    connection.SetDatabaseName(dir.File("any.fdb"));
    connection.SetClientLibrary(c.Library);
    try {
      connection.Connect();
      FAIL() << "an unusable client library was used";
    } catch (const TFbLibraryError &error) {
      const std::string text = error.what();
      EXPECT_NE(text.find(c.Library), std::string::npos) << text;
      EXPECT_NE(text.find(c.Reason), std::string::npos) << text;
      EXPECT_EQ(text.find("libfbclient2"), std::string::npos) << text;
    }
  }
}

} // namespace
