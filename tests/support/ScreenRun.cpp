/*
 * Restarts the running test binary for one test on a simulated screen. RunOnScreen describes the
 * screen in a temporary JSON file, points Qt's offscreen platform at it and marks the child
 * through an environment variable; InScreenRun reads that mark, so a test can tell the child from
 * the parent and not start itself again.
 */
#include "ScreenRun.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdlib>

namespace zepltest {

namespace {

const char *const InScreenRunVariable = "ZEPL_TEST_SCREEN_RUN";

} // namespace

bool InScreenRun() {
  return std::getenv(InScreenRunVariable) != nullptr;
}

TScreenRun RunOnScreen(const std::string &test, int width, int height) {
  TScreenRun run;
  TempDir dir;
  const QString config = QString::fromStdString(dir.File("screen.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) {
    run.Output = "cannot write " + config.toStdString();
    return run;
  }
  file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "test",)"
                            R"( "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                 .arg(width)
                 .arg(height)
                 .toUtf8());
  // Closing flushes the text to disk before the child reads it. The folder outlives the child,
  // since dir is declared before it.
  file.close();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // TestMain sets this variable without overwriting, so the child keeps the value given here.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), "offscreen:configfile=" + config);
  environment.insert(QString::fromLatin1(InScreenRunVariable), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + QString::fromStdString(test)});
  const bool finished = child.waitForFinished(60000);
  run.Output = child.readAll().toStdString();
  // After a timeout or a crash ExitCode keeps its initial -1.
  if (finished && child.exitStatus() == QProcess::NormalExit)
    run.ExitCode = child.exitCode();
  // A filter that matches no test passes as well: the test must have run.
  if (run.Output.find("[ RUN      ] " + test) == std::string::npos) {
    run.ExitCode = -1;
    run.Output += "\nthe test " + test + " did not run";
  }
  return run;
}

} // namespace zepltest
