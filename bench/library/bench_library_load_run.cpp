// One run of the builder as a plain host makes it: loads libZEPLDLL with dlopen, names the
// database and runs the builder. When the builder window has been shown and painted once
// it prints
//   shown cpu_ms=C wall_ms=W
// where C is the CPU time of the whole process so far (loading the libraries included)
// and W the time since just before dlopen, closes the window and prints what the run
// returned ("returned null" or "returned text").
//   bench_library_load_run LIBRARY DATABASE
#include "zepl.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::chrono::steady_clock::time_point Start;

double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Watches for the builder window being shown, in the application the library makes.
class TShowWatch : public QObject {
protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Show || watched->objectName() != "ZEPBuilderFrm")
      return false;
    auto *window = static_cast<QWidget *>(watched);
    QTimer::singleShot(0, window, [window] {
      window->repaint();
      const double cpu = ProcessCpuMs();
      const double wall =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
              .count();
      std::printf("shown cpu_ms=%.1f wall_ms=%.1f\n", cpu, wall);
      std::fflush(stdout);
      window->close();
      // A close that asks something would hold the run: end the process instead.
      QTimer::singleShot(20000, [] {
        std::printf("the window did not close\n");
        std::fflush(stdout);
        std::_Exit(1);
      });
    });
    QCoreApplication::instance()->removeEventFilter(this);
    return false;
  }
};

void ApplicationMade() {
  QCoreApplication::instance()->installEventFilter(new TShowWatch);
}
Q_COREAPP_STARTUP_FUNCTION(ApplicationMade)

} // namespace

int main(int argc, char **argv) {
  if (argc != 3)
    return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Start = std::chrono::steady_clock::now();
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::printf("%s\n", dlerror());
    return 3;
  }
  const auto find = [library](const char *name) { return dlsym(library, name); };
  reinterpret_cast<decltype(&ZEPL_SetDatabaseName)>(find("ZEPL_SetDatabaseName"))(argv[2]);
  reinterpret_cast<decltype(&ZEPL_SetUserName)>(find("ZEPL_SetUserName"))("SYSDBA");
  reinterpret_cast<decltype(&ZEPL_SetPassword)>(find("ZEPL_SetPassword"))("masterkey");
  const char *result =
      reinterpret_cast<decltype(&ZEPL_ExecuteQBuilder)>(find("ZEPL_ExecuteQBuilder"))();
  std::printf("returned %s\n", result == nullptr ? "null" : "text");
  return 0;
}
