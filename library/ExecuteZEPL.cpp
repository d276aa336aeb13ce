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
#include "PrintableText.h"
#include "TFbError.h"
#include "TGuard.h"
#include "ZEPL.h"
#include "ZEPLState.h"
#include "zepl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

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
// to a pipe. A thread of the watch reads it and at once calls OnArrival there (which cuts
// the catalog's connection, so that no call waits on a server that does not answer), then
// passes it on to a second pipe, whose reading end the event loop watches and hands to
// OnSignal. A signal the host ignores stays ignored. The host's handlers are back when the
// watch goes.
class TSignalWatch {
public:
  TSignalWatch(std::function<void()> onSignal, std::function<void()> onArrival)
      : FOnSignal(std::move(onSignal)), FOnArrival(std::move(onArrival)) {
    if (pipe2(FPipe, O_CLOEXEC) != 0)
      return;
    if (pipe2(FEventPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      close(FPipe[0]);
      close(FPipe[1]);
      FPipe[0] = FPipe[1] = -1;
      return;
    }
    FPasser = std::thread([this] { Pass(); });
    // A watch made while another exists takes the signals until it goes, then hands
    // them back.
    FOuterWriteEnd = WriteEnd;
    WriteEnd = FPipe[1];
    FNotifier = std::make_unique<QSocketNotifier>(FEventPipe[0], QSocketNotifier::Read);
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
    if (FPasser.joinable()) {
      WriteEnd = FOuterWriteEnd;
      const unsigned char stop = 0;
      (void)!write(FPipe[1], &stop, 1);
      FPasser.join();
      // A signal that came after the last look at the pipe still counts.
      Drain();
      close(FPipe[0]);
      close(FPipe[1]);
      close(FEventPipe[0]);
      close(FEventPipe[1]);
    }
  }
  TSignalWatch(const TSignalWatch &) = delete;
  TSignalWatch &operator=(const TSignalWatch &) = delete;

  // The first signal caught, 0 for none. Also set before the event loop has heard of it.
  int Caught() const { return FArrived; }

private:
  static void Handler(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (WriteEnd >= 0)
      (void)!write(WriteEnd, &number, 1);
    errno = saved;
  }

  // The thread: every signal number read is noted and passed on; 0 ends it.
  void Pass() {
    unsigned char number = 0;
    for (;;) {
      const ssize_t count = read(FPipe[0], &number, 1);
      if (count < 0 && errno == EINTR)
        continue;
      if (count != 1 || number == 0)
        return;
      int none = 0;
      FArrived.compare_exchange_strong(none, number);
      if (FOnArrival)
        FOnArrival();
      (void)!write(FEventPipe[1], &number, 1);
    }
  }

  void Drain() {
    unsigned char number = 0;
    bool any = false;
    while (read(FEventPipe[0], &number, 1) == 1)
      any = true;
    if (any && FNotifier)
      FOnSignal();
  }

  static constexpr int Signals[2] = {SIGINT, SIGTERM};
  static inline volatile sig_atomic_t WriteEnd = -1;
  std::function<void()> FOnSignal;
  std::function<void()> FOnArrival;
  int FPipe[2] = {-1, -1};
  int FEventPipe[2] = {-1, -1};
  int FOuterWriteEnd = -1;
  std::thread FPasser;
  std::atomic<int> FArrived{0};
  std::unique_ptr<QSocketNotifier> FNotifier;
  struct sigaction FHost[2]{};
  bool FWatched[2] = {false, false};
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

// The time limits of the run's connection: ZEPL_CONNECT_TIMEOUT and ZEPL_RESPONSE_TIMEOUT
// in seconds (0 for none), else the connection's defaults.
void ApplyTimeouts(TFbConnection &connection) {
  const auto seconds = [](const char *name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? value : fallback;
  };
  connection.SetTimeouts(seconds("ZEPL_CONNECT_TIMEOUT", TFbConnection::DefaultConnectTimeout),
                         seconds("ZEPL_RESPONSE_TIMEOUT", TFbConnection::DefaultResponseTimeout));
}

// "host:/path", "host/port:/path", "inet://host/path": a database name with a server.
bool ThroughServer(const std::string &database) {
  const std::size_t colon = database.find(':');
  return colon != std::string::npos && colon > 0 && database.front() != '/';
}

// Keeps the event loop going while the attach runs on its own thread; after a moment a busy
// box says what is going on and offers Cancel. False when the user cancelled or a signal
// came: the attempt is given up.
bool WaitWhileConnecting(const std::string &database, const std::function<bool()> &attached,
                         const TSignalWatch &watch) {
  QProgressDialog busy(QStringLiteral("Connecting to %1 ...").arg(QString::fromStdString(database)),
                       QStringLiteral("Cancel"), 0, 0);
  busy.setObjectName(QStringLiteral("ConnectingDialog"));
  busy.setWindowTitle(QStringLiteral("Query Builder"));
  busy.setWindowModality(Qt::ApplicationModal);
  busy.setMinimumDuration(0);
  busy.reset(); // shown by the timer below, not at once
  bool given = false;
  QEventLoop loop;
  QTimer poll;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (attached() || busy.wasCanceled() || watch.Caught() != 0) {
      given = !attached();
      loop.quit();
    } else if (!busy.isVisible() && waited.elapsed() >= 400) {
      busy.show();
    }
  });
  poll.start(20);
  loop.exec();
  return !given;
}

