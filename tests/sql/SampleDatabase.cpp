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

std::string FirebirdRefusal(const std::string &sql) {
  try {
    Sample->Connection().PrepareOnly(sql);
    return {};
  } catch (const TFbError &error) {
    return error.what();
  }
}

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

TFbConnection &QuotedNamesConnection() {
  return QuotedNames->Connection();
}

} // namespace sqltest
