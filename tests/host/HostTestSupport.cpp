#include "HostTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace hosttest {

namespace {

// The application object every widget test needs. It is made after main() has chosen
// the offscreen platform and destroyed before the program's exit handlers run, which
// destroy Qt's own static objects that must outlive it.
class TApplicationEnvironment : public testing::Environment {
public:
  void SetUp() override { FApplication = std::make_unique<QApplication>(FArgc, FArgv); }
  void TearDown() override { FApplication.reset(); }

private:
  int FArgc = 1;
  char FName[10] = "test_host";
  char *FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApplication;
};

[[maybe_unused]] testing::Environment *const Registered =
    testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace

std::vector<QString> TabWalk(QWidget &window, QWidget *first, int steps) {
  window.show();
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  first->setFocus();
  std::vector<QString> names;
  for (int step = 0; step <= steps; ++step) {
    QWidget *focused = QApplication::focusWidget();
    names.push_back(focused ? focused->objectName() : QStringLiteral("<none>"));
    if (focused && step < steps)
      QTest::keyClick(focused, Qt::Key_Tab);
  }
  return names;
}

} // namespace hosttest
