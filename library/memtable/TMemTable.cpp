// TMemTable: fields, values, opening, bulk load, editing, stored rows, row events and
// notification. The view and the master/detail link are in TMemTableView.cpp, the
// places of rows and the key index in TMemTableIndex.cpp, file persistence in
// TMemTableFile.cpp.
#include "TMemTable.h"
#include "TMemTableRow.h"

#include <algorithm>
#include <charconv>

namespace {

// Holds a table in memory as a list of stored rows and a view of those shown. A change checks the
// state, settles a pending edit, alters the rows, brings view and position up to date, then
// notifies observers and syncs the details. Edits go to FBuffer while FEditRow points to the row;
// CommitEdit moves the buffer into it, DropPendingChange gives the edit up. A new row joins the
// list at once, but FPendingRow keeps it out of the stored-row readers until it is posted.
// FViewStale decides whether the view is patched in place or rebuilt.
bool SameName(const std::string &a, const std::string &b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Folds A to Z only, whatever the locale: "Name" equals "NAME", but the bytes of an accented
    // letter have to match exactly.
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(x) == lower(y);
  });
}

} // namespace

TMemTable::TMemTable(std::string name) : FTableName(std::move(name)) {}

TMemTable::~TMemTable() {
  // Only the links are cut: no handler or observer may run while the owner of the
  // tables is going away.
  if (FMasterTable != nullptr) {
    // The master holds plain pointers to its details, so one left behind here would dangle.
    auto &siblings = FMasterTable->FDetails;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (TMemTable *detail : FDetails) {
    detail->FMasterTable = nullptr;
    // The key index serves the link that ends here, and the view was selected through it. The view
    // is only marked stale, and a later operation selects it again.
    detail->DropKeyIndex();
    detail->FViewStale = true;
  }
}

// --- Errors and checks ---

void TMemTable::Fail(const std::string &message) const {
  throw EMemTableError(FTableName.empty() ? message : FTableName + ": " + message);
}

// Throws in either case. With a display label the message speaks of the label alone; without one
// it names the table and the field. An empty before means the field opens the sentence, hence the
// capital: "Field 'Age' must have a value".
void TMemTable::FailOnValue(const TMemField &field, const std::string &before,
                            const std::string &after) const {
  if (!field.DisplayLabel().empty())
    throw EMemTableError(before + field.DisplayLabel() + after);
  Fail(before + (before.empty() ? "Field '" : "field '") + field.FieldName() + "'" + after);
}

void TMemTable::CheckActive() const {
  if (!Active())
    Fail("Cannot perform this operation on a closed dataset");
}

void TMemTable::CheckWritable() const {
  CheckActive();
  if (FReadOnlyOn)
    Fail("Cannot modify a read-only dataset");
}

void TMemTable::CheckEditing() const {
  if (FState != TMemState::Edit && FState != TMemState::Insert)
    Fail("Dataset not in edit or insert mode");
}

// --- Fields ---

TMemField &TMemTable::AddField(const std::string &name, TMemFieldType type, int size,
                               bool required) {
  // Rows and the edit buffer hold one value per field, in field order, so a field added while rows
  // are loaded would have no value in them.
  if (Active())
    Fail("Cannot change the fields of an open dataset");
  if (name.empty())
    Fail("A field needs a name");
  if (FindField(name) != nullptr)
    Fail("Duplicate field name '" + name + "'");
  if (type == TMemFieldType::Text && size <= 0)
    Fail("Field '" + name + "' needs a length");
  // Only a text has a length; a size given for another type is dropped.
  if (type != TMemFieldType::Text)
    size = 0;
  FFieldList.push_back(std::unique_ptr<TMemField>(
      new TMemField(*this, static_cast<int>(FFieldList.size()), name, type, size, required)));
  return *FFieldList.back();
}

// Takes over name, type and both sizes. The required flag is not passed on, so the new field gets
// AddField's default.
TMemField &TMemTable::AddFieldLike(const TMemField &field) {
  return AddField(field.FieldName(), field.DataType(), field.Size()).SetFileSize(field.FileSize());
}

int TMemTable::FieldCount() const {
  return static_cast<int>(FFieldList.size());
}

TMemField &TMemTable::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    Fail("Field index " + std::to_string(index) + " out of range");
  return *FFieldList[static_cast<std::size_t>(index)];
}

