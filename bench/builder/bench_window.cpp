// The builder window's actions on a query of 50 and of 500 relations, each measured on the
// real window (offscreen) beside a bare baseline taken in the same run:
// - place one relation (a drop from the relations grid) beside fetching its fields (the
//   press on the grid that makes it current) and painting the diagram;
// - undo one step beside painting the window;
// - loading the saved design into a new window beside reading its files;
// - showing the Sql page (the statement generated into the editor) and the Columns page
//   beside painting the page shown;
// - a preview of 100,000 rows (three columns) filling the Sql page's grid beside the bare
//   client fetch loop; the heap the grid's rows take is reported per row.
// Growth ratios compare the 500-relation query's time with the 50-relation one's: an action
// should cost what it changes, not what the query holds.
//
// The query is built as a user builds it: each relation dropped with "Join related
// relations when placed" on (every relation holds a foreign key to the one before it, so
// the drops make a chain of joins), then two of its fields added as columns. The time that
// building the 500-relation query takes is reported too.
//
// Times are CPU times of the window's thread, except for the preview (wall times: the fetch
// runs on the worker). The database is generated on the first run and kept in the build
// folder.
#include "BenchRatio.h"
#include "BuilderColumnsPage.h"
#include "BuilderSqlPage.h"
#include "BuilderSqlPagePreview.h"
#include "BuilderTablesPage.h"
#include "DCCanvas.h"
#include "DCStyleLib.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "TFbConnection.h"
#include "TFbStatement.h"
#include "TMessenger.h"
#include "TestSupport.h"
#include "ZEPL.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QApplication>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Generated once into the build folder; each run works on a copy of its own, since an
// embedded engine holds its database alone (a profiling run beside a measuring one).
const std::string Generated = ZEPL_BENCH_WINDOW_DB;
std::string Database;
constexpr int MostRelations = 500;
constexpr int PreviewRows = 100000;
// The relation a place drops: no key joins it to the others.
const char *const Lone = "LONE";

void GenerateDatabase() {
  if (std::filesystem::exists(Generated))
    return;
  std::cerr << "generating " << Generated << "...\n";
  std::string script = "SET AUTODDL OFF;\n";
  for (int i = 0; i < MostRelations; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T%03d", i);
    char parent[16];
    std::snprintf(parent, sizeof parent, "T%03d", i - 1);
    script += std::string("CREATE TABLE ") + name +
              " (ID INTEGER NOT NULL PRIMARY KEY, PARENT INTEGER" +
              (i > 0 ? std::string(" REFERENCES ") + parent + " (ID)" : std::string()) +
              ", NAME VARCHAR(30), AMOUNT NUMERIC(12,2), NOTE VARCHAR(80), CREATED TIMESTAMP,"
              " CODE CHAR(4), FLAG SMALLINT);\n";
    if (i % 100 == 99)
      script += "COMMIT;\n";
  }
  script += std::string("CREATE TABLE ") + Lone +
            " (ID INTEGER NOT NULL, NAME VARCHAR(30), AMOUNT NUMERIC(12,2), NOTE VARCHAR(80),"
            " CREATED TIMESTAMP, CODE CHAR(4), FLAG SMALLINT, EXTRA VARCHAR(20));\n"
            "CREATE TABLE BIGT (N INTEGER NOT NULL, NAME VARCHAR(30), AMOUNT NUMERIC(12,2));\n"
            "COMMIT;\n"
            "SET TERM ^;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " +
            std::to_string(PreviewRows) +
            ") DO BEGIN INSERT INTO BIGT VALUES (:I, 'name ' || :I, :I / 7.0); I = I + 1; END "
            "END^\n"
            "SET TERM ;^\n"
            "COMMIT;\n";
  const std::string partial = Generated + ".partial";
  std::filesystem::remove(partial);
  zepltest::CreateDatabase(partial, script);
  std::filesystem::rename(partial, Generated);
}

// The user at the message boxes: nothing is expected to be shown; what is, is printed.
class TQuietMessenger : public TMessenger {
public:
  void ShowMessage(const std::string &text) override { std::cerr << "message: " << text << "\n"; }
  bool AskYesNo(const std::string &text) override {
    std::cerr << "question: " << text << "\n";
    return true;
  }
};

