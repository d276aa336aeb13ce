// TQuerysDM: table definitions, open and close, views and the row handlers.
#include "DMQuerys.h"

#include "QuerysTexts.h"

#include <optional>

namespace F = QuerysFields;

namespace {

constexpr auto Text = TMemFieldType::Text;
constexpr auto Integer = TMemFieldType::Integer;
constexpr auto Boolean = TMemFieldType::Boolean;
constexpr bool Required = true;

// A null value, or one that holds no text, reads as the empty text, which the helpers below and
// the alias test in VirtualUsedFieldsBeforePost then skip.
std::string TextOf(const TMemValue &value) {
  const auto *text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : std::string();
}

// The helpers below match non-empty texts only: an empty text would match every null.

// Removes every stored row whose field holds exactly this text.
void RemoveAll(TMemTable &table, const std::string &field, const std::string &text) {
  if (text.empty())
    return;
  // The search starts again after every removal, so no row Id is used once the table has changed
  // under it. The loop ends when no stored row matches.
  while (std::optional<TMemTable::TRowId> row = table.FindStored(field, text))
    table.DeleteStored(*row);
}

// Replaces the text in the field of every stored row that holds exactly oldText.
void ReplaceAll(TMemTable &table, const std::string &field, const std::string &oldText,
                const std::string &newText) {
  // The equality test also keeps the loop finite: each pass must turn a match into a non-match,
  // and with equal texts the same row would be found forever.
  if (oldText.empty() || oldText == newText)
    return;
  while (std::optional<TMemTable::TRowId> row = table.FindStored(field, oldText))
    table.UpdateStored(*row, field, newText);
}

// Sets a field of the first stored row whose match field holds exactly matchText.
void SetFirst(TMemTable &table, const std::string &matchField, const std::string &matchText,
              const std::string &field, const std::string &newText) {
  if (matchText.empty())
    return;
  // Later rows with the same match text keep their value; callers that need all of them changed
  // use ReplaceAll.
  if (std::optional<TMemTable::TRowId> row = table.FindStored(matchField, matchText))
    table.UpdateStored(*row, field, newText);
}

// WHERE and HAVING rows share one set of fields, which lets the column handlers run the same steps
// over both tables by field name. A field added for one clause appears in the other too.
void DefineConditionFields(TMemTable &table) {
  table.AddField(F::ModBefore, Text, 5);
  table.AddField(F::ModAfter, Text, 5);
  table.AddField(F::ExpLeft, Text, 255, Required).SetDisplayLabel("Expression 1");
  table.AddField(F::ConditionOperator, Text, 40, Required).SetDisplayLabel("Operator");
  table.AddField(F::ExprRight, Text, 255, Required).SetDisplayLabel("Expression 2");
  table.AddField(F::LinkOperator, Text, 60);
  table.AddField(F::Position, Integer);
}

} // namespace

// The tables are left closed: fields and handlers are in place before OpenTables opens the first
// of them.
TQuerysDM::TQuerysDM() {
  DefineFields();
  BindEvents();
}

TQuerysDM::~TQuerysDM() = default;

// Firebird names run to 63 characters (252 bytes in UTF-8) from Firebird 4 on; before, to
// 31 bytes. The join fields were sized for the old names, and the designs saved with them
// declare that size: they keep it while every name fits (TMemField::SetFileSize), so a
// design of short names keeps its exact bytes and older designs open unchanged.
constexpr int NameBytes = 252;
constexpr int OldNameBytes = 31;

