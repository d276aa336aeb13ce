/*
 * Keeps undo and redo as two lists of whole query states around FCurrent, the state of the last
 * step. Record moves FCurrent onto the undo list and puts the new state in its place. Undo and
 * Redo load the newest state of one list, make it FCurrent and push the state it replaces onto the
 * other list. Start gives FCurrent the first state that Record compares with. Pending edits are
 * settled before either list is read, since storing them may add a step and empty the redo list.
 */
#include "QuerysHistory.h"

#include "DMQuerys.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

namespace {

// States share unchanged parts, so equal pointers answer without reading the bytes. Two null parts
// are equal; a null part differs from a present one, even an empty one.
bool SameBytes(const TQuerysState::TPart &a, const TQuerysState::TPart &b) {
  if (a == b)
    return true;
  return a && b && *a == *b;
}

// What the user calls the rows of a query table, for the name of a step that stores a
// pending edit; in the order of TQuerysState::Tables.
struct TTableTitle {
  TMemTable TQuerysDM::*Table;
  const char *Title;
};

// Record reads this list by the index of the changed table, so an entry out of order would give a
// step the wrong title.
const TTableTitle TableTitles[] = {
    {&TQuerysDM::VirtualTables, "relations"},
    {&TQuerysDM::VirtualJoins, "joins"},
    {&TQuerysDM::VirtualJoinFields, "join conditions"},
    {&TQuerysDM::VirtualUsedFields, "columns"},
    {&TQuerysDM::VirtualGroupedFields, "GROUP BY"},
    {&TQuerysDM::VirtualOrderedFields, "ORDER BY"},
    {&TQuerysDM::VirtualWhere, "WHERE"},
    {&TQuerysDM::VirtualHaving, "HAVING"},
    {&TQuerysDM::VirtualColumns, "available columns"},
};

bool Editing(const TMemTable &table) {
  return table.State() == TMemState::Edit || table.State() == TMemState::Insert;
}

} // namespace

bool TQuerysState::operator==(const TQuerysState &other) const {
  if (JoinCounter != other.JoinCounter || AliasCounter != other.AliasCounter ||
      Options != other.Options || !SameBytes(Diagram, other.Diagram))
    return false;
  for (std::size_t i = 0; i < Tables.size(); ++i)
    if (!SameBytes(Tables[i], other.Tables[i]))
      return false;
  return true;
}

TQuerysHistory::TQuerysHistory(TQuerysDM &querys, TQuerysDiagram &diagram, std::size_t limit)
    : FQuerys(querys), FDiagram(diagram), FLimit(std::max<std::size_t>(limit, 1)) {}

void TQuerysHistory::Start() {
  FUndo.clear();
  FRedo.clear();
  FCurrent = FQuerys.SaveState(FDiagram);
  Changed();
}

bool TQuerysHistory::Record(const std::string &name) {
  TQuerysState now = FQuerys.SaveState(FDiagram, &FCurrent);
  // A generation's switch to the WHERE style came before this step, not with it.
  if (FQuerys.TakeStyleSwitchedByGeneration())
    FCurrent.Options.JoinsInWhere = now.Options.JoinsInWhere;
  std::string changed;
  for (std::size_t i = 0; i < now.Tables.size(); ++i)
    if (!SameBytes(now.Tables[i], FCurrent.Tables[i]))
      changed += (changed.empty() ? "" : ", ") + std::string(TableTitles[i].Title);
  // JoinsInWhere was taken over above, so a switch made by a generation alone is not seen as a
  // change here.
  if (now.Options != FCurrent.Options)
    changed += (changed.empty() ? "" : ", ") + std::string("options");
  // The counters move on without a step, so undoing the next step goes back to the numbers reached
  // here and not to earlier ones.
  if (changed.empty() && SameBytes(now.Diagram, FCurrent.Diagram)) {
    FCurrent.JoinCounter = now.JoinCounter;
    FCurrent.AliasCounter = now.AliasCounter;
    return false;
  }
  // With no name given, changed joins and join conditions make "edit joins, join conditions".
  const std::string stepName = !name.empty()     ? name
                               : changed.empty() ? "change diagram"
                                                 : "edit " + changed;
  // This leaves FCurrent moved from, so it must be refilled before anything reads it.
  FUndo.push_back({stepName, std::move(FCurrent)});
  FCurrent = std::move(now);
  FRedo.clear();
  while (FUndo.size() > FLimit)
    FUndo.pop_front();
  Changed();
  return true;
}

