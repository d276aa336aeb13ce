// TQuerysDM: the query operations that the builder's pages call (relations, joins, row
// positions and moves, Ids that follow a renumbered diagram) and the available columns
// list.
#include "DMQuerys.h"
#include "QuerysChecks.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <stdexcept>

namespace F = QuerysFields;

// The text of the error that RelationOfVertex raises when no row holds the vertex Id.
const char *const TQuerysDM::VertexWithoutRelation =
    "The table vertex has no relation in the query.";

namespace {

// Deletes every stored row whose field holds value, through the table's own delete
// events, whatever the view shows.
void DeleteAllStored(TMemTable &table, const std::string &field, const TMemValue &value) {
  // Searched afresh after each deletion, because delete events may take further rows and a list of
  // row ids made beforehand could be out of date.
  while (const std::optional<TMemTable::TRowId> row = table.FindStored(field, value))
    table.DeleteStored(*row);
}

// Points every stored row whose field holds a moved Id at the object's new Id.
void FollowIdMoves(TMemTable &table, const char *field, const std::vector<TQuerysIdMove> &moves) {
  if (!table.Active())
    return;
  for (const TQuerysIdMove &move : moves)
    while (const std::optional<TMemTable::TRowId> row = table.FindStored(field, move.From))
      table.UpdateStored(*row, field, move.To);
}

// Deletes, one after the other, the stored rows with a field whose text names alias; a
// deletion may take further rows with it (a column's conditions), so each is found afresh.
void DeleteNaming(TMemTable &table, std::initializer_list<const char *> fields,
                  const std::string &alias) {
  for (;;) {
    std::optional<TMemTable::TRowId> found;
    for (const TMemTable::TRowId row : table.StoredRowIds()) {
      for (const char *field : fields) {
        const TMemValue value = table.StoredRowValue(row, field);
        // A null or a value that is not text names no alias and is passed over.
        const auto *text = std::get_if<std::string>(&value);
        if (text != nullptr && TextNamesAlias(*text, alias)) {
          found = row;
          break;
        }
      }
      if (found)
        break;
    }
    if (!found)
      return;
    table.DeleteStored(*found);
  }
}

bool SameLetters(const std::string &a, const std::string &b) {
  // The sizes are compared first because std::equal reads b for as long as a runs. The casts keep
  // bytes of 128 and above from reaching toupper as negative numbers, which it does not allow.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

} // namespace

// For the alias r1, the unquoted qualifiers r1 and R1 both match, while a quoted "R1" does not,
// since quoted names are compared byte for byte. An empty alias is named by no text.
bool TextNamesAlias(const std::string &text, const std::string &alias) {
  if (alias.empty())
    return false;
  // Unquoted qualifiers are read in upper case, as Firebird reads them.
  for (const TQualifier &qualifier : QualifiersOf(text))
    if (qualifier.Quoted ? qualifier.Name == alias : SameLetters(qualifier.Name, alias))
      return true;
  return false;
}

// Alias r3, field NAME and relation CUSTOMER give "r3.NAME (CUSTOMER)". EntryColumnText and
// VirtualTablesBeforeDelete take this form apart again, so a change of the dot, the blank or the
// brackets must be made in all three.
std::string AvailableColumnEntry(const std::string &alias, const std::string &field,
                                 const std::string &relation) {
  return alias + "." + field + " (" + relation + ")";
}

std::string ColumnBaseText(const std::string &entry) {
  // The length 2 is given so that the zero byte belongs to the set searched for; without it the
  // text would end before that byte. "r3.NAME (CUSTOMER)" becomes "r3.NAME", but "r3.Unit Price
  // (ITEMS)" would be cut to "r3.Unit", which is why EntryColumnText looks for the relation first.
  const std::size_t end = entry.find_first_of(std::string(" \0", 2));
  return end == std::string::npos ? entry : entry.substr(0, end);
}

std::string TQuerysDM::EntryColumnText(const std::string &entry) const {
  // The alias is ours ("r" and a number); the relation it names tells where the field
  // ends, since field and relation names may hold blanks and brackets of their own.
  const std::size_t dot = entry.find('.');
  if (dot != std::string::npos) {
    const std::string alias = entry.substr(0, dot);
    const int aliasField = VirtualTables.FieldByName(F::TableAlias).Index();
    const int nameField = VirtualTables.FieldByName(F::TableName).Index();
    for (int row = 0; row < VirtualTables.ViewCount(); ++row) {
      const TMemValue value = VirtualTables.ValueAt(row, aliasField);
      const auto *rowAlias = std::get_if<std::string>(&value);
      if (rowAlias == nullptr || *rowAlias != alias)
        continue;
      const TMemValue name = VirtualTables.ValueAt(row, nameField);
      const auto *relation = std::get_if<std::string>(&name);
      // The suffix is built exactly as AvailableColumnEntry writes it, so it can be matched at the
      // end of the entry whatever the field name holds.
      const std::string suffix = " (" + (relation != nullptr ? *relation : std::string()) + ")";
      // The size must leave at least one byte for the field, which also keeps the subtraction
      // below from wrapping. For "r1.Unit Price (Order Details)" the dot is at 2 and the suffix
      // has 16 bytes, so 29 - 2 - 1 - 16 = 10 bytes remain: "Unit Price".
      if (entry.size() > dot + 1 + suffix.size() &&
          entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
        return ColumnText(alias, entry.substr(dot + 1, entry.size() - dot - 1 - suffix.size()));
      // The first row with the alias decides. If its relation does not fit the entry, the plain
      // cut of ColumnBaseText is used.
      break;
    }
  }
  return ColumnBaseText(entry);
}

// --- Relations ---

std::string TQuerysDM::AddRelation(const std::string &relation, std::int32_t vertexId,
                                   const std::vector<std::string> &fields) {
  // A counter of 3 gives the alias r3.
  const std::string alias = "r" + std::to_string(AliasCounter);
  VirtualTables.Insert();
  VirtualTables.FieldByName(F::TableVertexN).SetAsInteger(vertexId);
  VirtualTables.FieldByName(F::TableName).SetAsString(relation);
  VirtualTables.FieldByName(F::TableAlias).SetAsString(alias);
  // An alias once offered is never offered again, even when storing the row fails.
  ++AliasCounter;
  // The relation is stored before its entries are added, so a row that Post refuses leaves no
  // available columns behind.
  VirtualTables.Post();
  // The grids hear of the relation's entries as one block of rows.
  const TMemControlsDisabled batch(VirtualColumns);
  for (const std::string &field : fields)
    AddAvailableColumn(AvailableColumnEntry(alias, field, relation));
  return alias;
}

void TQuerysDM::AddRelationAs(const std::string &relation, const std::string &alias,
                              std::int32_t vertexId, const std::vector<std::string> &fields,
                              TRowLayout layout) {
  // The layout decides how the row is opened; the values written to it are the same for both.
  if (layout == TRowLayout::EarlierEditors)
    VirtualTables.Insert();
  else
    VirtualTables.Append();
  VirtualTables.FieldByName(F::TableVertexN).SetAsInteger(vertexId);
  VirtualTables.FieldByName(F::TableName).SetAsString(relation);
  VirtualTables.FieldByName(F::TableAlias).SetAsString(alias);
  VirtualTables.Post();
  // The counter can rise here but not fall: when it stands at 5 and NextAliasNumber gives 3, it
  // stays 5, so AddRelation does not offer an earlier number again.
  AliasCounter = std::max(AliasCounter, NextAliasNumber());
  const TMemControlsDisabled batch(VirtualColumns);
  // A relation without an alias is known by its own name, as in RelationOfVertex, so its entries
  // start with that name.
  for (const std::string &field : fields)
    AddAvailableColumn(AvailableColumnEntry(alias.empty() ? relation : alias, field, relation));
}

void TQuerysDM::SetRelationArguments(const std::string &alias, const std::string &arguments) {
  // The change is made in a copy and handed to SetOptions as a whole. Empty arguments remove the
  // entry, so no alias is left with an empty text by this method.
  TStatementOptions options = Options;
  if (arguments.empty())
    options.Arguments.erase(alias);
  else
    options.Arguments[alias] = arguments;
  SetOptions(options);
}

TRelationRemoval TQuerysDM::RemoveRelation() {
  // A closed table counts as 0, so the removal also works while some of the tables are not open.
  const auto count = [](const TMemTable &a, const TMemTable *b = nullptr) {
    return (a.Active() ? a.StoredCount() : 0) +
           (b != nullptr && b->Active() ? b->StoredCount() : 0);
  };
  // The rows that go with a relation are not tracked one by one; the counts before and after the
  // deletion are compared. Four columns before and one after report 3 columns removed. WHERE and
  // HAVING are added up as conditions, GROUP BY and ORDER BY as items.
  const TRelationRemoval before{count(VirtualJoins), count(VirtualUsedFields),
                                count(VirtualWhere, &VirtualHaving),
                                count(VirtualGroupedFields, &VirtualOrderedFields)};
  VirtualTables.Delete();
  return {before.Joins - count(VirtualJoins), before.Columns - count(VirtualUsedFields),
          before.Conditions - count(VirtualWhere, &VirtualHaving),
          before.Items - count(VirtualGroupedFields, &VirtualOrderedFields)};
}

void TQuerysDM::VirtualTablesBeforeDelete(TMemTable &dataSet) {
  const std::int32_t vertexId = dataSet.FieldByName(F::TableVertexN).AsInteger();
  // Everything below depends on the relation's box being in the diagram; without it, this handler
  // removes nothing else.
  if (FDiagramRef == nullptr || !FDiagramRef->HasObject(vertexId))
    return;
  const std::string alias = dataSet.FieldByName(F::TableAlias).AsString();
  const std::string relation = dataSet.FieldByName(F::TableName).AsString();

  // Joins are searched over all stored rows: a join hidden by a view restriction names
  // the relation all the same.
  for (;;) {
    // TAB_1 is searched first and TAB_2 when that finds nothing, until neither side of any stored
    // join holds the alias. A join of the relation with itself is found once and gone after one
    // deletion.
    auto join = VirtualJoins.FindStored(F::Tab1, alias);
    if (!join)
      join = VirtualJoins.FindStored(F::Tab2, alias);
    if (!join)
      break;
    VirtualJoins.DeleteStored(*join);
  }
  // The relation's fields are those of its available columns.
  const std::string prefix = alias + ".";
  const std::string suffix = " (" + relation + ")";
  // AvailableColumns returns a copy, so entries can be removed from the table inside this loop.
  for (const std::string &entry : AvailableColumns()) {
    // The size test comes first because the suffix comparison subtracts the suffix's size from the
    // entry's. The dot in the prefix keeps r1 from matching the entries of r10.
    if (entry.size() < prefix.size() + suffix.size() ||
        entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string field =
        entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    // BaseField is compared with the text ColumnText makes for the field, so the deletion reaches
    // columns built on the field whatever their FieldString or alias says.
    DeleteAllStored(VirtualUsedFields, F::BaseField, ColumnText(alias, field));
    RemoveAvailableColumn(entry);
  }
  // Whatever else names the alias (a free expression, a condition typed by hand) would
  // make a statement that Firebird refuses ("Column unknown").
  DeleteNaming(VirtualUsedFields, {F::FieldString}, alias);
  DeleteNaming(VirtualWhere, {F::ExpLeft, F::ExprRight}, alias);
  DeleteNaming(VirtualHaving, {F::ExpLeft, F::ExprRight}, alias);
  DeleteNaming(VirtualGroupedFields, {F::FieldString}, alias);
  DeleteNaming(VirtualOrderedFields, {F::FieldString}, alias);
  // A relation placed later under the same alias starts without them.
  if (Options.Arguments.count(alias) != 0) {
    TStatementOptions options = Options;
    options.Arguments.erase(alias);
    SetOptions(options);
  }
  // The box goes last, when no stored join names the relation any more and its alias and Id have
  // been read from the row.
  FDiagramRef->DeleteObjectById(vertexId);
}

std::optional<TRelationRemoval> TQuerysDM::RemoveRelationOfVertex(std::int32_t vertexId) {
  // Locate makes the relation's row the current one, which is the row RemoveRelation deletes. An
  // empty result means that no relation belongs to the vertex, unlike a removal whose counts are
  // all zero.
  if (!VirtualTables.Active() || !VirtualTables.Locate(F::TableVertexN, vertexId))
    return std::nullopt;
  return RemoveRelation();
}

std::string TQuerysDM::RelationOfVertex(std::int32_t vertexId) {
  // A successful search leaves the relation's row current, so this question moves the position in
  // the relations table.
  if (!VirtualTables.Locate(F::TableVertexN, vertexId))
    throw std::runtime_error(VertexWithoutRelation);
  const std::string alias = VirtualTables.FieldByName(F::TableAlias).AsString();
  return alias.empty() ? VirtualTables.FieldByName(F::TableName).AsString() : alias;
}

// --- Joins ---

std::string TQuerysDM::BeginJoin(const std::string &first, const std::string &second,
                                 TRowLayout layout) {
  // On success the row is left open: the caller stores it, as AddJoin does, or cancels it. On
  // failure it is cancelled here, so the table is not left inserting.
  InsertRow(VirtualJoins, layout);
  try {
    VirtualJoins.FieldByName(F::Tab1).SetAsString(first);
    VirtualJoins.FieldByName(F::Tab2).SetAsString(second);
  } catch (...) {
    VirtualJoins.Cancel();
    throw;
  }
  // JOINNAME is not set in this method; it has to be in the row by the time the insert has been
  // opened. It is the key by which the other join methods find this join.
  return VirtualJoins.FieldByName(F::JoinName).AsString();
}

std::string TQuerysDM::AddJoin(const std::string &first, const std::string &second,
                               std::int32_t joinType, const std::vector<TJoinCondition> &conditions,
                               TRowLayout layout) {
  const std::string name = BeginJoin(first, second, layout);
  try {
    VirtualJoins.FieldByName(F::JoinType).SetAsInteger(joinType);
    // The join is stored before its conditions are appended, because they belong to the join that
    // is current at that time.
    StoreNewRow(VirtualJoins, layout);
  } catch (...) {
    VirtualJoins.Cancel();
    throw;
  }
  // A condition that fails raises out of this loop, with the join and the conditions before it
  // already stored.
  for (const TJoinCondition &condition : conditions)
    AddJoinCondition(condition);
  return name;
}

void TQuerysDM::AddJoinCondition(const TJoinCondition &condition) {
  // The condition goes to the current join through the detail link, so the caller must have made
  // the right join current.
  VirtualJoinFields.Append();
  try {
    VirtualJoinFields.FieldByName(F::Tab1FieldName).SetAsString(condition.FirstField);
    VirtualJoinFields.FieldByName(F::Tab2FieldName).SetAsString(condition.SecondField);
    VirtualJoinFields.FieldByName(F::JoinOperator).SetAsInteger(condition.Operator);
    VirtualJoinFields.FieldByName(F::OperatorLink).SetAsInteger(condition.Link);
    VirtualJoinFields.Post();
  } catch (...) {
    VirtualJoinFields.Cancel();
    throw;
  }
}

void TQuerysDM::SetJoinConditions(const std::vector<TJoinCondition> &conditions) {
  TMemTable &fields = VirtualJoinFields;
  // A pending condition is dropped and not stored, since the whole list is about to be replaced.
  if (fields.State() == TMemState::Edit || fields.State() == TMemState::Insert)
    fields.Cancel();
  // The detail link shows exactly the current join's conditions.
  while (!fields.IsEmpty())
    fields.Delete();
  for (const TJoinCondition &condition : conditions) {
    fields.Append();
    try {
      fields.FieldByName(F::Tab1FieldName).SetAsString(condition.FirstField);
      fields.FieldByName(F::Tab2FieldName).SetAsString(condition.SecondField);
      fields.FieldByName(F::JoinOperator).SetAsInteger(condition.Operator);
      fields.FieldByName(F::OperatorLink).SetAsInteger(condition.Link);
      fields.Post();
    } catch (...) {
      fields.Cancel();
      throw;
    }
  }
  // Appending leaves the last condition current, so the position is set back to the first.
  if (!fields.IsEmpty())
    fields.First();
}

bool TQuerysDM::JoinHasConditions(const std::string &joinName) const {
  // The stored rows are searched, not the view, which shows the conditions of the current join
  // alone; so the answer holds for any join.
  return VirtualJoinFields.FindStored(F::JoinName, joinName).has_value();
}

void TQuerysDM::RemoveJoin(const std::string &joinName) {
  DeleteAllStored(VirtualJoins, F::JoinName, joinName);
}

bool TQuerysDM::RemoveJoinOfEdge(std::int32_t edgeId) {
  if (!VirtualJoins.Active())
    return false;
  // A match is looked for among the stored rows, so a join that a view restriction hides is found
  // by its edge as well.
  const std::optional<TMemTable::TRowId> join = VirtualJoins.FindStored(F::AssocEdge, edgeId);
  if (!join)
    return false;
  VirtualJoins.DeleteStored(*join);
  return true;
}

void TQuerysDM::SetJoinEdge(const std::string &joinName, std::int32_t edgeId) {
  // A name that no join has is ignored.
  if (const auto join = VirtualJoins.FindStored(F::JoinName, joinName))
    VirtualJoins.UpdateStored(*join, F::AssocEdge, edgeId);
}

TQuerysDM::TConditionRemoval TQuerysDM::RemoveJoinCondition() {
  TMemTable &fields = VirtualJoinFields;
  // The join and then the pending condition are stored before anything is counted. With one
  // condition stored and a second being typed there are two, so the current one may go; with a
  // single one the answer is LastCondition and it stays.
  StoreRow(VirtualJoins);
  if (fields.State() == TMemState::Edit || fields.State() == TMemState::Insert)
    fields.Post();
  if (!fields.Active() || fields.IsEmpty() || fields.RecNo() < 0)
    return TConditionRemoval::NoCondition;
  // The detail link shows exactly the current join's conditions.
  if (fields.RecordCount() <= 1)
    return TConditionRemoval::LastCondition;
  fields.Delete();
  return TConditionRemoval::Removed;
}

bool TQuerysDM::SetJoinType(const std::string &joinName, std::int32_t joinType) {
  if (!VirtualJoins.Active())
    return false;
  const std::optional<TMemTable::TRowId> join = VirtualJoins.FindStored(F::JoinName, joinName);
  if (!join)
    return false;
  // Writes the stored row found by its name, whereas EditJoinType changes the current row and
  // leaves it open.
  VirtualJoins.UpdateStored(*join, F::JoinType, joinType);
  return true;
}

// Alias r3 of CUSTOMER gives "CUSTOMER r3". With the table closed, the alias unknown or the name
// empty, the alias stands alone.
std::string TQuerysDM::RelationTextOfAlias(const std::string &alias) const {
  if (VirtualTables.Active())
    if (const auto row = VirtualTables.FindStored(F::TableAlias, alias)) {
      const TMemValue name = VirtualTables.StoredRowValue(*row, F::TableName);
      if (const auto *text = std::get_if<std::string>(&name); text != nullptr && !text->empty())
        return *text + " " + alias;
    }
  return alias;
}

// --- Grouping ---

namespace {

// Null and values that are not text are read as an empty string.
std::string StoredText(const TMemTable &table, TMemTable::TRowId row, const char *field) {
  const TMemValue value = table.StoredRowValue(row, field);
  const auto *text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : std::string();
}

bool StoredAggregate(const TMemTable &columns, TMemTable::TRowId row) {
  // Whatever is not the aggregation code counts as a dimension, including a row where the kind was
  // left null.
  return columns.StoredRowValue(row, F::DimAggre) == TMemValue(QuerysCodes::Aggregation);
}

// The stored dimension columns that no GROUP BY row names by field text, in stored order.
std::vector<TMemTable::TRowId> UngroupedDimensions(const TMemTable &columns,
                                                   const TMemTable &grouped) {
  std::vector<TMemTable::TRowId> found;
  // Columns and GROUP BY rows are matched by their field text, so a column grouped under a
  // different text is listed as missing.
  for (const TMemTable::TRowId row : columns.StoredRowIds())
    if (!StoredAggregate(columns, row) &&
        !grouped.FindStored(F::FieldString, StoredText(columns, row, F::FieldString)))
      found.push_back(row);
  return found;
}

} // namespace

bool TQuerysDM::LacksGrouping() {
  if (!VirtualUsedFields.Active() || !VirtualGroupedFields.Active())
    return false;
  // Both an aggregate and an ungrouped dimension are needed. NAME beside SUM(AMOUNT) with an empty
  // GROUP BY answers true; NAME alone answers false.
  const std::vector<TMemTable::TRowId> rows = VirtualUsedFields.StoredRowIds();
  const bool aggregates = std::any_of(rows.begin(), rows.end(), [this](TMemTable::TRowId row) {
    return StoredAggregate(VirtualUsedFields, row);
  });
  return aggregates && !UngroupedDimensions(VirtualUsedFields, VirtualGroupedFields).empty();
}

int TQuerysDM::GroupByAllDimensions() {
  // An item still being typed is stored first, so that its column is found as grouped and is not
  // added a second time.
  StoreRow(VirtualGroupedFields);
  // The missing columns are collected before the first row is added, so the list does not change
  // while it is worked through.
  const std::vector<TMemTable::TRowId> missing =
      UngroupedDimensions(VirtualUsedFields, VirtualGroupedFields);
  for (const TMemTable::TRowId column : missing) {
    // After the list's rows, each after the one added before it.
    if (!VirtualGroupedFields.IsEmpty())
      VirtualGroupedFields.Last();
    InsertAtNextPosition(VirtualGroupedFields);
    for (const char *field : {F::FieldString, F::FieldAlias, F::BaseField})
      VirtualGroupedFields.FieldByName(field).SetAsString(
          StoredText(VirtualUsedFields, column, field));
    StoreRow(VirtualGroupedFields);
  }
  return static_cast<int>(missing.size());
}

// Finds a name that no column of the statement gives out yet, ignoring the case of A to Z. With
// NAME and NAME_2 taken, NAME becomes NAME_3.
std::string TQuerysDM::DistinctOutputName(const std::string &name) const {
  const auto upper = [](std::string text) {
    // Just a to z are folded, without the locale, so the bytes of other letters are compared as
    // they are.
    for (char &c : text)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return text;
  };
  // The output name of a column: its alias, else the part of its text after the last
  // "." (a field's name; an expression's text stands for itself).
  std::vector<std::string> taken;
  if (VirtualUsedFields.Active())
    for (const TMemTable::TRowId row : VirtualUsedFields.StoredRowIds()) {
      std::string output = StoredText(VirtualUsedFields, row, F::FieldAlias);
      if (output.empty()) {
        output = StoredText(VirtualUsedFields, row, F::FieldString);
        // The text r1."Unit Price" is cut after the dot and then loses its quotes, which leaves
        // Unit Price.
        if (const std::size_t dot = output.rfind('.'); dot != std::string::npos)
          output = output.substr(dot + 1);
        if (output.size() >= 2 && output.front() == '"' && output.back() == '"')
          output = output.substr(1, output.size() - 2);
      }
      taken.push_back(upper(output));
    }
  const auto free = [&](const std::string &candidate) {
    return std::find(taken.begin(), taken.end(), upper(candidate)) == taken.end();
  };
  if (free(name))
    return name;
  // The loop ends because the list of taken names is finite and each number gives a new candidate.
  for (int number = 2;; ++number)
    if (const std::string candidate = name + "_" + std::to_string(number); free(candidate))
      return candidate;
}

// --- Positions ---
// --- Positions ---

const char *TQuerysDM::PositionField(const TMemTable &table) const {
  // Tables are recognised by address, so the argument must be the model's own table; a copy would
  // have no position field.
  if (&table == &VirtualUsedFields)
    return F::SelectPosition;
  if (&table == &VirtualJoins)
    return F::JoinPosition;
  if (&table == &VirtualWhere || &table == &VirtualHaving)
    return F::Position;
  if (&table == &VirtualGroupedFields || &table == &VirtualOrderedFields)
    return F::OrderPosition;
  // The relations, the join conditions and the available columns end here. StoreRow and the undo
  // history take null as a sign not to number the rows.
  return nullptr;
}

void TQuerysDM::AddColumn(const std::string &baseField, const std::string &fieldString,
                          const std::string &fieldAlias, std::int32_t dimAggre, bool distinct,
                          TRowLayout layout) {
  InsertRow(VirtualUsedFields, layout);
  VirtualUsedFields.FieldByName(F::BaseField).SetAsString(baseField);
  VirtualUsedFields.FieldByName(F::FieldString).SetAsString(fieldString);
  VirtualUsedFields.FieldByName(F::FieldAlias).SetAsString(fieldAlias);
  // A kind of 0 and a false DISTINCT are not written, so those fields keep what the new row
  // already has.
  if (dimAggre != 0)
    VirtualUsedFields.FieldByName(F::DimAggre).SetAsInteger(dimAggre);
  if (distinct)
    VirtualUsedFields.FieldByName(F::Distinct).SetAsBoolean(true);
  StoreNewRow(VirtualUsedFields, layout);
}

bool TQuerysDM::AddPlainColumn(const std::string &columnText) {
  // A column whose text is already in the list is not added again.
  if (VirtualUsedFields.Locate(F::FieldString, columnText))
    return false;
  // A field whose name another column already gives out gets a distinct alias proposed,
  // so that the statement's result has no two columns of one name.
  std::string name = columnText.substr(columnText.rfind('.') + 1);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  // When NAME is taken, the new column gets the alias NAME_2, written as AliasText makes it. A
  // name still free gets an empty alias and keeps the field's own name.
  const std::string output = DistinctOutputName(name);
  AddColumn(columnText, columnText, output == name ? std::string() : AliasText(output),
            QuerysCodes::Dimension);
  return true;
}

namespace {

bool Editing(const TMemTable &table) {
  return table.State() == TMemState::Edit || table.State() == TMemState::Insert;
}

// A row to act on: a stored row in the view, or the row being inserted.
bool HasCurrentRow(const TMemTable &table) {
  return table.Active() && (!table.IsEmpty() || table.State() == TMemState::Insert);
}

} // namespace

void TQuerysDM::EditColumnAlias(const std::string &alias) {
  // The row stays in edit, as with EditColumnKind and EditJoinType; storing it is left to a later
  // call such as StoreRow.
  VirtualUsedFields.Edit();
  VirtualUsedFields.FieldByName(F::FieldAlias).SetAsString(alias);
}

void TQuerysDM::EditColumnKind(std::int32_t dimAggre) {
  VirtualUsedFields.Edit();
  VirtualUsedFields.FieldByName(F::DimAggre).SetAsInteger(dimAggre);
}

void TQuerysDM::BeginConditionEdit(TMemTable &conditions) {
  conditions.Edit();
}

bool TQuerysDM::StoreCondition(TMemTable &conditions, const TQueryCondition &texts,
                               const std::string &link) {
  // With no edit open there is no row to take the texts, and false tells the caller that nothing
  // was stored.
  if (!Editing(conditions))
    return false;
  SetConditionTexts(conditions, texts, link);
  StoreRow(conditions);
  return true;
}

void TQuerysDM::SetConditionTexts(TMemTable &conditions, const TQueryCondition &texts,
                                  const std::string &link) {
  conditions.FieldByName(F::ModBefore).SetAsString(texts.Before);
  conditions.FieldByName(F::ModAfter).SetAsString(texts.After);
  conditions.FieldByName(F::ExpLeft).SetAsString(texts.Left);
  conditions.FieldByName(F::ExprRight).SetAsString(texts.Right);
  conditions.FieldByName(F::ConditionOperator).SetAsString(texts.Operator);
  // The condition's own link comes first and the link passed in is the fallback. AddCondition
  // passes an empty fallback, so a condition without a link is written with an empty one.
  conditions.FieldByName(F::LinkOperator).SetAsString(texts.Link.empty() ? link : texts.Link);
}

void TQuerysDM::AddCondition(TMemTable &conditions, const TQueryCondition &texts,
                             TRowLayout layout) {
  InsertRow(conditions, layout);
  try {
    SetConditionTexts(conditions, texts, std::string());
  } catch (...) {
    conditions.Cancel();
    throw;
  }
  StoreNewRow(conditions, layout);
}

void TQuerysDM::AddItem(TMemTable &items, const TQueryItem &item, TRowLayout layout) {
  InsertRow(items, layout);
  try {
    items.FieldByName(F::FieldString).SetAsString(item.Text);
    items.FieldByName(F::FieldAlias).SetAsString(item.Alias);
    items.FieldByName(F::BaseField).SetAsString(item.BaseField);
    // FindField answers null for a table without this field, so the same method serves item lists
    // with and without a direction.
    if (TMemField *ordering = items.FindField(F::Ordering))
      ordering->SetAsInteger(item.Descending ? QuerysCodes::Descending : QuerysCodes::Ascending);
  } catch (...) {
    items.Cancel();
    throw;
  }
  StoreNewRow(items, layout);
}

void TQuerysDM::AddItemOfCurrentColumn(TMemTable &items) {
  AddItem(items, {VirtualUsedFields.FieldByName(F::FieldString).AsString(),
                  VirtualUsedFields.FieldByName(F::FieldAlias).AsString(),
                  VirtualUsedFields.FieldByName(F::BaseField).AsString(), false});
}

void TQuerysDM::EditJoinType(std::int32_t joinType) {
  VirtualJoins.Edit();
  VirtualJoins.FieldByName(F::JoinType).SetAsInteger(joinType);
}

void TQuerysDM::BeginJoinCondition() {
  VirtualJoinFields.InsertAfter();
}

void TQuerysDM::EditJoinConditionField(bool first, const std::string &field) {
  // A field chosen while no condition is open for editing is ignored, so a stored row is not
  // changed by accident.
  if (!Editing(VirtualJoinFields))
    return;
  VirtualJoinFields.FieldByName(first ? F::Tab1FieldName : F::Tab2FieldName).SetAsString(field);
}

bool TQuerysDM::RemoveCurrentRow(TMemTable &table) {
  if (!HasCurrentRow(table))
    return false;
  table.Delete();
  return true;
}

const char *TQuerysDM::RequiredPositionField(const TMemTable &table) const {
  const char *positionField = PositionField(table);
  // A table without a position field is a mistake of the caller here, so it raises, while StoreRow
  // just leaves the numbering out.
  if (positionField == nullptr)
    throw std::logic_error(table.Name() + " has no position field");
  return positionField;
}

void TQuerysDM::InsertAtNextPosition(TMemTable &table) {
  const char *positionField = RequiredPositionField(table);
  // A pending row is settled first, so that it has its place among the stored rows when they are
  // counted.
  table.CheckBrowseMode();
  // The new row's place among the stored rows: right after the current row, else last.
  std::int32_t position = table.StoredCount() + 1;
  // RecNo counts within the view, so the current row is looked up by its id among all stored rows.
  // If it is the third, its index is 2 and the new row gets 2 + 2 = 4. With no current row and
  // five stored rows the new one gets 6.
  if (table.RecNo() >= 0) {
    const std::vector<TMemTable::TRowId> stored = table.StoredRowIds();
    const auto current = std::find(stored.begin(), stored.end(), table.RowIdAt(table.RecNo()));
    position = static_cast<std::int32_t>(current - stored.begin()) + 2;
  }
  table.InsertAfter();
  // The rows behind still hold their old numbers, so this number can occur twice until StoreRow
  // numbers the table.
  table.FieldByName(positionField).SetAsInteger(position);
}

void TQuerysDM::InsertRow(TMemTable &table, TRowLayout layout) {
  if (layout == TRowLayout::Ordered) {
    InsertAtNextPosition(table);
    return;
  }
  const char *positionField = RequiredPositionField(table);
  // Counted before the insert, over the view, as those editors counted.
  const std::int32_t position = table.RecordCount() + 1;
  table.Insert();
  table.FieldByName(positionField).SetAsInteger(position);
}

void TQuerysDM::StoreNewRow(TMemTable &table, TRowLayout layout) {
  // The ordered layout numbers the whole table after storing; the other keeps the number that
  // InsertRow gave and touches no other row.
  if (layout == TRowLayout::Ordered)
    StoreRow(table);
  else
    table.Post();
}

void TQuerysDM::StoreRow(TMemTable &table) {
  if (table.State() != TMemState::Edit && table.State() != TMemState::Insert)
    return;
  // Numbering reads the stored rows, so the row must be posted before it.
  table.Post();
  if (PositionField(table) != nullptr)
    NumberPositions(table);
}

void TQuerysDM::NumberPositions(TMemTable &table) {
  const char *positionField = RequiredPositionField(table);
  table.CheckBrowseMode();
  // The changes are gathered first and written afterwards, so a table already in order is not
  // touched at all. Rows holding 1, 2, 4 and null yield two changes: 3 for the third row and 4 for
  // the last.
  std::vector<std::pair<TMemTable::TRowId, std::int32_t>> changes;
  std::int32_t number = 0;
  for (const TMemTable::TRowId row : table.StoredRowIds()) {
    ++number;
    const TMemValue held = table.StoredRowValue(row, positionField);
    if (held != TMemValue(number))
      changes.emplace_back(row, number);
  }
  if (changes.empty())
    return;
  // The grids hear of the new numbers once.
  const TMemControlsDisabled quiet(table);
  for (const auto &[row, position] : changes)
    table.UpdateStored(row, positionField, position);
}

bool TQuerysDM::MoveRowUp(TMemTable &table) {
  return MoveRow(table, true);
}

bool TQuerysDM::MoveRowDown(TMemTable &table) {
  return MoveRow(table, false);
}

bool TQuerysDM::MoveRow(TMemTable &table, bool up) {
  const char *positionField = RequiredPositionField(table);
  // If the pending row cannot be stored, nothing is moved and the error goes no further than the
  // answer false.
  try {
    StoreRow(table);
  } catch (const std::exception &) {
    return false;
  }
  const int here = table.RecNo();
  const int there = up ? here - 1 : here + 1;
  // The first row cannot go up nor the last one down, and without a current row there is nothing
  // to move.
  if (here < 0 || there < 0 || there >= table.ViewCount())
    return false;
  // StoreRow numbers just after a pending edit, so the numbers are put in order here in any case;
  // equal or null positions could not be exchanged to any effect.
  NumberPositions(table);
  // Both ids are taken before anything is written, because the sort below changes which row stands
  // at which index.
  const TMemTable::TRowId moved = table.RowIdAt(here);
  const TMemTable::TRowId other = table.RowIdAt(there);
  // The numbers follow stored order, so exchanging the two and sorting by them exchanges
  // the two rows' places and leaves every other row where it was.
  const TMemValue movedPosition = table.StoredRowValue(moved, positionField);
  const TMemValue otherPosition = table.StoredRowValue(other, positionField);
  const TMemControlsDisabled quiet(table);
  // The neighbour is the next row of the view. If rows 3 and 4 are hidden, the shown rows 2 and 5
  // trade numbers and the hidden ones keep theirs.
  table.UpdateStored(moved, positionField, otherPosition);
  table.UpdateStored(other, positionField, movedPosition);
  table.SortOn(positionField);
  return true;
}

// --- Diagram Ids ---

void TQuerysDM::FollowRenumberedObjects(const std::vector<TQuerysIdMove> &vertices,
                                        const std::vector<TQuerysIdMove> &edges) {
  // Relations point to the diagram by vertex Id and joins by edge Id, so each list of moves goes
  // to its own table. A closed table is skipped.
  FollowIdMoves(VirtualTables, F::TableVertexN, vertices);
  FollowIdMoves(VirtualJoins, F::AssocEdge, edges);
}

// --- Available columns ---

std::vector<std::string> TQuerysDM::AvailableColumns() const {
  std::vector<std::string> entries;
  if (!VirtualColumns.Active())
    return entries;
  const int field = VirtualColumns.FieldByName(F::Column).Index();
  for (int row = 0; row < VirtualColumns.ViewCount(); ++row) {
    const TMemValue value = VirtualColumns.ValueAt(row, field);
    const auto *text = std::get_if<std::string>(&value);
    // A null entry is returned as an empty string, so the index in the result stays equal to the
    // row in the view.
    entries.push_back(text != nullptr ? *text : std::string());
  }
  return entries;
}

void TQuerysDM::AddAvailableColumn(const std::string &entry) {
  VirtualColumns.Append();
  VirtualColumns.FieldByName(F::Column).SetAsString(entry);
  VirtualColumns.Post();
}

bool TQuerysDM::RemoveAvailableColumn(const std::string &entry) {
  // One row is removed for each call; if the same entry is stored twice, the other one stays.
  const std::optional<TMemTable::TRowId> row = VirtualColumns.FindStored(F::Column, entry);
  if (!row)
    return false;
  VirtualColumns.DeleteStored(*row);
  return true;
}

void TQuerysDM::SetAvailableColumns(const std::vector<std::string> &entries) {
  // A pending row is settled before the table is emptied, so an error in storing it leaves the old
  // list in place.
  VirtualColumns.CheckBrowseMode();
  // Emptying and refilling reach the grids as one change.
  const TMemControlsDisabled batch(VirtualColumns);
  VirtualColumns.EmptyTable();
  for (const std::string &entry : entries)
    AddAvailableColumn(entry);
}
