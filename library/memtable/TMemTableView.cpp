// TMemTable: the view over the stored rows, moving the current row, the record filter,
// the master/detail link and sorting.
#include "TMemTable.h"
#include "TMemTableRow.h"

#include <algorithm>

namespace {

// Order for SortOn: null first, then by value; texts byte by byte as unsigned.
bool ValueLess(const TMemValue &a, const TMemValue &b) {
  // Null precedes every value, and two nulls compare as equal. Returning false for that pair is
  // needed for a valid sort order.
  if (IsNullValue(a) || IsNullValue(b))
    return IsNullValue(a) && !IsNullValue(b);
  if (const auto *x = std::get_if<std::string>(&a)) {
    const auto &y = std::get<std::string>(b);
    return std::lexicographical_compare(
        x->begin(), x->end(), y.begin(), y.end(), [](char p, char q) {
          // Plain char may be signed, which would put bytes from 0x80 up before the ASCII letters.
          // As unsigned, 'z' (0x7A) comes before 0xC3.
          return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
        });
  }
  if (const auto *x = std::get_if<std::int32_t>(&a))
    return *x < std::get<std::int32_t>(b);
  return !std::get<bool>(a) && std::get<bool>(b);
}

} // namespace

// --- View ---

bool TMemTable::Accepts(TRow &row) {
  if (&row == FPendingRow)
    return true;
  if (FMasterTable != nullptr) {
    if (!FMasterSeen)
      return false;
    if (StoredValue(row, static_cast<std::size_t>(FDetailFieldIndex)) != FMasterSeenValue)
      return false;
  }
  return PassesFilter(row);
}

bool TMemTable::PassesFilter(TRow &row) {
  if (FFilterOn && OnFilterRecord) {
    TRestore<TRow *> reading(FReadOverride, &row);
    return OnFilterRecord(*this);
  }
  return true;
}

void TMemTable::RebuildView(const TRow *keep, std::size_t storedHint) {
  if (FMasterTable != nullptr) {
    const TRow *masterRow = FMasterTable->Active() ? FMasterTable->CurrentRow() : nullptr;
    TMemValue converted;
    const TMemValue *key = MasterKey(converted);
    FMasterSeen = key != nullptr;
    FMasterSeenRow = masterRow != nullptr ? masterRow->Id : 0;
    if (key != nullptr)
      FMasterSeenValue = *key;
    else
      FMasterSeenValue = std::monostate{};
  }
  FViewStale = false;
  std::vector<TRow *> view = FView.TakeStorage();
  int keepIndex = -1;
  int hintIndex = -1;
  // storedIndex gives the row's stored place; it is asked only while the hint is open.
  auto consider = [&](TRow *row, bool accepted, auto storedIndex) {
    if (!accepted)
      return;
    if (row == keep)
      keepIndex = static_cast<int>(view.size());
    if (hintIndex < 0 && (storedHint == 0 || storedIndex() >= storedHint))
      hintIndex = static_cast<int>(view.size());
    view.push_back(row);
  };
  if (FMasterTable != nullptr) {
    // Only the rows of the master's key can be selected (the index holds no others, so
    // only the filter is asked), and the row being inserted at its place among them.
    const TLinkedRows *linked = FMasterSeen ? LinkedRows(FMasterSeenValue) : nullptr;
    TRow *pending = FPendingRow;
    const std::size_t pendingIndex = StoredIndex(pending);
    auto pendingAt = [pendingIndex] { return pendingIndex; };
    if (linked != nullptr)
      for (TRow *row : *linked) {
        auto index = [this, row] { return StoredIndex(row); };
        if (pending != nullptr && pendingIndex < index()) {
          consider(pending, true, pendingAt);
          pending = nullptr;
        }
        consider(row, PassesFilter(*row), index);
      }
    if (pending != nullptr)
      consider(pending, true, pendingAt);
  } else {
    std::size_t index = 0;
    FRows.ForEach([&](const std::unique_ptr<TRow> &row) {
      consider(row.get(), Accepts(*row), [index] { return index; });
      ++index;
    });
  }
  FView.Assign(std::move(view));
  if (FView.empty()) {
    SetPosition(-1, true, true);
    return;
  }
  int current = keepIndex >= 0 ? keepIndex : hintIndex;
  if (current < 0)
    current = static_cast<int>(FView.size()) - 1;
  SetPosition(current, false, false);
}

