// The modal run through the exported functions, with the library's own units linked into
// this program (so that the scripted user can put the model's rows in place through the
// window's C++ interface), against the sample database.
#include "BuilderSqlPage.h"

#include "BuilderTestSupport.h"
#include "DMRelations.h"
#include "FbTextCodec.h"
#include "ModelRows.h"
#include "RunSupport.h"
#include "ScriptedMessenger.h"
#include "TFbError.h"
#include "TestSupport.h"
#include "ZEPL.h"
#include "ZEPLState.h"
#include "zepl.h"
#include <QLabel>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

using namespace modeltest;

namespace {

// The text generated from what BuildJoinedQuery puts into the model. It is compared character by
// character, so the two blanks after JOIN and the one at the end count.
const char *const JoinedQuery =
    "SELECT r0.NAME\n FROM CUSTOMER r0\n INNER JOIN  ORDERS r1\n ON  ( r0.CUSTNO = r1.CUSTNO ) ";

// A loopback server of a test's own (scripts/fbserver in a folder of its own), so that the test
// can stop it while the window is open; stopped at the end of the test.
class TOwnServer {
public:
  explicit TOwnServer(std::string root)
      : FRoot(std::move(root)), FScript(zepltest::SourceDir() + "/scripts/fbserver") {}
  ~TOwnServer() {
    if (FRunning)
      Stop();
  }
  int Start() {
    const int code = Command("start");
    FRunning = FRunning || code == 0;
    return code;
  }
  int Stop() {
    FRunning = false;
    return Command("stop");
  }
  // Stops and resumes the server process (the guardian stays as it is): a server that takes
  // connections and requests but never answers them.
  bool Freeze() const { return Signal(SIGSTOP); }
  bool Thaw() const { return Signal(SIGCONT); }
  std::string Port() const { return FirstLine(FRoot + "/port"); }
  std::string Password() const { return FirstLine(FRoot + "/sysdba.password"); }
  // The database name of file through the server.
  std::string Database(const std::string &file) const { return "127.0.0.1/" + Port() + ":" + file; }
  // Gives file to the server's own user, as a database the server opens must be.
  bool Own(const std::string &file) const {
    struct stat instance {};
    return stat((FRoot + "/instance").c_str(), &instance) == 0 &&
           chown(file.c_str(), instance.st_uid, instance.st_gid) == 0;
  }

private:
  bool Signal(int signal) const {
    const pid_t pid = static_cast<pid_t>(std::stol(FirstLine(FRoot + "/instance/server.pid")));
    return pid > 0 && kill(pid, signal) == 0;
  }
  static std::string FirstLine(const std::string &path) {
    const std::string text = zepltest::ReadFile(path);
    return text.substr(0, text.find('\n'));
  }
  int Command(const char *command) {
    std::string output;
    const int code = zepltest::RunProgram({"bash", FScript, command, FRoot}, "", output);
    if (code != 0)
      ADD_FAILURE() << "fbserver " << command << ": " << output;
    return code;
  }
  std::string FRoot;
  std::string FScript;
  bool FRunning = false;
};

class RunTest : public testing::Test {
protected:
  RunTest() {
    buildertest::App();
    FPrevious = ZEPLState()->SetMessenger(&FScript);
    Model().Options.JoinsInWhere = false;
    ZEPL_SetDatabaseName(buildertest::SampleDatabase().c_str());
    ZEPL_SetUserName(zepltest::TestUser().c_str());
    ZEPL_SetPassword(zepltest::TestPassword().c_str());
    ZEPL_SetCodePage(nullptr);
  }

  ~RunTest() override {
    ZEPL_SetCodePage(nullptr);
    ZEPLState()->SetMessenger(FPrevious);
  }

  static TQuerysDM &Model() { return *ZEPLState()->QuerysDM; }

