#pragma once
// Undo and redo for the query under construction. A step is the whole state of the query
// after an action: the nine query tables as their design files hold them, the join and
// alias counters, and the diagram as its design file holds it, all kept in memory. Going
// back to a step restores that state the way a design load does, so views, links and
// the diagram's objects are rebuilt from the same bytes.
//
// Parts of a state that an action left unchanged are shared with the state before it,
// so a step costs little more than the tables and the diagram that it changed.
#include "QueryValue.h"
#include "QuerysUI.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class TQuerysDM;

// The whole query in memory (TQuerysDM::SaveState, LoadState).
struct TQuerysState {
  using TPart = std::shared_ptr<const std::string>;
  static constexpr std::size_t TableCount = 9;
  // The query tables in the order of the design index, VirtualTables first.
  std::array<TPart, TableCount> Tables;
  // TQuerysDiagram::DiagramBytes.
  TPart Diagram;
  std::int32_t JoinCounter = 0;
  std::int32_t AliasCounter = 0;
  TStatementOptions Options;
  // The change count (TMemTable::Version) of each table when its part was taken from it or
  // put into it; 0 when not known. Not part of the comparison.
  std::array<std::uint64_t, TableCount> Versions{};

  // Equal options, equal counters and byte-equal tables and diagram.
  bool operator==(const TQuerysState &other) const;
  bool operator!=(const TQuerysState &other) const { return !(*this == other); }
};

class TQuerysHistory {
public:
  static constexpr std::size_t DefaultLimit = 100;

  // Works on the model and the diagram that shows it; both must outlive the history.
  TQuerysHistory(TQuerysDM &querys, TQuerysDiagram &diagram, std::size_t limit = DefaultLimit);

  // Forgets every step: the present state is where undoing stops.
  void Start();

  // After an action: takes a step named name when the stored rows or the diagram differ
  // from the state of the last step (or the start), and forgets what could be redone;
  // nothing otherwise (a change of the counters alone, as a join begun and cancelled
  // leaves, is kept in the present state without a step). An empty name stands for
  // "edit" and the tables that changed, or "change diagram". A pending edit is not part
  // of the step: its row stays as the user left it and counts once it is stored. Beyond
  // Limit steps the oldest are forgotten. Answers whether a step was taken.
  bool Record(const std::string &name);

  // Pending edits are stored first where they can be, becoming a step of their own
  // named "edit <table>", or else dropped; then the state before the last step is
  // restored (Undo), or the state of the next step (Redo). Nothing happens when there
  // is no such step. Answers whether a state was restored.
  bool Undo();
  bool Redo();

  bool CanUndo() const { return !FUndo.empty(); }
  bool CanRedo() const { return !FRedo.empty(); }
  // The name of the step that Undo or Redo would take back or bring back; empty when
  // there is none.
  std::string UndoName() const;
  std::string RedoName() const;
  std::size_t UndoCount() const { return FUndo.size(); }
  std::size_t RedoCount() const { return FRedo.size(); }

  // The number of steps kept (at least 1).
  std::size_t Limit() const { return FLimit; }
  void SetLimit(std::size_t limit);

  // The bytes the history holds: every distinct part of every state kept, each counted
  // once.
  std::size_t Bytes() const;
  // The state of the last step (or the start).
  const TQuerysState &Current() const { return FCurrent; }

  // Told after every change of the steps (taken, undone, redone, forgotten).
  std::function<void()> OnChange;

private:
  struct TStep {
    std::string Name;
    // The state on the other side of the step: before it on the undo list, after it on
    // the redo list.
    TQuerysState State;
  };

  void SettlePendingEdits();
  // Puts state in place over the present one (FCurrent): only what differs is loaded.
  void Restore(TQuerysState &state);
  void Changed();

  TQuerysDM &FQuerys;
  TQuerysDiagram &FDiagram;
  std::size_t FLimit;
  TQuerysState FCurrent;
  std::deque<TStep> FUndo;
  std::deque<TStep> FRedo;
};
