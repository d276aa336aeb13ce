// Joins proposed from the database's keys: the link options dialog opens with the field
// pairs of the foreign key between the line's two relations (in either direction, or a
// relation placed twice), offers a choice when several keys join them, and keeps the
// pairing of equal names for relations that no key joins.
#include "test_tables_fixture.h"

#include <memory>

using namespace tablestest;

namespace {

using KeyJoinTest = TablesFixture;

TEST_F(KeyJoinTest, DialogOpensWithTheKeysFieldPairsOrEmptyWithoutAKey) {
  struct TCase {
    std::string From, To;
    std::vector<std::string> Conditions;
  };
  const TCase cases[] = {
      {"ORDERS", "CUSTOMER", {"CUSTNO = CUSTNO AND"}},     // not NAME = NAME
      {"CUSTOMER", "ORDERS", {"CUSTNO = CUSTNO AND"}},     // drawn from the referenced side
      {"EMPLOYEE", "EMPLOYEE", {"MANAGER = EMPNO AND"}},   // a relation to itself
      {"ORDER_LINE", "ORDERS", {"ORDERNO = ORDERNO AND"}}, // one key between the pair
      {"EMPLOYEE", "BRANCH", {"BRANCH = BRANCH AND"}},
      {"CUSTOMER", "PRODUCT", {}}, // no key: nothing entered
  };
  for (const TCase &c : cases) {
    Renew();
    Drop(c.From, LeftPlace);
    Drop(c.To, RightPlace);
    const bool opened = DrawJoin(LeftPlace, RightPlace, [&](TLinkOptionsFrm &dialog) {
      EXPECT_EQ(Conditions(dialog), c.Conditions) << c.From << " " << c.To;
      EXPECT_FALSE(dialog.KeyCombo->isVisible()) << c.From << " " << c.To;
      if (c.Conditions.empty()) {
        // The pairing of equal names works as before.
        AddLinkCondition(dialog, "NAME");
        EXPECT_EQ(Conditions(dialog), std::vector<std::string>{"NAME = NAME AND"});
      }
      dialog.BitBtn1->click();
    });
    ASSERT_TRUE(opened) << c.From << " " << c.To;
    // OK stores the join with its conditions and draws its edge, as for any drawn line.
    EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 1) << c.From;
    EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 1) << c.From;
    EXPECT_EQ(Box().Edges().size(), 1u) << c.From;
    EXPECT_TRUE(FScript.Messages.empty()) << c.From;
    EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(FQuerys.BuildSQL())) << c.From;
  }
}

// Two keys of SALE to STAFF (one to STAFF's unique BADGE) and one of STAFF back to SALE.
const char *const TwoKeysSchema =
    "CREATE TABLE STAFF (ID INTEGER NOT NULL PRIMARY KEY, BADGE CHAR(6) NOT NULL UNIQUE,"
    " NAME VARCHAR(20));\n"
    "CREATE TABLE SALE (SALE_NO INTEGER NOT NULL PRIMARY KEY, SELLER INTEGER,"
    " BUYER_BADGE CHAR(6), NAME VARCHAR(20),"
    " CONSTRAINT FK_SELLER FOREIGN KEY (SELLER) REFERENCES STAFF (ID),"
    " CONSTRAINT FK_BUYER FOREIGN KEY (BUYER_BADGE) REFERENCES STAFF (BADGE));\n"
    "ALTER TABLE STAFF ADD BEST_SALE INTEGER,"
    " ADD CONSTRAINT FK_BEST_SALE FOREIGN KEY (BEST_SALE) REFERENCES SALE;\n";

class KeyChoiceTest : public TablesFixture {
protected:
  KeyChoiceTest() : TablesFixture(false) {
    FRelations.ApplyDatabaseName(Database());
    FRelations.ApplyUserName(zepltest::TestUser());
    FRelations.ApplyPassword(zepltest::TestPassword());
    FRelations.OpenCatalog();
    Renew();
  }

  static const std::string &Database() {
    static const std::unique_ptr<zepltest::TempDir> folder = std::make_unique<zepltest::TempDir>();
    static const std::string path = [] {
      const std::string file = folder->File("twokeys.fdb");
      zepltest::CopyDatabase(file, TwoKeysSchema);
      return file;
    }();
    return path;
  }

  static std::vector<std::string> Choices(const QComboBox &combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo.count(); ++i)
      texts.push_back(combo.itemText(i).toStdString());
    return texts;
  }
};

TEST_F(KeyChoiceTest, SeveralKeysArePickedFromTheDropDownTheTargetsFirst) {
  Drop("SALE", LeftPlace);
  Drop("STAFF", RightPlace);
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [&](TLinkOptionsFrm &dialog) {
    ASSERT_TRUE(dialog.KeyCombo->isVisible());
    // The line's source holds the first two keys (by name); the key back comes last.
    EXPECT_EQ(Choices(*dialog.KeyCombo),
              (std::vector<std::string>{"SALE (BUYER_BADGE) \xe2\x86\x92 STAFF (BADGE)",
                                        "SALE (SELLER) \xe2\x86\x92 STAFF (ID)",
                                        "STAFF (BEST_SALE) \xe2\x86\x92 SALE (SALE_NO)"}));
    EXPECT_EQ(dialog.KeyCombo->currentIndex(), 0);
    EXPECT_EQ(Conditions(dialog), std::vector<std::string>{"BUYER_BADGE = BADGE AND"});
    // Choosing a key replaces the conditions, even one being edited.
    AddLinkCondition(dialog, "NAME");
    dialog.KeyCombo->setCurrentIndex(2);
    emit dialog.KeyCombo->activated(2);
    EXPECT_EQ(Conditions(dialog), std::vector<std::string>{"SALE_NO = BEST_SALE AND"});
    dialog.KeyCombo->setCurrentIndex(1);
    emit dialog.KeyCombo->activated(1);
    EXPECT_EQ(Conditions(dialog), std::vector<std::string>{"SELLER = ID AND"});
    dialog.BitBtn1->click();
  }));
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 1);
  const std::string sql = FQuerys.BuildSQL();
  EXPECT_NE(sql.find("ON  ( r0.SELLER = r1.ID )"), std::string::npos) << sql;
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(sql)) << sql;

  // Drawn the other way round, the key of the line's source comes first.
  Renew();
  Drop("STAFF", LeftPlace);
  Drop("SALE", RightPlace);
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [&](TLinkOptionsFrm &dialog) {
    ASSERT_EQ(dialog.KeyCombo->count(), 3);
    EXPECT_EQ(dialog.KeyCombo->itemText(0).toStdString(),
              "STAFF (BEST_SALE) \xe2\x86\x92 SALE (SALE_NO)");
    EXPECT_EQ(Conditions(dialog), std::vector<std::string>{"BEST_SALE = SALE_NO AND"});
    dialog.BitBtn1->click();
  }));
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(FQuerys.BuildSQL()));
}

} // namespace
