// Memory per builder run: one host process (offscreen) runs the builder on the sample
// database again and again, each run shown, painted and closed, and reports how much its
// resident memory and the heap in use grew over the runs after the first few (the
// warm-up, where Qt, the fonts and the Firebird engine settle). The figure is the growth
// over the runs, scaled to 1,000 runs.
// Options: BENCH_MEMORY_RUNS=N runs N times after the warm-up (1,000 by default).
#include "TestSupport.h"
#include "zepl.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// The bytes malloc has handed out and not had back, in kB.
long HeapInUseKb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// Closes each builder window once it has been shown and painted.
class TCloseWhenShown : public QObject {
protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && watched->objectName() == "ZEPBuilderFrm") {
      auto *window = static_cast<QWidget *>(watched);
      QTimer::singleShot(0, window, [window] {
        window->repaint();
        window->close();
      });
    }
    return false;
  }
};

} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string database = ZEPL_BENCH_MEMORY_DB;
  zepltest::CopyDatabase(database,
                         zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  const char *runsText = std::getenv("BENCH_MEMORY_RUNS");
  const int runs = runsText != nullptr && std::atoi(runsText) > 0 ? std::atoi(runsText) : 1000;
  constexpr int warmUp = 20;

  QApplication application(argc, argv);
  TCloseWhenShown closer;
  application.installEventFilter(&closer);
  ZEPL_SetDatabaseName(database.c_str());
  ZEPL_SetUserName("SYSDBA");
  ZEPL_SetPassword("masterkey");

  long residentBefore = 0;
  long heapBefore = 0;
  for (int run = 1; run <= warmUp + runs; ++run) {
    if (ZEPL_ExecuteQBuilder() != nullptr) {
      std::printf("run %d returned a statement; a closed window returns none\n", run);
      return 1;
    }
    if (run == warmUp) {
      malloc_trim(0);
      residentBefore = ResidentKb();
      heapBefore = HeapInUseKb();
    }
    if (run > warmUp && (run - warmUp) % 100 == 0) {
      std::printf("after %d runs: resident %+ld kB, heap in use %+ld kB\n", run - warmUp,
                  ResidentKb() - residentBefore, HeapInUseKb() - heapBefore);
      std::fflush(stdout);
    }
  }
  malloc_trim(0);
  const double scale = 1000.0 / runs / 1024.0;
  const double resident = static_cast<double>(ResidentKb() - residentBefore) * scale;
  const double heap = static_cast<double>(HeapInUseKb() - heapBefore) * scale;
  std::printf("%d runs after %d: resident %+.2f MB, heap in use %+.2f MB per 1,000 runs\n", runs,
              warmUp, resident, heap);
  std::printf("ratio builder_run_resident_growth_mb_per_1000 = %.2f (target \u2264 2)\n", resident);
  std::printf("ratio builder_run_heap_growth_mb_per_1000 = %.2f (target \u2264 2)\n", heap);
  return 0;
}