// Under callgrind --collect-atstart=no, the actions measured (not their baselines, not
// what prepares them) are what is collected.
class TCollected {
public:
  TCollected() { CALLGRIND_TOGGLE_COLLECT; }
  ~TCollected() { CALLGRIND_TOGGLE_COLLECT; }
  TCollected(const TCollected &) = delete;
  TCollected &operator=(const TCollected &) = delete;
};

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Lets the window do what it left for its event loop: queued steps, layouts and paints.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

TDCStyleLibrary &Styles() {
  static const std::unique_ptr<TDCStyleLibrary> styles = [] {
    RegisterRepresentationClasses();
    return MakeBuilderStyleLibrary();
  }();
  return *styles;
}

// A builder window over its own model and catalog, shown as a run shows it.
class TRun {
public:
  TRun() {
    FRelations.ApplyDatabaseName(Database);
    FRelations.ApplyUserName(zepltest::TestUser());
    FRelations.ApplyPassword(zepltest::TestPassword());
    FRelations.OpenCatalog();
    Renew();
  }
  ~TRun() {
    FWindow.reset();
    FRelations.CloseCatalog();
  }

  // A new window on an empty model, as a new run starts.
  void Renew() {
    FWindow.reset();
    FQuerys.CloseTables();
    FQuerys.OpenTables();
    FWindow = std::make_unique<TZEPBuilderFrm>(FQuerys, FRelations, Styles(), FMessenger);
    FWindow->MakeCurrent();
    FWindow->resize(1024, 768);
    FWindow->open();
    Settle();
  }

  template <class T> T *Find(const char *name) const {
    T *found = FWindow->findChild<T *>(QString::fromLatin1(name));
    if (found == nullptr)
      throw std::runtime_error(std::string("no control ") + name);
    return found;
  }
  TTablesPage &Tables() const { return *Find<TTablesPage>("Tables"); }
  TDCDiagramBox &Box() const { return *Find<TDCDiagramBox>("DiagramBox"); }
  void ShowPage(const char *name) {
    auto *pages = Find<QTabWidget>("SqlPageControl");
    pages->setCurrentWidget(Find<QWidget>(name));
  }

  // Makes relation the catalog's current relation, as the press on its grid row does.
  void Select(const std::string &relation) {
    if (!FRelations.Relations.Locate("RDB$RELATION_NAME", relation))
      throw std::runtime_error("no relation " + relation);
  }
  // Drops relation at p as a finished drag from the relations grid does.
  void Drop(const std::string &relation, TDCPoint p) {
    Select(relation);
    Tables().DiagramBoxDragDrop(Tables().RelationsGrid, p);
  }

  // The query of count relations T000..: each dropped (joined to the one before it on
  // placing), then its NAME and AMOUNT added as columns.
  void BuildQuery(int count) {
    auto *joinOnPlace = Find<QToolButton>("JoinOnPlaceBtn");
    joinOnPlace->setChecked(true);
    auto *columns = Find<TColumnsPage>("Columns");
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "T%03d", i);
      // Boxes in rows across the diagram; they may overlap.
      Drop(name, {20 + 95 * (i % 20), 20 + 75 * (i / 20)});
      const std::string alias = "r" + std::to_string(i);
      columns->AddColumn(alias + ".NAME");
      columns->AddColumn(alias + ".AMOUNT");
      Settle();
    }
    joinOnPlace->setChecked(false);
    Settle();
  }

  TQuietMessenger FMessenger;
  TQuerysDM FQuerys;
  TRelationsDM FRelations;
  std::unique_ptr<TZEPBuilderFrm> FWindow;
};

// The window of each size's query, built on first use.
std::map<int, std::unique_ptr<TRun>> Runs;
std::map<int, double> BuildSeconds;

TRun &Query(int relations) {
  std::unique_ptr<TRun> &run = Runs[relations];
  if (!run) {
    run = std::make_unique<TRun>();
    const double start = ThreadSeconds();
    run->BuildQuery(relations);
    BuildSeconds[relations] = ThreadSeconds() - start;
  }
  return *run;
}

// A folder for the saved designs and the user's settings of this program.
zepltest::TempDir &Scratch() {
  static zepltest::TempDir scratch;
  return scratch;
}

// --- Place one relation ---

void Place(benchmark::State &state) {
  TRun &run = Query(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    run.Select("T000");
    state.ResumeTiming();
    {
      const TCollected collected;
      run.Drop(Lone, {1700, 1700});
      Settle();
    }
    state.PauseTiming();
    run.FWindow->UndoBtnClick();
    Settle();
    state.ResumeTiming();
  }
}

