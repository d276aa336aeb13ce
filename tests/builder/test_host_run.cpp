// The modal run as a host sees it: ZEPLDLL loaded with dlopen and reached only through
// its exported functions, message boxes answered at the real QMessageBox. The first
// tests run without any QApplication, as a plain C host would, so the library makes its
// own for each run; the scripted user then starts from a routine that Qt calls whenever
// an application is made. The last tests give the host an application that cannot show
// the window: a QCoreApplication only, or a call from another thread.
#include "RunSupport.h"
#include "TestSupport.h"
#include "zepl.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

// The functions of the loaded library that these tests call.
struct TZEPL {
  TZEPL() {
    Handle = dlopen(ZEPL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr)
      return;
    SetDatabaseName = reinterpret_cast<decltype(SetDatabaseName)>(Find("ZEPL_SetDatabaseName"));
    SetUserName = reinterpret_cast<decltype(SetUserName)>(Find("ZEPL_SetUserName"));
    SetPassword = reinterpret_cast<decltype(SetPassword)>(Find("ZEPL_SetPassword"));
    ExecuteQBuilder = reinterpret_cast<decltype(ExecuteQBuilder)>(Find("ZEPL_ExecuteQBuilder"));
  }
  void *Find(const char *name) const { return dlsym(Handle, name); }
  bool Complete() const { return SetDatabaseName && SetUserName && SetPassword && ExecuteQBuilder; }

  void *Handle = nullptr;
  decltype(&::ZEPL_SetDatabaseName) SetDatabaseName = nullptr;
  decltype(&::ZEPL_SetUserName) SetUserName = nullptr;
  decltype(&::ZEPL_SetPassword) SetPassword = nullptr;
  decltype(&::ZEPL_ExecuteQBuilder) ExecuteQBuilder = nullptr;
};

const TZEPL &ZEPL() {
  static const TZEPL library;
  return library;
}

// What the user does once the library has made its application; empty: nothing.
std::function<void()> UserScript;
int ApplicationsMade = 0;

void ApplicationMade() {
  ++ApplicationsMade;
  if (UserScript)
    QTimer::singleShot(0, UserScript);
}

QWidget *BuilderWindow() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "ZEPBuilderFrm" && widget->isVisible())
      return widget;
  return nullptr;
}

QPushButton *Button(const char *name) {
  QWidget *window = BuilderWindow();
  return window != nullptr ? window->findChild<QPushButton *>(name) : nullptr;
}

// Reads the message box now open, answers it with OK and hands back its text.
QString AnswerMessageBox() {
  auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
  if (box == nullptr) {
    ADD_FAILURE() << "no message box is open";
    return {};
  }
  EXPECT_EQ(box->buttons().size(), 1);
  const QString text = box->text();
  box->button(QMessageBox::Ok)->click();
  return text;
}

class HostRunTest : public testing::Test {
protected:
  static void SetUpTestSuite() { qAddPreRoutine(&ApplicationMade); }

  void SetUp() override {
    ASSERT_TRUE(ZEPL().Complete()) << dlerror();
    ZEPL().SetDatabaseName(buildertest::SampleDatabase().c_str());
    ZEPL().SetUserName(zepltest::TestUser().c_str());
    ZEPL().SetPassword(zepltest::TestPassword().c_str());
    ApplicationsMade = 0;
  }
  void TearDown() override { UserScript = nullptr; }
};

TEST_F(HostRunTest, WithoutApplicationOkIsRefusedUntilAbort) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  QString message;
  bool stillOpen = false;
  UserScript = [&] {
    ASSERT_NE(Button("BitBtn1"), nullptr);
    QTimer::singleShot(0, [&] { message = AnswerMessageBox(); });
    Button("BitBtn1")->click();
    stillOpen = BuilderWindow() != nullptr;
    Button("BitBtn2")->click();
  };
  EXPECT_EQ(ZEPL().ExecuteQBuilder(), nullptr);
  EXPECT_EQ(message, "Could not create a Sql Statement without a selected Table");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(ApplicationsMade, 1);
  EXPECT_EQ(QCoreApplication::instance(), nullptr); // the run's application is gone

  // A second run makes its own application again; the close box ends it.
  bool closed = false;
  UserScript = [&] {
    ASSERT_NE(BuilderWindow(), nullptr);
    BuilderWindow()->close();
    closed = BuilderWindow() == nullptr;
  };
  EXPECT_EQ(ZEPL().ExecuteQBuilder(), nullptr);
  EXPECT_TRUE(closed);
  EXPECT_EQ(ApplicationsMade, 2);
}

TEST_F(HostRunTest, WrongDatabaseShowsFirebirdsMessageWithoutWindow) {
  const std::string missing = buildertest::SampleDatabase() + ".missing";
  ZEPL().SetDatabaseName(missing.c_str());
  QString message;
  bool windowShown = true;
  UserScript = [&] {
    windowShown = BuilderWindow() != nullptr;
    message = AnswerMessageBox();
  };
  EXPECT_EQ(ZEPL().ExecuteQBuilder(), nullptr);
  EXPECT_FALSE(windowShown);
  EXPECT_TRUE(message.startsWith(
      QString::fromStdString("I/O error during \"open\" operation for file \"" + missing)))
      << message.toStdString();
}

TEST_F(HostRunTest, EmptyPasswordReturnsNullWithoutWindowOrApplication) {
  ZEPL().SetPassword("");
  EXPECT_EQ(ZEPL().ExecuteQBuilder(), nullptr);
  ZEPL().SetPassword(nullptr);
  EXPECT_EQ(ZEPL().ExecuteQBuilder(), nullptr);
  EXPECT_EQ(ApplicationsMade, 0);
}

TEST_F(HostRunTest, HostsOwnApplicationIsUsedAndKept) {
  int argc = 1;
  char name[] = "host";
  char *argv[] = {name, nullptr};
  auto application = std::make_unique<QApplication>(argc, argv);
  ApplicationsMade = 0;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = BuilderWindow() != nullptr;
    if (QPushButton *abort = Button("BitBtn2"))
      abort->click();
  });
  EXPECT_EQ(ZEPL().ExecuteQBuilder(), nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ApplicationsMade, 0);
  EXPECT_EQ(QCoreApplication::instance(), application.get());
}

TEST_F(HostRunTest, HostWithOnlyACoreApplicationGetsNullAndNoWindow) {
  int argc = 1;
  char name[] = "core";
  char *argv[] = {name, nullptr};
  auto application = std::make_unique<QCoreApplication>(argc, argv);
  ApplicationsMade = 0;
  EXPECT_EQ(ZEPL().ExecuteQBuilder(), nullptr);
  // No application of the library's own beside the host's, so no window could be made.
  EXPECT_EQ(ApplicationsMade, 0);
  EXPECT_EQ(QCoreApplication::instance(), application.get());
  EXPECT_EQ(qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr);
}

TEST_F(HostRunTest, CallFromAnotherThreadGetsNullAndNoWindow) {
  int argc = 1;
  char name[] = "host";
  char *argv[] = {name, nullptr};
  auto application = std::make_unique<QApplication>(argc, argv);
  buildertest::TShowWatch watch;
  ApplicationsMade = 0;
  const char *result = "not called";
  std::thread caller([&] { result = ZEPL().ExecuteQBuilder(); });
  caller.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(watch.Shown, 0);
  EXPECT_EQ(BuilderWindow(), nullptr);
  EXPECT_EQ(ApplicationsMade, 0);
}

} // namespace