// Returns null for an unknown name, where FieldByName throws. Names are compared without regard to
// ASCII case, which is also how AddField finds duplicates.
TMemField *TMemTable::FindField(const std::string &name) const {
  for (const auto &field : FFieldList)
    if (SameName(field->FieldName(), name))
      return field.get();
  return nullptr;
}

TMemField &TMemTable::FieldByName(const std::string &name) const {
  TMemField *field = FindField(name);
  if (field == nullptr)
    Fail("Field '" + name + "' not found");
  return *field;
}

// --- Values ---

const TMemValue &TMemTable::ActiveValue(int fieldIndex) const {
  // Static because a reference is returned: it has to outlive the call when there is no current
  // row.
  static const TMemValue nullValue;
  const auto index = static_cast<std::size_t>(fieldIndex);
  // The order matters. DeleteStored sets the override so that its handler reads the row being
  // deleted; next comes the edit buffer, which hides the stored values during an edit; the current
  // row's stored values come last.
  if (FReadOverride != nullptr)
    return StoredValue(*FReadOverride, index);
  if (FEditRow != nullptr)
    return FBuffer[index];
  TRow *row = CurrentRow();
  return row == nullptr ? nullValue : StoredValue(*row, index);
}

std::int32_t TMemTable::ParseInteger(const std::string &text, const TMemField &field) const {
  std::int32_t result = 0;
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, result);
  // The number has to fill the text and fit 32 bits: "12 " leaves a character over, "+5" is
  // refused at the sign and "3000000000" is out of range, so all three fail.
  if (text.empty() || ec != std::errc() || ptr != end)
    FailOnValue(field, "'" + text + "' is not a valid integer value for ", "");
  return result;
}

bool TMemTable::ParseBoolean(const std::string &text, const TMemField &field) const {
  if (SameName(text, "true"))
    return true;
  if (SameName(text, "false"))
    return false;
  FailOnValue(field, "'" + text + "' is not a valid Boolean value for ", "");
}

TMemValue TMemTable::Converted(const TMemField &field, const TMemValue &value) const {
  // An empty text becomes null here, so a text field does not hold both empty and null values. The
  // length is compared in bytes: an "é" in UTF-8 counts as 2.
  auto checkedText = [&](std::string text) -> TMemValue {
    if (text.empty())
      return std::monostate{};
    if (text.size() > static_cast<std::size_t>(field.Size()))
      FailOnValue(field, "",
                  " holds at most " + std::to_string(field.Size()) + " characters; the text has " +
                      std::to_string(text.size()));
    return text;
  };
  if (IsNullValue(value))
    return std::monostate{};
  switch (field.DataType()) {
  case TMemFieldType::Text:
    if (const auto *text = std::get_if<std::string>(&value))
      return checkedText(*text);
    if (const auto *number = std::get_if<std::int32_t>(&value))
      return checkedText(std::to_string(*number));
    return checkedText(std::get<bool>(value) ? "True" : "False");
  case TMemFieldType::Integer:
    if (const auto *text = std::get_if<std::string>(&value))
      return text->empty() ? TMemValue{} : TMemValue{ParseInteger(*text, field)};
    if (const auto *number = std::get_if<std::int32_t>(&value))
      return *number;
    return std::int32_t{std::get<bool>(value) ? 1 : 0};
  case TMemFieldType::Boolean:
    if (const auto *text = std::get_if<std::string>(&value))
      return text->empty() ? TMemValue{} : TMemValue{ParseBoolean(*text, field)};
    if (const auto *number = std::get_if<std::int32_t>(&value))
      return *number != 0;
    return std::get<bool>(value);
  }
  return std::monostate{};
}

// Changes the buffer only; the stored row keeps its value until CommitEdit. The conversion runs
// before the assignment, so a value that does not convert throws with the buffer and FIsModified
// as they were.
void TMemTable::AssignValue(int fieldIndex, TMemValue value) {
  CheckActive();
  CheckEditing();
  FBuffer[static_cast<std::size_t>(fieldIndex)] = Converted(Fields(fieldIndex), value);
  FIsModified = true;
  Notify(TMemChange::Record);
  SyncDetails();
}

// --- Open and close ---

