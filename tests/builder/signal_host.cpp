// A host for the signal tests, as a plain program would be: it loads ZEPLDLL with dlopen,
// runs the builder over a database and reports on standard output when the builder window
// is open ("open"), what the run returned ("returned null" or "returned text") and which
// signal its own handler saw ("handled N"; only in mode "handler"). In mode "runs N" it runs
// the builder N times, ending each run with Abort once its window is open, and prints how
// many file descriptors and threads it has after the first and after the last run
// ("after run R: files F threads T"), then "ran N, windows W" and waits for its input to close: a
// run must leave nothing behind, an X connection least of all.
//   signal_host LIBRARY DATABASE default|handler|runs N
#include "zepl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile sig_atomic_t Handled = 0;
bool AbortWhenOpen = false;
int WindowsOpened = 0;

void OnSignal(int signal) {
  Handled = signal;
}

// Called whenever a QCoreApplication is made (the library makes one for its run).
void ApplicationMade() {
  auto *timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [timer] {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "ZEPBuilderFrm" && widget->isVisible()) {
        timer->stop();
        ++WindowsOpened;
        if (AbortWhenOpen) {
          if (auto *abort = widget->findChild<QAbstractButton *>("BitBtn2"))
            abort->click();
          return;
        }
        std::printf("open\n");
        std::fflush(stdout);
        return;
      }
  });
  timer->start(10);
}
Q_COREAPP_STARTUP_FUNCTION(ApplicationMade)

int OpenFiles() {
  int count = 0;
  if (DIR *folder = opendir("/proc/self/fd")) {
    while (const dirent *entry = readdir(folder))
      count += entry->d_name[0] != '.';
    closedir(folder);
    --count; // the folder's own
  }
  return count;
}

int Threads() {
  int count = 0;
  if (DIR *folder = opendir("/proc/self/task")) {
    while (const dirent *entry = readdir(folder))
      count += entry->d_name[0] != '.';
    closedir(folder);
  }
  return count;
}

} // namespace

int main(int argc, char **argv) {
  const bool runs = argc == 5 && std::strcmp(argv[3], "runs") == 0;
  if (argc != 4 && !runs)
    return 2;
  AbortWhenOpen = runs;
  if (std::strcmp(argv[3], "handler") == 0) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
  }
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    return 3;
  const auto find = [library](const char *name) { return dlsym(library, name); };
  reinterpret_cast<decltype(&ZEPL_SetDatabaseName)>(find("ZEPL_SetDatabaseName"))(argv[2]);
  reinterpret_cast<decltype(&ZEPL_SetUserName)>(find("ZEPL_SetUserName"))("SYSDBA");
  // The embedded engine checks no password; a server's comes from the environment.
  const char *password = std::getenv("ZEPL_PASSWORD");
  reinterpret_cast<decltype(&ZEPL_SetPassword)>(find("ZEPL_SetPassword"))(
      password != nullptr ? password : "masterkey");
  const auto execute =
      reinterpret_cast<decltype(&ZEPL_ExecuteQBuilder)>(find("ZEPL_ExecuteQBuilder"));
  if (runs) {
    const int count = std::atoi(argv[4]);
    for (int run = 1; run <= count; ++run) {
      if (execute() != nullptr)
        return 4;
      if (run == 1 || run == count)
        std::printf("after run %d: files %d threads %d\n", run, OpenFiles(), Threads());
      std::fflush(stdout);
    }
    std::printf("ran %d, windows %d\n", count, WindowsOpened);
    std::fflush(stdout);
    char rest[64];
    while (read(0, rest, sizeof rest) > 0) {
    }
    return 0;
  }
  const char *result = execute();
  std::printf("returned %s\n", result == nullptr ? "null" : "text");
  if (Handled != 0)
    std::printf("handled %d\n", static_cast<int>(Handled));
  std::fflush(stdout);
  return 0;
}
