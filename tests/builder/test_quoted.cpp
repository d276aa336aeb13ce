// The window over relations and fields whose names need quoting (the quoted-names test
// database): the Locate box finds a mixed-case name, the boxes and lists show names as
// the catalog holds them, and a query built by dropping "Order Details" and "Customer",
// drawing their join on "Customer No" and adding a column and an aggregate gives, on OK,
// a statement with the names quoted that Firebird prepares.
#include "BuilderColumnsPage.h"
#include "BuilderOrderPage.h"
#include "BuilderSqlPage.h"
#include "FrmAggregation.h"
#include "test_tables_fixture.h"

#include <Qsci/qsciscintilla.h>

#include <QButtonGroup>

using namespace tablestest;

namespace {

class QuotedNamesWindow : public TablesFixture {
protected:
  QuotedNamesWindow() : TablesFixture(false) {
    FRelations.ApplyDatabaseName(Database());
    FRelations.ApplyUserName(zepltest::TestUser());
    FRelations.ApplyPassword(zepltest::TestPassword());
    FRelations.OpenCatalog();
    // As the run does once the catalog is connected.
    FQuerys.SqlDialect = FRelations.MasterConnection.Dialect();
    Renew();
  }

  static const std::string &Database() {
    static const std::unique_ptr<zepltest::TempDir> folder = std::make_unique<zepltest::TempDir>();
    static const std::string path = [] {
      const std::string file = folder->File("quoted.fdb");
      zepltest::CopyDatabase(
          file, zepltest::ReadFile(zepltest::SourceDir() + "/tests/fixtures/quoted_names.sql"));
      return file;
    }();
    return path;
  }

  TColumnsPage &ColumnsPage() const { return *Find<TColumnsPage>("Columns"); }

  std::vector<std::string> AvailableEntries() const {
    std::vector<std::string> entries;
    const QAbstractItemModel &list = *ColumnsPage().AvailableColumns->model();
    for (int i = 0; i < list.rowCount(); ++i)
      entries.push_back(list.index(i, 0).data().toString().toStdString());
    return entries;
  }

  void SelectAvailable(const std::string &entry) {
    const std::vector<std::string> entries = AvailableEntries();
    const auto found = std::find(entries.begin(), entries.end(), entry);
    ASSERT_NE(found, entries.end()) << entry;
    TMemGrid &list = *ColumnsPage().AvailableColumns;
    list.setCurrentIndex(list.model()->index(static_cast<int>(found - entries.begin()), 0));
  }

  // Add Agregation over the selected entry: SUM, the proposed alias, OK.
  void AddSum() {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] {
      auto *dialog = qobject_cast<TAggregationFrm *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->AggregationButtons->button(static_cast<int>(TAggregate::Sum))->click();
      dialog->BitBtn1->click();
    });
    timer.start(0);
    ColumnsPage().AddAggrBtn->click();
  }
};

TEST_F(QuotedNamesWindow, LocateFindsAMixedCaseNameAsTyped) {
  QLineEdit &locate = *Tables().LocateEdit;
  QTest::keyClicks(&locate, "order d");
  EXPECT_EQ(locate.text(), "order d");
  EXPECT_EQ(FRelations.Relations.FieldByName("RDB$RELATION_NAME").AsString(), "Order Details");
  locate.clear();
  QTest::keyClicks(&locate, "gr");
  EXPECT_EQ(FRelations.Relations.FieldByName("RDB$RELATION_NAME").AsString(), "Größe");
}

TEST_F(QuotedNamesWindow, JoinColumnsAndAggregateGiveAStatementFirebirdPrepares) {
  Drop("Order Details", LeftPlace);
  Drop("Customer", RightPlace);
  const std::vector<std::string> entries = AvailableEntries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), "r0.Unit Price (Order Details)"),
            entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), "r1.Customer No (Customer)"), entries.end());

  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    AddLinkCondition(dialog, "Customer No");
    dialog.BitBtn1->click();
  }));
  // The join's condition is held and shown as the catalog names the fields.
  EXPECT_EQ(FQuerys.VirtualJoinFields.FieldByName("TAB_1FIELDNAME").AsString(), "Customer No");
  EXPECT_EQ(FQuerys.VirtualJoinFields.FieldByName("TAB_2FIELDNAME").AsString(), "Customer No");

  ShowPage("Columns");
  SelectAvailable("r0.Unit Price (Order Details)");
  AddSum();
  SelectAvailable("r1.Name (Customer)");
  ColumnsPage().AddColumnBtn->click();
  ShowPage("GroupBy");
  TOrderPage &groupBy = *Find<TOrderPage>("GroupBy");
  groupBy.OfferedGrid->setCurrentIndex(groupBy.OfferedGrid->model()->index(0, 0));
  QTest::mouseClick(groupBy.AddBtn, Qt::LeftButton);

  const std::string expected = "SELECT SUM ( r0.\"Unit Price\" )  as \"sum_of_UNIT PRICE\","
                               "r1.\"Name\"\n"
                               " FROM \"Order Details\" r0\n"
                               " INNER JOIN  \"Customer\" r1\n"
                               " ON  ( r0.\"Customer No\" = r1.\"Customer No\" ) \n"
                               "GROUP BY r1.\"Name\"";
  ShowPage("Sql");
  EXPECT_EQ(Find<TSqlPage>("Sql")->GenQuerySql->text().toStdString(), expected);
  QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
  EXPECT_EQ(FWindow->result(), mrOk);
  EXPECT_EQ(FWindow->ResultText(), expected);
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(FWindow->ResultText()));
}

} // namespace