void TQuerysHistory::SettlePendingEdits() {
  std::string stored;
  for (const TTableTitle &entry : TableTitles) {
    TMemTable &table = FQuerys.*entry.Table;
    if (!table.Active() || !Editing(table))
      continue;
    try {
      table.CheckBrowseMode();
      // Storing a row can upset the numbering, so it is put right before Record takes the state.
      if (FQuerys.PositionField(table) != nullptr)
        FQuerys.NumberPositions(table);
      stored = stored.empty() ? entry.Title : stored + ", " + entry.Title;
    } catch (const std::exception &) {
      // A row that cannot be stored is dropped, as a grid leaving it would.
      table.Cancel();
    }
  }
  // The edits of all tables become one step. Taking it clears the redo list, so a Redo that had to
  // store a changed row finds nothing left to redo.
  if (!stored.empty())
    Record("edit " + stored);
}

void TQuerysHistory::Restore(TQuerysState &state) {
  FQuerys.LoadState(FDiagram, state, &FCurrent);
}

bool TQuerysHistory::Undo() {
  SettlePendingEdits();
  if (FUndo.empty())
    return false;
  // Loaded while the step is still on the list, so a load that raises does not lose the step.
  Restore(FUndo.back().State);
  TStep step = std::move(FUndo.back());
  FUndo.pop_back();
  // With A before step x and B after it, the undo list held x with A; now the redo list holds x
  // with B, and A becomes current.
  FRedo.push_back({std::move(step.Name), std::move(FCurrent)});
  FCurrent = std::move(step.State);
  Changed();
  return true;
}

bool TQuerysHistory::Redo() {
  SettlePendingEdits();
  if (FRedo.empty())
    return false;
  Restore(FRedo.back().State);
  TStep step = std::move(FRedo.back());
  FRedo.pop_back();
  FUndo.push_back({std::move(step.Name), std::move(FCurrent)});
  FCurrent = std::move(step.State);
  Changed();
  return true;
}

std::string TQuerysHistory::UndoName() const {
  return FUndo.empty() ? std::string() : FUndo.back().Name;
}

std::string TQuerysHistory::RedoName() const {
  return FRedo.empty() ? std::string() : FRedo.back().Name;
}

void TQuerysHistory::SetLimit(std::size_t limit) {
  FLimit = std::max<std::size_t>(limit, 1);
  const bool trimmed = FUndo.size() > FLimit;
  // Steps go from the oldest end; the redo list is not trimmed.
  while (FUndo.size() > FLimit)
    FUndo.pop_front();
  if (trimmed)
    Changed();
}

std::size_t TQuerysHistory::Bytes() const {
  // Parts are told apart by address: a table shared by ten states counts once, while equal bytes
  // in two separate strings count twice. Step names and options are not counted.
  std::set<const std::string *> counted;
  std::size_t bytes = 0;
  const auto count = [&](const TQuerysState &state) {
    const auto part = [&](const TQuerysState::TPart &bytesPart) {
      if (bytesPart && counted.insert(bytesPart.get()).second)
        bytes += bytesPart->size();
    };
    for (const TQuerysState::TPart &table : state.Tables)
      part(table);
    part(state.Diagram);
  };
  count(FCurrent);
  for (const TStep &step : FUndo)
    count(step.State);
  for (const TStep &step : FRedo)
    count(step.State);
  return bytes;
}

void TQuerysHistory::Changed() {
  // Calling an empty std::function would raise std::bad_function_call.
  if (OnChange)
    OnChange();
}
