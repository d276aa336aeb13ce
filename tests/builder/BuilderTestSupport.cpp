#include "BuilderTestSupport.h"

#include "DCStyleLib.h"
#include "RunSupport.h"
#include "TestSupport.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QSettings>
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
    Settings = std::make_unique<zepltest::TempDir>();
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(Settings->Path()));
    Application = std::make_unique<QApplication>(Argc, Argv);
  }
  void TearDown() override {
    Application.reset();
    Settings.reset();
  }

private:
  int Argc = 1;
  char Name[13] = "test_builder";
  char *Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> Application;
  std::unique_ptr<zepltest::TempDir> Settings;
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
    Relations.ApplyDatabaseName(SampleDatabase());
    Relations.ApplyUserName(zepltest::TestUser());
    Relations.ApplyPassword(zepltest::TestPassword());
    Relations.OpenCatalog();
  }
  Window = NewWindow();
}

BuilderFixture::~BuilderFixture() {
  Window.reset();
  Relations.CloseCatalog();
}

std::unique_ptr<TZEPBuilderFrm> BuilderFixture::NewWindow() {
  Querys.CloseTables();
  Querys.OpenTables();
  auto window = std::make_unique<TZEPBuilderFrm>(Querys, Relations, Styles(), Script);
  window->MakeCurrent();
  return window;
}

void BuilderFixture::ShowPage(const char *name) {
  auto *pages = Find<QTabWidget>("SqlPageControl");
  pages->setCurrentWidget(pages->findChild<QWidget *>(QString::fromLatin1(name)));
}

} // namespace buildertest
