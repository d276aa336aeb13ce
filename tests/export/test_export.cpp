// The exported functions with the library's code linked into this program: settings,
// the iteration rules over the model a run leaves, and load and unload.
#include "ModelRows.h"
#include "ZEPLState.h"
#include "zepl.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace modeltest;

namespace {

using Texts = std::vector<std::string>;

// Drives the exported functions directly and compares their answers with the model and state
// behind them. That state is global, so the fixture reloads it before each test; tables stay
// closed until a test calls OpenModel, adds rows and starts an iteration. Returned pointers belong
// to the state and end with its unload, which is why the walks copy them into strings. Null texts
// become "(null)" so that they can be compared and counted like others.
std::string Text(const char *text) {
  return text != nullptr ? text : "(null)";
}

// Every test starts from a fresh load, with the model open and empty as after a run's
// start.
class ExportTest : public testing::Test {
protected:
  // The unload drops what the previous test left behind. A failed assertion here makes the
  // framework skip the test body, which would otherwise dereference a null state.
  void SetUp() override {
    UnloadZEPL();
    LoadZEPL();
    ASSERT_NE(ZEPLState(), nullptr);
  }

  // Fetches the model anew on each call, because a reference kept across an unload and load would
  // dangle. The library must be loaded.
  TQuerysDM &Model() { return *ZEPLState()->QuerysDM; }

  // Closing first discards the rows of an earlier opening, so the tables come up empty.
  void OpenModel() {
    Model().CloseTables();
    Model().OpenTables();
  }

