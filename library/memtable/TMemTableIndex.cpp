// Bookkeeping of TMemTable that keeps its operations from walking all rows: the places
// of rows in the stored order and in the view (TMemRowList.h), and the key index of a
// linked table.
#include "TMemTable.h"
#include "TMemTableRow.h"

#include <algorithm>

// --- Places ---

std::size_t TMemTable::StoredIndex(const TRow *row) const {
  if (row == nullptr)
    return FRows.size();
  const std::size_t place = FRows.Place(row);
  return place == FRows.NotFound ? FRows.size() : place;
}

int TMemTable::ViewIndex(const TRow *row) const {
  if (row == nullptr)
    return -1;
  const std::size_t place = FView.Place(row);
  return place == FView.NotFound ? -1 : static_cast<int>(place);
}

TMemTable::TRow *TMemTable::InsertStored(std::size_t index, std::unique_ptr<TRow> row) {
  TRow *added = row.get();
  FRows.Insert(index, std::move(row));
  return added;
}

void TMemTable::EraseStored(std::size_t index) {
  FRows.Erase(index);
}

void TMemTable::ReplaceRows(std::vector<std::unique_ptr<TRow>> rows) {
  FRows.Assign(std::move(rows));
  DropKeyIndex();
}

void TMemTable::InsertView(std::size_t index, TRow *row) {
  FView.Insert(index, row);
}

void TMemTable::EraseView(std::size_t index) {
  FView.Erase(index);
}

// --- Key index ---
// The row being inserted is left out: its values are the empty ones until it is stored.

const TMemTable::TLinkedRows *TMemTable::LinkedRows(const TMemValue &key) {
  if (!FKeyIndexBuilt) {
    FKeyIndex.Clear();
    const auto field = static_cast<std::size_t>(FDetailFieldIndex);
    FRows.ForEach([&](const std::unique_ptr<TRow> &row) {
      if (row.get() != FPendingRow)
        FKeyIndex[StoredValue(*row, field)].PushBack(row.get());
    });
    FKeyIndexBuilt = true;
  }
  return FKeyIndex.Find(key);
}

void TMemTable::IndexKey(TRow *row) {
  if (!FKeyIndexBuilt)
    return;
  TLinkedRows &rows = FKeyIndex[StoredValue(*row, static_cast<std::size_t>(FDetailFieldIndex))];
  const auto place = std::upper_bound(
      rows.begin(), rows.end(), StoredIndex(row),
      [this](std::size_t pos, const TRow *other) { return pos < StoredIndex(other); });
  rows.Insert(static_cast<std::size_t>(place - rows.begin()), row);
}

void TMemTable::UnindexKey(TRow *row, const TMemValue &key) {
  if (!FKeyIndexBuilt)
    return;
  if (TLinkedRows *rows = FKeyIndex.Find(key))
    rows->Remove(row);
}

void TMemTable::DropKeyIndex() {
  FKeyIndex.Clear();
  FKeyIndexBuilt = false;
}