void TMemTable::Open() {
  if (Active())
    return;
  // Read before the table changes, so that a file that cannot be read leaves it closed.
  std::vector<std::unique_ptr<TRow>> rows;
  if (FPersistOn && !FPersistFileName.empty() && FileExists(FPersistFileName))
    rows = ReadRows(FPersistFileName);
  for (auto &row : rows)
    row->Id = FNextRowId++;
  ReplaceRows(std::move(rows));
  FState = TMemState::Browse;
  RebuildView(nullptr, 0);
  SetPosition(0, true, false);
  Notify(TMemChange::Active);
  SyncDetails();
}

void TMemTable::Close() {
  if (!Active())
    return;
  // An unposted edit is given up, not saved: a pending row sits among the stored rows and has to
  // be gone before they are written.
  DropPendingChange();
  // Saved while the rows are still in place. If saving throws, the table stays open with its rows.
  if (FPersistOn && !FPersistFileName.empty())
    SaveToFile(FPersistFileName);
  ReplaceRows({});
  FView.clear();
  SetPosition(-1, true, true);
  FState = TMemState::Inactive;
  Notify(TMemChange::Active);
  SyncDetails();
}

void TMemTable::EmptyTable() {
  CheckActive();
  // Has to come before the rows are replaced, since FEditRow and FPendingRow may point to one of
  // them.
  DropPendingChange();
  ReplaceRows({});
  RebuildView(nullptr, 0);
  Notify(TMemChange::Data);
  SyncDetails();
}

// --- Bulk load ---

