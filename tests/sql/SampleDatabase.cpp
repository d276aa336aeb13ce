#include "SampleDatabase.h"

#include "TFbConnection.h"
#include "TFbError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace sqltest {
namespace {

// Created on first use, so that tests that never ask Firebird do not wait for it;
// the folder and the connection go when the test binary ends.
class TSampleDatabase : public testing::Environment {
public:
  TFbConnection &Connection() {
    if (!Connection_.Connected()) {
      if (!Dir_) {
        Dir_ = std::make_unique<zepltest::TempDir>();
        zepltest::CopyDatabase(
            Dir_->File("sample.fdb"),
            zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
      }
      Connection_.SetDatabaseName(Dir_->File("sample.fdb"));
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
  std::unique_ptr<zepltest::TempDir> Dir_;
  TFbConnection Connection_;
};

// gtest owns and tears down the environment.
TSampleDatabase *const Sample =
    static_cast<TSampleDatabase *>(testing::AddGlobalTestEnvironment(new TSampleDatabase));

} // namespace

std::string FirebirdRefusal(const std::string &sql) {
  try {
    Sample->Connection().PrepareOnly(sql);
    return {};
  } catch (const TFbError &error) {
    return error.what();
  }
}

} // namespace sqltest
