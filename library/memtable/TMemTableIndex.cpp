// Bookkeeping of TMemTable that keeps its operations from walking all rows: the places
// of rows in the stored order and in the view, and the key index of a linked table.
#include "TMemTable.h"
#include "TMemTableRow.h"

#include <algorithm>

// --- Places ---
// Every row remembers its last places. Rows[0, StoredNumbered) and View[0, ViewNumbered)
// are known to be right; a change in the middle of a list lowers the mark to the place
// of the change, and the first question about a place behind the mark numbers the rest
// of the list again. Appending at the end keeps the mark up to date.

void TMemTable::NumberStored() const {
  for (std::size_t i = StoredNumbered; i < Rows.size(); ++i)
    Rows[i]->StoredPos = i;
  StoredNumbered = Rows.size();
}

void TMemTable::NumberView() const {
  for (std::size_t i = ViewNumbered; i < View.size(); ++i)
    View[i]->ViewPos = i;
  ViewNumbered = View.size();
}

std::size_t TMemTable::StoredIndex(const TRow *row) const {
  if (row == nullptr)
    return Rows.size();
  if (row->StoredPos < Rows.size() && Rows[row->StoredPos].get() == row)
    return row->StoredPos;
  NumberStored();
  return row->StoredPos < Rows.size() && Rows[row->StoredPos].get() == row ? row->StoredPos
                                                                           : Rows.size();
}

int TMemTable::ViewIndex(const TRow *row) const {
  if (row == nullptr)
    return -1;
  if (row->ViewPos < View.size() && View[row->ViewPos] == row)
    return static_cast<int>(row->ViewPos);
  NumberView();
  return row->ViewPos < View.size() && View[row->ViewPos] == row ? static_cast<int>(row->ViewPos)
                                                                 : -1;
}

TMemTable::TRow *TMemTable::InsertStored(std::size_t index, std::unique_ptr<TRow> row) {
  TRow *added = row.get();
  added->StoredPos = index;
  Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
  if (index + 1 == Rows.size() && StoredNumbered == index)
    StoredNumbered = Rows.size();
  else
    StoredNumbered = std::min(StoredNumbered, index);
  return added;
}

void TMemTable::EraseStored(std::size_t index) {
  Rows.erase(Rows.begin() + static_cast<std::ptrdiff_t>(index));
  StoredNumbered = std::min(StoredNumbered, index);
}

void TMemTable::ReplaceRows(std::vector<std::unique_ptr<TRow>> rows) {
  Rows = std::move(rows);
  StoredNumbered = 0;
  DropKeyIndex();
}

void TMemTable::InsertView(std::size_t index, TRow *row) {
  row->ViewPos = index;
  View.insert(View.begin() + static_cast<std::ptrdiff_t>(index), row);
  if (index + 1 == View.size() && ViewNumbered == index)
    ViewNumbered = View.size();
  else
    ViewNumbered = std::min(ViewNumbered, index);
}

void TMemTable::EraseView(std::size_t index) {
  View.erase(View.begin() + static_cast<std::ptrdiff_t>(index));
  ViewNumbered = std::min(ViewNumbered, index);
}

// --- Key index ---
// The row being inserted is left out: its values are the empty ones until it is stored.

const std::vector<TMemTable::TRow *> *TMemTable::LinkedRows(const TMemValue &key) {
  if (!KeyIndexBuilt) {
    KeyIndex.clear();
    const auto field = static_cast<std::size_t>(DetailFieldIndex);
    for (const auto &row : Rows)
      if (row.get() != PendingRow)
        KeyIndex[row->Values[field]].push_back(row.get());
    KeyIndexBuilt = true;
  }
  auto found = KeyIndex.find(key);
  return found == KeyIndex.end() ? nullptr : &found->second;
}

void TMemTable::IndexKey(TRow *row) {
  if (!KeyIndexBuilt)
    return;
  std::vector<TRow *> &rows = KeyIndex[row->Values[static_cast<std::size_t>(DetailFieldIndex)]];
  NumberStored();
  const auto place =
      std::upper_bound(rows.begin(), rows.end(), row->StoredPos,
                       [](std::size_t pos, const TRow *other) { return pos < other->StoredPos; });
  rows.insert(place, row);
}

void TMemTable::UnindexKey(TRow *row, const TMemValue &key) {
  if (!KeyIndexBuilt)
    return;
  auto found = KeyIndex.find(key);
  if (found == KeyIndex.end())
    return;
  std::vector<TRow *> &rows = found->second;
  rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
  if (rows.empty())
    KeyIndex.erase(found);
}

void TMemTable::DropKeyIndex() {
  KeyIndex.clear();
  KeyIndexBuilt = false;
}
