/*
 * Gives the SQL tests two Firebird databases built from scripts, and turns statements into strings
 * that are easy to compare. Each database is a global gtest environment registered during static
 * initialization, but its file and connection are made when a helper first asks for the
 * connection. Tests in the binary share that connection, so changes made through it can reach
 * later tests.
 */
#include "SampleDatabase.h"

#include "TFbConnection.h"
#include "TFbError.h"
#include "TFbStatement.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace sqltest {
namespace {

// A database made from a script under the source folder. Created on first use, so that
// tests that never ask Firebird do not wait for it; the folder and the connection go
// when the test binary ends.
class TFixtureDatabase : public testing::Environment {
public:
  explicit TFixtureDatabase(std::string script) : FScript(std::move(script)) {}

  // The folder is checked separately from the connection, so connecting again after a disconnect
  // reuses the existing file and its data.
  TFbConnection &Connection() {
    if (!FConnection.Connected()) {
      if (!FDir) {
        FDir = std::make_unique<zepltest::TempDir>();
        zepltest::CopyDatabase(FDir->File("test.fdb"),
                               zepltest::ReadFile(zepltest::SourceDir() + "/" + FScript));
      }
      FConnection.SetDatabaseName(FDir->File("test.fdb"));
      FConnection.SetUserName(zepltest::TestUser());
      FConnection.SetPassword(zepltest::TestPassword());
      FConnection.Connect();
    }
    return FConnection;
  }

  // The connection is closed first, so that the file is no longer in use when its folder is
  // removed.
  void TearDown() override {
    FConnection.Disconnect();
    FDir.reset();
  }

private:
  const std::string FScript;
  std::unique_ptr<zepltest::TempDir> FDir;
  TFbConnection FConnection;
};

// gtest owns and tears down the environments.
TFixtureDatabase *const Sample = static_cast<TFixtureDatabase *>(
    testing::AddGlobalTestEnvironment(new TFixtureDatabase("examples/sample.sql")));
TFixtureDatabase *const QuotedNames = static_cast<TFixtureDatabase *>(
    testing::AddGlobalTestEnvironment(new TFixtureDatabase("tests/fixtures/quoted_names.sql")));

} // namespace

// Prepares without executing. An empty string means Firebird accepted the statement; exceptions
// other than TFbError pass through.
std::string FirebirdRefusal(const std::string &sql) {
  try {
    Sample->Connection().PrepareOnly(sql);
    return {};
  } catch (const TFbError &error) {
    return error.what();
  }
}

// Executes the statement and fetches every row, because some errors appear only while rows are
// computed.
std::string QuotedNamesRefusal(const std::string &sql) {
  try {
    TFbStatement statement(QuotedNames->Connection(), sql);
    statement.Execute();
    while (statement.Fetch()) {
    }
    return {};
  } catch (const TFbError &error) {
    return error.what();
  }
}

// Joins the columns with "|": the values 7, abc and null give "7|abc|NULL". Doubles get six
// decimals, so 1.5 becomes "1.500000". Errors reach the caller.
std::vector<std::string> SampleRows(const std::string &sql) {
  TFbStatement statement(Sample->Connection(), sql);
  statement.Execute();
  std::vector<std::string> rows;
  while (statement.Fetch()) {
    std::string row;
    for (std::size_t i = 0; i < statement.ColumnCount(); ++i) {
      const TFbValue value = statement.Value(i);
      row += i > 0 ? "|" : "";
      if (const auto *text = std::get_if<std::string>(&value))
        row += *text;
      else if (const auto *number = std::get_if<std::int64_t>(&value))
        row += std::to_string(*number);
      else if (const auto *real = std::get_if<double>(&value))
        row += std::to_string(*real);
      else
        row += "NULL";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

TFbConnection &SampleConnection() {
  return Sample->Connection();
}

TFbConnection &QuotedNamesConnection() {
  return QuotedNames->Connection();
}

} // namespace sqltest
