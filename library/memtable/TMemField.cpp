// Field access of TMemTable: reading values with the null rules and converting
// between the three field types.
#include "TMemTable.h"
#include "TMemTableRow.h"

// Gives one column of a TMemTable a typed face. A field holds no value itself, only its table and
// its index: reads go through the table's ActiveValue and so follow the current row or the edit
// buffer, and the setters and Clear go through AssignValue, which converts to the field's type and
// throws outside edit and insert mode. The As readers convert whatever type is held, and null
// reads as an empty text, 0 or false.
TMemField::TMemField(TMemTable &table, int index, std::string name, TMemFieldType type, int size,
                     bool required)
    : FTable(&table), FFieldIndex(index), FName(std::move(name)), FType(type), FMaxLength(size),
      FIsRequired(required) {}

TMemValue TMemField::Value() const {
  return FTable->ActiveValue(FFieldIndex);
}

bool TMemField::IsNull() const {
  return std::holds_alternative<std::monostate>(FTable->ActiveValue(FFieldIndex));
}

std::string TMemField::AsString() const {
  const TMemValue &value = FTable->ActiveValue(FFieldIndex);
  if (const auto *text = std::get_if<std::string>(&value))
    return *text;
  if (const auto *number = std::get_if<std::int32_t>(&value))
    return std::to_string(*number);
  if (const auto *flag = std::get_if<bool>(&value))
    return *flag ? "True" : "False";
  return {};
}

std::int32_t TMemField::AsInteger() const {
  const TMemValue &value = FTable->ActiveValue(FFieldIndex);
  if (const auto *number = std::get_if<std::int32_t>(&value))
    return *number;
  if (const auto *flag = std::get_if<bool>(&value))
    return *flag ? 1 : 0;
  // A text has to be a number as a whole: "12" gives 12, while "12a" makes ParseInteger throw.
  if (const auto *text = std::get_if<std::string>(&value))
    return FTable->ParseInteger(*text, *this);
  return 0;
}

bool TMemField::AsBoolean() const {
  const TMemValue &value = FTable->ActiveValue(FFieldIndex);
  if (const auto *flag = std::get_if<bool>(&value))
    return *flag;
  if (const auto *number = std::get_if<std::int32_t>(&value))
    return *number != 0;
  if (const auto *text = std::get_if<std::string>(&value))
    return FTable->ParseBoolean(*text, *this);
  return false;
}

// Reads the stored row past the edit buffer, since the row keeps its values until the edit is
// committed. In the other states, a new row included, the answer is null.
TMemValue TMemField::OldValue() const {
  if (FTable->FState == TMemState::Edit && FTable->FEditRow != nullptr)
    return FTable->StoredValue(*FTable->FEditRow, static_cast<std::size_t>(FFieldIndex));
  return {};
}

void TMemField::SetAsString(const std::string &value) {
  FTable->AssignValue(FFieldIndex, value);
}

void TMemField::SetAsInteger(std::int32_t value) {
  FTable->AssignValue(FFieldIndex, value);
}

void TMemField::SetAsBoolean(bool value) {
  FTable->AssignValue(FFieldIndex, value);
}

void TMemField::SetValue(const TMemValue &value) {
  FTable->AssignValue(FFieldIndex, value);
}

void TMemField::Clear() {
  FTable->AssignValue(FFieldIndex, std::monostate{});
}
