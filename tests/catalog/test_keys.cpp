// Primary and foreign keys read from the catalog, and NOT NULL by the field's own flag or
// by its domain's, against a database with every shape of key the builder meets.
#include "DMRelations.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A NOT NULL domain; a two-field primary key whose segments are not in field order; a
// relation with two foreign keys to itself and one to another relation through the
// domain; two foreign keys between one pair, one of them over two fields and one to a
// unique constraint; names with inner blanks and of full width; a view.
const char *const KeysSchema =
    "CREATE DOMAIN CODE4 AS CHAR(4) NOT NULL;\n"
    "CREATE DOMAIN FREE_TEXT AS VARCHAR(20);\n"
    "CREATE TABLE REGION (CODE CODE4 PRIMARY KEY, NAME FREE_TEXT);\n"
    "CREATE TABLE STAFF (ID INTEGER NOT NULL PRIMARY KEY, BADGE CHAR(6) NOT NULL UNIQUE,"
    " BOSS INTEGER REFERENCES STAFF (ID), MENTOR INTEGER, REGION CODE4 REFERENCES REGION,"
    " NOTE FREE_TEXT NOT NULL);\n"
    "ALTER TABLE STAFF ADD CONSTRAINT STAFF_MENTOR FOREIGN KEY (MENTOR) REFERENCES STAFF (ID);\n"
    "CREATE TABLE PERIOD (YEAR_NO SMALLINT NOT NULL, MONTH_NO SMALLINT NOT NULL,"
    " CONSTRAINT PK_PERIOD PRIMARY KEY (MONTH_NO, YEAR_NO));\n"
    "CREATE TABLE \"SALE LINE\" (\"LINE NO\" INTEGER NOT NULL, SELLER INTEGER, BUYER_BADGE CHAR(6),"
    " S_YEAR SMALLINT, S_MONTH SMALLINT,"
    " CONSTRAINT \"PK SALE LINE\" PRIMARY KEY (\"LINE NO\"),"
    " CONSTRAINT FK_SELLER FOREIGN KEY (SELLER) REFERENCES STAFF (ID),"
    " CONSTRAINT FK_BUYER FOREIGN KEY (BUYER_BADGE) REFERENCES STAFF (BADGE),"
    " CONSTRAINT \"FK SALE PERIOD\" FOREIGN KEY (S_MONTH, S_YEAR) REFERENCES PERIOD);\n"
    "CREATE TABLE A_RELATION_NAME_OF_31_BYTES_XY (F31 INTEGER NOT NULL,"
    " CONSTRAINT A_CONSTRAINT_NAME_OF_31_BYTES_X PRIMARY KEY (F31));\n"
    "CREATE VIEW STAFF_VIEW (ID, REGION) AS SELECT ID, REGION FROM STAFF;\n";

class Keys : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Dir = std::make_unique<zepltest::TempDir>();
    Database = Dir->File("keys.fdb");
    zepltest::CopyDatabase(Database, KeysSchema);
  }
  static void TearDownTestSuite() { Dir.reset(); }

  void SetUp() override {
    FDm.ApplyDatabaseName(Database);
    FDm.ApplyUserName(zepltest::TestUser());
    FDm.OpenCatalog();
  }

  std::vector<std::string> Names(const std::vector<const TRelationKey *> &keys) {
    std::vector<std::string> names;
    for (const TRelationKey *key : keys)
      names.push_back(key->Name);
    return names;
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Database;
  TRelationsDM FDm;
};

