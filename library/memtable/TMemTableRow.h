#pragma once
// Internal to the memtable layer: the stored row of a TMemTable and small helpers
// shared by its units.
#include "TMemTable.h"

struct TMemTable::TRow {
  TRowId Id = 0;
  std::vector<TMemValue> Values; // one per field, in field order
  // Slots in the table's Rows and View; see TMemRowList.h.
  std::size_t StoredSlot = 0;
  std::size_t ViewSlot = 0;
};

inline std::size_t &TMemTable::TStoredSlot::Of(TRow &row) {
  return row.StoredSlot;
}
inline std::size_t TMemTable::TStoredSlot::Of(const TRow &row) {
  return row.StoredSlot;
}
inline std::size_t &TMemTable::TViewSlot::Of(TRow &row) {
  return row.ViewSlot;
}
inline std::size_t TMemTable::TViewSlot::Of(const TRow &row) {
  return row.ViewSlot;
}

inline bool IsNullValue(const TMemValue &value) {
  return std::holds_alternative<std::monostate>(value);
}

// Restores a member when a scope ends, also by an exception.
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
