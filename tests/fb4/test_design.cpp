// A design over a Firebird 4 database: relations, a join and conditions on names of 63
// characters and columns of the new types, as the builder generates its statement, checked
// by Firebird 4 through the window's Check and through `zepl-design check`.
#include "Fb4Support.h"
#include "ModelRows.h"
#include "TFbConnection.h"
#include "TestSupport.h"
#include "gDesignDocument.h"
#include "gRepresentations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

const std::string LongTable =
    fb4test::Name63("ORDERS_OF_A_CUSTOMER_WITH_A_NAME_OF_63_CHARACTERS_", 'O');
const std::string LongKey =
    fb4test::Name63("THE_CUSTOMER_NUMBER_UNDER_A_NAME_OF_63_CHARACTERS_", 'K');

class Fb4Design : public testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterRepresentationClasses();
    if (!fb4test::Unavailable().empty())
      return;
    Dir = std::make_unique<zepltest::TempDir>();
    Path = Dir->File("design.fdb");
    try {
      fb4test::CreateDatabase(
          Path, "CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
                "CREATE TABLE " +
                    LongTable + " (ORDERNO INTEGER NOT NULL PRIMARY KEY, " + LongKey +
                    " INTEGER REFERENCES CUSTOMERS (ID), TOTAL NUMERIC(38,2),"
                    " PLACED TIMESTAMP WITH TIME ZONE, RATE DECFLOAT(34));\n");
    } catch (const std::exception &error) {
      Setup = error.what();
    }
  }
  static void TearDownTestSuite() { Dir.reset(); }
  void SetUp() override {
    FB4_REQUIRE_SERVER();
    ASSERT_EQ(Setup, "");
  }

  // The design as the builder leaves it: both relations placed, joined on the long key,
  // columns of the new types and a condition on the long name.
  static void Build(TDesignDocument &design) {
    TDCDiagram &diagram = design.Diagram();
    auto *orders = static_cast<TDCCustomVertex *>(
        diagram.AddObject(std::make_unique<TTableVertex>(TDCPoint{100, 100}, &design.Styles())));
    auto *customers = static_cast<TDCCustomVertex *>(
        diagram.AddObject(std::make_unique<TTableVertex>(TDCPoint{400, 100}, &design.Styles())));
    const std::int32_t edge = diagram
                                  .AddObject(std::make_unique<TJoinEdge>(
                                      orders, customers, TDCPoint{orders->Right, 100},
                                      TDCPoint{customers->Left, 100}, &design.Styles()))
                                  ->Id;
    TQuerysDM &model = design.Querys();
    modeltest::AddTable(model, LongTable, "r0", orders->Id);
    modeltest::AddTable(model, "CUSTOMERS", "r1", customers->Id);
    modeltest::AddJoin(model, "r0", "r1", QuerysCodes::JoinInner, edge);
    modeltest::AddJoinCondition(model, LongKey, "ID");
    for (const std::string column : {"r0.ORDERNO", "r1.NAME", "r0.TOTAL", "r0.PLACED", "r0.RATE"})
      modeltest::AddColumn(model, column, "", QuerysCodes::Dimension, column);
    modeltest::AddColumn(model, "r0." + LongKey, fb4test::Name63("THE_KEY_", 'A'),
                         QuerysCodes::Dimension, "r0." + LongKey);
    modeltest::AddCondition(model, model.VirtualWhere, "r0." + LongKey, ">", "0");
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Path;
  static inline std::string Setup;
};

TEST_F(Fb4Design, TheStatementOfLongNamesAndNewTypesIsAcceptedAndDescribed) {
  TDesignDocument design;
  Build(design);
  const std::string sql = design.Querys().BuildSQL();
  ASSERT_NE(sql.find("r0." + LongKey + " = r1.ID"), std::string::npos) << sql;

  TFbConnection connection;
  connection.SetDatabaseName(fb4test::Remote(Path));
  connection.SetUserName("SYSDBA");
  connection.SetPassword(fb4test::Password());
  connection.Connect();
  // Each column went in before the current one, as the Columns page adds them.
  EXPECT_EQ(connection.Describe(sql).Columns,
            (std::vector<std::string>{fb4test::Name63("THE_KEY_", 'A'), "RATE", "PLACED", "TOTAL",
                                      "NAME", "ORDERNO"}));
}

TEST_F(Fb4Design, ZeplDesignCheckReportsThatFirebird4AcceptsTheSavedDesign) {
  const std::string base = Dir->File("long-names");
  {
    TDesignDocument design;
    Build(design);
    design.Save(base);
  }
  // The password reaches the tool through its environment variable, never its arguments.
  ASSERT_EQ(setenv("ZEPL_PASSWORD", fb4test::Password().c_str(), 1), 0);
  std::string output;
  const int status = zepltest::RunProgram(
      {ZEPL_DESIGN_PROGRAM, "check", base, "--database", fb4test::Remote(Path), "--user", "SYSDBA"},
      "", output);
  unsetenv("ZEPL_PASSWORD");
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Firebird accepts the statement"), std::string::npos) << output;
}

} // namespace
