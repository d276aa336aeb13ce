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
  explicit TFixtureDatabase(std::string script) : Script(std::move(script)) {}

  TFbConnection &Connection() {
    if (!Connection_.Connected()) {
      if (!Dir_) {
        Dir_ = std::make_unique<zepltest::TempDir>();
        zepltest::CopyDatabase(Dir_->File("test.fdb"),
                               zepltest::ReadFile(zepltest::SourceDir() + "/" + Script));
      }
      Connection_.SetDatabaseName(Dir_->File("test.fdb"));
      Connection_.SetUserName(zepltest::TestUser());
      Connection_.SetPassword(zepltest::TestPassword());
      Connection_.Connect();
    }
    return Connection_;
  }

  void TearDown() override {
    Connection_.Disconnect();
    Dir_.reset();
  }

private:
  const std::string Script;
  std::unique_ptr<zepltest::TempDir> Dir_;
  TFbConnection Connection_;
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
