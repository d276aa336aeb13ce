/*
 * Makes the joins between boxes, both those the user draws and those the catalog's keys offer when
 * a relation is placed. CreateEdge and JoinPlaced differ in where the conditions come from, a
 * dialog or a key, and share MakeJoin, which begins the join's row, has it filled in and returns
 * an edge only if the join is kept. The model learns the edge's Id later, in AfterAddObject, which
 * finds the join through FPendingJoinNumber. So an edge has to be added to the diagram before the
 * next join is made.
 */
#include "BuilderJoinDrawing.h"

#include "BuilderContext.h"
#include "BuilderFieldTypes.h"
#include "BuilderJoinEdit.h"
#include "DCCanvas.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "FrmJoinChoice.h"
#include "FrmLinkOptions.h"
#include "gQueryMarks.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QScopeGuard>

#include <map>
#include <set>

namespace {

const char *const SameSourceAndTarget = "Source and Target have to be different";
const char *const JoinWithoutFields = " You have entered a Join with no fields ? Could not join !";

std::vector<std::string> FieldNamesOf(const TDCObject *object) {
  std::vector<std::string> names;
  if (const auto *vertex = dynamic_cast<const TDCVertex *>(object))
    GetFieldNames(*vertex, names);
  return names;
}

// The relation a table box shows (its fields item's title); "" for other objects.
std::string TableNameOf(const TDCObject *object) {
  if (const auto *vertex = dynamic_cast<const TDCVertex *>(object))
    if (const TDCListDataItem *item = vertex->Style().FindListItem(FieldsItemName))
      return item->Title;
  return {};
}

} // namespace

// Groups the boxes that are already connected and finds where new keys would close a ring:
// wherever two or more keys reach one group. With 1 and 2 joined and keys reaching 1, 2 and 3, the
// keys to 1 and 2 are asked about and both ticked, while the key to 3 is made without asking. Two
// keys to the same box also count as two; both are asked about, but only the first is ticked.
std::vector<TRingChoice> RingRule(const std::vector<std::pair<std::int32_t, std::int32_t>> &joined,
                                  const std::vector<std::int32_t> &reached) {
  // Each box points towards its group's root; a box not in the map is a root.
  std::map<std::int32_t, std::int32_t> group;
  const std::function<std::int32_t(std::int32_t)> root = [&](std::int32_t box) {
    const auto found = group.find(box);
    // A join inside one group makes its root point to itself, so the comparison with box is what
    // ends the recursion there.
    return found == group.end() || found->second == box ? box : root(found->second);
  };
  // The right side is evaluated first (C++17), so root(second) runs before operator[] inserts a
  // zero entry for the first root, which the search could otherwise follow.
  for (const auto &[first, second] : joined)
    group[root(first)] = root(second);
  std::map<std::int32_t, int> reaching;
  for (const std::int32_t box : reached)
    ++reaching[root(box)];
  std::vector<TRingChoice> choices(reached.size());
  std::set<std::int32_t> ticked;
  // The result runs parallel to reached. insert answers true only for a box not seen before, which
  // is what ticks its first key and no other.
  for (std::size_t i = 0; i < reached.size(); ++i)
    if (reaching[root(reached[i])] >= 2)
      choices[i] = {true, ticked.insert(reached[i]).second};
  return choices;
}

// Returns null when there is no new edge to add: same box twice, boxes joined already, or
// conditions refused or left empty.
std::unique_ptr<TDCCustomEdge> TJoinDrawing::CreateEdge(TDCCustomVertex *source,
                                                        TDCCustomVertex *target, TDCPoint startP,
                                                        TDCPoint endP) {
  TQuerysDM &querys = FContext.Querys();
  if (source == target) {
    FContext.Messenger().ShowMessage(SameSourceAndTarget);
    return nullptr;
  }
  // Two boxes are joined once: a line drawn between boxes joined already opens their join
  // instead of laying a second one over it.
  const std::string first = querys.RelationOfVertex(source->Id);
  const std::string second = querys.RelationOfVertex(target->Id);
  // A join counts in either direction, since the user may draw the line from either box.
  for (const TQueryJoin &join : querys.Query().Joins)
    if ((join.First == first && join.Second == second) ||
        (join.First == second && join.Second == first)) {
      FContext.ReturnToEditMode();
      FContext.ShowStatus(RelationTextOfVertex(querys, source->Id) + " and " +
                          RelationTextOfVertex(querys, target->Id) + " are joined already");
      EditJoin(FContext, join.Name);
      return nullptr;
    }
  const std::vector<std::string> firstFields = FieldNamesOf(source);
  const std::vector<std::string> secondFields = FieldNamesOf(target);
  const std::vector<TKeyJoin> keys =
      FContext.Relations().Keys.KeyJoins(TableNameOf(source), TableNameOf(target));
  const std::vector<TJoinCondition> drawn = DrawnConditions(source, startP, target, endP);
  // The dialog runs inside MakeJoin, after the join's row has been begun, and edits that row; its
  // answer decides whether the join stays.
  std::unique_ptr<TDCCustomEdge> edge = MakeJoin(source, target, startP, endP, [&] {
    const TCatalogFieldTypes types(FContext.Relations());
    return TLinkOptionsFrm::Execute(
        querys, FContext.Messenger(), firstFields, secondFields, FContext.DialogParent(), keys,
        drawn, [this](const std::string &text) { FContext.ShowStatus(text); }, &types);
  });
  return edge;
}