void TMemTable::AppendRows(std::vector<std::vector<TMemValue>> rows) {
  CheckWritable();
  CheckBrowseMode();
  const std::size_t width = FFieldList.size();
  // Rows are checked and converted in this list and join the table only when all have passed, so a
  // bad row throws without leaving half a load behind.
  std::vector<std::unique_ptr<TRow>> added;
  added.reserve(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<TMemValue> &values = rows[r];
    if (values.size() != width)
      Fail("Row " + std::to_string(r) + " has " + std::to_string(values.size()) + " values for " +
           std::to_string(width) + " fields");
    std::uint64_t deferred = 0;
    for (std::size_t index = 0; index < width; ++index) {
      const TMemField &field = *FFieldList[index];
      TMemValue &value = values[index];
      // A value given for a deferred field is kept as it is, without conversion, and its bit marks
      // it as still to be fetched. A null has nothing to fetch and goes unmarked.
      if ((FDeferredFields & FieldBit(index)) != 0 && !IsNullValue(value))
        deferred |= FieldBit(index);
      else if (!IsStoredForm(field, value))
        value = Converted(field, value);
      // Checked after the conversion, because an empty text turns into null only there.
      if (field.Required() && IsNullValue(value))
        Fail("Field '" + field.FieldName() + "' must have a value");
    }
    auto row = std::make_unique<TRow>();
    row->Values = std::move(values);
    row->Deferred = deferred;
    added.push_back(std::move(row));
  }
  // Ids are taken once nothing can be refused any more, so a failed load uses none up.
  for (auto &row : added)
    row->Id = FNextRowId++;
  if (FRows.empty()) {
    // A table filled anew takes the rows as its list at once.
    FRows.Assign(std::move(added));
  } else {
    // Makes room for the whole batch at once instead of growing again and again while the rows are
    // inserted.
    FRows.Reserve(FRows.size() + added.size());
    for (auto &row : added)
      InsertStored(FRows.size(), std::move(row));
  }
  // The index does not hold the new rows. It is dropped as a whole here, not updated row by row.
  DropKeyIndex();
  RebuildView(nullptr, 0);
  SetPosition(0, true, false);
  Notify(TMemChange::Data);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

// --- Deferred values ---

void TMemTable::SetDeferred(const std::string &fieldName, TFetch fetch) {
  if (Active())
    Fail("Cannot change the fields of an open dataset");
  const auto index = static_cast<std::size_t>(FieldByName(fieldName).Index());
  // Without a bit of its own the field could not be marked in a row's Deferred mask.
  if (FieldBit(index) == 0)
    Fail("Field '" + fieldName + "' cannot be deferred");
  // Fields may have been added since the last call; the entries already set stay.
  FFetches.resize(FFieldList.size());
  FFetches[index] = std::move(fetch);
  // An empty fetch function turns deferring off again for the field.
  if (FFetches[index])
    FDeferredFields |= FieldBit(index);
  else
    FDeferredFields &= ~FieldBit(index);
}

// --- Editing ---

void TMemTable::BeginNewRow(TNewRowPlace place) {
  TRow *current = CurrentRow();
  // Without a current row there is no before or after, and StoredIndex would be asked for the
  // place of a null row.
  if (current == nullptr)
    place = TNewRowPlace::End;
  // A place among the stored rows, which may include rows the view leaves out. With the current
  // row stored at 7, Insert puts the new one at 7 and InsertAfter at 8.
  const std::size_t storedIndex = place == TNewRowPlace::BeforeCurrent  ? StoredIndex(current)
                                  : place == TNewRowPlace::AfterCurrent ? StoredIndex(current) + 1
                                                                        : FRows.size();
  // DropPendingChange makes this row current again when the insert is cancelled.
  FRowBeforeInsert = current;
  auto row = std::make_unique<TRow>();
  row->Id = FNextRowId++;
  row->Values.resize(FFieldList.size());
  TRow *added = InsertStored(storedIndex, std::move(row));
  // Both point to the new row but serve different ends: FPendingRow hides it from the stored-row
  // readers, FEditRow turns field reads to the buffer.
  FPendingRow = added;
  FEditRow = added;
  FBuffer.assign(FFieldList.size(), TMemValue{});
  FState = TMemState::Insert;
  // A new detail row starts with the master's key, so that it belongs to the master's current row.
  if (FMasterTable != nullptr) {
    TMemValue converted;
    if (const TMemValue *key = MasterKey(converted))
      FBuffer[static_cast<std::size_t>(FDetailFieldIndex)] = *key;
  }
  TMemViewChange change;
  if (FViewStale) {
    RebuildView(added, storedIndex);
  } else {
    // The view holds every other row it selects already; the new row is always shown,
    // right before or after the current row, or after the whole view.
    const auto current = static_cast<std::size_t>(FCurrent);
    const std::size_t shown = place == TNewRowPlace::BeforeCurrent  ? current
                              : place == TNewRowPlace::AfterCurrent ? current + 1
                                                                    : FView.size();
    InsertView(shown, added);
    SetPosition(static_cast<int>(shown), false, false);
    change = {TMemViewChange::TKind::Inserted, static_cast<int>(shown), 1};
  }
  if (OnNewRecord) {
    // Observers hear of the new row once, with the values the event gave it.
    TRestore<bool> quiet(FQuiet, true);
    // A handler that throws takes the new row with it. Notification is still quiet and nobody has
    // heard of the row, so its removal is not told either.
    try {
      OnNewRecord(*this);
    } catch (...) {
      DropPendingChange();
      throw;
    }
  }
  // The master's key and the values set by OnNewRecord do not count as changes. CheckBrowseMode
  // therefore cancels a new row that was left untouched instead of posting it.
  FIsModified = false;
  Notify(TMemChange::State);
  Notify(TMemChange::Data, change);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

// CheckBrowseMode settles an earlier edit first, because there is only one buffer and one pending
// row. InsertAfter and Append do the same.
void TMemTable::Insert() {
  CheckWritable();
  CheckBrowseMode();
  BeginNewRow(TNewRowPlace::BeforeCurrent);
}

void TMemTable::InsertAfter() {
  CheckWritable();
  CheckBrowseMode();
  BeginNewRow(TNewRowPlace::AfterCurrent);
}

void TMemTable::Append() {
  CheckWritable();
  CheckBrowseMode();
  BeginNewRow(TNewRowPlace::End);
}

void TMemTable::Edit() {
  CheckWritable();
  if (FState == TMemState::Edit || FState == TMemState::Insert)
    return;
  // With no row to edit, a new one is begun, so the state afterwards is Insert and not Edit.
  if (FView.empty()) {
    Insert();
    return;
  }
  FEditRow = CurrentRow();
  // Has to come before the copy: the buffer then holds the real values, and CommitEdit can clear
  // the row's Deferred mask.
  FetchAll(*FEditRow);
  FBuffer = FEditRow->Values;
  FState = TMemState::Edit;
  FIsModified = false;
  Notify(TMemChange::State);
}

// Required fields are checked and BeforePost is called before the row is touched. If either
// throws, buffer and edit state are still there, so Post can be tried again after a correction.
void TMemTable::CommitEdit() {
  for (const auto &field : FFieldList)
    if (field->Required() && IsNullValue(FBuffer[static_cast<std::size_t>(field->Index())]))
      FailOnValue(*field, "", " must have a value");
  if (BeforePost)
    BeforePost(*this);
  // EndEditing clears FEditRow and FPendingRow, so what is needed from them is kept beforehand.
  TRow *row = FEditRow;
  const bool added = row == FPendingRow;
  const bool indexed = FKeyIndexBuilt;
  const auto keyField = static_cast<std::size_t>(FDetailFieldIndex);
  // Copied before the buffer replaces the values, since the index can find the row only under its
  // old key. keyField is used only while the index is built, when there is a detail field.
  const TMemValue oldKey = indexed && !added ? row->Values[keyField] : TMemValue{};
  row->Values = std::move(FBuffer);
  row->Deferred = 0; // editing fetched every deferred value
  FBuffer.clear();
  EndEditing();
  // A new row is indexed only now, under its final key, so cancelling an insert has nothing to
  // take out. An edited row moves only when its key differs: going from 5 to 7 it leaves the rows
  // of 5 and joins those of 7.
  if (added) {
    IndexKey(row);
  } else if (indexed && row->Values[keyField] != oldKey) {
    UnindexKey(row, oldKey);
    IndexKey(row);
  }
}

// Resets the edit state and nothing else: a pending row stays in the list, and the buffer may keep
// old values, which ActiveValue no longer reads without FEditRow.
void TMemTable::EndEditing() {
  FEditRow = nullptr;
  FPendingRow = nullptr;
  FRowBeforeInsert = nullptr;
  FState = TMemState::Browse;
  FIsModified = false;
}

void TMemTable::Post() {
  CheckActive();
  CheckEditing();
  // Kept because CommitEdit clears FEditRow.
  TRow *row = FEditRow;
  CommitEdit();
  // A row that the view still selects keeps its place; the rest of the view is as it
  // was, so it is selected again only when the row leaves it.
  TMemViewChange change;
  if (!FViewStale && row == CurrentRow() && Accepts(*row)) {
    SetPosition(FCurrent, false, false);
    change = {TMemViewChange::TKind::Updated, FCurrent, 1};
  } else {
    RebuildView(row, StoredIndex(row));
  }
  Notify(TMemChange::State);
  Notify(TMemChange::Data, change);
  SyncDetails();
}

// Gives up a pending insert or edit without notifying. The answer describes what became of the
// view, for the caller to pass on, and is Unchanged when nothing was pending.
TMemViewChange TMemTable::DropPendingChange() {
  if (FState == TMemState::Insert) {
    const std::size_t index = StoredIndex(FPendingRow);
    const int shown = ViewIndex(FPendingRow);
    const TRow *back = FRowBeforeInsert;
    // The view lets go of the row before the stored rows free it: moving the view's gap
    // over the row writes to it.
    if (!FViewStale && shown >= 0)
      EraseView(static_cast<std::size_t>(shown));
    EraseStored(index);
    EndEditing();
    if (FViewStale || shown < 0) {
      RebuildView(back, index);
      return {};
    }
    // The row before the insert is current again; else the row that followed the new
    // one in the view, or the last.
    const int backIndex = ViewIndex(back);
    // With the new row shown last, at 2 of three rows, two are left and last is 1, so min(2, 1)
    // picks row 1. An emptied view gives -1, no current row.
    const int last = static_cast<int>(FView.size()) - 1;
    SetPosition(backIndex >= 0 ? backIndex : std::min(shown, last), false, false);
    return {TMemViewChange::TKind::Removed, shown, 1};
  }
  if (FState == TMemState::Edit) {
    // The row shows its stored values again.
    const int shown = ViewIndex(FEditRow);
    // The stored values were not touched during the edit, so there is nothing to copy back.
    EndEditing();
    if (shown >= 0)
      return {TMemViewChange::TKind::Updated, shown, 1};
  }
  return {TMemViewChange::TKind::Unchanged};
}

void TMemTable::Cancel() {
  CheckActive();
  if (FState != TMemState::Edit && FState != TMemState::Insert)
    return;
  const TMemViewChange change = DropPendingChange();
  Notify(TMemChange::State);
  Notify(TMemChange::Data, change);
  SyncDetails();
}

// Settles a pending edit before another operation: a modified one is posted, an untouched one
// cancelled. Post may throw, for instance on an empty required field; the edit then stays pending
// and the caller's operation does not start.
void TMemTable::CheckBrowseMode() {
  if (FState != TMemState::Edit && FState != TMemState::Insert)
    return;
  if (FIsModified)
    Post();
  else
    Cancel();
}

void TMemTable::RemoveRow(TRow *row) {
  // Both places are looked up while the row is still in the lists.
  const std::size_t index = StoredIndex(row);
  const int shown = ViewIndex(row);
  const TRow *keep = CurrentRow() == row ? nullptr : CurrentRow();
  // Has to happen while the row exists, as its key is read from it.
  if (FKeyIndexBuilt)
    UnindexKey(row, row->Values[static_cast<std::size_t>(FDetailFieldIndex)]);
  // The view lets go of the row before the stored rows free it (see DropPendingChange).
  if (!FViewStale && shown >= 0)
    EraseView(static_cast<std::size_t>(shown));
  EraseStored(index);
  TMemViewChange change;
  if (FViewStale) {
    // After the removal, index is the place of the row that followed, which is where the position
    // falls when the current row itself was removed.
    RebuildView(keep, keep != nullptr ? StoredIndex(keep) : index);
  } else {
    // The current row stays current; in place of a removed current row the following
    // row of the view, else the last.
    const int last = static_cast<int>(FView.size()) - 1;
    SetPosition(keep != nullptr ? ViewIndex(keep) : std::min(shown, last), false, false);
    change = shown >= 0 ? TMemViewChange{TMemViewChange::TKind::Removed, shown, 1}
                        : TMemViewChange{TMemViewChange::TKind::Unchanged};
  }
  Notify(TMemChange::Data, change);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::Delete() {
  CheckWritable();
  // A row that was not posted is only cancelled, so the delete events do not fire for it.
  if (FState == TMemState::Insert) {
    Cancel();
    return;
  }
  if (FView.empty())
    Fail("Cannot perform this operation on an empty dataset");
  // The edit is given up first, so BeforeDelete reads the stored values and not the buffer.
  if (FState == TMemState::Edit) {
    EndEditing();
    Notify(TMemChange::State);
    SyncDetails(); // the details follow the value the master has again
  }
  // The id is kept, not the pointer: the handler may remove the row, and a pointer would then
  // dangle, while RowById simply finds nothing.
  const TRowId id = CurrentRow()->Id;
  if (BeforeDelete)
    BeforeDelete(*this);
  TRow *row = RowById(id);
  if (row == nullptr)
    return; // the handler removed the row itself
  RemoveRow(row);
  if (AfterDelete)
    AfterDelete(*this);
}

// --- Stored rows ---

int TMemTable::StoredCount() const {
  const int count = static_cast<int>(FRows.size());
  return FPendingRow != nullptr ? count - 1 : count;
}

std::vector<TMemTable::TRowId> TMemTable::StoredRowIds() const {
  std::vector<TRowId> ids;
  ids.reserve(FRows.size());
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (const TRow *row = FRows.Row(i); row != FPendingRow)
      ids.push_back(row->Id);
  return ids;
}

// Gives the stored value even while the row is being edited.
TMemValue TMemTable::StoredRowValue(TRowId row, const std::string &fieldName) const {
  const auto index = static_cast<std::size_t>(FieldByName(fieldName).Index());
  return StoredValue(*StoredRow(row), index);
}

std::vector<std::vector<TMemValue>>
TMemTable::StoredValues(const std::vector<int> &fieldIndexes) const {
  std::vector<std::size_t> fields;
  fields.reserve(fieldIndexes.size());
  for (int index : fieldIndexes)
    fields.push_back(static_cast<std::size_t>(Fields(index).Index()));
  std::vector<std::vector<TMemValue>> rows;
  rows.reserve(FRows.size());
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    TRow *row = FRows.Row(i);
    if (row == FPendingRow)
      continue;
    std::vector<TMemValue> &values = rows.emplace_back();
    values.reserve(fields.size());
    // The row being edited gives its buffer here, whereas the overload for a single field reads
    // the stored row.
    for (std::size_t field : fields)
      values.push_back(row == FEditRow ? FBuffer[field] : StoredValue(*row, field));
  }
  return rows;
}

std::vector<TMemValue> TMemTable::StoredValues(const std::string &fieldName) const {
  const auto index = static_cast<std::size_t>(FieldByName(fieldName).Index());
  std::vector<TMemValue> values;
  values.reserve(FRows.size());
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (TRow *row = FRows.Row(i); row != FPendingRow)
      values.push_back(StoredValue(*row, index));
  return values;
}

TMemTable::TRowId TMemTable::RowIdAt(int viewIndex) const {
  if (viewIndex < 0 || viewIndex >= static_cast<int>(FView.size()))
    Fail("Row " + std::to_string(viewIndex) + " is outside the view");
  return FView.Row(static_cast<std::size_t>(viewIndex))->Id;
}

std::optional<TMemTable::TRowId> TMemTable::FindStored(const std::string &fieldName,
                                                       const TMemValue &value) const {
  const TMemField &field = FieldByName(fieldName);
  // Converted would throw for a text longer than the field allows; a search answers "not found"
  // instead.
  if (const auto *text = std::get_if<std::string>(&value))
    if (field.DataType() == TMemFieldType::Text &&
        text->size() > static_cast<std::size_t>(field.Size()))
      return std::nullopt;
  // Brings the value into stored form so that it can be compared directly: "7" finds 7 in an
  // integer field, and an empty text finds the first row with null.
  const TMemValue wanted = Converted(field, value);
  const auto index = static_cast<std::size_t>(field.Index());
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    TRow *row = FRows.Row(i);
    if (row != FPendingRow && StoredValue(*row, index) == wanted)
      return row->Id;
  }
  return std::nullopt;
}

// Walks the rows in stored order, so the cost grows with their number. The pending row is treated
// as unknown, like an id that no longer exists.
TMemTable::TRow *TMemTable::RowById(TRowId id) const {
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    TRow *row = FRows.Row(i);
    if (row->Id == id && row != FPendingRow)
      return row;
  }
  return nullptr;
}

