// Field access of TMemTable: reading values with the null rules and converting
// between the three field types.
#include "TMemTable.h"
#include "TMemTableRow.h"

// Keeps a plain pointer to the table, so the table must outlive the field. The index selects the
// column in every later read or write.
TMemField::TMemField(TMemTable &table, int index, std::string name, TMemFieldType type, int size,
                     bool required)
    : Table(&table), FieldIndex(index), Name(std::move(name)), Type(type), MaxLength(size),
      IsRequired(required) {}

TMemValue TMemField::Value() const {
  return Table->ActiveValue(FieldIndex);
}

bool TMemField::IsNull() const {
  // Only the monostate alternative counts as null. An empty string is not null, although AsString
  // returns empty text for both.
  return std::holds_alternative<std::monostate>(Table->ActiveValue(FieldIndex));
}

// The conversion follows the alternative actually held, not the declared Type.
std::string TMemField::AsString() const {
  const TMemValue &value = Table->ActiveValue(FieldIndex);
  if (const auto *text = std::get_if<std::string>(&value))
    return *text;
  if (const auto *number = std::get_if<std::int32_t>(&value))
    return std::to_string(*number);
  if (const auto *flag = std::get_if<bool>(&value))
    return *flag ? "True" : "False";
  return {};
}

std::int32_t TMemField::AsInteger() const {
  const TMemValue &value = Table->ActiveValue(FieldIndex);
  if (const auto *number = std::get_if<std::int32_t>(&value))
    return *number;
  if (const auto *flag = std::get_if<bool>(&value))
    return *flag ? 1 : 0;
  // Text is parsed by the table, which also receives this field. Null falls through to 0.
  if (const auto *text = std::get_if<std::string>(&value))
    return Table->ParseInteger(*text, *this);
  return 0;
}

bool TMemField::AsBoolean() const {
  const TMemValue &value = Table->ActiveValue(FieldIndex);
  if (const auto *flag = std::get_if<bool>(&value))
    return *flag;
  // Any non-zero number is true, so -1 reads as true.
  if (const auto *number = std::get_if<std::int32_t>(&value))
    return *number != 0;
  if (const auto *text = std::get_if<std::string>(&value))
    return Table->ParseBoolean(*text, *this);
  return false;
}

TMemValue TMemField::OldValue() const {
  // Reads the stored row being edited instead of the active value. Outside Edit state, or without
  // an edit row, the result is a default-constructed value.
  if (Table->State_ == TMemState::Edit && Table->EditRow != nullptr)
    return Table->StoredValue(*Table->EditRow, static_cast<std::size_t>(FieldIndex));
  return {};
}

// All the setters go through AssignValue and pass their argument's own type on, with no conversion
// here.
void TMemField::SetAsString(const std::string &value) {
  Table->AssignValue(FieldIndex, value);
}

void TMemField::SetAsInteger(std::int32_t value) {
  Table->AssignValue(FieldIndex, value);
}

void TMemField::SetAsBoolean(bool value) {
  Table->AssignValue(FieldIndex, value);
}

void TMemField::SetValue(const TMemValue &value) {
  Table->AssignValue(FieldIndex, value);
}

void TMemField::Clear() {
  // Null is written as monostate by the same route as ordinary values, matching the test in
  // IsNull.
  Table->AssignValue(FieldIndex, std::monostate{});
}
