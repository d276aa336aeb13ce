#pragma once
// What the builder window's design commands use besides the query model's SaveQuery and
// LoadQuery (docs/design-files.md): the file dialogs, the base name of a chosen file and
// the window's part of loading a design's diagram, and the commands themselves
// (TDesignCommands), which the window's handlers SpeedButton3Click (save), SaveAsBtnClick
// and SpeedButton2Click (load) run.
#include "QuerysUI.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

class QWidget;
class TBuilderContext;
class TDesignDiagramFile;

// A file dialog of the design commands: the chosen file name, or nothing when the user
// cancels. The standard ones are the system's file dialogs, filtered on design index
// files (*.qrb), with no default extension and no title of their own; the save dialog
// does not ask about replacing a file (the window asks about the design). Tests put
// scripted ones in their place. An empty
// function stands for the standard dialog.
using TDesignFileDialog = std::function<std::optional<std::string>(QWidget *parent)>;

// Runs dialog, or the standard save (saving) or open dialog when dialog is empty.
std::optional<std::string> ChooseDesignFile(const TDesignFileDialog &dialog, bool saving,
                                            QWidget *parent);

// The base name of a design from a chosen file name: the name up to, not including, the
// first "." of its last path component; the whole name when that component has no ".".
// A "." in a folder name does not cut.
std::string DesignBaseName(const std::string &fileName);

// The window's part of loading a design's diagram (TQuerysDiagram::LoadDiagram) into the
// context's diagram, from the file as ReadDiagramFile read it whole (so that a damaged file
// was refused before anything of it reached the window's diagram):
// - the loaded objects join those the diagram shows; the diagram's AfterAddObject
//   handler, which belongs to objects the user adds, does not see them, and the diagram
//   is in edit mode afterwards;
// - a loaded object whose stored Id is the Id of an object the diagram already showed
//   gets an Id that no object holds, and the model rows that name it follow
//   (TQuerysDM::FollowRenumberedObjects), so that every Id names exactly one object and
//   the loaded rows name the loaded objects. The model must hold the design's rows only,
//   as LoadQuery has them when it loads the diagram: a row naming an object shown before
//   would be taken for a loaded one.
void LoadDesignDiagram(const TBuilderContext &context, TDesignDiagramFile &file);

// The context's diagram replaced by the bytes of a diagram held in memory
// (TQuerysDiagram::RestoreDiagram): every object goes, then the bytes are loaded as
// LoadDesignDiagram loads a file, into an empty diagram, so that every object keeps its Id.
void RestoreDesignDiagram(const TBuilderContext &context, const std::string &bytes);

class TRelationsDM;
class TQuerysDM;

// What the query names that the catalog does not hold: "relation X, field Y.Z", by the
// relations of the query and the fields its columns and joins use; empty when nothing is
// missing or no catalog is open. The catalog's current relation is put back afterwards.
std::string MissingFromCatalog(const TQuerysDM &querys, TRelationsDM &relations);

// The design commands of one window: Save, Save As and Open, over the context's model.
// Each says what it did in the status line ("Saved orders.qrb", "Opened orders.qrb"), and
// "Not saved orders.qrb" or "Not opened orders.qrb" when it failed or was refused; a
// cancelled dialog changes nothing and says nothing; a failure is an error naming the
// design and the file at fault (with the system's reason for a file it cannot write), not
// the query's tables. Names show their control characters escaped.
class TDesignCommands {
public:
  // undoLastStep takes the history back by one step (an opened design the user refuses).
  // context must outlive the commands.
  TDesignCommands(const TBuilderContext &context, std::function<void()> undoLastStep)
      : FContext(context), FUndoLastStep(std::move(undoLastStep)) {}

  // The file dialogs; empty functions stand for the standard ones.
  void SetDialogs(TDesignFileDialog saveDialog, TDesignFileDialog openDialog);
  // Save: over the design opened or last saved without a dialog; Save As while there is
  // none.
  void Save();
  // Save As: always asks for the name. Replacing a design other than the one opened or
  // last saved asks "The design orders.qrb exists already. Replace it?" first.
  void SaveAs();
  // Open a design beside what the window shows. A design whose diagram fails to load
  // leaves the window as after loading an empty design; any other failure changes nothing.
  // A design naming what the catalog lacks is kept only when the user agrees. A design
  // whose last save was cut short while it put its files in place (TQuerysDM::
  // InterruptedSave) is opened only when the user agrees to finish that save; the parts
  // that a save cut short earlier left beside an opened design are removed.
  void Open();
  // The base name of the design opened or last saved; empty before.
  const std::string &Base() const { return FBase; }

private:
  // Saves the design under base and remembers it as the window's design.
  void SaveUnder(const std::string &base);

  const TBuilderContext &FContext;
  std::function<void()> FUndoLastStep;
  TDesignFileDialog FSaveDialog;
  TDesignFileDialog FOpenDialog;
  std::string FBase;
};