TMemTable::TRow *TMemTable::StoredRow(TRowId id) const {
  TRow *row = RowById(id);
  if (row == nullptr)
    Fail("Row " + std::to_string(id) + " is not stored in the table");
  return row;
}

void TMemTable::DeleteStored(TRowId id) {
  CheckWritable();
  CheckBrowseMode();
  TRow *row = StoredRow(id);
  // Delete picks the next current row, and its handlers read the current row without an override.
  if (row == CurrentRow()) {
    Delete();
    return;
  }
  if (BeforeDelete) {
    // Lets the handler read the fields of the row being deleted although another row is current.
    // The override ends with the block, before RemoveRow frees the row.
    TRestore<TRow *> reading(FReadOverride, row);
    BeforeDelete(*this);
  }
  row = RowById(id);
  if (row == nullptr)
    return;
  RemoveRow(row);
  if (AfterDelete)
    AfterDelete(*this);
}

// Sends a single value through CommitEdit, so required fields, BeforePost and the key index are
// handled as in Post. FEditRow points to this row meanwhile, so BeforePost reads its values even
// when another row is current.
void TMemTable::UpdateStored(TRowId id, const std::string &fieldName, const TMemValue &value) {
  CheckWritable();
  CheckBrowseMode();
  TRow *row = StoredRow(id);
  const TMemField &field = FieldByName(fieldName);
  // Converted before the edit state is set, so that a bad value throws with the table still in
  // browse mode.
  TMemValue converted = Converted(field, value);
  const bool shown = ViewIndex(row) >= 0;
  FetchAll(*row);
  FEditRow = row;
  FBuffer = row->Values;
  FBuffer[static_cast<std::size_t>(field.Index())] = std::move(converted);
  FState = TMemState::Edit;
  FIsModified = true;
  try {
    CommitEdit();
  } catch (...) {
    // Observers were not told of this edit, so a refused commit goes back to browse mode quietly;
    // the caller gets the exception.
    EndEditing();
    throw;
  }
  // The view changes only when the row enters or leaves it.
  TMemViewChange change;
  if (!FViewStale && Accepts(*row) == shown) {
    SetPosition(FCurrent, false, false);
    change = shown ? TMemViewChange{TMemViewChange::TKind::Updated, ViewIndex(row), 1}
                   : TMemViewChange{TMemViewChange::TKind::Unchanged};
  } else {
    const TRow *keep = CurrentRow();
    RebuildView(keep, keep != nullptr ? StoredIndex(keep) : 0);
  }
  Notify(TMemChange::Data, change);
  SyncDetails();
}

