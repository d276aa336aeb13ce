#pragma once
// Internal to the memtable layer: the stored row of a TMemTable.
#include "TMemTable.h"

struct TMemTable::TRow {
  TRowId Id = 0;
  std::vector<TMemValue> Values; // one per field, in field order
  // Last known places in the table's Rows and View; see TMemTable::StoredIndex.
  std::size_t StoredPos = 0;
  std::size_t ViewPos = 0;
};
