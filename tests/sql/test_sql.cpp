// SQL generation: every case of the tables gives its whole statement and shows what it
// must show; Firebird prepares every accepted statement; and a generation leaves the
// model's marks, flags and views as the window and the iterations expect them.
#include "SampleDatabase.h"
#include "ScriptedUI.h"
#include "SqlCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sqltest;
using namespace QuerysCodes;

namespace {

struct TRun {
  std::string Sql;
  std::vector<std::string> Shown;
};

TRun Generate(const TSqlCase &c) {
  TQuerysDM model;
  TScriptedMessenger messenger;
  model.SetMessenger(&messenger);
  model.OpenTables();
  TModelBuilder builder(model);
  c.Build(builder);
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
  if (c.Expected.empty()) {
    EXPECT_TRUE(c.FirebirdRefuses.empty()) << "a refused generation gives Firebird nothing";
  }
}

std::string CaseName(const testing::TestParamInfo<TSqlCase> &info) {
  return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Generation, Statements, testing::ValuesIn(StatementCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Checks, Statements, testing::ValuesIn(CheckCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(QuotedNames, Statements, testing::ValuesIn(QuotedNameCases()), CaseName);

// Firebird's verdict on every accepted statement of the cases; answers how many it was
// given.
int CheckWithFirebird(const std::vector<TSqlCase> &cases,
                      std::string (*refusalOf)(const std::string &)) {
  int given = 0;
  for (const TSqlCase &c : cases) {
    const std::string sql = Generate(c).Sql;
    if (sql.empty())
      continue;
    const std::string refusal = refusalOf(sql);
    if (c.FirebirdRefuses.empty() && !refusal.empty())
      ADD_FAILURE() << c.Name << ": Firebird refuses\n" << sql << "\n--- " << refusal;
    if (!c.FirebirdRefuses.empty() && refusal.empty())
      ADD_FAILURE() << c.Name << ": Firebird accepts what should fail because " << c.FirebirdRefuses
                    << "\n"
                    << sql;
    ++given;
  }
  return given;
}

// One test for all cases of a database, so that the database is made once.
TEST(Firebird, PreparesEveryAcceptedStatementAndRefusesEveryMarkedOne) {
  EXPECT_GT(CheckWithFirebird(StatementCases(), FirebirdRefusal) +
                CheckWithFirebird(CheckCases(), FirebirdRefusal),
            0);
}

TEST(Firebird, RunsEveryStatementOverNamesThatNeedQuoting) {
  EXPECT_GT(CheckWithFirebird(QuotedNameCases(), QuotedNamesRefusal), 0);
}

// --- What a generation leaves behind ---

class Generation : public testing::Test {
protected:
  Generation() {
    FModel.SetMessenger(&FMessenger);
    FModel.OpenTables();
  }

  std::vector<bool> ProcessedMarks() {
    std::vector<bool> marks;
    const int field = FModel.VirtualTables.FieldByName("Processed").Index();
    for (int row = 0; row < FModel.VirtualTables.ViewCount(); ++row) {
      const TMemValue value = FModel.VirtualTables.ValueAt(row, field);
      marks.push_back(std::holds_alternative<bool>(value) && std::get<bool>(value));
    }
    return marks;
  }

  TQuerysDM FModel;
  TScriptedMessenger FMessenger;
  TModelBuilder FBuild{FModel};
};

TEST_F(Generation, ExplicitStyleMarksPlacedRelationsAndLeavesViewsWalked) {
  FBuild.Table("CUSTOMER", "r0")
      .Table("ORDERS", "r1")
      .Table("PRODUCT", "r2")
      .Column("r0.NAME")
      .Join("r0", "r1", JoinLeftOuter)
      .On("CUSTNO", OperatorEqual, "CUSTNO");
  FModel.ShowAggregations();

  ASSERT_NE(FModel.BuildSQL(), "");
  EXPECT_EQ(ProcessedMarks(), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(FModel.SelectAll);
  EXPECT_FALSE(FModel.Options.JoinsInWhere);
  EXPECT_FALSE(FModel.VirtualUsedFields.Filtered());
  EXPECT_FALSE(FModel.VirtualJoins.Filtered());
  EXPECT_TRUE(FModel.VirtualUsedFields.Eof());
  EXPECT_TRUE(FModel.VirtualJoins.Eof());
  EXPECT_EQ(FModel.VirtualTables.RecNo(), 2); // the last relation marked

  // Generated again, the marks are already as the statement sets them: the relations end
  // where marking leaves them all the same.
  FModel.VirtualTables.First();
  ASSERT_NE(FModel.BuildSQL(), "");
  EXPECT_EQ(ProcessedMarks(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(FModel.VirtualTables.RecNo(), 2);
}

TEST_F(Generation, WhereStyleClearsMarksOfListedRelationsAndLeavesInnerJoinsShown) {
  FBuild.Table("CUSTOMER", "r0")
      .Table("ORDERS", "r1")
      .Table("ORDER_LINE", "r2")
      .Column("r0.NAME")
      .Join("r1", "r2", JoinLeftOuter)
      .On("ORDERNO", OperatorEqual, "ORDERNO")
      .Join("r0", "r1")
      .On("CUSTNO", OperatorEqual, "CUSTNO");
  ASSERT_NE(FModel.BuildSQL(), "");
  EXPECT_EQ(ProcessedMarks(), (std::vector<bool>{true, true, true}));

  FModel.Options.JoinsInWhere = true;
  ASSERT_NE(FModel.BuildSQL(), "");
  EXPECT_EQ(ProcessedMarks(), (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(FModel.VirtualJoins.Filtered());
  EXPECT_FALSE(FModel.OuterJoinView);
  EXPECT_EQ(FModel.VirtualJoins.RecordCount(), 1);
  EXPECT_EQ(FModel.VirtualJoins.FieldByName("TAB_1").AsString(), "r0");
}

TEST_F(Generation, WithoutJoinTheWhereStyleStaysOnForLaterJoins) {
  FBuild.Table("CUSTOMER", "r0");
  EXPECT_EQ(FModel.BuildSQL(), "SELECT * \n FROM CUSTOMER r0");
  EXPECT_TRUE(FModel.Options.JoinsInWhere);
  EXPECT_TRUE(FModel.SelectAll);

  FBuild.Table("ORDERS", "r1")
      .Column("r1.ODATE")
      .Join("r0", "r1")
      .On("CUSTNO", OperatorEqual, "CUSTNO");
  EXPECT_EQ(FModel.BuildSQL(), "SELECT r1.ODATE\n"
                               " FROM CUSTOMER r0,ORDERS r1\n"
                               "WHERE  ( ( r0.CUSTNO = r1.CUSTNO ))\n");
  EXPECT_FALSE(FModel.SelectAll);
}

TEST_F(Generation, RefusalChangesOnlySelectAllAndTheColumnRestriction) {
  FBuild.Table("CUSTOMER", "r0")
      .Table("ORDERS", "r1")
      .Column("r0.NAME")
      .Join("r0", "r1")
      .On("CUSTNO", OperatorEqual, "CUSTNO");
  ASSERT_NE(FModel.BuildSQL(), "");
  FBuild.Join("r1", "r0", JoinLeftOuter); // no condition
  FModel.SelectAll = true;
  FModel.ShowAggregations();

  EXPECT_EQ(FModel.BuildSQL(), "");
  EXPECT_FALSE(FModel.SelectAll);
  EXPECT_FALSE(FModel.VirtualUsedFields.Filtered());
  EXPECT_FALSE(FModel.Options.JoinsInWhere);
  EXPECT_EQ(ProcessedMarks(), (std::vector<bool>{true, true}));
}

// OK pressed on the Having page, where the column view shows aggregates only.
TEST_F(Generation, ColumnsHiddenByThePageViewAreStillSelected) {
  FBuild.Table("CUSTOMER", "r0").Table("ORDERS", "r1").Column("r0.NAME").Column("r0.CITY");
  FModel.ShowAggregations();
  EXPECT_EQ(FModel.BuildSQL(), "SELECT r0.NAME,r0.CITY\n FROM CUSTOMER r0,ORDERS r1");
  EXPECT_FALSE(FModel.SelectAll);
  EXPECT_TRUE(FMessenger.Texts.empty());
}

// OK pressed on the Sql page after it was shown: the first generation left the join
// view showing inner joins only, and the relations are joined by an outer join.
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

TEST_F(Generation, JoinCheckTestsOnlyTheJoinsInView) {
  FBuild.Table("CUSTOMER", "r0").Table("ORDERS", "r1").Join("r0", "r1");
  FModel.ShowOuterJoins();
  EXPECT_TRUE(FModel.CheckJoinFields());
  EXPECT_TRUE(FMessenger.Texts.empty());

  FModel.ShowAllJoins();
  EXPECT_FALSE(FModel.CheckJoinFields());
  EXPECT_EQ(FMessenger.Texts, (std::vector<std::string>{
                                  " There is a join with no fields, could not generate SQL. "}));
}

} // namespace
