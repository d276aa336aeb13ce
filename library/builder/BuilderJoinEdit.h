#pragma once
// Editing a join that is already in the query, from the Joins page ("Modify Field Link",
// "Remove Field Link") and from its line on the diagram (a double click, the line's
// context menu): the link options dialog over the stored join, its type, and removing
// one of its conditions or the join itself. Each is one step of the undo history.
#include "BuilderContext.h"

#include <cstdint>
#include <string>

// What editing a join reaches of the builder context: the model, the catalog (the fields'
// types), the messenger, the diagram (the boxes' fields, the join's line), the dialog's
// parent, the undo steps and the status line.
using TJoinEditContext =
    TContextPart<TReach::Querys, TReach::Relations, TReach::Messenger, TReach::Diagram,
                 TReach::Dialogs, TReach::Steps, TReach::Status>;

// Opens the link options dialog for the stored join named joinName, its condition at
// place condition (counted from 0 in the join's order; the first for one that is not
// there) current, with the fields of the two relations' boxes offered. OK keeps what
// the dialog stored; any other way of closing puts the join's type and conditions back
// as they were. A join that OK left without a condition is removed when the user
// confirms (JoinLeftEmptyQuestion), else it is put back as well. Answers whether the
// dialog ended with OK; false without a dialog when there is no such join.
bool EditJoin(const TJoinEditContext &context, const std::string &joinName, int condition = 0);

// Removes the current condition of the current join (the Joins page's selection); for
// its only condition the user is asked whether to remove the whole join
// (LastConditionQuestion). Says in the status line when there is none.
void RemoveJoinCondition(const TJoinEditContext &context);

// Sets the type of the join named joinName (a JOINTYPE code).
void ChangeJoinType(const TJoinEditContext &context, const std::string &joinName,
                    std::int32_t joinType);

// Removes the join named joinName with its conditions and its line.
void RemoveJoinNamed(const TJoinEditContext &context, const std::string &joinName);

// The join whose line is the diagram object edgeId; empty when no join has it.
std::string JoinOfEdge(const TJoinEditContext &context, std::int32_t edgeId);

// "join CUSTOMER r0 and ORDERS r1" for the join named joinName.
std::string JoinStepText(const TJoinEditContext &context, const std::string &joinName);

extern const char *const LastConditionQuestion;
extern const char *const JoinLeftEmptyQuestion;
