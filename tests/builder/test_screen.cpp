// The builder window and its dialogs on a screen smaller than the window's designed size
// (as at a large screen scale): the test runs itself again on an offscreen screen of
// 800 x 500 pixels (a 1600 x 1000 screen at scale 2) whose windows have frames.
#include "BuilderTestSupport.h"
#include "FrmAggregation.h"
#include "FrmExpressionField.h"
#include "FrmLinkOptions.h"
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace {

const char *const OnSmallScreen = "ZEPL_TEST_ON_SMALL_SCREEN";

void RunOnSmallScreen(const char *test) {
  zepltest::TempDir dir;
  const QString config = QString::fromStdString(dir.File("screen.json"));
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,)"
             R"( "width": 800, "height": 500, "logicalDpi": 96}]})");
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
  return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

class SmallScreen : public buildertest::BuilderFixture {};

TEST_F(SmallScreen, WindowAndDialogsLieInsideTheScreen) {
  if (std::getenv(OnSmallScreen) == nullptr)
    return RunOnSmallScreen("SmallScreen.WindowAndDialogsLieInsideTheScreen");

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
  for (QDialog *dialog : {static_cast<QDialog *>(&aggregation),
                          static_cast<QDialog *>(&expression), static_cast<QDialog *>(&link)}) {
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(Inside(dialog->frameGeometry(), area)) << dialog->objectName().toStdString();
    dialog->close();
  }
}

} // namespace