  // Runs the builder as a host does; user acts inside the window's modal loop and must
  // end the run. Answers the run's text, or nullopt for null.
  std::optional<std::string> Run(const std::function<void(TZEPBuilderFrm &)> &user) {
    QTimer timer; // dies with the run, so it never acts in a later loop
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // Events are also handled while the run connects to a server: the user acts once the
      // window is there.
      auto *window = qobject_cast<TZEPBuilderFrm *>(QApplication::activeModalWidget());
      if (window == nullptr || !window->isVisible()) {
        timer.start(10);
        return;
      }
      FUserActed = true;
      user(*window);
      if (window->isVisible()) {
        ADD_FAILURE() << "the scripted user left the window open";
        window->BitBtn2Click();
      }
    });
    timer.start(0);
    const char *text = ZEPL_ExecuteQBuilder();
    if (text == nullptr)
      return std::nullopt;
    return std::string(text);
  }

  // The user's part of building the joined query: what the drops, the link dialog and the
  // Columns page put into the model.
  static void BuildJoinedQuery(TZEPBuilderFrm &window) {
    // AddJoinCondition names no join, so it has to follow the AddJoin it belongs to. The aliases
    // r0 and r1 tie the joins and the column to the tables.
    TQuerysDM &querys = window.Querys();
    AddTable(querys, "CUSTOMER", "r0");
    AddTable(querys, "ORDERS", "r1");
    AddJoin(querys, "r0", "r1");
    AddJoinCondition(querys, "CUSTNO", "CUSTNO");
    AddColumn(querys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  }

  // Walks the exported functions as a host would: the outer loop goes over the joins, the inner
  // one over the conditions of the current join. Both read before they ask for the end, so a null
  // from an empty list is skipped. Conditions come before their join, as in "r1.CUSTNO=r0.CUSTNO",
  // "r1=r0". The list is empty if there is no model to read.
  std::vector<std::string> JoinTexts() {
    std::vector<std::string> texts;
    if (!ZEPL_InitJoinedRelations())
      return texts;
    do {
      do
        if (const char *condition = ZEPL_NextJoin())
          texts.emplace_back(condition);
      while (!ZEPL_JoinsEnd());
      if (const char *join = ZEPL_NextJoinedRelation())
        texts.emplace_back(join);
    } while (!ZEPL_JoinedRelationsEnd());
    return texts;
  }

  TScriptedMessenger FScript;
  TMessenger *FPrevious = nullptr;
  bool FUserActed = false;
};

TEST_F(RunTest, JoinedQueryIsReturnedAndItsPartsAreReported) {
  const auto sql = Run([](TZEPBuilderFrm &window) {
    // A run's window opens on an empty diagram, so on the Tables page.
    EXPECT_EQ(
        buildertest::Control<QTabWidget>(window, "SqlPageControl")->currentWidget()->objectName(),
        "Tables");
    EXPECT_TRUE(window.Relations().Relations.Locate("RDB$RELATION_NAME", std::string("ORDERS")));
    BuildJoinedQuery(window);
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn1"), Qt::LeftButton);
  });
  ASSERT_TRUE(sql.has_value());
  EXPECT_EQ(*sql, JoinedQuery);
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(Model().Messenger(), nullptr); // no window is current
  EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.Connected());
  // The password stays in the library's one buffer; the connection's copy is gone.
  EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.HoldsPassword());
  EXPECT_FALSE(ZEPLState()->Password.Empty());

  // Firebird accepts the statement.
  TFbConnection check;
  check.SetDatabaseName(buildertest::SampleDatabase());
  check.SetUserName(zepltest::TestUser());
  check.SetPassword(zepltest::TestPassword());
  check.Connect();
  EXPECT_NO_THROW(check.PrepareOnly(*sql));

  EXPECT_EQ(JoinTexts(), (std::vector<std::string>{"r1.CUSTNO=r0.CUSTNO", "r1=r0"}));
  EXPECT_TRUE(ZEPL_InitGroupBy());
  EXPECT_EQ(ZEPL_NextGroupByField(), nullptr);
  EXPECT_TRUE(ZEPL_GroupByFieldsEnd());
}

TEST_F(RunTest, OkIsRefusedUntilTheQueryCanBeGenerated) {
  const auto sql = Run([this](TZEPBuilderFrm &window) {
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn1"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(FScript.Messages, std::vector<std::string>{
                                    "Could not create a Sql Statement without a selected Table"});
    window.close(); // the close box is refused now
    EXPECT_TRUE(window.isVisible());
    BuildJoinedQuery(window);
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn1"), Qt::LeftButton);
  });
  ASSERT_TRUE(sql.has_value());
  EXPECT_EQ(*sql, JoinedQuery);
}

