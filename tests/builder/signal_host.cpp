// A host for the signal tests, as a plain program would be: it loads ZEPLDLL with dlopen,
// runs the builder over a database and reports on standard output when the builder window
// is open ("open"), what the run returned ("returned null" or "returned text") and which
// signal its own handler saw ("handled N"; only in mode "handler").
//   signal_host LIBRARY DATABASE default|handler
#include "zepl.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile sig_atomic_t Handled = 0;

void OnSignal(int signal) {
  Handled = signal;
}

// Called whenever a QCoreApplication is made (the library makes one for its run).
void ApplicationMade() {
  auto *timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [timer] {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "ZEPBuilderFrm" && widget->isVisible()) {
        std::printf("open\n");
        std::fflush(stdout);
        timer->stop();
        return;
      }
  });
  timer->start(10);
}
Q_COREAPP_STARTUP_FUNCTION(ApplicationMade)

} // namespace

int main(int argc, char **argv) {
  if (argc != 4)
    return 2;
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
  const char *result =
      reinterpret_cast<decltype(&ZEPL_ExecuteQBuilder)>(find("ZEPL_ExecuteQBuilder"))();
  std::printf("returned %s\n", result == nullptr ? "null" : "text");
  if (Handled != 0)
    std::printf("handled %d\n", static_cast<int>(Handled));
  std::fflush(stdout);
  return 0;
}
