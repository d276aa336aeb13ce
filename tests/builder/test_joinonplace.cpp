// "Join related relations when placed": off by default and remembered in the user's
// settings; when on, placing a relation joins it by every key between it and the boxes on
// the diagram exactly as drawing the line and pressing OK in the link options dialog
// does, and lets the user choose where two keys would join one pair twice or close a
// ring.
#include "FrmJoinChoice.h"
#include "IsqlRows.h"
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include <QSettings>
#include <QTreeWidget>

#include <algorithm>

using namespace modeltest;
using namespace tablestest;

namespace {

class JoinOnPlaceTest : public TablesFixture {
protected:
  JoinOnPlaceTest() { QSettings(Organization(), Application()).clear(); }
  ~JoinOnPlaceTest() override { QSettings(Organization(), Application()).clear(); }

  static QString Organization() {
    return QString::fromLatin1(TZEPBuilderFrm::SettingsOrganization);
  }
  static QString Application() { return QString::fromLatin1(TZEPBuilderFrm::SettingsApplication); }

  QToolButton &Switch() const { return *Find<QToolButton>("JoinOnPlaceBtn"); }

  // Drops relation at p; when the join choice opens, the user sees its rows ("key |
  // fields | box", "+" first when ticked, appended to shown) and ticks as tick says
  // (nothing changed when empty), then presses OK (or Cancel when cancel is set).
  void DropChoosing(const std::string &relation, TDCPoint p, std::vector<std::string> &shown,
                    const std::vector<bool> &tick = {}, bool cancel = false) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto *dialog = qobject_cast<TJoinChoiceFrm *>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      QTreeWidget &list = *dialog->JoinChoiceList;
      for (int row = 0; row < list.topLevelItemCount(); ++row) {
        QTreeWidgetItem &item = *list.topLevelItem(row);
        shown.push_back((item.checkState(0) == Qt::Checked ? "+" : "-") +
                        (item.text(0) + " | " + item.text(1) + " | " + item.text(2)).toStdString());
        if (static_cast<std::size_t>(row) < tick.size())
          item.setCheckState(0, tick[static_cast<std::size_t>(row)] ? Qt::Checked : Qt::Unchecked);
      }
      (cancel ? dialog->BitBtn2 : dialog->BitBtn1)->click();
    });
    timer.start(0);
    Drop(relation, p);
  }

  // The joins of the model as "TAB_1 TAB_2: FIELD=FIELD ...", sorted.
  std::vector<std::string> Joins() {
    std::vector<std::string> joins;
    TMemTable &rows = FQuerys.VirtualJoins;
    FQuerys.ShowAllJoins();
    for (rows.First(); !rows.Eof(); rows.Next()) {
      std::string text =
          rows.FieldByName("TAB_1").AsString() + " " + rows.FieldByName("TAB_2").AsString() + ":";
      const std::vector<std::string> first = ViewTexts(FQuerys.VirtualJoinFields, "TAB_1FIELDNAME");
      const std::vector<std::string> second =
          ViewTexts(FQuerys.VirtualJoinFields, "TAB_2FIELDNAME");
      for (std::size_t i = 0; i < first.size(); ++i)
        text += " " + first[i] + "=" + second[i];
      joins.push_back(text);
      EXPECT_NE(Box().FindObject(rows.FieldByName("ASSOCEDGE").AsInteger()), nullptr) << text;
    }
    std::sort(joins.begin(), joins.end());
    return joins;
  }

  // The model's rows, the join edges (Id, source and target vertex Ids, path) and the
  // statement.
  struct TResult {
    TModelSnapshot Rows;
    std::vector<std::vector<std::int32_t>> Edges;
    std::string Sql;
  };
  TResult Result() {
    TResult result;
    result.Sql = FQuerys.BuildSQL();
    result.Rows = Snapshot(FQuerys, {&FQuerys.VirtualTables, &FQuerys.VirtualJoins,
                                     &FQuerys.VirtualJoinFields, &FQuerys.VirtualUsedFields});
    for (const TDCCustomEdge *edge : Box().Edges()) {
      std::vector<std::int32_t> e{edge->Id, edge->Source()->Id, edge->Target()->Id,
                                  dynamic_cast<const TJoinEdge *>(edge) != nullptr};
      for (const TDCHandle *point : edge->Points())
        e.insert(e.end(), {point->Pos().X, point->Pos().Y});
      result.Edges.push_back(e);
    }
    return result;
  }
};

TEST_F(JoinOnPlaceTest, OffByDefaultAndRememberedForTheNextWindow) {
  EXPECT_FALSE(Switch().isChecked());
  EXPECT_EQ(Switch().toolTip(), "Join related relations when placed");
  Drop("CUSTOMER", LeftPlace);
  Drop("ORDERS", RightPlace);
  EXPECT_TRUE(Box().Edges().empty());
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 0);

  Switch().click();
  Renew();
  EXPECT_TRUE(Switch().isChecked());
  EXPECT_TRUE(QSettings(Organization(), Application())
                  .value(QString::fromLatin1(TZEPBuilderFrm::JoinOnPlaceSetting))
                  .toBool());
  Switch().click();
  Renew();
  EXPECT_FALSE(Switch().isChecked());
}

