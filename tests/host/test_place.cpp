// The host's windows on a screen smaller than they were designed for: the test runs
// itself again on an offscreen screen of 500 x 300 pixels whose windows have frames.
#include "LoginFrm.h"
#include "ScreenRun.h"
#include "WindowPlace.h"
#include "ZEPLDemo.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Two opposite corners are enough for upright rectangles. QRect's bottomRight is the last pixel
// inside, so a frame that fills the area exactly still counts.
bool Inside(const QRect &inner, const QRect &outer) {
  return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

TEST(SmallScreen, HostWindowAndLoginDialogLieInsideTheScreenCentred) {
  // The outer run only starts this test again and checks its exit code. The name passed must match
  // the suite and test name above.
  if (!zepltest::InScreenRun()) {
    const zepltest::TScreenRun run = zepltest::RunOnScreen(
        "SmallScreen.HostWindowAndLoginDialogLieInsideTheScreenCentred", 500, 300);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return;
  }

  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(area.size(), QSize(500, 300));
  TForm1 form;
  PlaceHostWindow(form, nullptr);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QRect frame = form.frameGeometry();
  EXPECT_TRUE(Inside(frame, area)) << "frame " << frame.width() << "x" << frame.height();
  // An odd remainder cannot be halved: a frame 251 high in 300 leaves 49, split 24 and 25.
  EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
  EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);

  QRect loginFrame;
  // Queued first because the click on Button1 blocks while the dialog is open. If no dialog is
  // found, loginFrame stays null and the assertion below stops the test.
  QTimer::singleShot(0, &form, [&] {
    if (auto *login = form.findChild<TFrmLogin *>("FrmLogin")) {
      loginFrame = login->frameGeometry();
      QTest::mouseClick(login->BitBtn2, Qt::LeftButton);
    }
  });
  QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton);
  ASSERT_FALSE(loginFrame.isNull());
  EXPECT_TRUE(Inside(loginFrame, area));
  EXPECT_LE((loginFrame.center() - frame.center()).manhattanLength(), 2);
}

} // namespace
