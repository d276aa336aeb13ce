// Bookkeeping of TMemTable that keeps its operations from walking all rows: the places
// of rows in the stored order and in the view (TMemRowList.h), and the key index of a
// linked table.
#include "TMemTable.h"
#include "TMemTableRow.h"

#include <algorithm>

// --- Places ---

std::size_t TMemTable::StoredIndex(const TRow *row) const {
  if (row == nullptr)
    return Rows.size();
  const std::size_t place = Rows.Place(row);
  return place == Rows.NotFound ? Rows.size() : place;
}

int TMemTable::ViewIndex(const TRow *row) const {
  if (row == nullptr)
    return -1;
  const std::size_t place = View.Place(row);
  return place == View.NotFound ? -1 : static_cast<int>(place);
}

TMemTable::TRow *TMemTable::InsertStored(std::size_t index, std::unique_ptr<TRow> row) {
  TRow *added = row.get();
  Rows.Insert(index, std::move(row));
  return added;
}

void TMemTable::EraseStored(std::size_t index) {
  Rows.Erase(index);
}

void TMemTable::ReplaceRows(std::vector<std::unique_ptr<TRow>> rows) {
  Rows.Assign(std::move(rows));
  DropKeyIndex();
}

void TMemTable::InsertView(std::size_t index, TRow *row) {
  View.Insert(index, row);
}

void TMemTable::EraseView(std::size_t index) {
  View.Erase(index);
}

// --- Key index ---
// The row being inserted is left out: its values are the empty ones until it is stored.

const std::vector<TMemTable::TRow *> *TMemTable::LinkedRows(const TMemValue &key) {
  if (!KeyIndexBuilt) {
    KeyIndex.Clear();
    const auto field = static_cast<std::size_t>(DetailFieldIndex);
    Rows.ForEach([&](const std::unique_ptr<TRow> &row) {
      if (row.get() != PendingRow)
        KeyIndex[StoredValue(*row, field)].push_back(row.get());
    });
    KeyIndexBuilt = true;
  }
  return KeyIndex.Find(key);
}

void TMemTable::IndexKey(TRow *row) {
  if (!KeyIndexBuilt)
    return;
  std::vector<TRow *> &rows =
      KeyIndex[StoredValue(*row, static_cast<std::size_t>(DetailFieldIndex))];
  const auto place = std::upper_bound(
      rows.begin(), rows.end(), StoredIndex(row),
      [this](std::size_t pos, const TRow *other) { return pos < StoredIndex(other); });
  rows.insert(place, row);
}

void TMemTable::UnindexKey(TRow *row, const TMemValue &key) {
  if (!KeyIndexBuilt)
    return;
  if (std::vector<TRow *> *rows = KeyIndex.Find(key))
    rows->erase(std::remove(rows->begin(), rows->end(), row), rows->end());
}

void TMemTable::DropKeyIndex() {
  KeyIndex.Clear();
  KeyIndexBuilt = false;
}