// Waits while the catalog is read on a thread of its own; after a moment the event loop
// goes on and a busy box says how many relations have been read and offers Cancel. False when
// the user cancelled or a signal came: the load is given up.
bool WaitWhileLoading(const std::string &database, const std::function<bool()> &loaded,
                      const std::function<std::size_t()> &fetched, const TSignalWatch &watch) {
  const QString text = QStringLiteral("Loading the catalog of %1 ...\n%2 relations read")
                           .arg(QString::fromStdString(PrintableText(database)));
  QProgressDialog busy(text.arg(0), QStringLiteral("Cancel"), 0, 0);
  busy.setObjectName(QStringLiteral("LoadingCatalogDialog"));
  busy.setWindowTitle(QStringLiteral("Query Builder"));
  busy.setWindowModality(Qt::ApplicationModal);
  busy.setMinimumDuration(0);
  busy.reset(); // shown by the timer below, not at once
  // A quick load, the usual one, runs no event loop at all: nothing of the host's runs
  // before the window is there, as when the load ran on this thread.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 400) {
    if (loaded())
      return true;
    if (watch.Caught() != 0)
      return false;
    QThread::msleep(5);
  }
  bool given = false;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (loaded()) {
      loop.quit();
    } else if (busy.wasCanceled() || watch.Caught() != 0) {
      given = true;
      loop.quit();
    } else {
      busy.setLabelText(text.arg(fetched()));
      if (!busy.isVisible())
        busy.show();
    }
  });
  poll.start(20);
  loop.exec();
  return !given;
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
  if (state->UserName.empty() || state->Password.Empty() || state->DatabaseName.empty())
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
  TFbConnection &connection = relations.MasterConnection;
  // A signal cuts the connection at once, so that the window closes without waiting on a
  // server that does not answer.
  TSignalWatch signalWatch([&window] { AbortWindow(*window); },
                           [&connection] { connection.Abort(); });
  // The embedded engine opens a local file; a server may keep the attach waiting.
  if (ThroughServer(state->DatabaseName))
    connection.WhileConnecting = [&](const std::function<bool()> &attached) {
      return WaitWhileConnecting(state->DatabaseName, attached, signalWatch);
    };
  // A catalog of many relations, or a server that stops answering, may keep the load going.
  relations.WhileLoading = [&](const std::function<bool()> &loaded,
                               const std::function<std::size_t()> &fetched) {
    return WaitWhileLoading(state->DatabaseName, loaded, fetched, signalWatch);
  };
  try {
    ApplyTimeouts(connection);
    relations.ApplyDatabaseName(state->DatabaseName);
    relations.ApplyUserName(state->UserName);
    relations.ApplyPassword(state->Password.View());
    relations.ApplyCodePage(state->CodePage);
    // A failed connection shows Firebird's message; the window is never shown.
    // A load the user cancelled leaves the window usable without a catalog: Check and
    // Preview still reach the database.
    bool catalogCancelled = false;
    try {
      relations.OpenCatalog();
    } catch (const TFbError &error) {
      if (std::string(error.what()) != TRelationsDM::CatalogCancelledText ||
          signalWatch.Caught() != 0)
        throw;
      catalogCancelled = true;
    }
    // Names are written as the connected database's dialect reads them.
    querys.SqlDialect = connection.Dialect();
    querys.OpenTables();
    // The host's statement is taken by this run; the next one starts empty again.
    const std::string statement = std::exchange(state->QueryText, std::string());
    if (!statement.empty())
      window->StartWithStatement(statement);
    if (catalogCancelled)
      messenger.ShowMessage(TRelationsDM::CatalogCancelledText);
    if (signalWatch.Caught() == 0 && window->exec() == mrOk)
      result = state->ReturnText(window->ResultText());
  } catch (const std::exception &error) {
    // A cancel the user chose, or a run a signal ends, needs no message.
    const auto *fbError = dynamic_cast<const TFbError *>(&error);
    const bool cancelled = fbError != nullptr && fbError->Cancelled() &&
                           std::string(error.what()) == TFbConnection::ConnectCancelledText;
    if (!cancelled && signalWatch.Caught() == 0)
      ShowComponentError(messenger, error.what());
    result = nullptr;
  }
  connection.WhileConnecting = nullptr;
  relations.WhileLoading = nullptr;
  relations.CloseCatalog();
  // The library keeps the password in one place between runs: the connection's copy goes.
  connection.SetPassword({});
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