TEST_F(Keys, ReadBackExactlyWithFieldsInSegmentOrder) {
  // The names Firebird gives unnamed constraints (INTEG_n) are its own; they are matched
  // by their other values.
  std::vector<TRelationKey> keys = FDm.Keys.Keys();
  for (TRelationKey &key : keys)
    if (key.Name.rfind("INTEG_", 0) == 0)
      key.Name = "INTEG";
  const std::vector<TRelationKey> expected = {
      {"A_CONSTRAINT_NAME_OF_31_BYTES_X", "A_RELATION_NAME_OF_31_BYTES_XY", true, {"F31"}, "", {}},
      {"PK_PERIOD", "PERIOD", true, {"MONTH_NO", "YEAR_NO"}, "", {}},
      {"INTEG", "REGION", true, {"CODE"}, "", {}},
      {"PK SALE LINE", "SALE LINE", true, {"LINE NO"}, "", {}},
      {"INTEG", "STAFF", true, {"ID"}, "", {}},
      {"FK SALE PERIOD",
       "SALE LINE",
       false,
       {"S_MONTH", "S_YEAR"},
       "PERIOD",
       {"MONTH_NO", "YEAR_NO"}},
      {"FK_BUYER", "SALE LINE", false, {"BUYER_BADGE"}, "STAFF", {"BADGE"}},
      {"FK_SELLER", "SALE LINE", false, {"SELLER"}, "STAFF", {"ID"}},
      {"INTEG", "STAFF", false, {"BOSS"}, "STAFF", {"ID"}},
      {"INTEG", "STAFF", false, {"REGION"}, "REGION", {"CODE"}},
      {"STAFF_MENTOR", "STAFF", false, {"MENTOR"}, "STAFF", {"ID"}},
  };
  // Unnamed foreign keys of one relation come in the order of their generated names.
  ASSERT_EQ(keys.size(), expected.size());
  std::vector<TRelationKey> staffForeign(keys.begin() + 8, keys.begin() + 10);
  std::sort(staffForeign.begin(), staffForeign.end(),
            [](const TRelationKey &a, const TRelationKey &b) { return a.Fields < b.Fields; });
  std::copy(staffForeign.begin(), staffForeign.end(), keys.begin() + 8);
  EXPECT_EQ(keys, expected);

  // The view has no key; a relation's primary key is found by name.
  EXPECT_EQ(FDm.Keys.PrimaryKey("STAFF_VIEW"), nullptr);
  EXPECT_TRUE(FDm.Keys.ForeignKeysOf("STAFF_VIEW").empty());
  ASSERT_NE(FDm.Keys.PrimaryKey("PERIOD"), nullptr);
  EXPECT_TRUE(FDm.Keys.IsPrimaryKeyField("SALE LINE", "LINE NO"));
  EXPECT_TRUE(FDm.Keys.IsPrimaryKeyField("PERIOD", "YEAR_NO"));
  EXPECT_FALSE(FDm.Keys.IsPrimaryKeyField("STAFF", "BADGE"));
  EXPECT_FALSE(FDm.Keys.IsPrimaryKeyField("STAFF_VIEW", "ID"));
}

TEST_F(Keys, KeysBetweenTwoRelationsComeTargetFirst) {
  // Two keys from SALE LINE to STAFF, whichever way the line is drawn.
  EXPECT_EQ(Names(FDm.Keys.ForeignKeysBetween("SALE LINE", "STAFF")),
            (std::vector<std::string>{"FK_BUYER", "FK_SELLER"}));
  EXPECT_EQ(Names(FDm.Keys.ForeignKeysBetween("STAFF", "SALE LINE")),
            (std::vector<std::string>{"FK_BUYER", "FK_SELLER"}));
  // A relation to itself: both self-references, each once.
  std::vector<const TRelationKey *> self = FDm.Keys.ForeignKeysBetween("STAFF", "STAFF");
  ASSERT_EQ(self.size(), 2u);
  EXPECT_NE(self[0], self[1]);
  // Keys in both directions between one pair: the source's keys to the target first.
  EXPECT_EQ(FDm.Keys.ForeignKeysBetween("REGION", "STAFF").front()->Relation, "STAFF");
  EXPECT_TRUE(FDm.Keys.ForeignKeysBetween("REGION", "PERIOD").empty());
  EXPECT_EQ(FDm.Keys.ForeignKeysOf("STAFF").size(), 5u); // BOSS, MENTOR, REGION, and two in
}