TEST_F(RunTest, NextRunStartsEmptyAndAbortKeepsWhatWasBuilt) {
  ASSERT_TRUE(Run([](TZEPBuilderFrm &window) {
                BuildJoinedQuery(window);
                QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn1"),
                                  Qt::LeftButton);
              }).has_value());
  // The same settings serve again without being set.
  const auto aborted = Run([](TZEPBuilderFrm &window) {
    EXPECT_EQ(window.Querys().VirtualTables.RecordCount(), 0);
    EXPECT_EQ(window.Querys().VirtualJoins.RecordCount(), 0);
    AddTable(window.Querys(), "PRODUCT", "r0");
    AddTable(window.Querys(), "ORDER_LINE", "r1");
    AddJoin(window.Querys(), "r0", "r1");
    AddJoinCondition(window.Querys(), "PRODNO", "PRODNO");
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn2"), Qt::LeftButton);
  });
  EXPECT_FALSE(aborted.has_value());
  EXPECT_TRUE(FUserActed);
  EXPECT_EQ(JoinTexts(), (std::vector<std::string>{"r1.PRODNO=r0.PRODNO", "r1=r0"}));
}

// The host hands the statement it stored last time: the run opens with it in the design
// and OK returns the builder's statement of it; the run after opens empty. A statement the
// design cannot hold opens an empty design with the text and the reason on the Sql page.
TEST_F(RunTest, TheHostsStatementOpensInTheDesign) {
  ZEPL_SetQueryText("select r0.name from customer r0 join orders r1 on r1.custno = r0.custno");
  const auto sql = Run([](TZEPBuilderFrm &window) {
    EXPECT_EQ(window.Querys().VirtualTables.RecordCount(), 2);
    EXPECT_EQ(window.Querys().VirtualJoins.RecordCount(), 1);
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn1"), Qt::LeftButton);
  });
  ASSERT_TRUE(sql.has_value());
  EXPECT_EQ(*sql, JoinedQuery);
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_TRUE(FScript.Questions.empty());

  ZEPL_SetQueryText("SELECT NAME FROM CUSTOMER\nUNION SELECT NAME FROM EMPLOYEE");
  FScript.Answers = {false, true, true}; // not applied, discarded; close: discard the query
  const auto refused = Run([](TZEPBuilderFrm &window) {
    EXPECT_EQ(window.Querys().VirtualTables.RecordCount(), 0);
    auto *page = buildertest::Control<TSqlPage>(window, "Sql");
    EXPECT_EQ(buildertest::Control<QTabWidget>(window, "SqlPageControl")->currentWidget(), page);
    EXPECT_EQ(page->GenQuerySql->text().toStdString(),
              "SELECT NAME FROM CUSTOMER\nUNION SELECT NAME FROM EMPLOYEE");
    EXPECT_EQ(page->MessageLine->text().toStdString(), "UNION at line 2, column 1 cannot be drawn");
    window.close();
  });
  EXPECT_FALSE(refused.has_value());
  EXPECT_TRUE(Run([](TZEPBuilderFrm &window) {
                EXPECT_EQ(window.Querys().VirtualTables.RecordCount(), 0);
                EXPECT_FALSE(buildertest::Control<TSqlPage>(window, "Sql")->Edited());
                QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn2"),
                                  Qt::LeftButton);
              }) == std::nullopt);
}

TEST_F(RunTest, CloseBoxEndsTheRunWithoutText) {
  FScript.Answers = {true};
  const auto sql = Run([](TZEPBuilderFrm &window) {
    BuildJoinedQuery(window);
    window.close();
  });
  EXPECT_FALSE(sql.has_value());
  EXPECT_TRUE(FUserActed);
  EXPECT_EQ(FScript.Questions, std::vector<std::string>{"Discard this query?"});
}

