// The modal run of the builder window: ZEPL_ExecuteQBuilder.
//
// The run happens on the caller's thread. A host without a QApplication (a plain C or
// Python program) gets one made for the run and destroyed when the run ends, so no Qt
// object outlives the run and every run starts from a clean application; a host that
// has its own QApplication keeps it untouched. A host whose application cannot show
// windows (a QCoreApplication only), or that calls from another thread than its
// application's, gets null without a window; so does a host without an application
// where no display is named, for which Qt would end the whole process on making one.
#include "DMRelations.h"
#include "TGuard.h"
#include "ZEPL.h"
#include "ZEPLState.h"
#include "zepl.h"

#include <QApplication>
#include <QThread>

#include <exception>
#include <memory>

namespace {

// The QApplication of a run whose host has none.
class TRunApplication {
public:
  TRunApplication() {
    if (QCoreApplication::instance() == nullptr && PlatformNamed())
      Made = std::make_unique<QApplication>(Argc, Argv);
  }
  ~TRunApplication() { Made.reset(); }
  TRunApplication(const TRunApplication &) = delete;
  TRunApplication &operator=(const TRunApplication &) = delete;

  // Windows can be shown from this thread.
  static bool CanShowWindows() {
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
  }

private:
  // A display or a chosen Qt platform: without any, making the application fails fatally.
  static bool PlatformNamed() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  }

  // QApplication keeps references to both for its whole life.
  int Argc = 1;
  char Name[8] = "ZEPLDLL";
  char *Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> Made;
};

const char *ExecuteQBuilder() {
  TZEPLState *state = ZEPLState();
  if (state == nullptr || !state->QuerysDM || !state->RelationsDM || !state->Styles)
    return nullptr;
  TQuerysDM &querys = *state->QuerysDM;
  TRelationsDM &relations = *state->RelationsDM;
  querys.CloseTables();
  if (state->UserName.empty() || state->Password.empty() || state->DatabaseName.empty())
    return nullptr;
  relations.MasterConnection.Disconnect();

  // Declared before the window: the application goes after it.
  TRunApplication application;
  if (!TRunApplication::CanShowWindows())
    return nullptr;
  TMessenger &messenger = state->Messenger();
  auto window =
      std::make_unique<TZEPBuilderFrm>(querys, relations, *state->Styles, messenger);
  window->MakeCurrent();
  const char *result = nullptr;
  try {
    relations.ApplyDatabaseName(state->DatabaseName);
    relations.ApplyUserName(state->UserName);
    relations.ApplyPassword(state->Password);
    // A failed connection shows Firebird's message; the window is never shown.
    relations.OpenCatalog();
    // Names are written as the connected database's dialect reads them.
    querys.SqlDialect = relations.MasterConnection.Dialect();
    querys.OpenTables();
    if (window->exec() == mrOk)
      result = state->ReturnText(window->ResultText());
  } catch (const std::exception &error) {
    ShowComponentError(messenger, error.what());
    result = nullptr;
  }
  relations.CloseCatalog();
  window.reset();
  return result;
}

} // namespace

extern "C" ZEPL_API const char *ZEPL_ExecuteQBuilder(void) {
  try {
    return ExecuteQBuilder();
  } catch (...) {
    // Nothing may cross into the host: a run that could not even report its error
    // ends without a text.
    return nullptr;
  }
}
