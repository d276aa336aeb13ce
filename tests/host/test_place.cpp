// The host's windows on a screen smaller than they were designed for: the test runs
// itself again on an offscreen screen of 500 x 300 pixels whose windows have frames.
#include "LoginFrm.h"
#include "TestSupport.h"
#include "WindowPlace.h"
#include "ZEPLDemo.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks that the host window and its login dialog fit and are centred on a small screen. The Qt
// platform is fixed when the application starts, so the test starts its own executable again with
// another platform setting and a filter for the one test. This variable marks the child: without
// it the test launches the child and judges its exit code, with it the test does the measuring.
const char *const OnSmallScreen = "ZEPL_TEST_ON_SMALL_SCREEN";

// Runs this test again in a child process on the small screen; true when it passed.
void RunOnSmallScreen(const char *test) {
  // Declared before the child process and so outlives it; the child reads screen.json from this
  // directory.
  zepltest::TempDir dir;
  const QString config = QString::fromStdString(dir.File("screen.json"));
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,)"
             R"( "width": 500, "height": 300, "logicalDpi": 96}]})");
  // Closing writes the buffered text out before the child opens the file.
  file.close();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  environment.insert(OnSmallScreen, "1");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

bool Inside(const QRect &inner, const QRect &outer) {
  // For upright rectangles, two opposite corners inside mean the whole is inside; touching the
  // edge counts as inside.
  return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

TEST(SmallScreen, HostWindowAndLoginDialogLieInsideTheScreenCentred) {
  if (std::getenv(OnSmallScreen) == nullptr)
    return RunOnSmallScreen("SmallScreen.HostWindowAndLoginDialogLieInsideTheScreenCentred");

  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(area.size(), QSize(500, 300));
  TForm1 form;
  PlaceWindow(form, nullptr);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QRect frame = form.frameGeometry();
  EXPECT_TRUE(Inside(frame, area)) << "frame " << frame.width() << "x" << frame.height();
  // An odd remainder cannot be split evenly: a frame 201 high on 300 leaves 99, so gaps of 49 and
  // 50 still count as centred.
  EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
  EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);

  QRect loginFrame;
  QTimer::singleShot(0, &form, [&] {
    if (auto *login = form.findChild<TFrmLogin *>("FrmLogin")) {
      loginFrame = login->frameGeometry();
      QTest::mouseClick(login->BitBtn2, Qt::LeftButton);
    }
  });
  QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton);
  // The rectangle stays null if the timer found no login dialog, and the checks below would then
  // mean nothing.
  ASSERT_FALSE(loginFrame.isNull());
  EXPECT_TRUE(Inside(loginFrame, area));
  // The dialog is centred on the host window's frame; the sum of both offsets may be 2, one pixel
  // of rounding for each axis.
  EXPECT_LE((loginFrame.center() - frame.center()).manhattanLength(), 2);
}

} // namespace
