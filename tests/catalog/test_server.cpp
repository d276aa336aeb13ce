// The catalog through a real Firebird server on loopback: the build's private test server,
// which scripts/test starts (scripts/fbserver); without it these tests skip with the reason
// (in CI they fail).
#include "CatalogFixture.h"
#include "DMRelations.h"
#include "TFbError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// An empty host is how the fixture learns that there is no server to test against.
std::string ServerHost() {
  return zepltest::TestServer();
}

class ServerCatalog : public testing::Test {
protected:
  // Runs once, before the first test, so the tests share one database. Without a server it returns
  // early and leaves Dir null and Path empty; SetUp then ends each test before its body can use
  // them.
  static void SetUpTestSuite() {
    if (ServerHost().empty())
      return;
    // Files of their own: the embedded engine cannot open a file the server holds. The
    // server may run as another user, which must reach the folder and own the file.
    Dir = std::make_unique<zepltest::TempDir>();
    Path = Dir->File("server.fdb");
    zepltest::CreateDatabase(Path, catalogtest::Schema);
    // A text in Setup is the reason the hand-over failed. It is kept so that SetUp can report it
    // for each test.
    Setup = zepltest::HandToTestServer(Path);
  }
  static void TearDownTestSuite() { Dir.reset(); }

  void SetUp() override {
    if (ServerHost().empty())
      ZEPL_SKIP_OR_FAIL(zepltest::NoTestServerReason());
    ASSERT_TRUE(Setup.empty()) << Setup;
  }

  static std::string Remote(const std::string &hostPart, const std::string &path) {
    return hostPart + ":" + path;
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Path;
  static inline std::string Setup;
};

TEST_F(ServerCatalog, ConnectsWithUserAndPasswordAndReadsTheCatalog) {
  const std::string database = Remote(ServerHost(), Path);
  TRelationsDM dm;
  dm.ApplyDatabaseName(database);
  dm.ApplyUserName(zepltest::TestUser());
  dm.ApplyPassword(zepltest::TestPassword());
  dm.OpenCatalog();
  ASSERT_TRUE(dm.Relations.Locate("RDB$RELATION_NAME", std::string("ORDERS")));
  std::vector<std::string> fields;
  // Relies on RelationFields following the row that Locate made current in Relations. The vector
  // comparison checks the order of the fields as well as their names.
  for (dm.RelationFields.First(); !dm.RelationFields.Eof(); dm.RelationFields.Next())
    fields.push_back(dm.RelationFields.FieldByName("RDB$FIELD_NAME").AsString());
  EXPECT_EQ(fields, (std::vector<std::string>{"ORDERNO", "NOTE", "CUSTNO", "AMOUNT"}));
  EXPECT_NO_THROW(dm.MasterConnection.PrepareOnly("SELECT r0.NAME FROM CUSTOMER r0"));

  // The count is 1 while the catalog is open and 0 after CloseCatalog, so the counting connection
  // leaves itself out, and one left behind would show in the second check.
  EXPECT_EQ(catalogtest::OtherAttachments(database, zepltest::TestUser(), zepltest::TestPassword()),
            1);
  dm.CloseCatalog();
  EXPECT_EQ(catalogtest::OtherAttachments(database, zepltest::TestUser(), zepltest::TestPassword()),
            0);
}

TEST_F(ServerCatalog, FailedConnectionsCarryFirebirdsMessageAndLeaveNothingOpen) {
  // Built from the real password, so it differs from it whatever that is.
  const std::string wrongPassword = zepltest::TestPassword() + "-not-it";
  struct TCase {
    const char *What;
    std::string Database;
    std::string Password;
    long Code;
    std::string Message; // the start of the message
  };
  const TCase cases[] = {
      {"wrong password", Remote(ServerHost(), Path), wrongPassword, 335544472,
       "Your user name and password are not defined. Ask your database administrator to set "
       "up a Firebird login."},
      {"missing database", Remote(ServerHost(), Dir->File("missing.fdb")), zepltest::TestPassword(),
       335544344, "I/O error during \"open\" operation for file \""},
      {"unreachable server", Remote("127.0.0.1/3051", Path), zepltest::TestPassword(), 335544721,
       "Unable to complete network request to host \"127.0.0.1\"."},
  };
  for (const TCase &c : cases) {
    TRelationsDM dm;
    dm.ApplyDatabaseName(c.Database);
    dm.ApplyUserName(zepltest::TestUser());
    dm.ApplyPassword(c.Password);
    try {
      dm.OpenCatalog();
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.What << ": connected";
    } catch (const TFbError &error) {
      const std::string message = error.what();
      EXPECT_EQ(error.ErrorCode(), c.Code) << c.What << ": " << message;
      // A message shorter than the expected start gives a shorter substr and fails the comparison;
      // it does not throw.
      EXPECT_EQ(message.substr(0, c.Message.size()), c.Message) << c.What;
      EXPECT_EQ(message.find(c.Password), std::string::npos) << c.What << ": password shown";
    }
    EXPECT_FALSE(dm.MasterConnection.Connected()) << c.What;
    EXPECT_FALSE(dm.Relations.Active()) << c.What;
    EXPECT_FALSE(dm.RelationFields.Active()) << c.What;
  }
  // Asked of the real database once the three data modules are gone.
  EXPECT_EQ(catalogtest::OtherAttachments(Remote(ServerHost(), Path), zepltest::TestUser(),
                                          zepltest::TestPassword()),
            0);
}

} // namespace