// --- Notification ---

int TMemTable::Subscribe(TMemObserver observer) {
  const int id = FNextSubscription++;
  FObservers.emplace_back(id, std::move(observer));
  return id;
}

// An unknown or already removed id changes nothing.
void TMemTable::Unsubscribe(int subscription) {
  FObservers.erase(
      std::remove_if(FObservers.begin(), FObservers.end(),
                     [subscription](const auto &entry) { return entry.first == subscription; }),
      FObservers.end());
}

void TMemTable::DisableControls() {
  ++FDisableCount;
}

// Calls nest, and only the last one notifies: a single Data carrying the merged change of the
// batch. The exchange leaves Unchanged for the next batch, and false keeps FVersion from counting
// changes again that were counted when they happened.
void TMemTable::EnableControls() {
  if (FDisableCount == 0)
    return;
  if (--FDisableCount == 0)
    Notify(TMemChange::Data, std::exchange(FBatchChange, {TMemViewChange::TKind::Unchanged}),
           false);
}

void TMemTable::Notify(TMemChange change, TMemViewChange view, bool stored) {
  // Every change of the stored rows is told as Data (or Active), also one nobody hears.
  if ((change == TMemChange::Data && stored) || change == TMemChange::Active)
    ++FVersion;
  if (FQuiet)
    return;
  // While disabled, only changes of the rows are remembered; State, Scroll and Record are not told
  // later. After an Active the batch can no longer be described as one block, so it falls back to
  // the default change.
  if (FDisableCount > 0) {
    if (change == TMemChange::Data)
      FBatchChange = TMemViewChange::Merged(FBatchChange, view);
    else if (change == TMemChange::Active)
      FBatchChange = {};
    return;
  }
  if (FObservers.empty())
    return;
  // Observers can read the change while they are told. The old value comes back afterwards, so a
  // change made by an observer does not spoil the one still being told to the others.
  TRestore<TMemViewChange> telling(FViewChange,
                                   change == TMemChange::Data ? view : TMemViewChange{});
  // A copy, because an observer may subscribe or unsubscribe during the call, which would upset a
  // walk over FObservers. One that is removed meanwhile is still called in this round.
  const auto observers = FObservers;
  for (const auto &entry : observers)
    entry.second(*this, change);
}

