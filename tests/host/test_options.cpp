// The host's command line: the database and the user it hands to the login dialog, the
// environment behind them, and what it refuses, as the program itself answers.
#include "HostOptions.h"
#include "LoginFrm.h"
#include "ZEPLDemo.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Answers null for each name, so a test that passes it depends on its arguments alone and not on
// the variables of the machine it runs on.
const char *NoEnvironment(const char *) {
  return nullptr;
}

// Its three values differ from those the tests pass as arguments, so an expected value shows which
// source won. Any other name counts as unset.
const char *SomeEnvironment(const char *name) {
  if (std::strcmp(name, "ZEPL_DATABASE") == 0)
    return "/env/db.fdb";
  if (std::strcmp(name, "ZEPL_USER") == 0)
    return "ENVUSER";
  if (std::strcmp(name, "ZEPL_CHARSET") == 0)
    return "DOS850";
  return nullptr;
}

struct TLoginShown {
  // The members are copies, because the dialog is aborted before the caller compares them.
  QString Database, User, Password;
  bool PasswordFocused = false;
  QString CodePage;
  bool AdvancedShown = false;
};

// Presses Edit Query and reads the login dialog as it opens; then aborts it.
TLoginShown ShowLogin(TForm1 &form) {
  TLoginShown shown;
  // Queued before the click below, which returns only once the dialog has closed: the zero timer
  // fires inside the dialog's own event loop. Both captured references outlive that click.
  QTimer::singleShot(0, &form, [&form, &shown] {
    auto *login = form.findChild<TFrmLogin *>("FrmLogin");
    // With no login dialog there is no Abort to press, so another modal window is closed instead
    // to let the click on Button1 return. The result then keeps its default values.
    if (login == nullptr) {
      ADD_FAILURE() << "Edit Query showed no login dialog";
      if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
      return;
    }
    // The values are assigned in the order in which TLoginShown declares its members, so both
    // lists have to change together.
    shown = {login->Edit1->text(),
             login->Edit2->text(),
             login->Edit3->text(),
             login->focusWidget() == login->Edit3,
             login->CodePageBox->currentText(),
             login->CodePageBox->isVisibleTo(login)};
    QTest::mouseClick(login->BitBtn2, Qt::LeftButton);
  });
  QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton);
  return shown;
}

TEST(HostCommandLine, DatabaseAndUserFillTheLoginDialogAndThePasswordStaysEmpty) {
  // Covers both spellings, "--database PATH" and "--user=NAME", and expects the -platform pair to
  // pass without a refusal. The environment offers other values for both, so the arguments must
  // win.
  const THostCommandLine commandLine = ParseHostCommandLine(
      {"--database", "/data/sample.fdb", "--user=SYSDBA", "-platform", "offscreen"},
      SomeEnvironment);
  ASSERT_EQ(commandLine.Start, THostCommandLine::TStart::Run) << commandLine.Message;
  TForm1 form;
  form.SetLoginDefaults(commandLine.Database, commandLine.User);
  // The second round reopens the dialog on the same form: the defaults have to survive an aborted
  // login.
  for (int press = 0; press < 2; ++press) {
    const TLoginShown shown = ShowLogin(form);
    EXPECT_EQ(shown.Database, "/data/sample.fdb");
    EXPECT_EQ(shown.User, "SYSDBA");
    EXPECT_EQ(shown.Password, "");
    EXPECT_TRUE(shown.PasswordFocused);
  }
}

TEST(HostCommandLine, EnvironmentGivesWhatTheCommandLineLeavesOut) {
  // Each setting falls back by itself: with only --user ANNA given, the user is ANNA while
  // /env/db.fdb and DOS850 still come from the environment. Where neither source has a value the
  // result is empty, and the program still runs.
  const struct {
    std::vector<std::string> Arguments;
    const char *(*Environment)(const char *);
    std::string Database, User, CodePage;
  } cases[] = {
      {{}, NoEnvironment, "", "", ""},
      {{}, SomeEnvironment, "/env/db.fdb", "ENVUSER", "DOS850"},
      {{"--user", "ANNA"}, SomeEnvironment, "/env/db.fdb", "ANNA", "DOS850"},
      {{"--database=/a b/c.fdb"}, SomeEnvironment, "/a b/c.fdb", "ENVUSER", "DOS850"},
      {{"--charset", "WIN1252"}, SomeEnvironment, "/env/db.fdb", "ENVUSER", "WIN1252"},
  };
  for (const auto &c : cases) {
    const THostCommandLine commandLine = ParseHostCommandLine(c.Arguments, c.Environment);
    EXPECT_EQ(commandLine.Start, THostCommandLine::TStart::Run) << commandLine.Message;
    EXPECT_EQ(commandLine.Database, c.Database);
    EXPECT_EQ(commandLine.User, c.User);
    EXPECT_EQ(commandLine.CodePage, c.CodePage);
  }
}

