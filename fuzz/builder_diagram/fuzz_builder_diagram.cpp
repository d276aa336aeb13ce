// Feeds arbitrary bytes to the builder window's diagram load (the load of a design's diagram
// file, offscreen): the window's own style library, its vertex and edge classes and its
// canvas. A refused file must leave the window's diagram empty, as it was; a loaded one is
// painted, so that every object it holds is drawn once.
#include "DCCanvas.h"
#include "DCStyleLib.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "FuzzSupport.h"
#include "TMessenger.h"
#include "ZEPL.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QApplication>
#include <QPixmap>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace {

// Nobody is there to read the window's messages; its questions are answered No.
class TSilentMessenger : public TMessenger {
public:
  void ShowMessage(const std::string &) override {}
  bool AskYesNo(const std::string &) override { return false; }
};

// One window for the whole run, as one run of the builder loads design after design into
// its window; each input starts from an empty diagram and an empty model.
struct TRun {
  int Argc = 1;
  char Name[14] = "fuzz_builder";
  char *Argv[2] = {Name, nullptr};
  QApplication Application{Argc, Argv};
  std::unique_ptr<TDCStyleLibrary> Styles = MakeBuilderStyleLibrary();
  TSilentMessenger Messenger;
  TQuerysDM Querys;
  TRelationsDM Relations;
  TZEPBuilderFrm Window{Querys, Relations, *Styles, Messenger};
  TDCDiagramBox *Box = Window.findChild<TDCDiagramBox *>(QStringLiteral("DiagramBox"));
};

TRun *Run = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  RegisterRepresentationClasses();
  Run = new TRun; // lives until the process ends, as the application must
  if (Run->Box == nullptr)
    __builtin_trap();
  Run->Window.MakeCurrent();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const std::string file = zeplfuzz::WorkFolder() + "/diagram.dgr";
  zeplfuzz::WriteFile(file, reinterpret_cast<const char *>(Data), Size);

  TDCDiagramBox *box = Run->Box;
  while (!box->Vertices().empty())
    Run->Window.DiagramAdapter().DeleteObjectById(box->Vertices().back()->Id);
  while (!box->Edges().empty())
    Run->Window.DiagramAdapter().DeleteObjectById(box->Edges().back()->Id);
  Run->Querys.CloseTables();
  Run->Querys.OpenTables();
  try {
    Run->Window.DiagramAdapter().LoadDiagram(*Run->Window.DiagramAdapter().ReadDiagramFile(file));
  } catch (const std::exception &) {
    if (!box->Vertices().empty() || !box->Edges().empty())
      __builtin_trap();
    return 0;
  }
  const QRect area = QRect(0, 0, 1200, 900).intersected(box->rect());
  if (!area.isEmpty())
    (void)box->grab(area);
  return 0;
}