TEST_F(RunTest, EmptySettingReturnsNullWithoutWindowAndEmptiesTheModel) {
  ASSERT_TRUE(Run([](TZEPBuilderFrm &window) {
                BuildJoinedQuery(window);
                QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn1"),
                                  Qt::LeftButton);
              }).has_value());
  for (const auto setter : {&ZEPL_SetPassword, &ZEPL_SetUserName, &ZEPL_SetDatabaseName}) {
    RunTest::SetUp();
    setter("");
    buildertest::TShowWatch watch;
    EXPECT_EQ(ZEPL_ExecuteQBuilder(), nullptr);
    EXPECT_EQ(watch.Shown, 0);
    EXPECT_FALSE(ZEPL_InitGroupBy());
    EXPECT_FALSE(ZEPL_InitOrderBy());
    EXPECT_FALSE(ZEPL_InitJoinedRelations());
  }
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(RunTest, FailedConnectionShowsFirebirdsMessageAndNoWindow) {
  const std::string missing = buildertest::SampleDatabase() + ".missing";
  ZEPL_SetDatabaseName(missing.c_str());
  buildertest::TShowWatch watch;
  EXPECT_EQ(ZEPL_ExecuteQBuilder(), nullptr);
  EXPECT_EQ(watch.Shown, 0);
  ASSERT_EQ(FScript.Messages.size(), 1u);
  EXPECT_EQ(FScript.Messages[0].rfind(
                "I/O error during \"open\" operation for file \"" + missing + "\"", 0),
            0u)
      << FScript.Messages[0];
  EXPECT_EQ(Model().Messenger(), nullptr); // no window is current
  EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.Connected());
  EXPECT_FALSE(ZEPL_InitJoinedRelations()); // the model was never opened
}

// The host's code page reaches the connection: a name that is no code page ends the run
// before any window with the reason, a known one (in any spelling) is what the window's
// status line says the sample database's texts are read as.
TEST_F(RunTest, TheHostsCodePageReachesTheConnection) {
  ZEPL_SetCodePage("CP-KLINGON");
  buildertest::TShowWatch watch;
  EXPECT_EQ(ZEPL_ExecuteQBuilder(), nullptr);
  EXPECT_EQ(watch.Shown, 0);
  EXPECT_EQ(FScript.Messages, std::vector<std::string>{TFbTextCodec::UnknownText("CP-KLINGON")});
  EXPECT_FALSE(ZEPL_InitJoinedRelations());

  ZEPL_SetCodePage("win_1252");
  std::string note;
  EXPECT_EQ(Run([&note](TZEPBuilderFrm &window) {
              note = window.findChild<QLabel *>("CharsetNote")->text().toStdString();
              window.BitBtn2Click();
            }),
            std::nullopt);
  EXPECT_EQ(note, "The database has no character set (NONE): texts read as WIN1252");
  EXPECT_EQ(ZEPLState()->RelationsDM->MasterConnection.CodePage(), "WIN1252");
}

// A second run asked for while one is going, nested from the window's own event loop or from
// another thread, returns null and leaves the run that is going as it was: the window keeps
// its query and connection, OK still ends the run, and SIGTERM still closes it.
TEST_F(RunTest, ASecondRunWhileOneIsGoingIsRefusedAndTouchesNothing) {
  struct TCase {
    const char *Name;
    std::function<const char *()> SecondRun;
  };
  const TCase cases[] = {
      {"nested", [] { return ZEPL_ExecuteQBuilder(); }},
      {"from another thread",
       [] {
         const char *text = reinterpret_cast<const char *>(1);
         std::thread other([&text] { text = ZEPL_ExecuteQBuilder(); });
         other.join();
         return text;
       }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto sql = Run([&](TZEPBuilderFrm &window) {
      BuildJoinedQuery(window);
      // Were a second window shown, it would be closed here so that the test ends.
      bool otherWindow = false;
      QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != &window) {
          otherWindow = true;
          modal->close();
        }
      });
      EXPECT_EQ(c.SecondRun(), nullptr);
      QApplication::processEvents();
      EXPECT_FALSE(otherWindow);
      EXPECT_TRUE(window.isVisible());
      EXPECT_EQ(window.Querys().VirtualTables.RecordCount(), 2);
      EXPECT_TRUE(window.Relations().MasterConnection.Connected());
      QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn1"), Qt::LeftButton);
    });
    ASSERT_TRUE(sql.has_value());
    EXPECT_EQ(*sql, JoinedQuery);
  }

  // The signal watch of the run stays in place after a refused nested run.
  static volatile sig_atomic_t handled = 0;
  struct sigaction action {
  }, previous{};
  action.sa_handler = [](int signal) { handled = signal; };
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &action, &previous), 0);
  const auto sql = Run([&](TZEPBuilderFrm &window) {
    EXPECT_EQ(ZEPL_ExecuteQBuilder(), nullptr);
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
  });
  sigaction(SIGTERM, &previous, nullptr);
  EXPECT_FALSE(sql.has_value());
  EXPECT_EQ(handled, SIGTERM);
}