void TQuerysDM::DefineFields() {
  // The labels name the fields as the builder shows them: the errors about a field's
  // value, shown to the user, name the label.
  VirtualTables.AddField(F::TableName, Text, 255, Required).SetDisplayLabel("Relation");
  VirtualTables.AddField(F::TableAlias, Text, 255).SetDisplayLabel("Alias");
  VirtualTables.AddField(F::TableVertexN, Integer);
  // A working mark of the statement generation, not part of the query; ResetProcessed clears it.
  VirtualTables.AddField(F::Processed, Boolean);

  VirtualUsedFields.AddField(F::BaseField, Text, 255);
  // GROUP BY, ORDER BY and condition rows refer to a column by a copy of this text, not by a row
  // Id. The delete and post handlers below find those rows through it, so a change that bypasses
  // the handlers cuts the tie.
  VirtualUsedFields.AddField(F::FieldString, Text, 255, Required)
      .SetDisplayLabel("Field of the column");
  VirtualUsedFields.AddField(F::FieldAlias, Text, 255).SetDisplayLabel("Alias of the column");
  VirtualUsedFields.AddField(F::DimAggre, Integer);
  VirtualUsedFields.AddField(F::Distinct, Boolean);
  VirtualUsedFields.AddField(F::SelectPosition, Integer);

  VirtualJoins.AddField(F::JoinName, Text, 255, Required).SetDisplayLabel("Join");
  VirtualJoins.AddField(F::JoinType, Integer).SetDisplayLabel("Join type");
  VirtualJoins.AddField(F::Tab1, Text, NameBytes, Required)
      .SetFileSize(OldNameBytes)
      .SetDisplayLabel("First relation of the join");
  VirtualJoins.AddField(F::Tab2, Text, NameBytes, Required)
      .SetFileSize(OldNameBytes)
      .SetDisplayLabel("Second relation of the join");
  VirtualJoins.AddField(F::JoinPosition, Integer);
  // The Id of the diagram object drawn for the join; VirtualJoinsBeforeDelete removes that object
  // through it.
  VirtualJoins.AddField(F::AssocEdge, Integer);

  // Ties a condition to its join by an equal text. The names VirtualJoinsNewRecord makes are
  // 32-bit numbers in decimal, at most 11 characters, so they fit the old size with room to spare.
  VirtualJoinFields.AddField(F::JoinName, Text, NameBytes, Required)
      .SetFileSize(OldNameBytes)
      .SetDisplayLabel("Join");
  VirtualJoinFields.AddField(F::Tab1FieldName, Text, NameBytes, Required)
      .SetFileSize(OldNameBytes)
      .SetDisplayLabel("Field of the first relation");
  // The 0 only fills the size argument, which an integer has no use for, to reach the Required
  // one.
  VirtualJoinFields.AddField(F::JoinOperator, Integer, 0, Required).SetDisplayLabel("Operator");
  VirtualJoinFields.AddField(F::Tab2FieldName, Text, NameBytes, Required)
      .SetFileSize(OldNameBytes)
      .SetDisplayLabel("Field of the second relation");
  VirtualJoinFields.AddField(F::OperatorLink, Integer).SetDisplayLabel("Link");

  VirtualGroupedFields.AddField(F::FieldString, Text, 255);
  VirtualGroupedFields.AddField(F::FieldAlias, Text, 255);
  VirtualGroupedFields.AddField(F::BaseField, Text, 255);
  VirtualGroupedFields.AddField(F::OrderPosition, Integer);

  VirtualOrderedFields.AddField(F::FieldString, Text, 255);
  VirtualOrderedFields.AddField(F::FieldAlias, Text, 255);
  VirtualOrderedFields.AddField(F::BaseField, Text, 255);
  VirtualOrderedFields.AddField(F::OrderPosition, Integer);
  VirtualOrderedFields.AddField(F::Ordering, Integer);

  DefineConditionFields(VirtualWhere);
  DefineConditionFields(VirtualHaving);

  VirtualColumns.AddField(F::Column, Text, 255);

  for (const char *name :
       {F::DgrFileName, F::TblFileName, F::JoinFileName, F::JNFieldsFileName, F::USFieldsFileName,
        F::GrpFieldsFileName, F::OrdFieldsFileName, F::WFileName, F::HFileName, F::CLNFileName})
    SaveTo.AddField(name, Text, 255);
}

