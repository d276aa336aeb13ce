// The declared types of fields as the catalog reads them from a real database: every
// Firebird 3 type, domains, character sets and views; and which pairs a join can compare.
// (Firebird 4's types are tested against its server in tests/fb4.)
#include "DMRelations.h"
#include "FbFieldTypes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const Schema = R"(
CREATE DOMAIN D_NAME AS VARCHAR(20) CHARACTER SET WIN1252 NOT NULL;
CREATE TABLE KINDS (
  S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(12,2), D DECIMAL(5,1), NS NUMERIC(4,1),
  F FLOAT, DP DOUBLE PRECISION, DT DATE, T TIME, TS TIMESTAMP, C CHAR(3),
  V VARCHAR(30) CHARACTER SET WIN1252, U VARCHAR(10) CHARACTER SET UTF8,
  O CHAR(4) CHARACTER SET OCTETS, BL BLOB, TX BLOB SUB_TYPE TEXT CHARACTER SET UTF8,
  BO BOOLEAN, NM D_NAME, AR INTEGER[3]);
CREATE VIEW SOME_KINDS (NAME, AMOUNT) AS SELECT NM, N FROM KINDS;
COMMIT;
)";

class FieldTypes : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Dir = std::make_unique<zepltest::TempDir>();
    Database = Dir->File("types.fdb");
    zepltest::CreateDatabase(Database, Schema);
  }
  static void TearDownTestSuite() { Dir.reset(); }

  void SetUp() override {
    FDm.ApplyDatabaseName(Database);
    FDm.ApplyUserName(zepltest::TestUser());
    FDm.ApplyPassword(zepltest::TestPassword());
    FDm.OpenCatalog();
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Database;
  TRelationsDM FDm;
};

const std::vector<std::pair<std::string, std::string>> KindsTypes = {
    {"S", "SMALLINT"},
    {"I", "INTEGER"},
    {"B", "BIGINT"},
    {"N", "NUMERIC(12,2)"},
    {"D", "DECIMAL(5,1)"},
    {"NS", "NUMERIC(4,1)"},
    {"F", "FLOAT"},
    {"DP", "DOUBLE PRECISION"},
    {"DT", "DATE"},
    {"T", "TIME"},
    {"TS", "TIMESTAMP"},
    {"C", "CHAR(3)"},
    {"V", "VARCHAR(30) CHARACTER SET WIN1252"},
    {"U", "VARCHAR(10) CHARACTER SET UTF8"},
    {"O", "CHAR(4) CHARACTER SET OCTETS"},
    {"BL", "BLOB"},
    {"TX", "BLOB SUB_TYPE TEXT CHARACTER SET UTF8"},
    {"BO", "BOOLEAN"},
    {"NM", "VARCHAR(20) CHARACTER SET WIN1252, domain D_NAME"},
    {"AR", "INTEGER[]"}};

TEST_F(FieldTypes, EveryTypeIsNamedAsItsDefinitionWritesIt) {
  for (const auto &[field, type] : KindsTypes) {
    const auto found = FDm.FieldType("KINDS", field);
    ASSERT_TRUE(found) << field;
    EXPECT_EQ(found->Described(), type) << field;
  }
  // The types are not part of the field list: moving through the relations costs what
  // it did.
  EXPECT_EQ(FDm.RelationFields.FindField("RDB$FIELD_TYPE"), nullptr);
  // A view's fields have the types of what they select.
  EXPECT_EQ(FDm.FieldType("SOME_KINDS", "NAME")->Text, "VARCHAR(20)");
  EXPECT_EQ(FDm.FieldType("SOME_KINDS", "AMOUNT")->Text, "NUMERIC(12,2)");
  EXPECT_EQ(FDm.FieldType("KINDS", "NM")->Domain, "D_NAME");
  EXPECT_EQ(FDm.FieldType("KINDS", "I")->Domain, "");
}

TEST_F(FieldTypes, UnknownFieldsAndRelationsAndAClosedCatalogHaveNoType) {
  EXPECT_FALSE(FDm.FieldType("KINDS", "NOTHING"));
  EXPECT_FALSE(FDm.FieldType("NO_SUCH_RELATION", "I"));
  EXPECT_FALSE(FDm.FieldType("kinds", "I")); // names as the catalog holds them
  FDm.CloseCatalog();
  EXPECT_FALSE(FDm.FieldType("KINDS", "I"));
}

TEST_F(FieldTypes, AJoinComparesNumbersTextsAndTimesButNoBlobsOrArrays) {
  const auto type = [&](const char *field) { return *FDm.FieldType("KINDS", field); };
  struct TCase {
    const char *First;
    const char *Second;
    bool Comparable;
  };
  // What Firebird 3 runs without a conversion error for values of each type (a text is
  // converted to the other side's type); a blob is never a join's field.
  const TCase cases[] = {
      {"I", "N", true},   {"S", "DP", true},  {"B", "F", true},    {"DT", "TS", true},
      {"T", "TS", true},  {"C", "V", true},   {"O", "U", true},    {"V", "I", true},
      {"BO", "BO", true}, {"V", "DT", true},  {"I", "DT", false},  {"DT", "T", false},
      {"BO", "I", false}, {"TS", "N", false}, {"BL", "BL", false}, {"TX", "V", false},
      {"BL", "I", false}, {"AR", "I", false}, {"AR", "AR", false}};
  for (const TCase &c : cases) {
    EXPECT_EQ(FbTypesComparable(type(c.First), type(c.Second)), c.Comparable)
        << c.First << " with " << c.Second;
    EXPECT_EQ(FbTypesComparable(type(c.Second), type(c.First)), c.Comparable)
        << c.Second << " with " << c.First;
  }
}

} // namespace
