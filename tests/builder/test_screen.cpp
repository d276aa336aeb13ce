// The builder window and its dialogs on a screen smaller than the window's designed size
// (as at a large screen scale): the test runs itself again on an offscreen screen of
// 800 x 500 pixels (a 1600 x 1000 screen at scale 2) whose windows have frames.
#include "BuilderTestSupport.h"
#include "FrmAggregation.h"
#include "FrmExpressionField.h"
#include "FrmLinkOptions.h"
#include "ScreenRun.h"

#include <QScreen>
#include <QTest>

namespace {

bool Inside(const QRect &inner, const QRect &outer) {
  return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

class SmallScreen : public buildertest::BuilderFixture {};

TEST_F(SmallScreen, WindowAndDialogsLieInsideTheScreen) {
  if (!zepltest::InScreenRun()) {
    const zepltest::TScreenRun run =
        zepltest::RunOnScreen("SmallScreen.WindowAndDialogsLieInsideTheScreen", 800, 500);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return;
  }

  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(area.size(), QSize(800, 500));
  // The host's window, active when the run opens the builder.
  QWidget host;
  host.resize(300, 200);
  host.move(20, 30);
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

  FWindow->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  const QRect frame = FWindow->frameGeometry();
  EXPECT_TRUE(Inside(frame, area))
      << frame.width() << "x" << frame.height() << " at " << frame.x() << "," << frame.y();
  EXPECT_LT(FWindow->height(), 597); // shrunk from its designed height

  TAggregationFrm aggregation(FScript, FWindow.get());
  TExpressionFieldFrm expression(FWindow.get());
  TLinkOptionsFrm link(FQuerys, FScript, FWindow.get());
  for (QDialog *dialog : {static_cast<QDialog *>(&aggregation), static_cast<QDialog *>(&expression),
                          static_cast<QDialog *>(&link)}) {
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(Inside(dialog->frameGeometry(), area)) << dialog->objectName().toStdString();
    dialog->close();
  }
}

} // namespace