// The handlers capture this, so the model has to stay at one address for as long as its tables
// live; the class cannot be copied for that to hold.
void TQuerysDM::BindEvents() {
  VirtualJoins.OnNewRecord = [this](TMemTable &t) { VirtualJoinsNewRecord(t); };
  VirtualJoins.OnFilterRecord = [this](TMemTable &t) { return VirtualJoinsFilterRecord(t); };
  VirtualJoins.BeforeDelete = [this](TMemTable &t) { VirtualJoinsBeforeDelete(t); };
  VirtualJoinFields.OnNewRecord = [this](TMemTable &t) { VirtualJoinFieldsNewRecord(t); };
  VirtualOrderedFields.OnNewRecord = [this](TMemTable &t) { VirtualOrderedFieldsNewRecord(t); };
  VirtualUsedFields.OnFilterRecord = [this](TMemTable &t) {
    return VirtualUsedFieldsFilterRecord(t);
  };
  VirtualUsedFields.BeforeDelete = [this](TMemTable &t) { VirtualUsedFieldsBeforeDelete(t); };
  // This table needs both steps in one handler, so it is left out of the loop below, whose
  // assignment would replace this one. The check comes first: when it throws, no dependent row has
  // been rewritten yet.
  VirtualUsedFields.BeforePost = [this](TMemTable &t) {
    QuerysTexts::CheckRowTexts(t);
    VirtualUsedFieldsBeforePost(t);
  };
  // Every text the user enters follows the rules a design's texts follow on load.
  for (TMemTable *table : {&VirtualTables, &VirtualJoins, &VirtualJoinFields, &VirtualGroupedFields,
                           &VirtualOrderedFields, &VirtualWhere, &VirtualHaving, &VirtualColumns})
    table->BeforePost = [](TMemTable &t) { QuerysTexts::CheckRowTexts(t); };
  VirtualTables.BeforeDelete = [this](TMemTable &t) { VirtualTablesBeforeDelete(t); };
  VirtualTables.AfterDelete = [this](TMemTable &t) { VirtualTablesAfterDelete(t); };
}

// --- Operations ---

void TQuerysDM::OpenTables() {
  VirtualJoins.Open();
  VirtualJoinFields.Open();
  // Set once both tables are open. From here on the condition view shows the current join's rows
  // only, while searches through FindStored still reach the conditions of every join.
  VirtualJoinFields.SetMasterLink(VirtualJoins, F::JoinName, F::JoinName);
  VirtualTables.Open();
  VirtualUsedFields.Open();
  VirtualGroupedFields.Open();
  VirtualOrderedFields.Open();
  VirtualWhere.Open();
  VirtualHaving.Open();
  VirtualColumns.Open();
}

void TQuerysDM::CloseTables() {
  VirtualJoins.Close();
  VirtualTables.Close();
  VirtualJoinFields.Close();
  VirtualUsedFields.Close();
  VirtualGroupedFields.Close();
  VirtualOrderedFields.Close();
  VirtualWhere.Close();
  VirtualHaving.Close();
  VirtualColumns.Close();
}

// Moves the cursor through the view and leaves it at the end, so a caller that needs its current
// row must restore it. Every Post runs the text check bound in BindEvents; an error there ends the
// walk with the later rows still marked.
void TQuerysDM::ResetProcessed() {
  VirtualTables.First();
  while (!VirtualTables.Eof()) {
    VirtualTables.Edit();
    VirtualTables.FieldByName(F::Processed).SetAsBoolean(false);
    VirtualTables.Post();
    VirtualTables.Next();
  }
}

namespace {

// Switches a view restriction and selects the view again when the table is open.
void Restrict(TMemTable &table, bool on) {
  // The filter handlers read OuterJoinView and DimensionView, which the table knows nothing about.
  // Going from outer to inner joins leaves the filter switched on as before, so only the Refresh
  // makes the view follow the changed flag.
  table.SetFiltered(on);
  if (table.Active())
    table.Refresh();
}

} // namespace

void TQuerysDM::ShowOuterJoins() {
  // The flag is set before Restrict, because the refresh there already calls the filter handler
  // that reads it. The other restricted views keep the same order.
  OuterJoinView = true;
  Restrict(VirtualJoins, true);
}