// A host that walks a list of a later run without its start function gets null, as before the
// first run.
TEST_F(RunTest, ANextFunctionBeforeItsStartFunctionAnswersNullInEveryRun) {
  const auto build = [](TZEPBuilderFrm &window) {
    BuildJoinedQuery(window);
    AddGrouped(window.Querys(), "r0.NAME");
    AddOrdered(window.Querys(), "r0.NAME");
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn1"), Qt::LeftButton);
  };
  ASSERT_TRUE(Run(build).has_value());
  ASSERT_TRUE(ZEPL_InitGroupBy());
  ASSERT_TRUE(ZEPL_InitOrderBy());
  ASSERT_TRUE(ZEPL_InitJoinedRelations());
  ASSERT_TRUE(Run(build).has_value());
  EXPECT_EQ(ZEPL_NextGroupByField(), nullptr);
  EXPECT_EQ(ZEPL_NextOrderByField(), nullptr);
  EXPECT_EQ(ZEPL_NextJoin(), nullptr);
  EXPECT_EQ(ZEPL_NextJoinedRelation(), nullptr);
  ASSERT_TRUE(ZEPL_InitGroupBy());
  EXPECT_STREQ(ZEPL_NextGroupByField(), "r0.NAME");
}
} // namespace

// --- Connection faults through the entry point ---

TEST_F(RunTest, AClientLibraryMissingOrWithoutEntryPointsShowsItsMessageAndReturnsNull) {
  const struct {
    const char *Name;
    const char *Library;
  } cases[] = {
      {"missing", "libzepl-no-such-client.so.2"},
      {"without entry points", "libm.so.6"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    FScript.Messages.clear();
    ZEPLState()->RelationsDM->MasterConnection.SetClientLibrary(c.Library);
    buildertest::TShowWatch watch;
    EXPECT_EQ(ZEPL_ExecuteQBuilder(), nullptr);
    EXPECT_EQ(watch.Shown, 0);
    ASSERT_EQ(FScript.Messages.size(), 1U);
    EXPECT_NE(FScript.Messages[0].find(c.Library), std::string::npos) << FScript.Messages[0];
    EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.Connected());
  }
  ZEPLState()->RelationsDM->MasterConnection.SetClientLibrary("libfbclient.so.2");
}

// Through a loopback server of this test's own, stopped while the window is open.
TEST_F(RunTest, WrongPasswordAndAServerThatStopsOrIsDownShowTheirMessageAndLeaveNothingOpen) {
  if (access("/usr/sbin/firebird", X_OK) != 0)
    ZEPL_SKIP_OR_FAIL("the Firebird server is not installed (scripts/setup installs it)");
  zepltest::TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  TOwnServer server(dir.File("server"));
  ASSERT_EQ(server.Start(), 0);
  const std::string password = server.Password();
  const std::string file = dir.File("sample.fdb");
  zepltest::CopyDatabase(file, zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  ASSERT_TRUE(server.Own(file));
  const std::string database = server.Database(file);
  ZEPL_SetDatabaseName(database.c_str());

  // A wrong password: Firebird's message, no window.
  ZEPL_SetPassword((password + "-not-it").c_str());
  {
    buildertest::TShowWatch watch;
    EXPECT_EQ(ZEPL_ExecuteQBuilder(), nullptr);
    EXPECT_EQ(watch.Shown, 0);
    ASSERT_EQ(FScript.Messages.size(), 1U);
    EXPECT_EQ(FScript.Messages[0].rfind("Your user name and password are not defined", 0), 0U)
        << FScript.Messages[0];
    EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.Connected());
  }

  // The server stops while the window is open: the next catalog query shows its message, the
  // window stays usable, and Abort ends the run with null.
  ZEPL_SetPassword(password.c_str());
  FScript.Messages.clear();
  const auto sql = Run([&](TZEPBuilderFrm &window) {
    ASSERT_EQ(server.Stop(), 0);
    auto *locate = window.findChild<QLineEdit *>(QStringLiteral("LocateEdit"));
    ASSERT_NE(locate, nullptr);
    QTest::keyClicks(locate, "ord");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(FScript.Messages.size(), 1U);
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn2"), Qt::LeftButton);
  });
  EXPECT_FALSE(sql.has_value());
  ASSERT_EQ(FScript.Messages.size(), 1U);
  EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.Connected());

  // The server is down when the run starts.
  FScript.Messages.clear();
  {
    buildertest::TShowWatch watch;
    EXPECT_EQ(ZEPL_ExecuteQBuilder(), nullptr);
    EXPECT_EQ(watch.Shown, 0);
    ASSERT_EQ(FScript.Messages.size(), 1U);
    EXPECT_EQ(
        FScript.Messages[0].rfind("Unable to complete network request to host \"127.0.0.1\"", 0),
        0U)
        << FScript.Messages[0];
    EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.Connected());
  }
}