TEST_F(Keys, KeyJoinsPairFieldsFromTheLinesSourceToItsTarget) {
  using TPairs = std::vector<std::pair<std::string, std::string>>;
  // Drawn from the referenced relation, a two-field key pairs in segment order.
  std::vector<TKeyJoin> joins = FDm.Keys.KeyJoins("PERIOD", "SALE LINE");
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].Pairs, (TPairs{{"MONTH_NO", "S_MONTH"}, {"YEAR_NO", "S_YEAR"}}));
  EXPECT_EQ(joins[0].Caption,
            "SALE LINE (S_MONTH, S_YEAR) \xe2\x86\x92 PERIOD (MONTH_NO, YEAR_NO)");
  joins = FDm.Keys.KeyJoins("SALE LINE", "PERIOD");
  EXPECT_EQ(joins[0].Pairs, (TPairs{{"S_MONTH", "MONTH_NO"}, {"S_YEAR", "YEAR_NO"}}));
  // Two keys between one pair; a key to a unique constraint.
  joins = FDm.Keys.KeyJoins("STAFF", "SALE LINE");
  ASSERT_EQ(joins.size(), 2u);
  EXPECT_EQ(joins[0].Pairs, (TPairs{{"BADGE", "BUYER_BADGE"}}));
  EXPECT_EQ(joins[1].Pairs, (TPairs{{"ID", "SELLER"}}));
  // A relation to itself: the referencing field on the source's side.
  joins = FDm.Keys.KeyJoins("STAFF", "STAFF");
  ASSERT_EQ(joins.size(), 2u);
  EXPECT_EQ(joins[0].Pairs.front().second, "ID");
  EXPECT_EQ(joins[1].Pairs.front().second, "ID");
  EXPECT_TRUE(FDm.Keys.KeyJoins("REGION", "PERIOD").empty());
}

TEST_F(Keys, NotNullFollowsTheFieldOrItsDomain) {
  struct TCase {
    std::string Relation;
    std::vector<std::string> NullFlags; // in field position order; "" when nullable
  };
  const TCase cases[] = {
      {"REGION", {"1", ""}},                   // CODE by its domain, NAME free
      {"STAFF", {"1", "1", "", "", "1", "1"}}, // REGION by domain, NOTE by its own flag
      {"STAFF_VIEW", {"", "1"}},               // the view's REGION keeps the domain
  };
  for (const TCase &c : cases) {
    ASSERT_TRUE(FDm.Relations.Locate("RDB$RELATION_NAME", c.Relation));
    std::vector<std::string> flags;
    for (FDm.RelationFields.First(); !FDm.RelationFields.Eof(); FDm.RelationFields.Next()) {
      const TMemField &flag = FDm.RelationFields.FieldByName("RDB$NULL_FLAG");
      flags.push_back(flag.IsNull() ? "" : flag.AsString());
    }
    EXPECT_EQ(flags, c.NullFlags) << c.Relation;
  }
  // Closing the catalog forgets the keys; opening reads them again.
  FDm.CloseQueries();
  EXPECT_TRUE(FDm.Keys.Keys().empty());
  EXPECT_FALSE(FDm.Keys.NotNullDomain("CODE4"));
  FDm.OpenQueries();
  EXPECT_TRUE(FDm.Keys.NotNullDomain("CODE4"));
  EXPECT_EQ(FDm.Keys.Keys().size(), 11u);
}

// The NOT NULL domains are read when a flag first needs them: a flag that cannot learn
// them raises the error instead of reading as nullable.
TEST_F(Keys, AFlagThatCannotReadTheDomainsRaisesTheError) {
  ASSERT_TRUE(FDm.Relations.Locate("RDB$RELATION_NAME", std::string("STAFF")));
  FDm.MasterConnection.BeforeDisconnect = nullptr; // the rows stay, the attachment goes
  FDm.MasterConnection.Disconnect();
  // NOT NULL by its domain alone.
  ASSERT_TRUE(FDm.RelationFields.Locate("RDB$FIELD_NAME", std::string("REGION")));
  try {
    const int flag = FDm.RelationFields.FieldByName("RDB$NULL_FLAG").AsInteger();
    ADD_FAILURE() << "read without the domains: " << flag;
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "The database is not connected.");
  }
  FDm.CloseQueries();
}

} // namespace
