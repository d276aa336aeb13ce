// SQL generation: every case of the tables gives its whole statement and shows what it
// must show; Firebird prepares every accepted statement; and a generation reads the query
// without changing anything in the model.
#include "QuerysChecks.h"
#include "SampleDatabase.h"
#include "ScriptedUI.h"
#include "SqlCases.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace sqltest;
using namespace QuerysCodes;

namespace {

// The outcome of one generation. An empty Sql means that the model refused to build a statement.
struct TRun {
  std::string Sql;
  std::vector<std::string> Shown;
};

// Builds the case in a new model with a new messenger, so marks, views and texts of one case
// cannot reach the next. The tables are opened before the builder fills them.
TRun Generate(const TSqlCase &c) {
  TQuerysDM model;
  TScriptedMessenger messenger;
  model.SetMessenger(&messenger);
  model.OpenTables();
  TModelBuilder builder(model);
  c.Build(builder);
  // Set after the build, so the answers waiting when BuildSQL starts are exactly those of the
  // case.
  messenger.Answers.assign(c.Answers.begin(), c.Answers.end());
  TRun run;
  run.Sql = model.BuildSQL();
  run.Shown = messenger.Texts;
  return run;
}

class Statements : public testing::TestWithParam<TSqlCase> {};

TEST_P(Statements, GiveTheirWholeTextAndShowWhatTheyMust) {
  const TSqlCase &c = GetParam();
  const TRun run = Generate(c);
  EXPECT_EQ(run.Sql, c.Expected);
  EXPECT_EQ(run.Shown, c.Shown);
  // CheckWithFirebird skips empty statements, so a refusal reason on such a case would go
  // unchecked.
  if (c.Expected.empty()) {
    EXPECT_TRUE(c.FirebirdRefuses.empty()) << "a refused generation gives Firebird nothing";
  }
}

// GoogleTest puts this into the test's name, so a case name must be unique within its list and
// made of letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<TSqlCase> &info) {
  return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Generation, Statements, testing::ValuesIn(StatementCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Checks, Statements, testing::ValuesIn(CheckCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(ParametersAndProcedures, Statements,
                         testing::ValuesIn(ParameterAndProcedureCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(QuotedNames, Statements, testing::ValuesIn(QuotedNameCases()), CaseName);

// Firebird's verdict on every accepted statement of the cases; answers how many it was
// given.
int CheckWithFirebird(const std::vector<TSqlCase> &cases,
                      std::string (*refusalOf)(const std::string &)) {
  int given = 0;
  for (const TSqlCase &c : cases) {
    // The statement is generated anew instead of taken from Expected, so Firebird judges what the
    // model really writes.
    const std::string sql = Generate(c).Sql;
    if (sql.empty())
      continue;
    // An empty answer means that Firebird took the statement. It is compared with the case's mark
    // in both directions, and a mismatch is recorded without ending the loop, so one run reports
    // all bad cases.
    const std::string refusal = refusalOf(sql);
    if (c.FirebirdRefuses.empty() && !refusal.empty())
      ADD_FAILURE() << c.Name << ": Firebird refuses\n" << sql << "\n--- " << refusal;
    if (!c.FirebirdRefuses.empty() && refusal.empty())
      ADD_FAILURE() << c.Name << ": Firebird accepts what should fail because " << c.FirebirdRefuses
                    << "\n"
                    << sql;
    // Counts statements given to Firebird, whether it took them or not. The callers demand more
    // than 0, so that lists yielding no statement cannot pass unnoticed.
    ++given;
  }
  return given;
}

// One test for all cases of a database, so that the database is made once.
TEST(Firebird, PreparesEveryAcceptedStatementAndRefusesEveryMarkedOne) {
  EXPECT_GT(CheckWithFirebird(StatementCases(), FirebirdRefusal) +
                CheckWithFirebird(CheckCases(), FirebirdRefusal) +
                CheckWithFirebird(ParameterAndProcedureCases(), FirebirdRefusal),
            0);
}

// A procedure called with its arguments gives its rows, alone and joined to a table.
TEST(Firebird, ProcedureRelationsGiveTheProceduresRows) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"ProcedureWithArguments", {"5000|268.800000", "5001|25.000000"}},
      {"ProcedureJoinedToATable", {"Miller GmbH|268.800000", "Miller GmbH|25.000000"}},
      {"ProcedureJoinedInTheWhereStyle", {"Miller GmbH|5000"}},
  };
  for (const auto &[name, rows] : expected) {
    const std::vector<TSqlCase> &cases = ParameterAndProcedureCases();
    const auto found =
        std::find_if(cases.begin(), cases.end(), [&](const TSqlCase &c) { return c.Name == name; });
    ASSERT_NE(found, cases.end()) << name;
    EXPECT_EQ(SampleRows(Generate(*found).Sql), rows) << name;
  }
}

TEST(Firebird, RunsEveryStatementOverNamesThatNeedQuoting) {
  EXPECT_GT(CheckWithFirebird(QuotedNameCases(), QuotedNamesRefusal), 0);
}

// --- A generation reads the query and leaves the model as it was ---

// What a user or a grid can see of the tables: every stored byte, the view restrictions
// and the current rows.
struct TTablesSeen {
  std::vector<std::string> Bytes;
  std::vector<bool> Filtered;
  std::vector<int> Current;
  bool operator==(const TTablesSeen &) const = default;
};

TTablesSeen Seen(TQuerysDM &model) {
  TTablesSeen seen;
  for (TMemTable *table :
       {&model.VirtualTables, &model.VirtualUsedFields, &model.VirtualJoins,
        &model.VirtualJoinFields, &model.VirtualGroupedFields, &model.VirtualWhere,
        &model.VirtualHaving, &model.VirtualOrderedFields, &model.VirtualColumns}) {
    seen.Bytes.push_back(table->SaveToBytes());
    seen.Filtered.push_back(table->Filtered());
    seen.Current.push_back(table->RecNo());
  }
  return seen;
}

class Generation : public testing::Test {
protected:
  Generation() {
    FModel.SetMessenger(&FMessenger);
    FModel.OpenTables();
  }

  TQuerysDM FModel;
  TScriptedMessenger FMessenger;
  TModelBuilder FBuild{FModel};
};

// The statement and each clause made twice, in both join styles, from a model whose views
// a page restricted and whose cursors stand in the middle: not a byte, restriction or
// current row changes, and the statement is the same each time.
TEST_F(Generation, ChangesNothingInTheModel) {
  FBuild.Table("CUSTOMER", "r0")
      .Table("ORDERS", "r1")
      .Table("ORDER_LINE", "r2")
      .Column("r0.NAME")
      .Column("COUNT(r1.ORDERNO)", "", Aggregation)
      .Join("r1", "r2", JoinLeftOuter)
      .On("ORDERNO", OperatorEqual, "ORDERNO")
      .Join("r0", "r1")
      .On("CUSTNO", OperatorEqual, "CUSTNO")
      .GroupBy("r0.NAME");
  for (const bool whereStyle : {false, true}) {
    FModel.Options.JoinsInWhere = whereStyle;
    FModel.ShowAggregations();
    FModel.ShowOuterJoins();
    FModel.VirtualTables.MoveTo(1);
    FModel.VirtualJoins.First();
    const TTablesSeen before = Seen(FModel);
    const std::string sql = FModel.BuildSQL();
    ASSERT_NE(sql, "");
    EXPECT_EQ(FModel.BuildSQL(), sql);
    EXPECT_EQ(FModel.SelectClause() + FModel.FromClause() + FModel.WhereClause() +
                  FModel.GroupByClause() + FModel.HavingClause() + FModel.OrderByClause(),
              sql);
    EXPECT_EQ(RenderStatement(FModel.Query()), sql);
    EXPECT_TRUE(Seen(FModel) == before) << (whereStyle ? "WHERE style" : "explicit style");
  }
}

// Two windows' views of one model: each restricts the views its own way; both get the
// same statement and neither view moves.
TEST_F(Generation, GivesOneStatementWhateverTheViews) {
  FBuild.Table("CUSTOMER", "r0")
      .Table("ORDERS", "r1")
      .Column("r0.NAME")
      .Column("r1.ODATE")
      .Join("r0", "r1", JoinLeftOuter)
      .On("CUSTNO", OperatorEqual, "CUSTNO")
      .Join("r1", "r0")
      .On("CUSTNO", OperatorEqual, "CUSTNO");
  FModel.ShowInnerJoins();
  FModel.ShowDimensions();
  const std::string first = FModel.BuildSQL();
  const TTablesSeen seen = Seen(FModel);
  FModel.ShowAllJoins();
  FModel.ShowAggregations();
  EXPECT_EQ(FModel.BuildSQL(), first);
  FModel.ShowInnerJoins();
  FModel.ShowDimensions();
  EXPECT_TRUE(Seen(FModel) == seen);
  EXPECT_NE(first.find("LEFT OUTER JOIN"), std::string::npos) << first;
}

TEST_F(Generation, WithoutJoinTheWhereStyleStaysOnForLaterJoins) {
  FBuild.Table("CUSTOMER", "r0");
  int told = 0;
  FModel.OnOptionsChanged = [&] { ++told; };
  EXPECT_EQ(FModel.BuildSQL(), "SELECT * \n FROM CUSTOMER r0");
  EXPECT_TRUE(FModel.Options.JoinsInWhere);
  EXPECT_EQ(told, 1) << "the window shows the switched option";
  EXPECT_TRUE(FModel.SelectAll);

  FBuild.Table("ORDERS", "r1")
      .Column("r1.ODATE")
      .Join("r0", "r1")
      .On("CUSTNO", OperatorEqual, "CUSTNO");
  EXPECT_EQ(FModel.BuildSQL(), "SELECT r1.ODATE\n"
                               " FROM CUSTOMER r0,ORDERS r1\n"
                               "WHERE  ( ( r0.CUSTNO = r1.CUSTNO ))\n");
  EXPECT_FALSE(FModel.SelectAll);
  EXPECT_EQ(told, 1);
}

TEST_F(Generation, RefusalChangesNothingButSelectAll) {
  FBuild.Table("CUSTOMER", "r0")
      .Table("ORDERS", "r1")
      .Column("r0.NAME")
      .Join("r0", "r1")
      .On("CUSTNO", OperatorEqual, "CUSTNO");
  ASSERT_NE(FModel.BuildSQL(), "");
  FBuild.Join("r1", "r0", JoinLeftOuter); // no condition
  FModel.SelectAll = true;
  FModel.ShowAggregations();
  const TTablesSeen before = Seen(FModel);

  EXPECT_EQ(FModel.BuildSQL(), "");
  EXPECT_FALSE(FModel.SelectAll);
  EXPECT_FALSE(FModel.Options.JoinsInWhere);
  EXPECT_TRUE(Seen(FModel) == before);
}

// OK pressed on the Having page, where the column view shows aggregates only.
TEST_F(Generation, ColumnsHiddenByThePageViewAreStillSelected) {
  FBuild.Table("CUSTOMER", "r0").Table("ORDERS", "r1").Column("r0.NAME").Column("r0.CITY");
  FModel.ShowAggregations();
  EXPECT_EQ(FModel.BuildSQL(), "SELECT r0.NAME,r0.CITY\n FROM CUSTOMER r0,ORDERS r1");
  EXPECT_FALSE(FModel.SelectAll);
  EXPECT_TRUE(FMessenger.Texts.empty());
}

// OK pressed on the Sql page while the join view shows inner joins only, and the
// relations are joined by an outer join.
TEST_F(Generation, JoinsHiddenByTheViewAreNoCrossSelect) {
  FBuild.Table("CUSTOMER", "r0")
      .Table("ORDERS", "r1")
      .Join("r0", "r1", JoinLeftOuter)
      .On("CUSTNO", OperatorEqual, "CUSTNO")
      .JoinsInWhere();
  const std::string sql = "SELECT * \n"
                          " FROM CUSTOMER r0\n"
                          " LEFT OUTER JOIN ORDERS r1\n"
                          " ON  ( r0.CUSTNO = r1.CUSTNO ) ";
  EXPECT_EQ(FModel.BuildSQL(), sql);
  FModel.ShowInnerJoins();
  ASSERT_EQ(FModel.VirtualJoins.RecordCount(), 0);
  EXPECT_EQ(FModel.BuildSQL(), sql);
  EXPECT_TRUE(FMessenger.Texts.empty());
}

TEST_F(Generation, IncompleteQueryShowsItsMessageEachTime) {
  FBuild.Column("r0.NAME");
  EXPECT_EQ(FModel.BuildSQL(), "");
  EXPECT_EQ(FModel.BuildSQL(), "");
  const std::string message = "Could not create a Sql Statement without a selected Table";
  EXPECT_EQ(FMessenger.Texts, (std::vector<std::string>{message, message}));
}

// A join without conditions is refused also while a page's view hides it: its statement
// would otherwise be handed back without the join's conditions.
TEST_F(Generation, JoinWithoutConditionsIsRefusedWhateverTheView) {
  FBuild.Table("CUSTOMER", "r0").Table("ORDERS", "r1").Join("r0", "r1");
  FModel.ShowOuterJoins();
  EXPECT_EQ(CheckQuery(FModel.Query()),
            (std::vector<TQueryFinding>{{TQueryFinding::TKind::Refusal,
                                         " There is a join with no fields, could not generate "
                                         "SQL. "}}));
  EXPECT_EQ(FModel.BuildSQL(), "");
  EXPECT_EQ(FMessenger.Texts, (std::vector<std::string>{
                                  " There is a join with no fields, could not generate SQL. "}));
}

} // namespace