void PlaceBare(benchmark::State &state) {
  TRun &run = Query(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    run.Select("T000");
    state.ResumeTiming();
    run.Select(Lone);
    run.Box().repaint();
  }
}

// --- Undo one step ---

void Undo(benchmark::State &state) {
  TRun &run = Query(static_cast<int>(state.range(0)));
  auto *columns = run.Find<TColumnsPage>("Columns");
  for (auto _ : state) {
    state.PauseTiming();
    columns->AddColumn("r1.NOTE");
    Settle();
    state.ResumeTiming();
    const TCollected collected;
    run.FWindow->UndoBtnClick();
    Settle();
  }
}

void UndoBare(benchmark::State &state) {
  TRun &run = Query(static_cast<int>(state.range(0)));
  for (auto _ : state)
    run.FWindow->repaint();
}

// --- Load the design into a window ---

std::string SavedDesign(int relations) {
  static std::map<int, std::string> saved;
  std::string &base = saved[relations];
  if (base.empty()) {
    TRun &run = Query(relations);
    base = Scratch().File("query" + std::to_string(relations));
    const std::string file = base + ".qrb";
    run.FWindow->SetDesignFileDialogs([file](QWidget *) { return file; }, {});
    run.FWindow->SpeedButton3Click();
  }
  return base;
}

// Windows besides the queries' own: the one designs are loaded into, the preview's.
std::unique_ptr<TRun> TheLoader;
std::unique_ptr<TRun> ThePreview;

TRun &Loader() {
  if (!TheLoader)
    TheLoader = std::make_unique<TRun>();
  return *TheLoader;
}

void DesignLoad(benchmark::State &state) {
  const std::string base = SavedDesign(static_cast<int>(state.range(0)));
  TRun &run = Loader();
  for (auto _ : state) {
    state.PauseTiming();
    run.Renew();
    const std::string file = base + ".qrb";
    run.FWindow->SetDesignFileDialogs({}, [file](QWidget *) { return file; });
    state.ResumeTiming();
    const TCollected collected;
    run.FWindow->SpeedButton2Click();
    Settle();
  }
}

void DesignLoadBare(benchmark::State &state) {
  const std::string base = SavedDesign(static_cast<int>(state.range(0)));
  const std::filesystem::path folder = std::filesystem::path(base).parent_path();
  const std::string stem = std::filesystem::path(base).filename().string() + ".";
  std::vector<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind(stem, 0) == 0)
      files.push_back(entry.path().string());
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string &file : files) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      bytes += text.str().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// --- Page switches ---

void ShowPage(benchmark::State &state, const char *page) {
  TRun &run = Query(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    run.ShowPage("Joins");
    Settle();
    state.ResumeTiming();
    const TCollected collected;
    run.ShowPage(page);
    Settle();
  }
  run.ShowPage("Joins");
  Settle();
}

void PaintPage(benchmark::State &state, const char *page) {
  TRun &run = Query(static_cast<int>(state.range(0)));
  run.ShowPage(page);
  Settle();
  QWidget *shown = run.Find<QWidget>(page);
  for (auto _ : state)
    shown->repaint();
  run.ShowPage("Joins");
  Settle();
}

void SqlPage(benchmark::State &state) {
  ShowPage(state, "Sql");
}
void SqlPageBare(benchmark::State &state) {
  PaintPage(state, "Sql");
}
void ColumnsPage(benchmark::State &state) {
  ShowPage(state, "Columns");
}
void ColumnsPageBare(benchmark::State &state) {
  PaintPage(state, "Columns");
}

// --- Preview fill ---

TRun &PreviewRun() {
  if (!ThePreview) {
    ThePreview = std::make_unique<TRun>();
    ThePreview->Drop("BIGT", {40, 40});
    ThePreview->ShowPage("Sql");
    Settle();
  }
  return *ThePreview;
}