// Folds two successive changes into one, where b counts its rows in the view that a left behind.
// Pairs that do not form a single block give the default change.
TMemViewChange TMemViewChange::Merged(const TMemViewChange &a, const TMemViewChange &b) {
  using K = TKind;
  if (a.Kind == K::Unchanged)
    return b;
  if (b.Kind == K::Unchanged)
    return a;
  // One past the last row of a.
  const int aEnd = a.Row + a.Count;
  switch (a.Kind) {
  // With two rows inserted at 3, aEnd is 5. One more inserted at 5 gives three at 3; removing one
  // of the two leaves one at 3, and removing both gives Unchanged.
  case K::Inserted:
    // Inside or right behind the block inserted, the block grows; an update or removal
    // of its own rows keeps it one block.
    if (b.Kind == K::Inserted && b.Row >= a.Row && b.Row <= aEnd)
      return {K::Inserted, a.Row, a.Count + b.Count};
    if (b.Kind == K::Updated && b.Row >= a.Row && b.Row + b.Count <= aEnd)
      return a;
    if (b.Kind == K::Removed && b.Row >= a.Row && b.Row + b.Count <= aEnd)
      return a.Count == b.Count ? TMemViewChange{K::Unchanged}
                                : TMemViewChange{K::Inserted, a.Row, a.Count - b.Count};
    break;
  case K::Updated:
    if (b.Kind == K::Updated) {
      // The range spans both updates and the rows between them: two rows at 2 and one at 6 give
      // five rows at 2.
      const int first = std::min(a.Row, b.Row);
      return {K::Updated, first, std::max(aEnd, b.Row + b.Count) - first};
    }
    break;
  // Removing row 4 and then the row that moved up to 4 gives two removed at 4; removing 4 and then
  // 3 gives two removed at 3.
  case K::Removed:
    // Rows removed at the same place one after the other, or right before the rows removed.
    if (b.Kind == K::Removed && (b.Row == a.Row || b.Row + b.Count == a.Row))
      return {K::Removed, std::min(a.Row, b.Row), a.Count + b.Count};
    break;
  default:
    break;
  }
  return {};
}
