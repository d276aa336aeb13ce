#include "BuilderTestSupport.h"

#include "DCStyleLib.h"
#include "RunSupport.h"
#include "TestSupport.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>

namespace buildertest {

namespace {

// Made after main() has chosen the offscreen platform, and destroyed before the
// program's exit handlers destroy Qt's own static objects that must outlive it. The
// user's settings (the window's remembered switches) go to a folder of the test program
// that is removed at its end, never to the user's own.
class TApplicationEnvironment : public testing::Environment {
public:
  void SetUp() override {
    FSettings = std::make_unique<zepltest::TempDir>();
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(FSettings->Path()));
    FApplication = std::make_unique<QApplication>(FArgc, FArgv);
  }
  void TearDown() override {
    FApplication.reset();
    FSettings.reset();
  }

private:
  int FArgc = 1;
  char FName[13] = "test_builder";
  char *FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApplication;
  std::unique_ptr<zepltest::TempDir> FSettings;
};

[[maybe_unused]] testing::Environment *const Registered =
    testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace

QApplication &App() {
  return *qApp;
}

TDCStyleLibrary &Styles() {
  static const std::unique_ptr<TDCStyleLibrary> styles = [] {
    RegisterRepresentationClasses();
    return MakeBuilderStyleLibrary();
  }();
  return *styles;
}

BuilderFixture::BuilderFixture(bool withCatalog) {
  App();
  if (withCatalog) {
    FRelations.ApplyDatabaseName(SampleDatabase());
    FRelations.ApplyUserName(zepltest::TestUser());
    FRelations.ApplyPassword(zepltest::TestPassword());
    FRelations.OpenCatalog();
  }
  FWindow = NewWindow();
}

BuilderFixture::~BuilderFixture() {
  FWindow.reset();
  FRelations.CloseCatalog();
}

std::unique_ptr<TZEPBuilderFrm> BuilderFixture::NewWindow() {
  FQuerys.CloseTables();
  FQuerys.OpenTables();
  auto window = std::make_unique<TZEPBuilderFrm>(FQuerys, FRelations, Styles(), FScript);
  window->MakeCurrent();
  return window;
}

void BuilderFixture::ShowPage(const char *name) {
  auto *pages = Find<QTabWidget>("SqlPageControl");
  pages->setCurrentWidget(pages->findChild<QWidget *>(QString::fromLatin1(name)));
}

std::string BuilderFixture::Status() const {
  return Find<QStatusBar>("StatusLine")->currentMessage().toStdString();
}

} // namespace buildertest
