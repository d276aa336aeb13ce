#include "BuilderRowMoves.h"

namespace {

// Sets the position of the current row and stores it.
void StorePosition(TMemTable &table, const std::string &positionField, std::int32_t position) {
  table.Edit();
  table.FieldByName(positionField).SetAsInteger(position);
  table.Post();
}

// Makes the row holding position current. When there is none the current row stays,
// and the caller's store then acts on it: for a row that found no neighbour this puts
// back what was there.
void FindPosition(TMemTable &table, const std::string &positionField, std::int32_t position) {
  table.Locate(positionField, position);
}

void RowMove(TMemTable &table, const std::string &positionField, bool up) {
  if (table.State() == TMemState::Edit || table.State() == TMemState::Insert) {
    try {
      table.Post();
    } catch (const std::exception &) {
      return;
    }
  }
  if (up ? table.Bof() : table.Eof())
    return;
  table.SortOn(positionField);
  const std::int32_t temp = table.RecordCount() + 999;
  TMemField &position = table.FieldByName(positionField);
  const std::int32_t cur = position.AsInteger();
  if (up)
    table.Prior();
  else
    table.Next();
  const std::int32_t other = position.AsInteger();
  StorePosition(table, positionField, temp);
  FindPosition(table, positionField, cur);
  StorePosition(table, positionField, other);
  FindPosition(table, positionField, temp);
  StorePosition(table, positionField, cur);
  table.Refresh();
  table.SortOn(positionField);
  table.Locate(positionField, other);
}

} // namespace

std::string ColumnBaseText(const std::string &entry) {
  const std::size_t end = entry.find_first_of(std::string(" \0", 2));
  return end == std::string::npos ? entry : entry.substr(0, end);
}

void RowMoveUp(TMemTable &table, const std::string &positionField) {
  RowMove(table, positionField, true);
}

void RowMoveDown(TMemTable &table, const std::string &positionField) {
  RowMove(table, positionField, false);
}
