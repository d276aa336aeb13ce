// "Join related relations when placed": off by default and remembered in the user's
// settings; when on, placing a relation joins it by the database's keys to the relations
// on the diagram exactly as drawing the line and pressing OK in the link options dialog
// does, and never closes a ring of joins.
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include <QSettings>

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
  EXPECT_EQ(placed.Edges, drawn.Edges);
  EXPECT_EQ(placed.Sql, drawn.Sql);
  EXPECT_EQ(
      placed.Sql,
      "SELECT * \n FROM ORDERS r1\n INNER JOIN  CUSTOMER r0\n ON  ( r1.CUSTNO = r0.CUSTNO ) ");
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(placed.Sql)) << placed.Sql;
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(Box().Actor(), &FWindow->EditActor());
}

TEST_F(JoinOnPlaceTest, EachRelatedRelationOnceNoRingAndEveryStatementPrepares) {
  Switch().click();
  struct TStep {
    const char *Relation;
    TDCPoint Place;
    std::vector<std::string> Joins; // "TAB_1 TAB_2: conditions" of all joins so far
  };
  const TStep steps[] = {
      {"EMPLOYEE", {100, 100}, {}},
      // A second box of EMPLOYEE: its key to itself, the line from the new box.
      {"EMPLOYEE", {400, 100}, {"r1 r0: MANAGER=EMPNO"}},
      // Referenced by EMPLOYEE: joined to its first box only (the second is joined to it).
      {"BRANCH", {700, 100}, {"r1 r0: MANAGER=EMPNO", "r0 r2: BRANCH=BRANCH"}},
      {"CUSTOMER",
       {700, 400},
       {"r1 r0: MANAGER=EMPNO", "r0 r2: BRANCH=BRANCH", "r3 r2: BRANCH=BRANCH"}},
      // Holds keys to EMPLOYEE, CUSTOMER and BRANCH, all joined already: the first box's
      // key only, for a join to either of the others would close a ring.
      {"ORDERS",
       {400, 400},
       {"r1 r0: MANAGER=EMPNO", "r0 r2: BRANCH=BRANCH", "r3 r2: BRANCH=BRANCH",
        "r4 r0: EMPNO=EMPNO"}},
      // No key to any of them.
      {"PRODUCT",
       {100, 700},
       {"r1 r0: MANAGER=EMPNO", "r0 r2: BRANCH=BRANCH", "r3 r2: BRANCH=BRANCH",
        "r4 r0: EMPNO=EMPNO"}},
      // Two keys to two relations of separate groups: both joined at once.
      {"ORDER_LINE",
       {400, 700},
       {"r1 r0: MANAGER=EMPNO", "r0 r2: BRANCH=BRANCH", "r3 r2: BRANCH=BRANCH",
        "r4 r0: EMPNO=EMPNO", "r6 r4: ORDERNO=ORDERNO", "r6 r5: PRODNO=PRODNO"}},
  };
  for (const TStep &step : steps) {
    SCOPED_TRACE(step.Relation);
    Drop(step.Relation, step.Place);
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
    // In any order: the view lists the joins as they were inserted.
    std::vector<std::string> expected = step.Joins;
    std::sort(joins.begin(), joins.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(joins, expected);
    EXPECT_EQ(Box().Edges().size(), step.Joins.size());
    const std::string sql = FQuerys.BuildSQL();
    EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(sql)) << sql;
  }
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