// A code page given opens the login dialog's advanced part with it; without one the part
// stays hidden and its box empty.
TEST(HostCommandLine, TheCodePageFillsTheLoginDialogsAdvancedPart) {
  // The second pass hands over "--charset=" with nothing after the sign. A new form each time
  // keeps the first code page out of it.
  for (const char *codePage : {"WIN1252", ""}) {
    SCOPED_TRACE(codePage);
    const THostCommandLine commandLine =
        ParseHostCommandLine({std::string("--charset=") + codePage}, NoEnvironment);
    TForm1 form;
    form.SetLoginDefaults(commandLine.Database, commandLine.User);
    form.SetLoginCodePage(commandLine.CodePage);
    const TLoginShown shown = ShowLogin(form);
    EXPECT_EQ(shown.CodePage, codePage);
    EXPECT_EQ(shown.AdvancedShown, *codePage != '\0');
  }
}

TEST(HostCommandLine, RefusesPasswordsUnknownOptionsAndMissingValuesWithTheUsage) {
  // The reason is only the start of the expected message. In the row "--database", "--user",
  // "SYSDBA" the word after --database is itself an option, so it must not be taken as the path.
  const struct {
    std::vector<std::string> Arguments;
    std::string Reason;
  } cases[] = {
      {{"--password", "secret"}, "a password is not accepted on the command line"},
      {{"--password=secret"}, "a password is not accepted on the command line"},
      {{"--user", "SYSDBA", "-p", "secret"}, "a password is not accepted on the command line"},
      {{"--databse", "x.fdb"}, "unknown option --databse."},
      {{"--user"}, "--user needs a value (NAME)."},
      {{"--database", "--user", "SYSDBA"}, "--database needs a value (PATH)."},
      {{"--help=yes"}, "--help takes no value."},
  };
  for (const auto &c : cases) {
    const THostCommandLine commandLine = ParseHostCommandLine(c.Arguments, NoEnvironment);
    EXPECT_EQ(commandLine.Start, THostCommandLine::TStart::Refused) << c.Reason;
    // rfind with position 0 can match only at the very start, so a reason that appears later in
    // the message fails here.
    EXPECT_EQ(commandLine.Message.rfind("ZEPLHost: " + c.Reason, 0), 0u) << commandLine.Message;
    EXPECT_NE(commandLine.Message.find(HostUsage()), std::string::npos) << c.Reason;
    // The refused value must not be repeated in the message; the rows without it pass trivially.
    EXPECT_EQ(commandLine.Message.find("secret"), std::string::npos) << c.Reason;
  }
}

struct TProgramRun {
  int ExitCode = -1;
  QString Out, Err;
};

TProgramRun RunHost(const QStringList &arguments) {
  QProcess process;
  // ZEPL_HOST_PROGRAM has to be defined by the build as a string literal, since QStringLiteral
  // works at compile time.
  process.start(QStringLiteral(ZEPL_HOST_PROGRAM), arguments);
  // Waits up to 60000 ms, one minute, before the exit code and the output are read. A fatal
  // assertion cannot be used in a function that returns a value.
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(HostProgram, RefusesAPasswordWithTheUsageAndListsItsOptionsOnHelp) {
  const TProgramRun refused = RunHost({"--database", "/x.fdb", "--password", "secret"});
  EXPECT_EQ(refused.ExitCode, 2);
  // A refusal writes to standard error alone, while the help asked for below goes to standard
  // output.
  EXPECT_TRUE(refused.Out.isEmpty());
  EXPECT_TRUE(refused.Err.startsWith("ZEPLHost: a password is not accepted"))
      << refused.Err.toStdString();
  EXPECT_TRUE(refused.Err.contains(QString::fromStdString(HostUsage())))
      << refused.Err.toStdString();
  EXPECT_FALSE(refused.Err.contains("secret"));

  const TProgramRun help = RunHost({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Out, QString::fromStdString(HostUsage()));
  // The comparison above has HostUsage on both sides and would hold for any text, so the options
  // are also looked for by name.
  for (const char *option :
       {"--database PATH", "--user NAME", "--charset NAME", "--help", "--version"})
    EXPECT_TRUE(help.Out.contains(option)) << option;

  // --version with the other options too, which it ends before they are used.
  for (const QStringList &arguments :
       {QStringList{"--version"}, QStringList{"--database", "/x.fdb", "--version"}}) {
    const TProgramRun version = RunHost(arguments);
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, QStringLiteral("ZEPLHost " ZEPL_VERSION "\n"));
  }
}

} // namespace