void TQuerysDM::ShowInnerJoins() {
  OuterJoinView = false;
  Restrict(VirtualJoins, true);
}

void TQuerysDM::ShowAllJoins() {
  Restrict(VirtualJoins, false);
}

void TQuerysDM::ShowDimensions() {
  DimensionView = true;
  Restrict(VirtualUsedFields, true);
}

void TQuerysDM::ShowAggregations() {
  DimensionView = false;
  Restrict(VirtualUsedFields, true);
}

void TQuerysDM::ShowAllUsedFields() {
  Restrict(VirtualUsedFields, false);
}

void TQuerysDM::SetOptions(const TStatementOptions &options) {
  // Cleared ahead of the comparison, so that setting equal options also forgets an earlier switch
  // by a generation.
  FStyleSwitchedByGeneration = false;
  if (options == Options)
    return;
  // Stored before the callback runs, so a listener that reads Options sees the new values.
  Options = options;
  if (OnOptionsChanged)
    OnOptionsChanged();
}

void TQuerysDM::ShowMessage(const std::string &text) const {
  if (FMessengerRef != nullptr)
    FMessengerRef->ShowMessage(text);
}

bool TQuerysDM::AskYesNo(const std::string &text) const {
  return FMessengerRef != nullptr && FMessengerRef->AskYesNo(text);
}

// --- Handlers ---

void TQuerysDM::VirtualJoinsNewRecord(TMemTable &dataSet) {
  // With the counter at 0 the first join is named "0" and the next "1". The counter rises as soon
  // as a row is begun, so a cancelled insert leaves a gap. Names must not repeat: conditions find
  // their join by name alone, and two joins of one name would share them.
  dataSet.FieldByName(F::JoinName).SetAsString(std::to_string(JoinCounter));
  ++JoinCounter;
  dataSet.FieldByName(F::JoinType).SetAsInteger(QuerysCodes::JoinInner);
}

void TQuerysDM::VirtualJoinFieldsNewRecord(TMemTable &dataSet) {
  // The name comes from the current row of VirtualJoins, so the wanted join has to be current
  // before a condition is inserted.
  dataSet.FieldByName(F::JoinName).SetAsString(VirtualJoins.FieldByName(F::JoinName).AsString());
  // The operator is a required field; this default lets a row be stored when the user picks none.
  dataSet.FieldByName(F::JoinOperator).SetAsInteger(QuerysCodes::OperatorEqual);
  dataSet.FieldByName(F::OperatorLink).SetAsInteger(QuerysCodes::LinkAnd);
}

void TQuerysDM::VirtualOrderedFieldsNewRecord(TMemTable &dataSet) {
  dataSet.FieldByName(F::Ordering).SetAsInteger(QuerysCodes::Ascending);
}

bool TQuerysDM::VirtualJoinsFilterRecord(TMemTable &dataSet) {
  // Every code other than JoinInner counts as outer, an unknown one included, so each join appears
  // in exactly one of the two restricted views.
  const bool inner = dataSet.FieldByName(F::JoinType).AsInteger() == QuerysCodes::JoinInner;
  return OuterJoinView ? !inner : inner;
}

bool TQuerysDM::VirtualUsedFieldsFilterRecord(TMemTable &dataSet) {
  // Only the Aggregation code makes an aggregate. A column with any other code, such as 0, is
  // shown among the dimensions.
  const bool aggregate = dataSet.FieldByName(F::DimAggre).AsInteger() == QuerysCodes::Aggregation;
  return DimensionView ? !aggregate : aggregate;
}

void TQuerysDM::VirtualJoinsBeforeDelete(TMemTable &dataSet) {
  // Done before the diagram is looked at, so the conditions go with their join even when no
  // diagram is set.
  RemoveAll(VirtualJoinFields, F::JoinName, dataSet.FieldByName(F::JoinName).AsString());
  if (FDiagramRef == nullptr)
    return;
  // The join goes even when its edge cannot be removed or the diagram not redrawn.
  try {
    // Both calls share one try block: when the removal throws, the redraw is skipped and the
    // deletion of the join still goes on.
    FDiagramRef->DeleteObjectById(dataSet.FieldByName(F::AssocEdge).AsInteger());
    FDiagramRef->Redraw();
  } catch (...) {
  }
}