// A preview running through a loopback server of this test's own when the server stops: the
// Sql page shows the lost connection's message, the window stays usable and Abort ends the
// run; with the server back, a new run connects again and previews.
TEST_F(RunTest, AServerThatStopsDuringAPreviewGivesItsMessageAndANewRunConnectsAgain) {
  if (access("/usr/sbin/firebird", X_OK) != 0)
    ZEPL_SKIP_OR_FAIL("the Firebird server is not installed (scripts/setup installs it)");
  zepltest::TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  TOwnServer server(dir.File("server"));
  const std::string file = dir.File("rows.fdb");
  // Starts the server; answers the database name through it.
  const auto start = [&] {
    EXPECT_EQ(server.Start(), 0);
    ZEPL_SetPassword(server.Password().c_str());
    ZEPL_SetDatabaseName(server.Database(file).c_str());
  };
  zepltest::CopyDatabase(file,
                         "CREATE TABLE BIG (N INTEGER NOT NULL);\n"
                         "COMMIT;\n"
                         "INSERT INTO BIG SELECT R.RDB$RELATION_ID * 1000 + F.RDB$FIELD_POSITION"
                         " FROM RDB$RELATIONS R CROSS JOIN RDB$RELATION_FIELDS F;\n");
  start();
  ASSERT_TRUE(server.Own(file));

  const auto page = [](TZEPBuilderFrm &window) {
    return buildertest::Control<TSqlPage>(window, "Sql");
  };
  const auto sql = Run([&](TZEPBuilderFrm &window) {
    // A three-way self-join whose condition no row meets: it runs far longer than the test.
    TQuerysDM &querys = window.Querys();
    AddTable(querys, "BIG", "r0");
    AddTable(querys, "BIG", "r1");
    AddTable(querys, "BIG", "r2");
    AddJoin(querys, "r0", "r1");
    AddJoinCondition(querys, "N", "N", QuerysCodes::OperatorNotEqual);
    AddJoin(querys, "r1", "r2");
    AddJoinCondition(querys, "N", "N", QuerysCodes::OperatorNotEqual);
    AddColumn(querys, "r0.N");
    AddCondition(querys, querys.VirtualWhere, "r0.N + r1.N + r2.N", "=", "-1");
    buildertest::Control<QTabWidget>(window, "SqlPageControl")->setCurrentWidget(page(window));
    page(window)->PreviewBtn->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page(window)->ElapsedLabel->text() != "Running 0.0 s"; }, 60000));
    ASSERT_TRUE(page(window)->PreviewRunning());
    EXPECT_EQ(server.Stop(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page(window)->PreviewRunning(); }, 60000));
    const std::string message = page(window)->MessageLine->text().toStdString();
    EXPECT_NE(message.find("connection"), std::string::npos) << message;
    EXPECT_EQ(page(window)->RowsLine->text(), "0 rows shown, the fetch stopped");
    // Usable: Check says the connection is gone, and other pages show.
    page(window)->CheckBtn->click();
    EXPECT_FALSE(page(window)->MessageLine->text().isEmpty());
    buildertest::Control<QTabWidget>(window, "SqlPageControl")->setCurrentIndex(1);
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn2"), Qt::LeftButton);
  });
  EXPECT_FALSE(sql.has_value());
  EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.Connected());

  // The server is back: a new run connects and previews.
  start();
  FScript.Messages.clear();
  const auto again = Run([&](TZEPBuilderFrm &window) {
    AddTable(window.Querys(), "BIG", "r0");
    AddColumn(window.Querys(), "COUNT(*)", "ROWS_IN_BIG", QuerysCodes::Aggregation);
    buildertest::Control<QTabWidget>(window, "SqlPageControl")->setCurrentWidget(page(window));
    page(window)->PreviewBtn->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page(window)->PreviewRunning(); }, 60000));
    EXPECT_EQ(page(window)->RowsLine->text(), "1 row");
    EXPECT_EQ(page(window)->MessageLine->text(), "");
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn2"), Qt::LeftButton);
  });
  EXPECT_FALSE(again.has_value());
  EXPECT_TRUE(FScript.Messages.empty());
}