// Offers the dialog a first condition from the line's ends: dropped from one field onto another it
// gives a single equality of the two. If either end misses a field, the list is empty.
std::vector<TJoinCondition> TJoinDrawing::DrawnConditions(TDCCustomVertex *source, TDCPoint startP,
                                                          TDCCustomVertex *target,
                                                          TDCPoint endP) const {
  const double scale = FContext.Diagram().ScaleFactor();
  const std::optional<std::string> first = TablePlaceAt(source, startP, scale).Field;
  const std::optional<std::string> second = TablePlaceAt(target, endP, scale).Field;
  if (!first || !second)
    return {};
  return {{*first, *second, QuerysCodes::OperatorEqual, QuerysCodes::LinkAnd}};
}

// enterConditions is called while the new join's row is open. Returning true means the row has
// been stored; returning false removes the join. A true answer without conditions also ends in
// removal, with a message. Null is returned in both of these cases.
std::unique_ptr<TDCCustomEdge>
TJoinDrawing::MakeJoin(TDCCustomVertex *source, TDCCustomVertex *target, TDCPoint startP,
                       TDCPoint endP, const std::function<bool()> &enterConditions) {
  TQuerysDM &querys = FContext.Querys();
  // A vertex without its row would make a join that can never be stored.
  const std::string firstName = querys.RelationOfVertex(source->Id);
  const std::string secondName = querys.RelationOfVertex(target->Id);

  const std::string joinName = querys.BeginJoin(firstName, secondName);
  bool accepted = false;
  try {
    accepted = enterConditions();
  } catch (...) {
    // If enterConditions threw with the row still open, the insert is dropped, so the table is not
    // left in the middle of an edit.
    if (querys.VirtualJoins.State() == TMemState::Insert)
      querys.VirtualJoins.Cancel();
    throw;
  }

  // The join is stored; it is found by name, wherever the view shows it.
  std::unique_ptr<TDCCustomEdge> edge;
  if (accepted) {
    if (!querys.JoinHasConditions(joinName)) {
      FContext.Messenger().ShowMessage(JoinWithoutFields);
      querys.RemoveJoin(joinName);
    } else {
      // Kept: the joins are numbered as they now stand (a dropped join leaves them as
      // they were).
      querys.NumberPositions(querys.VirtualJoins);
      // The name must be a plain decimal number: AfterAddObject turns the number back into text to
      // find the join, so "7" survives and "07" would not.
      FPendingJoinNumber = std::stoi(joinName);
      FPendingJoinStep = "join " + firstName + " and " + secondName;
      edge = CreateJoinEdge(source, target, startP, endP, FContext.Styles());
    }
  } else {
    querys.RemoveJoin(joinName);
    FContext.ReturnToEditMode();
  }
  FContext.Diagram().Redraw();
  return edge;
}

