#pragma once
// Internal to the memtable layer: the stored row of a TMemTable and small helpers
// shared by its units.
#include "TMemTable.h"

struct TMemTable::TRow {
  TRowId Id = 0;
  std::vector<TMemValue> Values; // one per field, in field order
  std::uint64_t Deferred = 0;    // fields whose value is still a token to fetch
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

inline std::uint64_t FieldBit(std::size_t fieldIndex) {
  return fieldIndex < 64 ? std::uint64_t{1} << fieldIndex : 0;
}

inline const TMemValue &TMemTable::StoredValue(TRow &row, std::size_t fieldIndex) const {
  if ((row.Deferred & FieldBit(fieldIndex)) != 0) {
    const TMemField &field = *FFieldList[fieldIndex];
    TMemValue value = Converted(field, FFetches[fieldIndex](row.Values[fieldIndex]));
    row.Values[fieldIndex] = std::move(value);
    row.Deferred &= ~FieldBit(fieldIndex);
  }
  return row.Values[fieldIndex];
}

inline void TMemTable::FetchAll(TRow &row) const {
  for (std::size_t field = 0; row.Deferred != 0 && field < 64; ++field)
    StoredValue(row, field);
}

// A value that Converted would give back unchanged.
inline bool TMemTable::IsStoredForm(const TMemField &field, const TMemValue &value) {
  switch (field.DataType()) {
  case TMemFieldType::Text:
    if (const auto *text = std::get_if<std::string>(&value))
      return !text->empty() && text->size() <= static_cast<std::size_t>(field.Size());
    break;
  case TMemFieldType::Integer:
    return std::holds_alternative<std::int32_t>(value) || IsNullValue(value);
  case TMemFieldType::Boolean:
    return std::holds_alternative<bool>(value) || IsNullValue(value);
  }
  return IsNullValue(value);
}

// Restores a member when a scope ends, also by an exception.
template <typename T> class TRestore {
public:
  TRestore(T &target, T value) : FTarget(target), FSaved(target) { FTarget = value; }
  ~TRestore() { FTarget = FSaved; }
  TRestore(const TRestore &) = delete;
  TRestore &operator=(const TRestore &) = delete;

private:
  T &FTarget;
  T FSaved;
};
