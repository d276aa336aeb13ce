// TMemTable: fields, view, current row, editing, row events and notification.
// File persistence is in TMemTableFile.cpp.
#include "TMemTable.h"
#include "TMemTableRow.h"

#include <algorithm>
#include <charconv>

namespace {

bool SameName(const std::string &a, const std::string &b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(x) == lower(y);
  });
}

bool IsNull(const TMemValue &value) {
  return std::holds_alternative<std::monostate>(value);
}

// Order for SortOn: null first, then by value; texts byte by byte as unsigned.
bool ValueLess(const TMemValue &a, const TMemValue &b) {
  if (IsNull(a) || IsNull(b))
    return IsNull(a) && !IsNull(b);
  if (const auto *x = std::get_if<std::string>(&a)) {
    const auto &y = std::get<std::string>(b);
    return std::lexicographical_compare(
        x->begin(), x->end(), y.begin(), y.end(), [](char p, char q) {
          return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
        });
  }
  if (const auto *x = std::get_if<std::int32_t>(&a))
    return *x < std::get<std::int32_t>(b);
  return !std::get<bool>(a) && std::get<bool>(b);
}

// Restores a pointer member when a scope ends, also by an exception.
template <typename T> class TRestore {
public:
  TRestore(T &target, T value) : Target(target), Saved(target) { Target = value; }
  ~TRestore() { Target = Saved; }
  TRestore(const TRestore &) = delete;
  TRestore &operator=(const TRestore &) = delete;

private:
  T &Target;
  T Saved;
};

} // namespace

TMemTable::TMemTable(std::string name) : TableName(std::move(name)) {}

TMemTable::~TMemTable() {
  // Only the links are cut: no handler or observer may run while the owner of the
  // tables is going away.
  if (MasterTable != nullptr) {
    auto &siblings = MasterTable->Details;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (TMemTable *detail : Details) {
    detail->MasterTable = nullptr;
    detail->DropKeyIndex();
    detail->ViewStale = true;
  }
}

// --- Errors and checks ---

void TMemTable::Fail(const std::string &message) const {
  throw EMemTableError(TableName.empty() ? message : TableName + ": " + message);
}

void TMemTable::CheckActive() const {
  if (!Active())
    Fail("Cannot perform this operation on a closed dataset");
}

void TMemTable::CheckWritable() const {
  CheckActive();
  if (ReadOnlyOn)
    Fail("Cannot modify a read-only dataset");
}

void TMemTable::CheckEditing() const {
  if (State_ != TMemState::Edit && State_ != TMemState::Insert)
    Fail("Dataset not in edit or insert mode");
}

// --- Fields ---

TMemField &TMemTable::AddField(const std::string &name, TMemFieldType type, int size,
                               bool required) {
  if (Active())
    Fail("Cannot change the fields of an open dataset");
  if (name.empty())
    Fail("A field needs a name");
  if (FindField(name) != nullptr)
    Fail("Duplicate field name '" + name + "'");
  if (type == TMemFieldType::Text && size <= 0)
    Fail("Field '" + name + "' needs a length");
  if (type != TMemFieldType::Text)
    size = 0;
  FieldList.push_back(std::unique_ptr<TMemField>(
      new TMemField(*this, static_cast<int>(FieldList.size()), name, type, size, required)));
  return *FieldList.back();
}

int TMemTable::FieldCount() const {
  return static_cast<int>(FieldList.size());
}

TMemField &TMemTable::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    Fail("Field index " + std::to_string(index) + " out of range");
  return *FieldList[static_cast<std::size_t>(index)];
}

TMemField *TMemTable::FindField(const std::string &name) const {
  for (const auto &field : FieldList)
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
  static const TMemValue nullValue;
  const auto index = static_cast<std::size_t>(fieldIndex);
  if (ReadOverride != nullptr)
    return (*ReadOverride)[index];
  if (EditRow != nullptr)
    return Buffer[index];
  const TRow *row = CurrentRow();
  return row == nullptr ? nullValue : row->Values[index];
}

