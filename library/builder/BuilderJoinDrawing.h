#pragma once
// TJoinDrawing: how joins come onto the builder's diagram. A line drawn from one box to
// another in add-link mode makes a join through the link options dialog; with "Join
// related relations when placed" on, a relation placed on the diagram is joined by its
// foreign keys to the boxes there. Both keep the join's row and its edge together: the
// edge, once the diagram adds it, is recorded as the join's ASSOCEDGE (AfterAddObject).
//
// Which of a placed relation's keys are made without asking is the ring rule (RingRule),
// a function of the diagram's join lines alone.
#include "DCTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TBuilderContext;
class TDCCustomEdge;
class TDCCustomVertex;
class TDCObject;
struct TQueryJoinCondition;
enum class TDCMode : std::uint8_t;

// What the ring rule says of one join a placed relation's keys would make.
struct TRingChoice {
  // The user chooses whether it is made: another of the joins reaches the same group of
  // joined boxes, so that both would join one pair twice or close a ring. Else it is made.
  bool Asked = false;
  // Among the joins asked for, proposed (ticked) at first: the first one to its box.
  bool Ticked = false;
  bool operator==(const TRingChoice &other) const = default;
};

// The ring rule. joined: the diagram's join lines, each as the Ids of the boxes it joins;
// reached: for each join the placed relation would make, the Id of the box it would join
// the relation to. Boxes joined with each other, directly or through others, form a
// group; a group reached by one join alone is joined by it.
std::vector<TRingChoice> RingRule(const std::vector<std::pair<std::int32_t, std::int32_t>> &joined,
                                  const std::vector<std::int32_t> &reached);

class TJoinDrawing {
public:
  // context must outlive the drawing.
  explicit TJoinDrawing(const TBuilderContext &context) : FContext(context) {}

  // A line drawn from source to target in add-link mode: makes a join through the link
  // options dialog and answers its edge, or none when the join was refused or cancelled.
  // A line drawn from a field line of one box to a field line of the other opens the
  // dialog with that pair entered (FIELD = FIELD, AND); from or to anything else of a box
  // it opens with the pairs of the relations' foreign key, if any. A line between boxes
  // joined already opens their join instead.
  std::unique_ptr<TDCCustomEdge> CreateEdge(TDCCustomVertex *source, TDCCustomVertex *target,
                                            TDCPoint startP, TDCPoint endP);
  // Joins the placed relation (vertex) by every foreign key between it and a box on the
  // diagram (either way, also a second box of the same relation), each as a line drawn
  // from the key's holder and confirmed with the key's pairs would (MakeJoin). Where the
  // ring rule asks, the user chooses which to make (TJoinChoiceFrm).
  void JoinPlaced(TDCCustomVertex &vertex);
  // Every object added to the diagram: a join edge just drawn is recorded as its join's
  // ASSOCEDGE and its step taken; then the diagram returns to edit mode.
  void AfterAddObject(TDCObject *object, TDCMode mode);
  // The name of the join whose edge was drawn last (0 before any).
  int PendingJoinNumber() const { return FPendingJoinNumber; }

private:
  // Begins a join of source and target, lets enterConditions enter its conditions and
  // store it (answering false when the user cancelled), and answers its edge; the join
  // is removed again when it was cancelled or has no condition.
  std::unique_ptr<TDCCustomEdge> MakeJoin(TDCCustomVertex *source, TDCCustomVertex *target,
                                          TDCPoint startP, TDCPoint endP,
                                          const std::function<bool()> &enterConditions);
  // The condition of a line drawn from the field line at startP of source to the one at
  // endP of target; none unless both ends lie on field lines.
  std::vector<TQueryJoinCondition> DrawnConditions(TDCCustomVertex *source, TDCPoint startP,
                                                   TDCCustomVertex *target, TDCPoint endP) const;

  const TBuilderContext &FContext;
  // The join whose edge is being added to the diagram.
  int FPendingJoinNumber = 0;
  // The name of the step of the join being drawn ("join r0 and r1").
  std::string FPendingJoinStep;
};
