// The modal run of the builder window: ZEPL_ExecuteQBuilder.
//
// The run happens on the caller's thread. A host without a QApplication (a plain C or
// Python program) gets one made for the run and destroyed when the run ends, so no Qt
// object outlives the run and every run starts from a clean application; a host that
// has its own QApplication keeps it untouched. A host whose application cannot show
// windows (a QCoreApplication only), or that calls from another thread than its
// application's, gets null without a window; so does a host without an application
// where no display is named, for which Qt would end the whole process on making one.
//
// SIGINT and SIGTERM during a run close the window as Abort does; the run returns null,
// and once everything of it is gone the signal is raised again under the host's own
// handler, so that a host ends (or handles it) as it would without the library.
//
// One run at a time: a call while a run is going (nested from the run's own event loop, or
// from another thread) returns null before it touches the model, the catalog or the
// window of the run that is going.
#include "DMRelations.h"
#include "TGuard.h"
#include "ZEPL.h"
#include "ZEPLState.h"
#include "zepl.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <exception>
#include <functional>
#include <memory>

namespace {

// The QApplication of a run whose host has none.
class TRunApplication {
public:
  TRunApplication() {
    if (QCoreApplication::instance() == nullptr && PlatformNamed())
      FMade = std::make_unique<QApplication>(FArgc, FArgv);
  }
  ~TRunApplication() { FMade.reset(); }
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
  int FArgc = 1;
  char FName[8] = "ZEPLDLL";
  char *FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FMade;
};

// Watches SIGINT and SIGTERM while it exists: the handler only writes the signal's number
// to a pipe, whose reading end the event loop watches and hands to OnSignal. A signal the
// host ignores stays ignored. The host's handlers are back when the watch goes.
class TSignalWatch {
public:
  explicit TSignalWatch(std::function<void()> onSignal) : FOnSignal(std::move(onSignal)) {
    if (pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0)
      return;
    // A watch made while another exists takes the signals until it goes, then hands
    // them back.
    FOuterWriteEnd = WriteEnd;
    WriteEnd = FPipe[1];
    FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
      FWatched[i] = sigaction(Signals[i], nullptr, &FHost[i]) == 0 &&
                    FHost[i].sa_handler != SIG_IGN && sigaction(Signals[i], &action, nullptr) == 0;
    }
  }
  ~TSignalWatch() {
    for (int i = 0; i < 2; ++i)
      if (FWatched[i])
        sigaction(Signals[i], &FHost[i], nullptr);
    FNotifier.reset();
    if (WriteEnd >= 0) {
      // A signal that came after the last look at the pipe still counts.
      Drain();
      WriteEnd = FOuterWriteEnd;
      close(FPipe[0]);
      close(FPipe[1]);
    }
  }
  TSignalWatch(const TSignalWatch &) = delete;
  TSignalWatch &operator=(const TSignalWatch &) = delete;

  // The first signal caught, 0 for none.
  int Caught() const { return FCaughtSignal; }

private:
  static void Handler(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (WriteEnd >= 0)
      (void)!write(WriteEnd, &number, 1);
    errno = saved;
  }

  void Drain() {
    unsigned char number = 0;
    bool any = false;
    while (read(FPipe[0], &number, 1) == 1) {
      if (FCaughtSignal == 0)
        FCaughtSignal = number;
      any = true;
    }
    if (any && FNotifier)
      FOnSignal();
  }

  static constexpr int Signals[2] = {SIGINT, SIGTERM};
  static inline volatile sig_atomic_t WriteEnd = -1;
  std::function<void()> FOnSignal;
  int FPipe[2] = {-1, -1};
  int FOuterWriteEnd = -1;
  std::unique_ptr<QSocketNotifier> FNotifier;
  struct sigaction FHost[2]{};
  bool FWatched[2] = {false, false};
  int FCaughtSignal = 0;
};

// Closes the window as its Abort button does, with any dialog open above it.
void AbortWindow(TZEPBuilderFrm &window) {
  while (QWidget *modal = QApplication::activeModalWidget()) {
    if (modal == &window)
      break;
    modal->close();
    if (QApplication::activeModalWidget() == modal)
      break;
  }
  window.BitBtn2Click();
}

// Set while a run is going; taken before anything of the run is touched.
std::atomic<bool> Running{false};

class TRunClaim {
public:
  TRunClaim() : FClaimed(!Running.exchange(true)) {}
  ~TRunClaim() {
    if (FClaimed)
      Running = false;
  }
  TRunClaim(const TRunClaim &) = delete;
  TRunClaim &operator=(const TRunClaim &) = delete;
  bool Claimed() const { return FClaimed; }

private:
  bool FClaimed;
};

// A thread other than the one of the host's application must not touch what the
// application's thread may be using.
bool OnApplicationThread() {
  const QCoreApplication *application = QCoreApplication::instance();
  return application == nullptr || QThread::currentThread() == application->thread();
}

const char *ExecuteQBuilder(int &caughtSignal) {
  const TRunClaim claim;
  if (!claim.Claimed() || !OnApplicationThread())
    return nullptr;
  TZEPLState *state = ZEPLState();
  if (state == nullptr || !state->QuerysDM || !state->RelationsDM || !state->Styles)
    return nullptr;
  TQuerysDM &querys = *state->QuerysDM;
  TRelationsDM &relations = *state->RelationsDM;
  querys.CloseTables();
  // The lists of the run before are gone: a next-function before its start function
  // answers null, as before the first run.
  state->EndWalks();
  if (state->UserName.empty() || state->Password.empty() || state->DatabaseName.empty())
    return nullptr;
  relations.MasterConnection.Disconnect();

  // Declared before the window: the application goes after it.
  TRunApplication application;
  if (!TRunApplication::CanShowWindows())
    return nullptr;
  TMessenger &messenger = state->Messenger();
  auto window = std::make_unique<TZEPBuilderFrm>(querys, relations, *state->Styles, messenger);
  window->MakeCurrent();
  const char *result = nullptr;
  TSignalWatch signalWatch([&window] { AbortWindow(*window); });
  try {
    relations.ApplyDatabaseName(state->DatabaseName);
    relations.ApplyUserName(state->UserName);
    relations.ApplyPassword(state->Password);
    relations.ApplyCodePage(state->CodePage);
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
  if (signalWatch.Caught() != 0) {
    caughtSignal = signalWatch.Caught();
    result = nullptr;
  }
  return result;
}

} // namespace

extern "C" ZEPL_API const char *ZEPL_ExecuteQBuilder(void) {
  int caughtSignal = 0;
  const char *result = nullptr;
  try {
    result = ExecuteQBuilder(caughtSignal);
  } catch (...) {
    // Nothing may cross into the host: a run that could not even report its error
    // ends without a text.
    result = nullptr;
  }
  if (caughtSignal != 0) {
    // The host's own handler decides now, as it would have without the library.
    raise(caughtSignal);
    return nullptr;
  }
  return result;
}