void PreviewFill(benchmark::State &state) {
  TRun &run = PreviewRun();
  auto *page = run.Find<TSqlPage>("Sql");
  page->RowLimitEdit->setValue(PreviewRows);
  // The heap the rows take, from the first fill of the program (the grid holds none
  // before it).
  static const std::size_t heapBefore = mallinfo2().uordblks;
  static double bytesPerRow = 0;
  for (auto _ : state) {
    page->PreviewBtnClick();
    while (page->PreviewRunning())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    Settle();
    if (page->PreviewRows().rowCount() != PreviewRows)
      state.SkipWithError("wrong row count");
    if (bytesPerRow == 0)
      bytesPerRow = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) /
                    PreviewRows;
  }
  state.counters["bytes_per_row"] = bytesPerRow;
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(PreviewRows),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void PreviewFillBare(benchmark::State &state) {
  TRun &run = PreviewRun();
  const std::string sql = run.Find<TSqlPage>("Sql")->GenQuerySql->text().toStdString();
  for (auto _ : state) {
    std::size_t rows = 0;
    TFbStatement statement(run.FRelations.MasterConnection, sql);
    statement.Execute();
    statement.FetchCells(PreviewRows, [&](std::vector<TFbCell> &&) { ++rows; });
    if (rows != static_cast<std::size_t>(PreviewRows))
      state.SkipWithError("wrong row count");
  }
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(PreviewRows),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

#define SIZES ->Arg(50)->Arg(MostRelations)->Unit(benchmark::kMillisecond)
BENCHMARK(Place) SIZES;
BENCHMARK(PlaceBare) SIZES;
BENCHMARK(Undo) SIZES;
BENCHMARK(UndoBare) SIZES;
BENCHMARK(DesignLoad) SIZES;
BENCHMARK(DesignLoadBare) SIZES;
BENCHMARK(SqlPage) SIZES;
BENCHMARK(SqlPageBare) SIZES;
BENCHMARK(ColumnsPage) SIZES;
BENCHMARK(ColumnsPageBare) SIZES;
BENCHMARK(PreviewFill)->UseRealTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewFillBare)->UseRealTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

// The wall time per iteration of each run, in nanoseconds.
class TWindowRecorder : public TBenchRecorder {
public:
  std::map<std::string, double> Wall;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        Wall[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                     benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                     benchmark::GetTimeUnitMultiplier(run.time_unit);
    TBenchRecorder::ReportRuns(runs);
  }
  // The first run whose name begins with prefix.
  double WallOf(const std::string &prefix) const {
    for (const auto &[name, time] : Wall)
      if (name.rfind(prefix, 0) == 0)
        return time;
    return -1.0;
  }
};

// The offscreen platform says for every window shown that it cannot pass size hints on.
void DropPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (text.contains(QStringLiteral("propagateSizeHints")))
    return;
  std::cerr << qPrintable(qFormatLogMessage(type, context, text)) << "\n";
}

} // namespace

int main(int argc, char **argv) {
  qInstallMessageHandler(DropPlatformNotes);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  GenerateDatabase();
  Database = Scratch().File("window.fdb");
  std::filesystem::copy_file(Generated, Database);
  // The window's remembered switches go to this program's own folder.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(Scratch().Path()));
  int qtArgc = 1;
  char name[] = "bench_window";
  char *qtArgv[] = {name, nullptr};
  QApplication application(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TWindowRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();

  const std::string most = "/" + std::to_string(MostRelations);
  if (const auto built = BuildSeconds.find(MostRelations); built != BuildSeconds.end())
    TBenchRecorder::PrintValue("window_build_500_cpu_seconds", built->second, 5);
  recorder.PrintRatio("window_place_500_to_bare", "Place" + most, "PlaceBare" + most, 20);
  recorder.PrintRatio("window_undo_500_to_bare", "Undo" + most, "UndoBare" + most, 20);
  recorder.PrintRatio("window_design_load_500_to_read", "DesignLoad" + most,
                      "DesignLoadBare" + most, 10);
  recorder.PrintRatio("window_sql_page_500_to_paint", "SqlPage" + most, "SqlPageBare" + most, 10);
  recorder.PrintRatio("window_columns_page_500_to_paint", "ColumnsPage" + most,
                      "ColumnsPageBare" + most, 10);
  for (const char *action : {"Place", "Undo", "SqlPage", "ColumnsPage"}) {
    std::string lower = action;
    for (char &c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    recorder.PrintRatio("window_" + lower + "_growth_500_to_50", std::string(action) + most,
                        std::string(action) + "/50", 2);
  }
  const double fill = recorder.WallOf("PreviewFill/");
  const double fetch = recorder.WallOf("PreviewFillBare/");
  TBenchRecorder::PrintValue("window_preview_fill_to_fetch",
                             fill < 0 || fetch <= 0 ? -1 : fill / fetch, 1.5);
  Runs.clear();
  TheLoader.reset();
  ThePreview.reset();
  return 0;
}