std::int32_t TMemTable::ParseInteger(const std::string &text, const TMemField &field) const {
  std::int32_t result = 0;
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, result);
  if (text.empty() || ec != std::errc() || ptr != end)
    Fail("'" + text + "' is not a valid integer value for field '" + field.FieldName() + "'");
  return result;
}

bool TMemTable::ParseBoolean(const std::string &text, const TMemField &field) const {
  if (SameName(text, "true"))
    return true;
  if (SameName(text, "false"))
    return false;
  Fail("'" + text + "' is not a valid Boolean value for field '" + field.FieldName() + "'");
}

TMemValue TMemTable::Converted(const TMemField &field, const TMemValue &value) const {
  auto checkedText = [&](std::string text) -> TMemValue {
    if (text.empty())
      return std::monostate{};
    if (text.size() > static_cast<std::size_t>(field.Size()))
      Fail("Field '" + field.FieldName() + "' holds at most " + std::to_string(field.Size()) +
           " characters; the text has " + std::to_string(text.size()));
    return text;
  };
  if (IsNull(value))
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

// A value that Converted would give back unchanged.
bool TMemTable::IsStoredForm(const TMemField &field, const TMemValue &value) {
  switch (field.DataType()) {
  case TMemFieldType::Text:
    if (const auto *text = std::get_if<std::string>(&value))
      return !text->empty() && text->size() <= static_cast<std::size_t>(field.Size());
    break;
  case TMemFieldType::Integer:
    return std::holds_alternative<std::int32_t>(value) || IsNull(value);
  case TMemFieldType::Boolean:
    return std::holds_alternative<bool>(value) || IsNull(value);
  }
  return IsNull(value);
}

void TMemTable::AssignValue(int fieldIndex, TMemValue value) {
  CheckActive();
  CheckEditing();
  Buffer[static_cast<std::size_t>(fieldIndex)] = Converted(Fields(fieldIndex), value);
  IsModified = true;
  Notify(TMemChange::Record);
  SyncDetails();
}

// --- View ---

bool TMemTable::Accepts(const TRow &row) {
  if (&row == PendingRow)
    return true;
  if (MasterTable != nullptr) {
    if (!MasterSeen)
      return false;
    if (row.Values[static_cast<std::size_t>(DetailFieldIndex)] != MasterSeenValue)
      return false;
  }
  if (FilterOn && OnFilterRecord) {
    TRestore<const std::vector<TMemValue> *> reading(ReadOverride, &row.Values);
    return OnFilterRecord(*this);
  }
  return true;
}

void TMemTable::RebuildView(const TRow *keep, std::size_t storedHint) {
  if (MasterTable != nullptr) {
    const TRow *masterRow = MasterTable->Active() ? MasterTable->CurrentRow() : nullptr;
    const std::optional<TMemValue> key = MasterKey();
    MasterSeen = key.has_value();
    MasterSeenRow = masterRow != nullptr ? masterRow->Id : 0;
    MasterSeenValue = key.value_or(TMemValue{});
  }
  ViewStale = false;
  std::vector<TRow *> view;
  int keepIndex = -1;
  int hintIndex = -1;
  auto consider = [&](TRow *row, std::size_t storedIndex) {
    if (!Accepts(*row))
      return;
    if (row == keep)
      keepIndex = static_cast<int>(view.size());
    if (hintIndex < 0 && storedIndex >= storedHint)
      hintIndex = static_cast<int>(view.size());
    row->ViewPos = view.size();
    view.push_back(row);
  };
  if (MasterTable != nullptr) {
    // Only the rows of the master's key can be selected, and the row being inserted at
    // its place among them.
    NumberStored();
    const std::vector<TRow *> *linked = MasterSeen ? LinkedRows(MasterSeenValue) : nullptr;
    TRow *pending = PendingRow;
    if (linked != nullptr)
      for (TRow *row : *linked) {
        if (pending != nullptr && pending->StoredPos < row->StoredPos) {
          consider(pending, pending->StoredPos);
          pending = nullptr;
        }
        consider(row, row->StoredPos);
      }
    if (pending != nullptr)
      consider(pending, pending->StoredPos);
  } else {
    for (std::size_t i = 0; i < Rows.size(); ++i)
      consider(Rows[i].get(), i);
  }
  View = std::move(view);
  ViewNumbered = View.size();
  if (View.empty()) {
    SetPosition(-1, true, true);
    return;
  }
  int current = keepIndex >= 0 ? keepIndex : hintIndex;
  if (current < 0)
    current = static_cast<int>(View.size()) - 1;
  SetPosition(current, false, false);
}

TMemTable::TRow *TMemTable::CurrentRow() const {
  return Current >= 0 && Current < static_cast<int>(View.size())
             ? View[static_cast<std::size_t>(Current)]
             : nullptr;
}

void TMemTable::SetPosition(int viewIndex, bool bof, bool eof) {
  Current = View.empty() ? -1 : viewIndex;
  BofFlag = View.empty() || bof;
  EofFlag = View.empty() || eof;
}

bool TMemTable::Bof() const {
  return !Active() || BofFlag;
}

bool TMemTable::Eof() const {
  return !Active() || EofFlag;
}

bool TMemTable::IsEmpty() const {
  return View.empty();
}

int TMemTable::RecordCount() const {
  int count = static_cast<int>(View.size());
  return PendingRow != nullptr ? count - 1 : count;
}

int TMemTable::RecNo() const {
  return Current;
}

int TMemTable::ViewCount() const {
  return static_cast<int>(View.size());
}

void TMemTable::First() {
  CheckActive();
  CheckBrowseMode();
  SetPosition(0, true, false);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::Last() {
  CheckActive();
  CheckBrowseMode();
  SetPosition(static_cast<int>(View.size()) - 1, false, true);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::Next() {
  CheckActive();
  CheckBrowseMode();
  if (View.empty() || EofFlag)
    return;
  if (Current + 1 < static_cast<int>(View.size()))
    SetPosition(Current + 1, false, false);
  else
    SetPosition(Current, false, true);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::Prior() {
  CheckActive();
  CheckBrowseMode();
  if (View.empty() || BofFlag)
    return;
  if (Current > 0)
    SetPosition(Current - 1, false, false);
  else
    SetPosition(Current, true, false);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::MoveTo(int viewIndex) {
  CheckActive();
  CheckBrowseMode();
  if (viewIndex < 0 || viewIndex >= static_cast<int>(View.size()))
    Fail("Row " + std::to_string(viewIndex) + " is outside the view");
  SetPosition(viewIndex, false, false);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

TMemValue TMemTable::ValueAt(int viewIndex, int fieldIndex) const {
  if (viewIndex < 0 || viewIndex >= static_cast<int>(View.size()))
    Fail("Row " + std::to_string(viewIndex) + " is outside the view");
  const TRow *row = View[static_cast<std::size_t>(viewIndex)];
  const auto field = static_cast<std::size_t>(Fields(fieldIndex).Index());
  return row == EditRow ? Buffer[field] : row->Values[field];
}

bool TMemTable::Locate(const std::string &fieldName, const TMemValue &value) {
  CheckActive();
  CheckBrowseMode();
  const TMemField &field = FieldByName(fieldName);
  if (const auto *text = std::get_if<std::string>(&value))
    if (field.DataType() == TMemFieldType::Text &&
        text->size() > static_cast<std::size_t>(field.Size()))
      return false;
  const TMemValue wanted = Converted(field, value);
  const auto index = static_cast<std::size_t>(field.Index());
  for (std::size_t i = 0; i < View.size(); ++i) {
    if (View[i]->Values[index] == wanted) {
      SetPosition(static_cast<int>(i), false, false);
      Notify(TMemChange::Scroll);
      SyncDetails();
      return true;
    }
  }
  return false;
}

void TMemTable::Refresh() {
  CheckActive();
  CheckBrowseMode();
  const TRow *keep = CurrentRow();
  RebuildView(keep, StoredIndex(keep));
  Notify(TMemChange::Data);
  SyncDetails();
}

void TMemTable::SetFiltered(bool on) {
  if (on == FilterOn)
    return;
  if (Active())
    CheckBrowseMode();
  FilterOn = on;
  if (Active())
    Refresh();
}

void TMemTable::SetMasterLink(TMemTable &master, const std::string &masterField,
                              const std::string &detailField) {
  if (&master == this)
    Fail("A table cannot be its own master");
  const int masterIndex = master.FieldByName(masterField).Index();
  const int detailIndex = FieldByName(detailField).Index();
  ClearMasterLink();
  DropKeyIndex();
  MasterTable = &master;
  MasterFieldIndex = masterIndex;
  DetailFieldIndex = detailIndex;
  master.Details.push_back(this);
  FollowMaster(true);
}

void TMemTable::ClearMasterLink() {
  if (MasterTable == nullptr)
    return;
  auto &siblings = MasterTable->Details;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  MasterTable = nullptr;
  DropKeyIndex();
  ViewStale = true;
  if (Active())
    Refresh();
}

std::optional<TMemValue> TMemTable::MasterKey() const {
  if (MasterTable == nullptr || !MasterTable->Active() || MasterTable->CurrentRow() == nullptr)
    return std::nullopt;
  // The master's current record, also while its handlers read or store another row.
  const TMemTable &master = *MasterTable;
  const TRow *current = master.CurrentRow();
  const auto field = static_cast<std::size_t>(MasterFieldIndex);
  const TMemValue &value =
      master.EditRow == current ? master.Buffer[field] : current->Values[field];
  try {
    return Converted(Fields(DetailFieldIndex), value);
  } catch (const EMemTableError &) {
    return std::nullopt; // a master value this field cannot hold matches no row
  }
}

void TMemTable::FollowMaster(bool always) {
  if (MasterTable == nullptr || !Active())
    return;
  const TRow *masterRow = MasterTable->Active() ? MasterTable->CurrentRow() : nullptr;
  const std::optional<TMemValue> key = MasterKey();
  const TRowId rowId = masterRow != nullptr ? masterRow->Id : 0;
  if (!always && key.has_value() == MasterSeen && rowId == MasterSeenRow &&
      key.value_or(TMemValue{}) == MasterSeenValue)
    return;
  // Until the view is selected for the new key (storing a pending change can fail
  // first), every change of this table selects it in full.
  ViewStale = true;
  CheckBrowseMode();
  RebuildView(nullptr, 0);
  SetPosition(0, true, false);
  Notify(TMemChange::Data);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::SyncDetails() {
  const std::vector<TMemTable *> details = Details;
  for (TMemTable *detail : details)
    detail->FollowMaster();
}

void TMemTable::SortOn(const std::string &fieldName) {
  CheckActive();
  CheckBrowseMode();
  const auto index = static_cast<std::size_t>(FieldByName(fieldName).Index());
  const TRow *keep = CurrentRow();
  std::stable_sort(Rows.begin(), Rows.end(),
                   [index](const std::unique_ptr<TRow> &a, const std::unique_ptr<TRow> &b) {
                     return ValueLess(a->Values[index], b->Values[index]);
                   });
  StoredNumbered = 0;
  DropKeyIndex();
  RebuildView(keep, StoredIndex(keep));
  Notify(TMemChange::Data);
  SyncDetails();
}

// --- Open and close ---

void TMemTable::Open() {
  if (Active())
    return;
  std::vector<std::unique_ptr<TRow>> rows;
  if (PersistOn && !PersistFileName.empty() && FileExists(PersistFileName))
    rows = ReadRows(PersistFileName);
  for (auto &row : rows)
    row->Id = NextRowId++;
  ReplaceRows(std::move(rows));
  State_ = TMemState::Browse;
  RebuildView(nullptr, 0);
  SetPosition(0, true, false);
  Notify(TMemChange::Active);
  SyncDetails();
}

void TMemTable::Close() {
  if (!Active())
    return;
  DropPendingChange();
  if (PersistOn && !PersistFileName.empty())
    SaveToFile(PersistFileName);
  ReplaceRows({});
  View.clear();
  SetPosition(-1, true, true);
  State_ = TMemState::Inactive;
  Notify(TMemChange::Active);
  SyncDetails();
}

void TMemTable::EmptyTable() {
  CheckActive();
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
  std::vector<std::unique_ptr<TRow>> added;
  added.reserve(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<TMemValue> &values = rows[r];
    if (values.size() != FieldList.size())
      Fail("Row " + std::to_string(r) + " has " + std::to_string(values.size()) + " values for " +
           std::to_string(FieldList.size()) + " fields");
    for (const auto &field : FieldList) {
      TMemValue &value = values[static_cast<std::size_t>(field->Index())];
      if (!IsStoredForm(*field, value))
        value = Converted(*field, value);
      if (field->Required() && IsNull(value))
        Fail("Field '" + field->FieldName() + "' must have a value");
    }
    auto row = std::make_unique<TRow>();
    row->Values = std::move(values);
    added.push_back(std::move(row));
  }
  if (Rows.capacity() < Rows.size() + added.size())
    Rows.reserve(std::max(Rows.size() + added.size(), 2 * Rows.capacity()));
  for (auto &row : added) {
    row->Id = NextRowId++;
    InsertStored(Rows.size(), std::move(row));
  }
  DropKeyIndex();
  RebuildView(nullptr, 0);
  SetPosition(0, true, false);
  Notify(TMemChange::Data);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

// --- Editing ---

void TMemTable::BeginNewRow(bool beforeCurrent) {
  TRow *current = CurrentRow();
  beforeCurrent = beforeCurrent && current != nullptr;
  const std::size_t storedIndex = beforeCurrent ? StoredIndex(current) : Rows.size();
  RowBeforeInsert = current;
  auto row = std::make_unique<TRow>();
  row->Id = NextRowId++;
  row->Values.resize(FieldList.size());
  TRow *added = InsertStored(storedIndex, std::move(row));
  PendingRow = added;
  EditRow = added;
  Buffer.assign(FieldList.size(), TMemValue{});
  State_ = TMemState::Insert;
  if (MasterTable != nullptr)
    if (std::optional<TMemValue> key = MasterKey())
      Buffer[static_cast<std::size_t>(DetailFieldIndex)] = std::move(key.value());
  if (ViewStale) {
    RebuildView(added, storedIndex);
  } else {
    // The view holds every other row it selects already; the new row is always shown,
    // right before the current row or after the whole view.
    const std::size_t place = beforeCurrent ? static_cast<std::size_t>(Current) : View.size();
    InsertView(place, added);
    SetPosition(static_cast<int>(place), false, false);
  }
  if (OnNewRecord) {
    // Observers hear of the new row once, with the values the event gave it.
    TRestore<bool> quiet(Quiet, true);
    try {
      OnNewRecord(*this);
    } catch (...) {
      DropPendingChange();
      throw;
    }
  }
  IsModified = false;
  Notify(TMemChange::State);
  Notify(TMemChange::Data);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::Insert() {
  CheckWritable();
  CheckBrowseMode();
  BeginNewRow(true);
}

void TMemTable::Append() {
  CheckWritable();
  CheckBrowseMode();
  BeginNewRow(false);
}

void TMemTable::Edit() {
  CheckWritable();
  if (State_ == TMemState::Edit || State_ == TMemState::Insert)
    return;
  if (View.empty()) {
    Insert();
    return;
  }
  EditRow = CurrentRow();
  Buffer = EditRow->Values;
  State_ = TMemState::Edit;
  IsModified = false;
  Notify(TMemChange::State);
}

void TMemTable::CommitEdit() {
  for (const auto &field : FieldList)
    if (field->Required() && IsNull(Buffer[static_cast<std::size_t>(field->Index())]))
      Fail("Field '" + field->FieldName() + "' must have a value");
  if (BeforePost)
    BeforePost(*this);
  TRow *row = EditRow;
  const bool added = row == PendingRow;
  const bool indexed = KeyIndexBuilt;
  const auto keyField = static_cast<std::size_t>(DetailFieldIndex);
  const TMemValue oldKey = indexed && !added ? row->Values[keyField] : TMemValue{};
  row->Values = std::move(Buffer);
  Buffer.clear();
  EndEditing();
  if (added) {
    IndexKey(row);
  } else if (indexed && row->Values[keyField] != oldKey) {
    UnindexKey(row, oldKey);
    IndexKey(row);
  }
}

void TMemTable::EndEditing() {
  EditRow = nullptr;
  PendingRow = nullptr;
  RowBeforeInsert = nullptr;
  State_ = TMemState::Browse;
  IsModified = false;
}

void TMemTable::Post() {
  CheckActive();
  CheckEditing();
  TRow *row = EditRow;
  CommitEdit();
  // A row that the view still selects keeps its place; the rest of the view is as it
  // was, so it is selected again only when the row leaves it.
  if (!ViewStale && row == CurrentRow() && Accepts(*row))
    SetPosition(Current, false, false);
  else
    RebuildView(row, StoredIndex(row));
  Notify(TMemChange::State);
  Notify(TMemChange::Data);
  SyncDetails();
}

void TMemTable::DropPendingChange() {
  if (State_ == TMemState::Insert) {
    const std::size_t index = StoredIndex(PendingRow);
    const int shown = ViewIndex(PendingRow);
    const TRow *back = RowBeforeInsert;
    EraseStored(index);
    EndEditing();
    if (ViewStale || shown < 0) {
      RebuildView(back, index);
      return;
    }
    // The row before the insert is current again; else the row that followed the new
    // one in the view, or the last.
    EraseView(static_cast<std::size_t>(shown));
    const int backIndex = ViewIndex(back);
    const int last = static_cast<int>(View.size()) - 1;
    SetPosition(backIndex >= 0 ? backIndex : std::min(shown, last), false, false);
  } else if (State_ == TMemState::Edit) {
    EndEditing();
  }
}

void TMemTable::Cancel() {
  CheckActive();
  if (State_ != TMemState::Edit && State_ != TMemState::Insert)
    return;
  DropPendingChange();
  Notify(TMemChange::State);
  Notify(TMemChange::Data);
  SyncDetails();
}

void TMemTable::CheckBrowseMode() {
  if (State_ != TMemState::Edit && State_ != TMemState::Insert)
    return;
  if (IsModified)
    Post();
  else
    Cancel();
}

void TMemTable::RemoveRow(TRow *row) {
  const std::size_t index = StoredIndex(row);
  const int shown = ViewIndex(row);
  const TRow *keep = CurrentRow() == row ? nullptr : CurrentRow();
  if (KeyIndexBuilt)
    UnindexKey(row, row->Values[static_cast<std::size_t>(DetailFieldIndex)]);
  EraseStored(index);
  if (ViewStale) {
    RebuildView(keep, keep != nullptr ? StoredIndex(keep) : index);
  } else {
    // The current row stays current; in place of a removed current row the following
    // row of the view, else the last.
    if (shown >= 0)
      EraseView(static_cast<std::size_t>(shown));
    const int last = static_cast<int>(View.size()) - 1;
    SetPosition(keep != nullptr ? ViewIndex(keep) : std::min(shown, last), false, false);
  }
  Notify(TMemChange::Data);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::Delete() {
  CheckWritable();
  if (State_ == TMemState::Insert) {
    Cancel();
    return;
  }
  if (View.empty())
    Fail("Cannot perform this operation on an empty dataset");
  if (State_ == TMemState::Edit) {
    EndEditing();
    Notify(TMemChange::State);
    SyncDetails(); // the details follow the value the master has again
  }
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
  const int count = static_cast<int>(Rows.size());
  return PendingRow != nullptr ? count - 1 : count;
}

std::optional<TMemTable::TRowId> TMemTable::FindStored(const std::string &fieldName,
                                                       const TMemValue &value) const {
  const TMemField &field = FieldByName(fieldName);
  if (const auto *text = std::get_if<std::string>(&value))
    if (field.DataType() == TMemFieldType::Text &&
        text->size() > static_cast<std::size_t>(field.Size()))
      return std::nullopt;
  const TMemValue wanted = Converted(field, value);
  const auto index = static_cast<std::size_t>(field.Index());
  for (const auto &row : Rows)
    if (row.get() != PendingRow && row->Values[index] == wanted)
      return row->Id;
  return std::nullopt;
}

TMemTable::TRow *TMemTable::RowById(TRowId id) const {
  for (const auto &row : Rows)
    if (row->Id == id && row.get() != PendingRow)
      return row.get();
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
  if (row == CurrentRow()) {
    Delete();
    return;
  }
  if (BeforeDelete) {
    TRestore<const std::vector<TMemValue> *> reading(ReadOverride, &row->Values);
    BeforeDelete(*this);
  }
  row = RowById(id);
  if (row == nullptr)
    return;
  RemoveRow(row);
  if (AfterDelete)
    AfterDelete(*this);
}

void TMemTable::UpdateStored(TRowId id, const std::string &fieldName, const TMemValue &value) {
  CheckWritable();
  CheckBrowseMode();
  TRow *row = StoredRow(id);
  const TMemField &field = FieldByName(fieldName);
  TMemValue converted = Converted(field, value);
  const bool shown = ViewIndex(row) >= 0;
  EditRow = row;
  Buffer = row->Values;
  Buffer[static_cast<std::size_t>(field.Index())] = std::move(converted);
  State_ = TMemState::Edit;
  IsModified = true;
  try {
    CommitEdit();
  } catch (...) {
    EndEditing();
    throw;
  }
  // The view changes only when the row enters or leaves it.
  if (!ViewStale && Accepts(*row) == shown) {
    SetPosition(Current, false, false);
  } else {
    const TRow *keep = CurrentRow();
    RebuildView(keep, keep != nullptr ? StoredIndex(keep) : 0);
  }
  Notify(TMemChange::Data);
  SyncDetails();
}

// --- Notification ---

int TMemTable::Subscribe(TMemObserver observer) {
  const int id = NextSubscription++;
  Observers.emplace_back(id, std::move(observer));
  return id;
}

void TMemTable::Unsubscribe(int subscription) {
  Observers.erase(
      std::remove_if(Observers.begin(), Observers.end(),
                     [subscription](const auto &entry) { return entry.first == subscription; }),
      Observers.end());
}

void TMemTable::DisableControls() {
  ++DisableCount;
}

void TMemTable::EnableControls() {
  if (DisableCount == 0)
    return;
  if (--DisableCount == 0)
    Notify(TMemChange::Data);
}

void TMemTable::Notify(TMemChange change) {
  if (DisableCount > 0 || Quiet || Observers.empty())
    return;
  const auto observers = Observers;
  for (const auto &entry : observers)
    entry.second(*this, change);
}
