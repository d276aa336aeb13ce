/*
 * Works on one stored join picked out by its name, so a call can start from a grid row or from a
 * line on the diagram. Lookups read the stored rows of the model's tables, while the dialog and
 * SetJoinConditions are given no join name, which is why EditJoin first makes its join current. A
 * kept change goes to the model, then the diagram is redrawn, then the undo step is recorded.
 * Where a join or a condition is removed, its description is taken beforehand, since it is read
 * from the join's own row.
 */
#include "BuilderJoinEdit.h"

#include "BuilderContext.h"
#include "BuilderFieldTypes.h"
#include "DCCanvas.h"
#include "DMQuerys.h"
#include "FrmLinkOptions.h"
#include "gRepresentations.h"

#include <vector>

namespace F = QuerysFields;

const char *const LastConditionQuestion =
    "This is the only field link of the join; a join keeps at least one. Remove the join?";
const char *const JoinLeftEmptyQuestion = "The join has no field link left. Remove the join?";

namespace {

// A value that holds no string, such as a number, reads as empty text, so callers need no type
// test of their own.
std::string StoredText(const TMemTable &table, TMemTable::TRowId row, const char *field) {
  const TMemValue value = table.StoredRowValue(row, field);
  const auto *text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : std::string();
}

// The field names of the box of the relation a join names by alias.
std::vector<std::string> FieldsOfAlias(const TJoinEditContext &context, const std::string &alias) {
  // Goes from the alias to its row in VirtualTables, from there to the Id of the box, and from the
  // Id to the vertex on the diagram. When one of these steps finds nothing the list stays empty,
  // and the dialog gets no field names for that side.
  std::vector<std::string> names;
  const TMemTable &tables = context.Querys().VirtualTables;
  const auto row = tables.FindStored(F::TableAlias, alias);
  if (!row)
    return names;
  const TMemValue id = tables.StoredRowValue(*row, F::TableVertexN);
  const auto *vertexId = std::get_if<std::int32_t>(&id);
  if (vertexId == nullptr)
    return names;
  if (const auto *vertex = dynamic_cast<const TDCVertex *>(context.Diagram().FindObject(*vertexId)))
    GetFieldNames(*vertex, names);
  return names;
}

// The current join's type and conditions as they stand, to put back.
struct TJoinCopy {
  std::int32_t JoinType = QuerysCodes::JoinInner;
  std::vector<TJoinCondition> Conditions;
};

// The join to copy must be current: its type and name are read from the current row of
// VirtualJoins, and the name then selects the conditions.
TJoinCopy CopyCurrentJoin(TQuerysDM &querys) {
  TJoinCopy copy;
  copy.JoinType = querys.VirtualJoins.FieldByName(F::JoinType).AsInteger();
  TMemTable &fields = querys.VirtualJoinFields;
  for (const TMemTable::TRowId row : fields.StoredRowIds()) {
    // The stored rows can belong to other joins as well; the name keeps those out of the copy.
    if (StoredText(fields, row, F::JoinName) !=
        querys.VirtualJoins.FieldByName(F::JoinName).AsString())
      continue;
    TJoinCondition condition;
    condition.FirstField = StoredText(fields, row, F::Tab1FieldName);
    condition.SecondField = StoredText(fields, row, F::Tab2FieldName);
    const TMemValue op = fields.StoredRowValue(row, F::JoinOperator);
    const TMemValue link = fields.StoredRowValue(row, F::OperatorLink);
    // When the row holds no number here, the condition keeps the default operator it was created
    // with; the same goes for the link below.
    if (const auto *code = std::get_if<std::int32_t>(&op))
      condition.Operator = *code;
    if (const auto *code = std::get_if<std::int32_t>(&link))
      condition.Link = *code;
    copy.Conditions.push_back(condition);
  }
  return copy;
}

// Makes the join named joinName current, whatever the view showed; false when there is
// none.
bool LocateJoin(TQuerysDM &querys, const std::string &joinName) {
  TMemTable &joins = querys.VirtualJoins;
  if (!joins.Active())
    return false;
  // All joins are shown before the search so that a narrowed view cannot hide the one that is
  // wanted.
  querys.StoreRow(joins);
  querys.ShowAllJoins();
  return joins.Locate(F::JoinName, joinName);
}

} // namespace

std::string JoinStepText(const TJoinEditContext &context, const std::string &joinName) {
  const TQuerysDM &querys = context.Querys();
  // An unknown name gives plain "join". A caller that removes the join therefore asks for the text
  // first, or its undo step would no longer say which relations were joined.
  const auto row = querys.VirtualJoins.FindStored(F::JoinName, joinName);
  if (!row)
    return "join";
  return "join " + querys.RelationTextOfAlias(StoredText(querys.VirtualJoins, *row, F::Tab1)) +
         " and " + querys.RelationTextOfAlias(StoredText(querys.VirtualJoins, *row, F::Tab2));
}