  // The host's order: each join's conditions, then the join.
  Texts WalkJoins() {
    // An empty result means that the start was refused. Once started, both loops run at least
    // once, so a join without conditions still contributes one "(null)".
    Texts texts;
    if (!ZEPL_InitJoinedRelations())
      return texts;
    do {
      do
        texts.push_back(Text(ZEPL_NextJoin()));
      while (!ZEPL_JoinsEnd());
      texts.push_back(Text(ZEPL_NextJoinedRelation()));
    } while (!ZEPL_JoinedRelationsEnd());
    return texts;
  }
};

TEST_F(ExportTest, AFreshLoadAnswersAsClosedTables) {
  EXPECT_EQ(ZEPL_NextGroupByField(), nullptr);
  EXPECT_FALSE(ZEPL_InitGroupBy());
  EXPECT_FALSE(ZEPL_InitOrderBy());
  EXPECT_FALSE(ZEPL_InitJoinedRelations());
  for (auto end :
       {ZEPL_GroupByFieldsEnd, ZEPL_OrderByFieldsEnd, ZEPL_JoinedRelationsEnd, ZEPL_JoinsEnd})
    EXPECT_TRUE(end());
  for (auto next :
       {ZEPL_NextGroupByField, ZEPL_NextOrderByField, ZEPL_NextJoinedRelation, ZEPL_NextJoin})
    EXPECT_EQ(next(), nullptr);
  EXPECT_EQ(Model().JoinCounter, 0);
  EXPECT_FALSE(Model().OuterJoinView || Model().DimensionView || Model().SelectAll ||
               Model().Options.JoinsInWhere);
}

TEST_F(ExportTest, SettersCopyTheTextAndStoreEmptyForNull) {
  std::string buffer = "db.fdb";
  ZEPL_SetDatabaseName(buffer.c_str());
  ZEPL_SetUserName("SYSDBA");
  ZEPL_SetPassword("pass\xE9");
  ZEPL_SetCodePage("win_1252");
  std::string statement = "SELECT NAME FROM CUSTOMER";
  ZEPL_SetQueryText(statement.c_str());
  statement[0] = 'X';
  buffer[0] = 'X';
  EXPECT_EQ(ZEPLState()->DatabaseName, "db.fdb");
  EXPECT_EQ(ZEPLState()->UserName, "SYSDBA");
  EXPECT_EQ(ZEPLState()->Password.View(), "pass\xE9");
  EXPECT_EQ(ZEPLState()->CodePage, "win_1252"); // checked by the run, which reports it
  EXPECT_EQ(ZEPLState()->QueryText, "SELECT NAME FROM CUSTOMER");
  ZEPL_SetQueryText(nullptr);
  EXPECT_EQ(ZEPLState()->QueryText, "");
  ZEPL_SetUserName(nullptr);
  ZEPL_SetPassword(nullptr);
  ZEPL_SetCodePage(nullptr);
  EXPECT_EQ(ZEPLState()->UserName, "");
  EXPECT_EQ(ZEPLState()->Password.View(), "");
  EXPECT_EQ(ZEPLState()->CodePage, "");

  UnloadZEPL();
  ZEPL_SetDatabaseName("ignored"); // after unload nothing is stored, nothing breaks
  LoadZEPL();
  EXPECT_EQ(ZEPLState()->DatabaseName, "");
}

// How often the bytes of secret stand in the process's writable memory. The secret is given
// with every byte flipped, so that the search itself holds no copy of it.
int CopiesInMemory(const std::string &flipped) {
  std::ifstream maps("/proc/self/maps");
  const int mem = open("/proc/self/mem", O_RDONLY);
  int copies = 0;
  std::string line;
  std::vector<unsigned char> bytes;
  while (std::getline(maps, line)) {
    unsigned long from = 0, to = 0;
    char perms[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3 || perms[0] != 'r' ||
        perms[1] != 'w' || to - from > (256UL << 20))
      continue;
    bytes.resize(to - from);
    if (pread(mem, bytes.data(), bytes.size(), static_cast<off_t>(from)) !=
        static_cast<ssize_t>(bytes.size()))
      continue;
    for (std::size_t i = 0; i + flipped.size() <= bytes.size(); ++i) {
      std::size_t k = 0;
      while (k < flipped.size() && static_cast<unsigned char>(bytes[i + k] ^ 0xFF) ==
                                       static_cast<unsigned char>(flipped[k]))
        ++k;
      copies += k == flipped.size() ? 1 : 0;
    }
  }
  close(mem);
  return copies;
}

// The host sets a password, replaces it and unloads the library: the library's one copy lives
// in a locked buffer left out of core dumps, and no byte of a replaced or unloaded password
// stays anywhere in the process.
TEST_F(ExportTest, ThePasswordLivesInOneLockedBufferWipedOnReplaceAndAtUnload) {
  // Kept flipped; typed only for the setter: the program's own data holds neither password.
  const std::string first("\x99\x96\x8d\x8c\x8b\xd2\x8c\x9a\x9c\x8d\x9a\x8b\xd2\xce\xcd\xcc");
  const std::string second("\x8c\x9a\x9c\x90\x91\x9b\xd2\x8c\x9a\x9c\x8d\x9a\x8b\xd2\xcb");
  std::vector<char> typed(first.begin(), first.end());
  typed.push_back('\0');
  for (char &c : typed)
    c = static_cast<char>(c ^ 0xFF);
  typed.back() = '\0';
  ZEPL_SetPassword(typed.data());
  std::fill(typed.begin(), typed.end(), '\0');

  const TSecret &held = ZEPLState()->Password;
  EXPECT_TRUE(held.Locked());
  EXPECT_TRUE(held.OutOfDumps());
  EXPECT_EQ(CopiesInMemory(first), 1);

  typed.assign(second.begin(), second.end());
  typed.push_back('\0');
  for (char &c : typed)
    c = static_cast<char>(c ^ 0xFF);
  typed.back() = '\0';
  ZEPL_SetPassword(typed.data());
  std::fill(typed.begin(), typed.end(), '\0');
  EXPECT_EQ(CopiesInMemory(first), 0) << "the replaced password is still in memory";
  EXPECT_EQ(CopiesInMemory(second), 1);
  EXPECT_EQ(held.Buffer().substr(held.View().size()).find_first_not_of('\0'), std::string::npos);

  UnloadZEPL();
  EXPECT_EQ(CopiesInMemory(second), 0) << "the password is still in memory after unload";
}

TEST_F(ExportTest, GroupedFieldsAreReportedOnceEachInStoredOrder) {
  OpenModel();
  // Added first but reported last: the row added later is stored in front of it.
  AddGrouped(Model(), "r1.ODATE");
  AddGrouped(Model(), "r0.NAME", "CUSTNAME");
  EXPECT_EQ(ZEPL_NextGroupByField(), nullptr) << "no text before the start function";
  EXPECT_TRUE(ZEPL_InitGroupBy());
  EXPECT_FALSE(ZEPL_GroupByFieldsEnd());
  const char *first = ZEPL_NextGroupByField();
  EXPECT_STREQ(first, "r0.NAME=CUSTNAME");
  EXPECT_FALSE(ZEPL_GroupByFieldsEnd());
  const char *second = ZEPL_NextGroupByField();
  EXPECT_STREQ(second, "r1.ODATE");
  EXPECT_TRUE(ZEPL_GroupByFieldsEnd());
  const char *again = ZEPL_NextGroupByField();
  EXPECT_STREQ(again, "r1.ODATE") << "past the end the last row is read once more";
  EXPECT_NE(again, second) << "every call hands out a buffer of its own";
  EXPECT_STREQ(first, "r0.NAME=CUSTNAME") << "earlier texts stay unchanged";
  // Counts first, second and again; the null answer before the start stored no text.
  EXPECT_EQ(ZEPLState()->ReturnedTexts.size(), 3U);
}

TEST_F(ExportTest, OrderedFieldsOfAnOpenEmptyTableAndOrderingNotReported) {
  OpenModel();
  EXPECT_TRUE(ZEPL_InitOrderBy());
  EXPECT_EQ(ZEPL_NextOrderByField(), nullptr);
  EXPECT_TRUE(ZEPL_OrderByFieldsEnd());
  AddOrdered(Model(), "r1.ODATE", "", QuerysCodes::Descending);
  // Starting again goes back to the first row, which now exists. The descending direction does not
  // appear in the text.
  EXPECT_TRUE(ZEPL_InitOrderBy());
  EXPECT_STREQ(ZEPL_NextOrderByField(), "r1.ODATE");
  EXPECT_TRUE(ZEPL_OrderByFieldsEnd());
}

TEST_F(ExportTest, JoinsAreWalkedConditionsFirstInTheHostsOrder) {
  OpenModel();
  AddJoin(Model(), "r1", "r2", QuerysCodes::JoinLeftOuter); // stored second
  AddJoin(Model(), "r0", "r1");
  // Conditions attach to the current join, which is the one added last, r0 to r1.
  AddJoinCondition(Model(), "CUSTNO", "CUSTNO");
  AddJoinCondition(Model(), "BRANCH", "BRANCH");
  // The first pass gives two conditions and r1=r0. The second finds no condition for the join of
  // r1 and r2, so it gives "(null)" and then r2=r1.
  EXPECT_EQ(WalkJoins(),
            (Texts{"r1.CUSTNO=r0.CUSTNO", "r1.BRANCH=r0.BRANCH", "r1=r0", "(null)", "r2=r1"}))
      << "a join without conditions gives no condition text but its relation text";
  EXPECT_EQ(ZEPL_NextJoin(), nullptr);

  // A host that reports the join first reads the conditions of the following join.
  ASSERT_TRUE(Model().VirtualJoins.Locate("TAB_1", std::string("r1")));
  // Locate made the join of r1 and r2 current, so this condition belongs to it.
  AddJoinCondition(Model(), "ONO", "ONO");
  ASSERT_TRUE(ZEPL_InitJoinedRelations());
  // Returns the first join and already moves on to the second, so the next condition read is the
  // one on ONO.
  EXPECT_STREQ(ZEPL_NextJoinedRelation(), "r1=r0");
  EXPECT_STREQ(ZEPL_NextJoin(), "r2.ONO=r1.ONO");
  EXPECT_TRUE(ZEPL_JoinsEnd());
}

// A generation of the WHERE style once left the join view showing inner joins only, and
// the walk then lost the outer ones: it reports the query, whatever a page's view shows.
TEST_F(ExportTest, JoinIterationReportsEveryJoinWhateverTheView) {
  OpenModel();
  AddJoin(Model(), "r1", "r2", QuerysCodes::JoinLeftOuter);
  AddJoinCondition(Model(), "ONO", "ONO");
  AddJoin(Model(), "r0", "r1");
  AddJoinCondition(Model(), "CUSTNO", "CUSTNO");
  Model().ShowInnerJoins();
  EXPECT_EQ(WalkJoins(), (Texts{"r1.CUSTNO=r0.CUSTNO", "r1=r0", "r2.ONO=r1.ONO", "r2=r1"}));
}

// Each side of a condition is reported with its own relation's field: a join of fields of
// other names (ORDERS.SALES_REP to EMPLOYEE.EMP_NO) tells which is which.
TEST_F(ExportTest, JoinConditionsNameEachSidesOwnField) {
  OpenModel();
  AddJoin(Model(), "r0", "r1");
  AddJoinCondition(Model(), "SALES_REP", "EMP_NO");
  AddJoinCondition(Model(), "BRANCH", "BRANCH_NO", QuerysCodes::OperatorEqual, QuerysCodes::LinkOr);
  EXPECT_EQ(WalkJoins(), (Texts{"r1.EMP_NO=r0.SALES_REP", "r1.BRANCH_NO=r0.BRANCH", "r1=r0"}));
}

TEST_F(ExportTest, ARunsStartClosesTheTablesAgain) {
  OpenModel();
  AddGrouped(Model(), "r0.NAME");
  ASSERT_TRUE(ZEPL_InitGroupBy());
  Model().CloseTables();
  // The start looks at the table itself, so the earlier successful start does not help once the
  // tables are closed.
  EXPECT_FALSE(ZEPL_InitGroupBy());
  EXPECT_TRUE(ZEPL_GroupByFieldsEnd());
  EXPECT_EQ(ZEPL_NextGroupByField(), nullptr);
  Model().OpenTables();
  EXPECT_EQ(ZEPL_NextGroupByField(), nullptr) << "the flag stays set, but the view is empty";
}

TEST_F(ExportTest, NoErrorLeavesAnExportedFunction) {
  OpenModel();
  AddJoin(Model(), "r0", "r1");
  // A condition left half-typed in the grid cannot be stored when the view moves on.
  Model().VirtualJoinFields.Insert();
  Model().VirtualJoinFields.FieldByName("TAB_1FIELDNAME").SetAsString("CUSTNO");
  // The walk reports the stored query and leaves the half-typed row as it is.
  EXPECT_EQ(WalkJoins(), (Texts{"(null)", "r1=r0"}));
  EXPECT_EQ(Model().VirtualJoinFields.State(), TMemState::Insert);
}

TEST_F(ExportTest, UnloadReleasesEverythingAndALoadStartsAfresh) {
  OpenModel();
  AddJoin(Model(), "r0", "r1");
  AddGrouped(Model(), "r0.NAME");
  ZEPL_SetPassword("secret");
  ASSERT_TRUE(ZEPL_InitGroupBy());
  ASSERT_NE(ZEPL_NextGroupByField(), nullptr);
  UnloadZEPL();
  EXPECT_EQ(ZEPLState(), nullptr);
  EXPECT_FALSE(ZEPL_InitGroupBy());
  EXPECT_TRUE(ZEPL_JoinsEnd());
  EXPECT_EQ(ZEPL_NextJoinedRelation(), nullptr);
  LoadZEPL();
  EXPECT_EQ(ZEPLState()->Password.View(), "");
  EXPECT_TRUE(ZEPLState()->ReturnedTexts.empty());
  EXPECT_FALSE(ZEPLState()->GroupByWalk.Started);
  EXPECT_FALSE(Model().VirtualJoins.Active());
  OpenModel();
  EXPECT_EQ(AddJoin(Model(), "r0", "r1"), "0") << "the join counter starts again with a load";
}

} // namespace
