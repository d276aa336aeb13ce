// Memory per builder run: one host process (offscreen) runs the builder on the sample
// database again and again, each run shown, painted and closed, and reports how much its
// resident memory and the heap in use grew over the runs after the first few (the
// warm-up, where Qt, the fonts and the Firebird engine settle). The figure is the growth
// over the runs, scaled to 1,000 runs.
//
// Two hosts are measured, each in a process of its own: one with its own QApplication (as
// ZEPLHost), and a plain one without (as a C or Python host), for which every run makes
// and destroys an application.
// Options: BENCH_MEMORY_RUNS=N runs N times after the warm-up (1,000 by default);
// BENCH_MEMORY_DATABASE names another database (a server's, say) instead of a copy of the
// sample; BENCH_MEMORY_QUERY, a statement that every run opens with (ZEPL_SetQueryText).
// On a real display (QT_QPA_PLATFORM=xcb) the plain host needs an X server that outlives its
// clients: a bare Xvfb resets when its last client goes and drops a connection made in that
// moment, so give it -noreset or keep a window manager on it.
//   bench_builder_memory             both hosts, then the ratio lines
//   bench_builder_memory own|plain   one host; prints "growth RESIDENT HEAP" in MB
#include "TestSupport.h"
#include "zepl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The process's resident memory in kB.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0)
      return std::atol(line.c_str() + 6);
  return -1;
}

// The number of open file descriptors and of threads of the process: a run that leaves
// either behind grows them.
int OpenFiles() {
  int count = 0;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

int Threads() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0)
      return std::atoi(line.c_str() + 8);
  return -1;
}

// The bytes malloc has handed out and not had back, in kB.
long HeapInUseKb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// Ends each builder run with Abort once its window has been shown and each of its pages
// painted: Abort asks nothing, also of a window that holds a query.
class TCloseWhenShown : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && watched->objectName() == "ZEPBuilderFrm") {
      auto *window = static_cast<QWidget *>(watched);
      QTimer::singleShot(0, window, [window] {
        // Every page shown once, as a user going through them.
        if (auto *pages = window->findChild<QTabWidget *>("PageControl1"))
          for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            window->repaint();
          }
        window->repaint();
        if (auto *abort = window->findChild<QAbstractButton *>("BitBtn2"))
          abort->click();
        else
          window->close();
      });
    }
    return false;
  }
};

// Every application made in the process, the host's or a run's, gets a closer of its own,
// which goes with it.
void ApplicationMade() {
  QCoreApplication *application = QCoreApplication::instance();
  application->installEventFilter(new TCloseWhenShown(application));
}
Q_COREAPP_STARTUP_FUNCTION(ApplicationMade)

int Measure(bool ownApplication, const std::string &database, int runs) {
  constexpr int warmUp = 20;
  int argc = 1;
  char name[] = "bench_builder_memory";
  char *argv[] = {name, nullptr};
  std::unique_ptr<QApplication> application;
  if (ownApplication)
    application = std::make_unique<QApplication>(argc, argv);
  ZEPL_SetDatabaseName(database.c_str());
  // The test server's password, for a server's database; the embedded engine checks none.
  ZEPL_SetUserName(zepltest::TestUser().c_str());
  ZEPL_SetPassword(zepltest::TestPassword().c_str());

  long residentBefore = 0;
  long heapBefore = 0;
  int filesBefore = 0;
  int threadsBefore = 0;
  const char *query = std::getenv("BENCH_MEMORY_QUERY");
  for (int run = 1; run <= warmUp + runs; ++run) {
    if (query != nullptr)
      ZEPL_SetQueryText(query);
    if (ZEPL_ExecuteQBuilder() != nullptr) {
      std::printf("run %d returned a statement; a closed window returns none\n", run);
      return 1;
    }
    if (run == warmUp) {
      malloc_trim(0);
      residentBefore = ResidentKb();
      heapBefore = HeapInUseKb();
      filesBefore = OpenFiles();
      threadsBefore = Threads();
    }
    if (run > warmUp && (run - warmUp) % 100 == 0) {
      std::printf("after %d runs: resident %+ld kB, heap in use %+ld kB\n", run - warmUp,
                  ResidentKb() - residentBefore, HeapInUseKb() - heapBefore);
      std::fflush(stdout);
    }
  }
  std::printf("open files %+d, threads %+d\n", OpenFiles() - filesBefore,
              Threads() - threadsBefore);
  malloc_trim(0);
  const double scale = 1000.0 / runs / 1024.0;
  std::printf("growth %.2f %.2f\n", static_cast<double>(ResidentKb() - residentBefore) * scale,
              static_cast<double>(HeapInUseKb() - heapBefore) * scale);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char *runsText = std::getenv("BENCH_MEMORY_RUNS");
  const int runs = runsText != nullptr && std::atoi(runsText) > 0 ? std::atoi(runsText) : 1000;
  const char *named = std::getenv("BENCH_MEMORY_DATABASE");
  std::string database = named != nullptr ? named : "";
  if (database.empty()) {
    database = ZEPL_BENCH_MEMORY_DB;
    zepltest::CopyDatabase(database,
                           zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  }
  if (argc == 2)
    return Measure(std::strcmp(argv[1], "own") == 0, database, runs);

  setenv("BENCH_MEMORY_DATABASE", database.c_str(), 1);
  for (const char *host : {"own", "plain"}) {
    std::string output;
    const int status = zepltest::RunProgram({argv[0], host}, "", output);
    double resident = 0.0;
    double heap = 0.0;
    const std::size_t at = output.find("growth ");
    const bool measured = status == 0 && at != std::string::npos &&
                          std::sscanf(output.c_str() + at, "growth %lf %lf", &resident, &heap) == 2;
    if (!measured)
      std::printf("%s\nthe %s host failed (exit status %d)\n", output.c_str(), host, status);
    std::printf("%s host, %d runs after the warm-up, per 1,000 runs: resident %+.2f MB, heap in "
                "use %+.2f MB\n",
                host, runs, resident, heap);
    const std::string measure = std::string("builder_runs_") + host + "_application_";
    if (!measured)
      std::printf("ratio %sresident_mb_per_1000 = n/a (target \u2264 2)\n", measure.c_str());
    else
      std::printf("ratio %sresident_mb_per_1000 = %.2f (target \u2264 2)\n", measure.c_str(),
                  resident);
  }
  return 0;
}