TEST_F(JoinOnPlaceTest, PlacingGivesTheRowsEdgeAndStatementOfALineAndOk) {
  // Drawn between the boxes' centres: ORDERS, the key's holder, to CUSTOMER; the
  // dialog's proposal confirmed.
  const TDCRect customer = Drop("CUSTOMER", LeftPlace)->Rect();
  const TDCRect orders = Drop("ORDERS", RightPlace)->Rect();
  const auto centre = [](const TDCRect &r) {
    return TDCPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  ASSERT_TRUE(DrawJoin(centre(orders), centre(customer),
                       [](TLinkOptionsFrm &dialog) { dialog.BitBtn1->click(); }));
  const TResult drawn = Result();
  ASSERT_EQ(drawn.Edges.size(), 1u);

  Renew();
  FQuerys.JoinCounter = 0; // as in a fresh model
  Switch().click();
  Drop("CUSTOMER", LeftPlace);
  Drop("ORDERS", RightPlace);
  const TResult placed = Result();
  EXPECT_EQ(placed.Rows, drawn.Rows);
  // The same edge between the same boxes; its ends lie where each line met the boxes
  // (boxes open as tall as their fields, so a title and a centre lie on different sides).
  const auto objects = [](const TResult &result) {
    std::vector<std::vector<std::int32_t>> edges;
    for (const std::vector<std::int32_t> &edge : result.Edges)
      edges.emplace_back(edge.begin(), edge.begin() + 4);
    return edges;
  };
  EXPECT_EQ(objects(placed), objects(drawn));
  EXPECT_EQ(placed.Sql, drawn.Sql);
  EXPECT_EQ(
      placed.Sql,
      "SELECT * \n FROM ORDERS r1\n INNER JOIN  CUSTOMER r0\n ON  ( r1.CUSTNO = r0.CUSTNO ) ");
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(placed.Sql)) << placed.Sql;
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(Box().Actor(), &FWindow->EditActor());
}