// A server that stops answering (its process frozen with SIGSTOP) during the connect, the
// catalog load, Check, Preview and the close: each call ends with a message once the
// connection's time limit has passed, while the server stays frozen, and the window stays
// usable or closes.
class FrozenServerTest : public RunTest {
protected:
  void SetUp() override {
    if (access("/usr/sbin/firebird", X_OK) != 0)
      GTEST_SKIP() << "the Firebird server is not installed (scripts/setup installs it)";
    ASSERT_EQ(chmod(FDir.Path().c_str(), 0755), 0);
    ASSERT_EQ(FServer.Start(), 0);
    const std::string file = FDir.File("sample.fdb");
    zepltest::CopyDatabase(file,
                           zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
    ASSERT_TRUE(FServer.Own(file));
    FDatabase = FServer.Database(file);
    ZEPL_SetDatabaseName(FDatabase.c_str());
    ZEPL_SetPassword(FServer.Password().c_str());
    setenv("ZEPL_CONNECT_TIMEOUT", "3", 1);
    setenv("ZEPL_RESPONSE_TIMEOUT", "3", 1);
  }
  void TearDown() override {
    FServer.Thaw();
    unsetenv("ZEPL_CONNECT_TIMEOUT");
    unsetenv("ZEPL_RESPONSE_TIMEOUT");
  }

  // Seconds since the clock was made; the limit asserted is far above the 3 s allowed and far
  // below "never".
  struct TClock {
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    double Seconds() const {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    }
  };
  static constexpr double Bounded = 30;

  TSqlPage &Page(TZEPBuilderFrm &window) {
    auto *page = buildertest::Control<TSqlPage>(window, "Sql");
    buildertest::Control<QTabWidget>(window, "SqlPageControl")->setCurrentWidget(page);
    return *page;
  }

  zepltest::TempDir FDir;
  TOwnServer FServer{FDir.File("server")};
  std::string FDatabase;
};

TEST_F(FrozenServerTest, ConnectGivesUpWithAMessageAndNoWindow) {
  ASSERT_TRUE(FServer.Freeze());
  buildertest::TShowWatch watch;
  const TClock clock;
  EXPECT_EQ(ZEPL_ExecuteQBuilder(), nullptr);
  EXPECT_LT(clock.Seconds(), Bounded);
  EXPECT_EQ(watch.Shown, 0);
  EXPECT_EQ(FScript.Messages,
            std::vector<std::string>{"The server did not answer within 3 seconds."});
  EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.Connected());
}

TEST_F(FrozenServerTest, CatalogLoadEndsWithTheTimeoutsMessage) {
  TRelationsDM catalog;
  catalog.MasterConnection.SetTimeouts(3, 3);
  catalog.ApplyDatabaseName(FDatabase);
  catalog.ApplyUserName(zepltest::TestUser());
  catalog.ApplyPassword(FServer.Password());
  catalog.MasterConnection.Connect();
  ASSERT_TRUE(FServer.Freeze());
  const TClock clock;
  try {
    catalog.OpenQueries();
    ADD_FAILURE() << "the catalog opened on a frozen server";
  } catch (const TFbError &error) {
    EXPECT_EQ(std::string(error.what()),
              "The server did not answer within 3 seconds; the connection to it was closed.");
  }
  EXPECT_TRUE(catalog.MasterConnection.Lost());
  catalog.CloseCatalog();
  EXPECT_LT(clock.Seconds(), Bounded);
  EXPECT_FALSE(catalog.MasterConnection.Connected());
}

