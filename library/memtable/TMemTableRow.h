#pragma once
// Internal to the memtable layer: the stored row of a TMemTable.
#include "TMemTable.h"

struct TMemTable::TRow {
  TRowId Id = 0;
  std::vector<TMemValue> Values; // one per field, in field order
};
