/*
 * Creates the sample database on first request and counts show events of builder windows through a
 * filter on the application object, which must therefore exist before a watch is made.
 */
#include "RunSupport.h"

#include "TestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <memory>

namespace buildertest {

const std::string &SampleDatabase() {
  static const std::unique_ptr<zepltest::TempDir> folder = std::make_unique<zepltest::TempDir>();
  // Initialized after folder, whose directory it fills.
  static const std::string path = [] {
    const std::string file = folder->File("sample.fdb");
    zepltest::CopyDatabase(file,
                           zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
    return file;
  }();
  return path;
}

TShowWatch::TShowWatch() {
  QCoreApplication::instance()->installEventFilter(this);
}

TShowWatch::~TShowWatch() {
  // The application may already be gone when the watch dies.
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TShowWatch::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Show && watched->objectName() == "ZEPBuilderFrm")
    ++Shown;
  // False lets the event travel on to its window.
  return false;
}

} // namespace buildertest
