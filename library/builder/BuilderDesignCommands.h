#pragma once
// What the builder window's design commands use besides the query model's SaveQuery and
// LoadQuery (docs/design-files.md): the file dialogs, the base name of a chosen file and
// the window's part of loading a design's diagram. The commands themselves are the
// window's handlers SpeedButton3Click (save) and SpeedButton2Click (load).
#include "QuerysUI.h"

#include <functional>
#include <optional>
#include <string>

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