// The user gives up a catalog load that a server which stopped answering holds (Cancel in
// its busy box): the load ends about a second later, long before the response time runs
// out, with its message; the result sets stay closed, the connection is cut, and once the
// server answers again the catalog opens on a new connection.
TEST_F(FrozenServerTest, ACatalogLoadEndsOnCancelLongBeforeTheResponseTime) {
  TRelationsDM catalog;
  catalog.MasterConnection.SetTimeouts(3, 120);
  catalog.ApplyDatabaseName(FDatabase);
  catalog.ApplyUserName(zepltest::TestUser());
  catalog.ApplyPassword(FServer.Password());
  catalog.MasterConnection.Connect();
  ASSERT_TRUE(FServer.Freeze());
  std::size_t seen = 99;
  int waits = 0;
  catalog.WhileLoading = [&](const std::function<bool()> &loaded,
                             const std::function<std::size_t()> &fetched) {
    ++waits;
    // The user watches the busy box for a moment, then presses Cancel.
    const TClock shown;
    while (shown.Seconds() < 0.5)
      if (loaded())
        return true;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = fetched();
    return false;
  };
  const TClock clock;
  try {
    catalog.OpenQueries();
    ADD_FAILURE() << "the catalog opened on a frozen server";
  } catch (const TFbError &error) {
    EXPECT_EQ(std::string(error.what()), TRelationsDM::CatalogCancelledText);
    EXPECT_TRUE(error.Cancelled());
  }
  EXPECT_LT(clock.Seconds(), Bounded);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(seen, 0u);
  EXPECT_FALSE(catalog.QueriesOpen());
  EXPECT_TRUE(catalog.MasterConnection.Lost());

  ASSERT_TRUE(FServer.Thaw());
  catalog.CloseCatalog();
  catalog.WhileLoading = [](const std::function<bool()> &loaded,
                            const std::function<std::size_t()> &) {
    while (!loaded())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  };
  catalog.OpenCatalog();
  EXPECT_TRUE(catalog.QueriesOpen());
  EXPECT_TRUE(catalog.Relations.Locate("RDB$RELATION_NAME", std::string("CUSTOMER")));
  catalog.CloseCatalog();
}

TEST_F(FrozenServerTest, CheckAndCloseEndWithinTheTimeoutAndTheNextCheckConnectsAgain) {
  const TClock clock;
  const auto sql = Run([&](TZEPBuilderFrm &window) {
    AddTable(window.Querys(), "CUSTOMER", "r0");
    AddColumn(window.Querys(), "r0.NAME");
    TSqlPage &page = Page(window);
    ASSERT_TRUE(FServer.Freeze());
    page.CheckBtn->click();
    EXPECT_EQ(page.MessageLine->text().toStdString(),
              "The server did not answer within 3 seconds; the connection to it was closed.");
    // The server answers again: the next Check connects again, once, and says so.
    ASSERT_TRUE(FServer.Thaw());
    page.CheckBtn->click();
    EXPECT_EQ(page.MessageLine->text().toStdString().rfind("Statement is valid", 0), 0U)
        << page.MessageLine->text().toStdString();
    EXPECT_EQ(
        buildertest::Control<QStatusBar>(window, "StatusLine")->currentMessage().toStdString(),
        TSqlPage::ReconnectedText);
    // Frozen again: Abort closes the window without waiting on the server.
    ASSERT_TRUE(FServer.Freeze());
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn2"), Qt::LeftButton);
  });
  EXPECT_FALSE(sql.has_value());
  EXPECT_LT(clock.Seconds(), 3 * Bounded);
  EXPECT_FALSE(ZEPLState()->RelationsDM->MasterConnection.Connected());
}

TEST_F(FrozenServerTest, APreviewOnAFrozenServerEndsOnCancelWithinTheTimeout) {
  const auto sql = Run([&](TZEPBuilderFrm &window) {
    AddTable(window.Querys(), "CUSTOMER", "r0");
    AddColumn(window.Querys(), "r0.NAME");
    TSqlPage &page = Page(window);
    ASSERT_TRUE(FServer.Freeze());
    page.PreviewBtn->click();
    ASSERT_TRUE(page.PreviewRunning());
    const TClock clock;
    page.CancelBtn->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.PreviewRunning(); }, 1000 * int(Bounded)));
    EXPECT_LT(clock.Seconds(), Bounded);
    EXPECT_FALSE(page.MessageLine->text().isEmpty());
    QTest::mouseClick(buildertest::Control<QPushButton>(window, "BitBtn2"), Qt::LeftButton);
  });
  EXPECT_FALSE(sql.has_value());
}