bool EditJoin(const TJoinEditContext &context, const std::string &joinName, int condition) {
  TQuerysDM &querys = context.Querys();
  if (!LocateJoin(querys, joinName))
    return false;
  const std::string step = "edit " + JoinStepText(context, joinName);
  const std::vector<std::string> first =
      FieldsOfAlias(context, querys.VirtualJoins.FieldByName(F::Tab1).AsString());
  const std::vector<std::string> second =
      FieldsOfAlias(context, querys.VirtualJoins.FieldByName(F::Tab2).AsString());
  // Taken before the dialog opens, because the dialog changes the stored join itself and this copy
  // is what putBack restores from.
  const TJoinCopy before = CopyCurrentJoin(querys);
  TMemTable &fields = querys.VirtualJoinFields;
  if (!fields.IsEmpty()) {
    // With two conditions, place 1 takes one step and stops on the second; place 2 takes two
    // steps, reaches the end and falls back to the first.
    fields.First();
    for (int place = 0; place < condition && !fields.Eof(); ++place)
      fields.Next();
    if (fields.Eof())
      fields.First();
  }
  // The join is located again because the dialog may have left another row current, and
  // SetJoinConditions is not told which join it writes to.
  const auto putBack = [&] {
    if (!LocateJoin(querys, joinName))
      return;
    querys.SetJoinType(joinName, before.JoinType);
    querys.SetJoinConditions(before.Conditions);
  };
  // Passed to the dialog by address, so it has to live until Execute returns.
  const TCatalogFieldTypes types(context.Relations());
  const bool accepted = TLinkOptionsFrm::Execute(
      querys, context.Messenger(), first, second, context.DialogParent(), {}, {},
      [&context](const std::string &text) { context.ShowStatus(text); }, &types);
  if (!accepted) {
    // The stored join is restored before the redraw, so that the diagram shows the old state; no
    // undo step is recorded.
    putBack();
    context.Diagram().Redraw();
    return false;
  }
  if (!querys.JoinHasConditions(joinName)) {
    if (context.Messenger().AskYesNo(JoinLeftEmptyQuestion)) {
      querys.RemoveJoin(joinName);
      context.Diagram().Redraw();
      // The first 5 characters of step are "edit ", so "edit join CUSTOMER r0 and ORDERS r1"
      // becomes "remove join CUSTOMER r0 and ORDERS r1".
      context.StepTaken("remove " + step.substr(5));
      return true;
    }
    putBack();
  }
  context.Diagram().Redraw();
  context.StepTaken(step);
  return true;
}

void RemoveJoinCondition(const TJoinEditContext &context) {
  TQuerysDM &querys = context.Querys();
  TMemTable &joins = querys.VirtualJoins;
  if (!joins.Active() || joins.IsEmpty()) {
    context.ShowStatus("There is no field link to remove");
    return;
  }
  // Name and description are kept as copies, since the removal below can change the rows they come
  // from.
  const std::string joinName = joins.FieldByName(F::JoinName).AsString();
  const std::string join = JoinStepText(context, joinName);
  switch (querys.RemoveJoinCondition()) {
  case TQuerysDM::TConditionRemoval::Removed:
    context.Diagram().Redraw();
    context.StepTaken("remove a field link of " + join);
    return;
  case TQuerysDM::TConditionRemoval::LastCondition:
    // Nothing has been removed at this point. On yes, RemoveJoinNamed redraws and records its own
    // step, so this case does neither.
    if (context.Messenger().AskYesNo(LastConditionQuestion))
      RemoveJoinNamed(context, joinName);
    return;
  case TQuerysDM::TConditionRemoval::NoCondition:
    context.ShowStatus("There is no field link to remove");
    return;
  }
}

void ChangeJoinType(const TJoinEditContext &context, const std::string &joinName,
                    std::int32_t joinType) {
  TQuerysDM &querys = context.Querys();
  querys.StoreRow(querys.VirtualJoins);
  // The diagram and the undo history are touched only when the model reports that it set the type.
  if (querys.SetJoinType(joinName, joinType)) {
    context.Diagram().Redraw();
    context.StepTaken("change the type of " + JoinStepText(context, joinName));
  }
}

void RemoveJoinNamed(const TJoinEditContext &context, const std::string &joinName) {
  // Read before RemoveJoin, while the join's row can still be found.
  const std::string step = "remove " + JoinStepText(context, joinName);
  context.Querys().RemoveJoin(joinName);
  context.Diagram().Redraw();
  context.StepTaken(step);
}

std::string JoinOfEdge(const TJoinEditContext &context, std::int32_t edgeId) {
  const TMemTable &joins = context.Querys().VirtualJoins;
  if (!joins.Active())
    return {};
  // The edge is matched against the ASSOCEDGE recorded for the joins, so an object that is not a
  // join's line gives an empty name.
  const auto row = joins.FindStored(F::AssocEdge, edgeId);
  return row ? StoredText(joins, *row, F::JoinName) : std::string();
}
