#include "HostTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace hosttest {

QApplication &App() {
  static int argc = 1;
  static char name[] = "test_host";
  static char *argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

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