// The user places BRANCH, CUSTOMER and EMPLOYEE (each joined to BRANCH by its key), then
// ORDERS, which holds keys to all three: the user is shown all three, ticked, and after OK
// the statement gives each order once with its own customer, employee and branch, as
// isql counts them; one key taken silently gave 13 rows, customers paired with other
// customers' orders.
TEST_F(JoinOnPlaceTest, EveryKeyOfAPlacedRelationIsOfferedAndTheRowsAreTheKeys) {
  zepltest::TempDir dir;
  const std::string isqlCopy = dir.File("sample.fdb");
  zepltest::CopyDatabase(isqlCopy,
                         zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  const auto count = [&](const std::string &sql) {
    return zepltest::IsqlRows(isqlCopy, sql).size();
  };
  Switch().click();
  std::vector<std::string> shown;
  DropChoosing("BRANCH", {100, 100}, shown);
  DropChoosing("CUSTOMER", {400, 100}, shown);
  DropChoosing("EMPLOYEE", {100, 400}, shown);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Joins(), (std::vector<std::string>{"r1 r0: BRANCH=BRANCH", "r2 r0: BRANCH=BRANCH"}));

  DropChoosing("ORDERS", {400, 400}, shown);
  ASSERT_EQ(shown.size(), 3u);
  for (std::string &row : shown) // constraint names are Firebird's own (INTEG_n)
    row = row.substr(0, 1) + row.substr(row.find(" | "));
  std::sort(shown.begin(), shown.end());
  EXPECT_NE(shown[0].find("ORDERS (BRANCH) \xe2\x86\x92 BRANCH (BRANCH) | BRANCH r0"),
            std::string::npos)
      << shown[0];
  EXPECT_NE(shown[1].find("ORDERS (CUSTNO) \xe2\x86\x92 CUSTOMER (CUSTNO) | CUSTOMER r1"),
            std::string::npos)
      << shown[1];
  EXPECT_NE(shown[2].find("ORDERS (EMPNO) \xe2\x86\x92 EMPLOYEE (EMPNO) | EMPLOYEE r2"),
            std::string::npos)
      << shown[2];
  for (const std::string &row : shown)
    EXPECT_EQ(row[0], '+') << row;
  EXPECT_EQ(Joins(), (std::vector<std::string>{"r1 r0: BRANCH=BRANCH", "r2 r0: BRANCH=BRANCH",
                                               "r3 r0: BRANCH=BRANCH", "r3 r1: CUSTNO=CUSTNO",
                                               "r3 r2: EMPNO=EMPNO"}));
  const std::string sql = FQuerys.BuildSQL();
  ASSERT_FALSE(sql.empty());
  EXPECT_EQ(count(sql), count("SELECT * FROM ORDERS o JOIN CUSTOMER c ON c.CUSTNO = o.CUSTNO "
                              "JOIN EMPLOYEE e ON e.EMPNO = o.EMPNO JOIN BRANCH b ON "
                              "b.BRANCH = o.BRANCH AND b.BRANCH = c.BRANCH AND "
                              "b.BRANCH = e.BRANCH"))
      << sql;
  EXPECT_EQ(count(sql), 3u) << sql; // order 5003 has no employee

  // Cancel joins none of them; ticking one joins that one only.
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancel" : "only CUSTOMER");
    Renew();
    Switch().setChecked(true);
    shown.clear();
    DropChoosing("BRANCH", {100, 100}, shown);
    DropChoosing("CUSTOMER", {400, 100}, shown);
    DropChoosing("EMPLOYEE", {100, 400}, shown);
    DropChoosing("ORDERS", {400, 400}, shown, {false, false, false}, cancel);
    std::vector<std::string> joins = Joins();
    EXPECT_EQ(joins.size(), 2u);
    if (!cancel) {
      Renew();
      Switch().setChecked(true);
      shown.clear();
      DropChoosing("BRANCH", {100, 100}, shown);
      DropChoosing("CUSTOMER", {400, 100}, shown);
      DropChoosing("EMPLOYEE", {100, 400}, shown);
      std::vector<std::string> peek;
      DropChoosing("ORDERS", {400, 400}, peek, {}, true);
      std::vector<bool> onlyCustomer;
      for (const std::string &row : peek)
        onlyCustomer.push_back(row.find("CUSTOMER r") != std::string::npos);
      Renew();
      Switch().setChecked(true);
      DropChoosing("BRANCH", {100, 100}, shown);
      DropChoosing("CUSTOMER", {400, 100}, shown);
      DropChoosing("EMPLOYEE", {100, 400}, shown);
      DropChoosing("ORDERS", {400, 400}, shown, onlyCustomer);
      joins = Joins();
      EXPECT_EQ(joins.size(), 3u);
      EXPECT_NE(std::find(joins.begin(), joins.end(), "r3 r1: CUSTNO=CUSTNO"), joins.end());
    }
  }
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(JoinOnPlaceTest, EachKeyJoinedOrChosenAndEveryStatementPrepares) {
  Switch().click();
  struct TStep {
    const char *Relation;
    TDCPoint Place;
    std::vector<std::string> Shown; // the join choice's rows, sorted; none when not shown
    std::vector<std::string> Joins; // "TAB_1 TAB_2: conditions" of all joins so far
  };
  const TStep steps[] = {
      {"EMPLOYEE", {100, 100}, {}, {}},
      // A second box of EMPLOYEE: its key to itself, the line from the new box.
      {"EMPLOYEE", {400, 100}, {}, {"r1 r0: MANAGER=EMPNO"}},
      // Referenced by both EMPLOYEE boxes, which are joined: the user is asked and takes
      // the first box's key only.
      {"BRANCH",
       {700, 100},
       {"+FK_EMPLOYEE_BRANCH | EMPLOYEE (BRANCH) \xe2\x86\x92 BRANCH (BRANCH) | EMPLOYEE r0",
        "+FK_EMPLOYEE_BRANCH | EMPLOYEE (BRANCH) \xe2\x86\x92 BRANCH (BRANCH) | EMPLOYEE r1"},
       {"r0 r2: BRANCH=BRANCH", "r1 r0: MANAGER=EMPNO"}},
      {"CUSTOMER",
       {700, 400},
       {},
       {"r0 r2: BRANCH=BRANCH", "r1 r0: MANAGER=EMPNO", "r3 r2: BRANCH=BRANCH"}},
      // No key to any of them.
      {"PRODUCT",
       {100, 700},
       {},
       {"r0 r2: BRANCH=BRANCH", "r1 r0: MANAGER=EMPNO", "r3 r2: BRANCH=BRANCH"}},
      // One key to one group: joined without a question.
      {"ORDER_LINE",
       {400, 700},
       {},
       {"r0 r2: BRANCH=BRANCH", "r1 r0: MANAGER=EMPNO", "r3 r2: BRANCH=BRANCH",
        "r5 r4: PRODNO=PRODNO"}},
  };
  for (const TStep &step : steps) {
    SCOPED_TRACE(step.Relation);
    std::vector<std::string> shown;
    // The first row ticked, the others not.
    DropChoosing(step.Relation, step.Place, shown, {true, false});
    std::vector<std::string> expectedShown = step.Shown;
    for (std::string &row : shown) // constraint names are Firebird's own (INTEG_n)
      row = row.substr(0, 1) + row.substr(row.find(" | "));
    for (std::string &row : expectedShown)
      row = row.substr(0, 1) + row.substr(row.find(" | "));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expectedShown);
    EXPECT_EQ(Joins(), step.Joins);
    EXPECT_EQ(Box().Edges().size(), step.Joins.size());
    const std::string sql = FQuerys.BuildSQL();
    EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(sql)) << sql;
  }
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
