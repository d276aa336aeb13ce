#pragma once
// The builder window's design commands: save the query being built as a design and load
// a design back (TQuerysDM::SaveQuery and LoadQuery, docs/design-files.md), with the
// available columns list carried in VirtualColumns. Their tool-bar buttons SpeedButton3
// (save) and SpeedButton2 (load) stay hidden; Ctrl+S and Ctrl+O run the same commands.
//
// The handlers SpeedButton3Click and SpeedButton2Click are members of TZEPBuilderFrm
// (ZEPL.h) and are defined in BuilderDesignCommands.cpp.
#include "QuerysUI.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;
class TDCStyleLibrary;
class TZEPBuilderFrm;

// A file dialog of the design commands: the chosen file name, or nothing when the user
// cancels. The standard ones are the system's file dialogs, with no filter, no default
// extension and no title of their own; tests put scripted ones in their place. An empty
// function stands for the standard dialog.
using TDesignFileDialog = std::function<std::optional<std::string>(QWidget *parent)>;
extern TDesignFileDialog DesignSaveDialog;
extern TDesignFileDialog DesignOpenDialog;

// The base name of a design from a chosen file name: the name up to, not including, the
// first "." of its last path component; the whole name when that component has no ".".
// A "." in a folder name does not cut.
std::string DesignBaseName(const std::string &fileName);

// Connects the hidden buttons and the shortcuts Ctrl+S and Ctrl+O to the commands, each
// run inside the guard. Called once by the window while it connects its handlers.
void ConnectDesignCommands(TZEPBuilderFrm &builder);

// The window's part of loading a design's diagram (TQuerysDiagram::LoadDiagram):
// - the whole file is read into a scratch diagram first, so that a damaged file is
//   refused before anything of it reaches the window's diagram;
// - the loaded objects join those the diagram shows; the window's AfterAddObject
//   handler, which belongs to objects the user adds, does not see them, and the diagram
//   is in edit mode afterwards;
// - a loaded object whose stored Id is the Id of an object the diagram already showed
//   gets an Id that no object holds, and the model rows that name it (TableVertexN of
//   VirtualTables for a vertex, ASSOCEDGE of VirtualJoins for an edge) follow, so that
//   every Id names exactly one object and the loaded rows name the loaded objects. The
//   model must hold the design's rows only, as LoadQuery has them when it loads the
//   diagram: a row naming an object shown before would be taken for a loaded one.
void LoadDesignDiagram(TZEPBuilderFrm &builder, const std::string &fileName,
                       TDCStyleLibrary &library);

// A design's diagram file read whole into a scratch diagram with a style library of its own
// (TQuerysDiagram::ReadDiagramFile): the Ids of its vertices and edges. Errors are raised.
TQuerysDiagramContent ReadDesignDiagram(const std::string &fileName);
