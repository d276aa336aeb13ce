#pragma once
// TBuilderHistoryControl: the undo history of one builder window's run (QuerysHistory.h)
// and what the window's undo and redo commands do with it.
//
// Every action of the user that changes the query is a step, named by the page or gesture
// that took it (Take); a table change that no named action claims (a grid cell stored)
// becomes a step of its own once the window is back in its own event loop
// (QueueUnnamedStep). While steps are held (SetHeld), as while the joins of a placed
// relation are made, they belong to the step of the action that holds them.
#include "QuerysHistory.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QToolButton;
class TMemTable;
enum class TMemChange;
class TBuilderContext;
class TDCObject;

class TBuilderHistoryControl {
public:
  // The history of context's model over diagram, the model's diagram; both, and context,
  // must outlive the control.
  TBuilderHistoryControl(const TBuilderContext &context, TQuerysDiagram &diagram);
  TBuilderHistoryControl(const TBuilderHistoryControl &) = delete;
  TBuilderHistoryControl &operator=(const TBuilderHistoryControl &) = delete;
  ~TBuilderHistoryControl();

  TQuerysHistory &History() { return FHistory; }

  // Starts an empty history; from now on undo and redo show whether they can act, with
  // the name of their step in their tips ("Undo remove CUSTOMER r0").
  void Start(QToolButton &undo, QToolButton &redo);

  // An action has ended: a step named name, unless steps are held.
  void Take(const std::string &name);
  void SetHeld(bool held) { FHeld = held; }
  // A table change outside any named action: a step once the window's own loop runs
  // again, unless a dialog or message box of an action is still open then (the action
  // names its own step when it ends). Nothing while a step is being restored.
  void QueueUnnamedStep();
  // Watches the nine query tables: a change of rows or of a table's state queues an
  // unnamed step; changed then hears of every change but a refresh that selected the same
  // rows. Nothing while quiet answers true (the Sql page generating). Until StopWatching.
  void WatchTables(std::function<bool()> quiet, std::function<void(TMemChange)> changed);
  void StopWatching();

  // Undo (undo) or redo: BeforeRestore runs first (an edit left open in the Where or
  // Having editors is dropped), pending table edits are stored or dropped
  // (TQuerysHistory), the state is restored and AfterRestore refreshes the page shown.
  // Without a step to go to the status line says "There is nothing to undo" ("redo").
  void Restore(bool undo);
  std::function<void()> BeforeRestore;
  std::function<void()> AfterRestore;

private:
  void ShowState();

  const TBuilderContext &FContext;
  TQuerysHistory FHistory;
  QToolButton *FUndoBtn = nullptr;
  QToolButton *FRedoBtn = nullptr;
  bool FRestoring = false;
  bool FHeld = false;
  bool FUnnamedStepQueued = false;
  std::vector<std::pair<TMemTable *, int>> FSubscriptions;
};

// The name of the step of a drag on the diagram that has ended, moved being the edit
// actor's current object: "resize CUSTOMER r0", "move CUSTOMER r0", "move 2 boxes" or
// "move join line".
std::string MovementStepName(const TBuilderContext &context, const TDCObject *moved);