void TQuerysDM::VirtualUsedFieldsBeforeDelete(TMemTable &dataSet) {
  // Read while the column's row still exists; every removal below matches on this text.
  const std::string column = dataSet.FieldByName(F::FieldString).AsString();
  RemoveAll(VirtualGroupedFields, F::FieldString, column);
  RemoveAll(VirtualOrderedFields, F::FieldString, column);
  // A condition goes when the column is the whole of its left or right side. Deleting the column
  // r0.QTY removes a condition with r0.QTY on one side, but this handler leaves one whose side
  // reads SUM(r0.QTY).
  for (TMemTable *conditions : {&VirtualWhere, &VirtualHaving}) {
    RemoveAll(*conditions, F::ExpLeft, column);
    RemoveAll(*conditions, F::ExprRight, column);
  }
}

void TQuerysDM::VirtualUsedFieldsBeforePost(TMemTable &dataSet) {
  // A row being inserted has no earlier text or alias that other rows could hold, so there is
  // nothing to carry over.
  if (dataSet.State() != TMemState::Edit)
    return;
  const TMemField &fieldString = dataSet.FieldByName(F::FieldString);
  const TMemField &fieldAlias = dataSet.FieldByName(F::FieldAlias);
  // The old value is the text before this edit, which the dependent rows still hold; the field
  // itself already gives the new one.
  const std::string oldText = TextOf(fieldString.OldValue());
  const std::string newText = fieldString.AsString();
  const std::string oldAlias = TextOf(fieldAlias.OldValue());
  const std::string newAlias = fieldAlias.AsString();

  if (oldText != newText) {
    ReplaceAll(VirtualGroupedFields, F::FieldString, oldText, newText);
    ReplaceAll(VirtualOrderedFields, F::FieldString, oldText, newText);
    for (TMemTable *conditions : {&VirtualWhere, &VirtualHaving}) {
      ReplaceAll(*conditions, F::ExpLeft, oldText, newText);
      ReplaceAll(*conditions, F::ExprRight, oldText, newText);
    }
  }
  if (oldAlias != newAlias && !newAlias.empty()) {
    // Looks the rows up by the new text, since the block above has already rewritten them; the
    // order of the two blocks matters. Say the text goes from r0.QTY to SUM(r0.QTY) and the alias
    // from Q to TOTAL: the ORDER BY row first takes SUM(r0.QTY), is then found by it and gets
    // TOTAL.
    SetFirst(VirtualGroupedFields, F::FieldString, newText, F::FieldAlias, newAlias);
    SetFirst(VirtualOrderedFields, F::FieldString, newText, F::FieldAlias, newAlias);
  }
  // A condition written with the old alias follows a new alias; a cleared alias leaves
  // it alone, since blanking a required expression would make the column unstorable.
  if (!oldAlias.empty() && !newAlias.empty() && oldAlias != newAlias) {
    for (TMemTable *conditions : {&VirtualWhere, &VirtualHaving}) {
      // The same field is matched and replaced here: with the alias going from Q to TOTAL, a
      // HAVING row whose left side is Q gets TOTAL there. The two sides are searched separately,
      // so the row found for one need not be the row found for the other.
      SetFirst(*conditions, F::ExpLeft, oldAlias, F::ExpLeft, newAlias);
      SetFirst(*conditions, F::ExprRight, oldAlias, F::ExprRight, newAlias);
    }
  }
}

// The redraw waits until the relation's row is gone. Unlike the join handler, this one catches
// nothing, so an error of the redraw passes on.
void TQuerysDM::VirtualTablesAfterDelete(TMemTable &dataSet) {
  if (FDiagramRef != nullptr)
    FDiagramRef->Redraw();
}