TMemTable::TRow *TMemTable::CurrentRow() const {
  return FCurrent >= 0 && FCurrent < static_cast<int>(FView.size())
             ? FView.Row(static_cast<std::size_t>(FCurrent))
             : nullptr;
}

void TMemTable::SetPosition(int viewIndex, bool bof, bool eof) {
  FCurrent = FView.empty() ? -1 : viewIndex;
  FBofFlag = FView.empty() || bof;
  FEofFlag = FView.empty() || eof;
}

bool TMemTable::Bof() const {
  return !Active() || FBofFlag;
}

bool TMemTable::Eof() const {
  return !Active() || FEofFlag;
}

bool TMemTable::IsEmpty() const {
  return FView.empty();
}

int TMemTable::RecordCount() const {
  int count = static_cast<int>(FView.size());
  return FPendingRow != nullptr ? count - 1 : count;
}

int TMemTable::RecNo() const {
  return FCurrent;
}

int TMemTable::ViewCount() const {
  return static_cast<int>(FView.size());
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
  SetPosition(static_cast<int>(FView.size()) - 1, false, true);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::Next() {
  CheckActive();
  CheckBrowseMode();
  if (FView.empty() || FEofFlag)
    return;
  if (FCurrent + 1 < static_cast<int>(FView.size()))
    SetPosition(FCurrent + 1, false, false);
  else
    SetPosition(FCurrent, false, true);
  PrefetchAhead();
  Notify(TMemChange::Scroll);
  SyncDetails();
}

// A walk reads the rows of the view one after the other, and in a large table each row
// is far from the one before it in memory: what the walk reads a few steps on is asked
// for ahead, the row four places on and, of the row two places on, the values its
// details follow (else its first values), so that they are at hand when the walk gets
// there. A row or a value may lie across two cache lines: both are asked for.
void TMemTable::PrefetchAhead() const {
#if defined(__GNUC__)
  auto both = [](const void *from, std::size_t size) {
    __builtin_prefetch(from);
    __builtin_prefetch(static_cast<const char *>(from) + size - 1);
  };
  const auto next = static_cast<std::size_t>(FCurrent) + 2;
  if (FCurrent < 0 || next >= FView.size())
    return;
  if (next + 2 < FView.size())
    both(FView.Row(next + 2), sizeof(TRow));
  const TMemValue *values = FView.Row(next)->Values.data();
  if (FDetails.empty())
    both(values, sizeof(TMemValue));
  for (const TMemTable *detail : FDetails)
    both(values + detail->FMasterFieldIndex, sizeof(TMemValue));
#endif
}

void TMemTable::Prior() {
  CheckActive();
  CheckBrowseMode();
  if (FView.empty() || FBofFlag)
    return;
  if (FCurrent > 0)
    SetPosition(FCurrent - 1, false, false);
  else
    SetPosition(FCurrent, true, false);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::MoveTo(int viewIndex) {
  CheckActive();
  CheckBrowseMode();
  if (viewIndex < 0 || viewIndex >= static_cast<int>(FView.size()))
    Fail("Row " + std::to_string(viewIndex) + " is outside the view");
  SetPosition(viewIndex, false, false);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

TMemValue TMemTable::ValueAt(int viewIndex, int fieldIndex) const {
  if (viewIndex < 0 || viewIndex >= static_cast<int>(FView.size()))
    Fail("Row " + std::to_string(viewIndex) + " is outside the view");
  TRow *row = FView.Row(static_cast<std::size_t>(viewIndex));
  const auto field = static_cast<std::size_t>(Fields(fieldIndex).Index());
  return row == FEditRow ? FBuffer[field] : StoredValue(*row, field);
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
  for (std::size_t i = 0; i < FView.size(); ++i) {
    if (StoredValue(*FView.Row(i), index) == wanted) {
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
  // Refreshing a view that selects the same rows again (the window's page changes lift
  // restrictions that were not set) tells its controls of no change.
  std::vector<const TRow *> before;
  before.reserve(FView.size());
  FView.ForEach([&before](const TRow *row) { before.push_back(row); });
  RebuildView(keep, StoredIndex(keep));
  bool same = before.size() == FView.size();
  for (std::size_t i = 0; same && i < before.size(); ++i)
    same = before[i] == FView.Row(i);
  Notify(TMemChange::Data,
         same ? TMemViewChange{TMemViewChange::TKind::Unchanged} : TMemViewChange{}, false);
  SyncDetails();
}

void TMemTable::SetFiltered(bool on) {
  if (on == FFilterOn)
    return;
  if (Active())
    CheckBrowseMode();
  FFilterOn = on;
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
  FMasterTable = &master;
  FMasterFieldIndex = masterIndex;
  FDetailFieldIndex = detailIndex;
  master.FDetails.push_back(this);
  FollowMaster(true);
}

void TMemTable::ClearMasterLink() {
  if (FMasterTable == nullptr)
    return;
  auto &siblings = FMasterTable->FDetails;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  FMasterTable = nullptr;
  DropKeyIndex();
  FViewStale = true;
  if (Active())
    Refresh();
}

const TMemValue *TMemTable::MasterKey(TMemValue &converted) const {
  if (FMasterTable == nullptr || !FMasterTable->Active() || FMasterTable->CurrentRow() == nullptr)
    return nullptr;
  // The master's current record, also while its handlers read or store another row.
  const TMemTable &master = *FMasterTable;
  TRow *current = master.CurrentRow();
  const auto field = static_cast<std::size_t>(FMasterFieldIndex);
  const TMemValue &value =
      master.FEditRow == current ? master.FBuffer[field] : master.StoredValue(*current, field);
  // A master step reads the value in place when this field holds it as it is.
  const TMemField &detailField = *FFieldList[static_cast<std::size_t>(FDetailFieldIndex)];
  if (IsStoredForm(detailField, value))
    return &value;
  try {
    converted = Converted(detailField, value);
  } catch (const EMemTableError &) {
    return nullptr; // a master value this field cannot hold matches no row
  }
  return &converted;
}

void TMemTable::FollowMaster(bool always) {
  if (FMasterTable == nullptr || !Active())
    return;
  const TRow *masterRow = FMasterTable->Active() ? FMasterTable->CurrentRow() : nullptr;
  TMemValue converted;
  const TMemValue *key = MasterKey(converted);
  const TRowId rowId = masterRow != nullptr ? masterRow->Id : 0;
  if (!always && (key != nullptr) == FMasterSeen && rowId == FMasterSeenRow &&
      (key != nullptr ? *key == FMasterSeenValue : IsNullValue(FMasterSeenValue)))
    return;
  // Until the view is selected for the new key (storing a pending change can fail
  // first), every change of this table selects it in full.
  FViewStale = true;
  CheckBrowseMode();
  RebuildView(nullptr, 0);
  SetPosition(0, true, false);
  Notify(TMemChange::Data);
  Notify(TMemChange::Scroll);
  SyncDetails();
}

void TMemTable::SyncDetails() {
  // A detail's handlers may link or unlink details of this table: the ones to follow
  // are those linked now (a single one needs no copy of the list).
  if (FDetails.size() == 1) {
    FDetails.front()->FollowMaster();
    return;
  }
  const std::vector<TMemTable *> details = FDetails;
  for (TMemTable *detail : details)
    detail->FollowMaster();
}

void TMemTable::SortOn(const std::string &fieldName) {
  CheckActive();
  CheckBrowseMode();
  const auto index = static_cast<std::size_t>(FieldByName(fieldName).Index());
  const TRow *keep = CurrentRow();
  for (std::size_t i = 0; i < FRows.size(); ++i)
    StoredValue(*FRows.Row(i), index);
  std::vector<std::unique_ptr<TRow>> rows = FRows.Release();
  std::stable_sort(rows.begin(), rows.end(),
                   [index](const std::unique_ptr<TRow> &a, const std::unique_ptr<TRow> &b) {
                     return ValueLess(a->Values[index], b->Values[index]);
                   });
  ReplaceRows(std::move(rows));
  RebuildView(keep, StoredIndex(keep));
  Notify(TMemChange::Data);
  SyncDetails();
}