// Joins a newly placed relation to the boxes it shares keys with. It collects the candidate keys,
// lets RingRule pick out those that would close a ring, asks about these in one dialog and makes
// the rest directly. Objects that show no table are passed over.
void TJoinDrawing::JoinPlaced(TDCCustomVertex &vertex) {
  TQuerysDM &querys = FContext.Querys();
  TRelationsDM &relations = FContext.Relations();
  TDCDiagramBox &diagram = FContext.Diagram();
  const std::string placed = TableNameOf(&vertex);
  if (placed.empty())
    return;
  // Taken before new lines are added, so the rule judges the diagram as it stood when the relation
  // was placed.
  std::vector<std::pair<std::int32_t, std::int32_t>> joined;
  for (const TDCCustomEdge *edge : diagram.Edges())
    if (dynamic_cast<const TJoinEdge *>(edge) != nullptr && edge->Source() && edge->Target())
      joined.emplace_back(edge->Source()->Id, edge->Target()->Id);

  // Every key between the new relation and every box, as a line from the key's holder.
  struct TCandidate {
    TDCCustomVertex *Other;
    TKeyJoin Key;
    bool FromPlaced; // the new relation holds the key
  };
  std::vector<TCandidate> candidates;
  for (TDCCustomVertex *other : diagram.Vertices()) {
    const std::string relation = TableNameOf(other);
    if (other == &vertex || relation.empty())
      continue;
    for (const TKeyJoin &key : relations.Keys.KeyJoins(placed, relation)) {
      // Where the new relation holds the key the pair is used as it is; this also covers a
      // relation joined to another box of itself. Otherwise the same key is looked up with the
      // relations swapped, so that its fields run from the holder, which becomes the line's
      // source.
      if (key.Key->Relation == placed)
        candidates.push_back({other, key, true});
      else
        for (const TKeyJoin &back : relations.Keys.KeyJoins(relation, placed))
          if (back.Key == key.Key)
            candidates.push_back({other, back, false});
    }
  }
  std::vector<std::int32_t> reached;
  for (const TCandidate &candidate : candidates)
    reached.push_back(candidate.Other->Id);
  const std::vector<TRingChoice> rule = RingRule(joined, reached);
  // Keys that are not asked about stay true and are made without a question.
  std::vector<bool> made(candidates.size(), true);
  std::vector<std::size_t> asked;
  std::vector<TJoinChoice> choices;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!rule[i].Asked)
      continue;
    const TCandidate &candidate = candidates[i];
    asked.push_back(i);
    choices.push_back({candidate.Key.Key->Name, candidate.Key.Caption,
                       RelationTextOfVertex(querys, candidate.Other->Id), rule[i].Ticked});
  }
  if (!asked.empty()) {
    const std::optional<std::vector<bool>> chosen = TJoinChoiceFrm::Execute(
        RelationTextOfVertex(querys, vertex.Id), choices, FContext.DialogParent());
    // Answers come in the order of asked. With asked {1, 3} and answers {true, false}, candidate 1
    // is made and 3 is not. A dialog closed without an answer turns down the asked ones only.
    for (std::size_t i = 0; i < asked.size(); ++i)
      made[asked[i]] = chosen && (*chosen)[i];
  }

  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!made[i])
      continue;
    const TCandidate &candidate = candidates[i];
    TDCCustomVertex *source = candidate.FromPlaced ? &vertex : candidate.Other;
    TDCCustomVertex *target = candidate.FromPlaced ? candidate.Other : &vertex;
    const TDCRect from = source->Rect();
    const TDCRect to = target->Rect();
    // The line is first laid between the middles of the boxes: a box from 10 to 50 across gives x
    // 30.
    const TDCPoint startP{(from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2};
    const TDCPoint endP{(to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2};
    const TKeyJoin &key = candidate.Key;
    std::unique_ptr<TDCCustomEdge> edge = MakeJoin(source, target, startP, endP, [&] {
      // As the link options dialog opened with the key's pairs and confirmed with OK.
      querys.SetJoinConditions(KeyConditions(key));
      // MakeJoin expects a stored row when the answer is true.
      querys.VirtualJoins.Post();
      return true;
    });
    // No join was kept for this key; the remaining ones are still tried.
    if (edge == nullptr)
      continue;
    // As the add-link actor adds a drawn edge.
    diagram.AttachEdgeEnd(edge->StartHandle(), startP);
    diagram.AttachEdgeEnd(edge->EndHandle(), endP);
    // Interactive mode makes AfterAddObject record the edge's Id for the pending join. This has to
    // happen within the loop, because the next MakeJoin overwrites the pending number and step
    // name.
    diagram.AddObject(std::move(edge), TDCMode::Interactive);
  }
  diagram.Redraw();
}

void TJoinDrawing::AfterAddObject(TDCObject *object, TDCMode mode) {
  // Only a join edge drawn just now belongs to the pending join; objects read from a
  // diagram file come with their own Ids, already recorded in the loaded joins.
  if (dynamic_cast<TJoinEdge *>(object) != nullptr && mode == TDCMode::Interactive) {
    // The Id is recorded before the step is taken, so that the step includes the link between join
    // and line.
    FContext.Querys().SetJoinEdge(std::to_string(FPendingJoinNumber), object->Id);
    FContext.StepTaken(FPendingJoinStep);
  }
  // Runs for other objects too, so adding a box also ends the adding mode.
  FContext.ReturnToEditMode();
}
