/*
 * Serves a table's view to Qt as rows and columns without keeping any cell, and writes edited
 * cells back. Reads go from data through CellValue to the table's ValueAt; writes go from setData
 * through Write, which first moves the table to the row. A write sends no signal of its own: the
 * table's notification reaches TableChanged, which hands row changes to FollowRows or falls back
 * to ResetShown. FShownRows is the row count the views know, and FShifted corrects row numbers
 * while table and views disagree, so the order in which they change matters.
 */
#include "TMemGridModel.h"

#include "TGuard.h"

#include <QString>

namespace {

// A null reads as the empty text, 0 or false, as the table's fields read it.
TMemValue Normalised(const TMemValue &value, TMemFieldType type) {
  // Only a null is converted; any other value keeps its alternative, even one that differs from
  // the field's type. Write relies on this to see a null and 0, or a null and an empty text, as no
  // change.
  if (!std::holds_alternative<std::monostate>(value))
    return value;
  switch (type) {
  case TMemFieldType::Integer:
    return std::int32_t{0};
  case TMemFieldType::Boolean:
    return false;
  case TMemFieldType::Text:
    break;
  }
  return std::string();
}

// Write compares typed text with this form, so its spelling decides what counts as unchanged: 12
// gives "12", true gives "True" (a typed "true" is a change), and a null gives an empty text.
std::string ValueText(const TMemValue &value) {
  if (const auto *text = std::get_if<std::string>(&value))
    return *text;
  if (const auto *number = std::get_if<std::int32_t>(&value))
    return std::to_string(*number);
  if (const auto *flag = std::get_if<bool>(&value))
    return *flag ? "True" : "False";
  return std::string();
}

} // namespace

TMemGridColumn TMemGridColumn::Text(std::string fieldName, std::string title, int displayWidth) {
  TMemGridColumn column;
  column.FieldName = std::move(fieldName);
  column.Title = std::move(title);
  column.DisplayWidth = displayWidth;
  return column;
}

TMemGridColumn TMemGridColumn::Picks(std::string fieldName, std::string title, int displayWidth,
                                     std::vector<TPickItem> items) {
  TMemGridColumn column = Text(std::move(fieldName), std::move(title), displayWidth);
  column.Kind = TGridCellKind::PickList;
  column.PickList = std::move(items);
  return column;
}

// The two values need the alternative that the field's type holds: data compares variants, and a
// variant holding true never equals one holding the integer 1.
TMemGridColumn TMemGridColumn::Check(std::string fieldName, std::string title, int displayWidth,
                                     TMemValue checkedValue, TMemValue uncheckedValue) {
  TMemGridColumn column = Text(std::move(fieldName), std::move(title), displayWidth);
  column.Kind = TGridCellKind::CheckBox;
  column.CheckedValue = std::move(checkedValue);
  column.UncheckedValue = std::move(uncheckedValue);
  return column;
}

TMemGridColumn TMemGridColumn::AsReadOnly() && {
  ReadOnly = true;
  return std::move(*this);
}

TMemGridColumn TMemGridColumn::Stretched() && {
  Stretch = true;
  return std::move(*this);
}

TMemGridModel::TMemGridModel(TMemTable &table, std::vector<TMemGridColumn> columns,
                             TMessenger &messenger, QObject *parent)
    : QAbstractTableModel(parent), FDataSet(table), FGridColumns(std::move(columns)),
      FMessengerRef(messenger) {
  FShownRows = FDataSet.Active() ? FDataSet.ViewCount() : 0;
  FSubscription =
      FDataSet.Subscribe([this](TMemTable &, TMemChange change) { TableChanged(change); });
}

TMemGridModel::~TMemGridModel() {
  // The table's callback holds a pointer to this model; left in place, the next change of the
  // table would call a destroyed object.
  FDataSet.Unsubscribe(FSubscription);
}

std::string TMemGridModel::PickText(const TMemGridColumn &column, int code) {
  for (const TPickItem &item : column.PickList)
    if (item.Code == code)
      return item.Text;
  return std::to_string(code);
}

void TMemGridModel::ResetShown() {
  const TTelling telling(FTelling);
  beginResetModel();
  FShownRows = FDataSet.Active() ? FDataSet.ViewCount() : 0;
  endResetModel();
}

// Checks the reported change against the count the views hold before telling them anything, since
// a wrong range in Qt's row signals would spoil their indexes. Any mismatch answers false. With 10
// rows shown, 2 inserted at 3 must give 12 rows and cover rows 3 to 4.
bool TMemGridModel::FollowRows(const TMemViewChange &change, int rows) {
  using K = TMemViewChange::TKind;
  const TTelling telling(FTelling);
  const int first = change.Row;
  const int last = change.Row + change.Count - 1;
  switch (change.Kind) {
  case K::Whole:
    return false;
  case K::Unchanged:
    return rows == FShownRows;
  case K::Updated:
    if (rows != FShownRows || first < 0 || last >= rows)
      return false;
    if (change.Count > 0 && columnCount() > 0)
      emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    return true;
  case K::Inserted:
    if (rows != FShownRows + change.Count || first < 0 || last >= rows || change.Count <= 0)
      return false;
    // Views may read cells during beginInsertRows while they still count the old rows, so ViewRow
    // needs the shift for that call. It is cleared before FShownRows takes the new count, when
    // both numberings agree again.
    FShifted = {first, change.Count};
    beginInsertRows(QModelIndex(), first, last);
    FShifted = {};
    FShownRows = rows;
    endInsertRows();
    return true;
  case K::Removed:
    // The removed range is checked against the old count, since its rows are gone from the table:
    // removing the last 2 of 10 names rows 8 to 9 while rows is 8.
    if (rows != FShownRows - change.Count || first < 0 || last >= FShownRows || change.Count <= 0)
      return false;
    FShifted = {first, -change.Count};
    beginRemoveRows(QModelIndex(), first, last);
    FShifted = {};
    FShownRows = rows;
    endRemoveRows();
    return true;
  }
  return false;
}

int TMemGridModel::ViewRow(int row) const {
  // While the views are told of rows the table has already inserted or removed, they
  // still count the rows as before: a row behind the change is where it was.
  if (FShifted.Count > 0 && row >= FShifted.First)
    return row + FShifted.Count;
  // Subtracting the negative count gives the first row behind the removed ones: with 2 removed at
  // 3 that is 5, so rows 3 and 4 answer -1 and row 5 is now table row 3.
  if (FShifted.Count < 0 && row >= FShifted.First)
    return row < FShifted.First - FShifted.Count ? -1 : row + FShifted.Count;
  return row;
}

void TMemGridModel::TableChanged(TMemChange change) {
  const int rows = FDataSet.Active() ? FDataSet.ViewCount() : 0;
  const int current = FDataSet.RecNo();
  switch (change) {
  case TMemChange::Active:
    ResetShown();
    emit CurrentRowChanged(current);
    return;
  case TMemChange::Data:
    // FollowRows answers false before it signals anything, so a reset never follows half an
    // announcement.
    if (!FollowRows(FDataSet.DataChange(), rows))
      ResetShown();
    emit CurrentRowChanged(current);
    return;
  case TMemChange::Record:
  case TMemChange::State:
    // A change of the rows themselves comes with the Data notification that follows.
    if (rows == FShownRows && current >= 0 && current < FShownRows && columnCount() > 0)
      emit dataChanged(index(current, 0), index(current, columnCount() - 1));
    return;
  case TMemChange::Scroll:
    if (rows != FShownRows)
      ResetShown();
    emit CurrentRowChanged(current);
    return;
  }
}

const TMemField *TMemGridModel::Field(int column) const {
  if (column < 0 || column >= static_cast<int>(FGridColumns.size()))
    return nullptr;
  return FDataSet.FindField(FGridColumns[static_cast<std::size_t>(column)].FieldName);
}

TMemValue TMemGridModel::CellValue(const QModelIndex &index) const {
  const TMemField *field = Field(index.column());
  const int row = ViewRow(index.row());
  if (field == nullptr || !FDataSet.Active() || row < 0 || row >= FDataSet.ViewCount())
    return TMemValue{};
  return Normalised(FDataSet.ValueAt(row, field->Index()), field->DataType());
}

int TMemGridModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : FShownRows;
}

int TMemGridModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FGridColumns.size());
}

QVariant TMemGridModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid))
    return {};
  const TMemGridColumn &column = FGridColumns[static_cast<std::size_t>(index.column())];
  const TMemField *field = Field(index.column());
  if (field == nullptr)
    return {};
  const TMemValue value = CellValue(index);
  // The column's own function is asked before the kind is, for whatever role is wanted. While
  // removed rows are being announced it can get -1 as the row's place, so it must check that
  // before using ValueAt.
  if (column.Shown)
    if (QVariant shown = column.Shown(value, ViewRow(index.row()), role); shown.isValid())
      return shown;
  switch (column.Kind) {
  case TGridCellKind::Text:
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return QString::fromStdString(ValueText(value));
    break;
  case TGridCellKind::PickList: {
    const auto *code = std::get_if<std::int32_t>(&value);
    if (code == nullptr)
      break;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return QString::fromStdString(PickText(column, *code));
    if (role == PickCodeRole)
      return *code;
    break;
  }
  case TGridCellKind::CheckBox:
    if (role == Qt::CheckStateRole)
      return value == Normalised(column.CheckedValue, field->DataType()) ? Qt::Checked
                                                                         : Qt::Unchecked;
    break;
  }
  return {};
}

// Field is tested before the column list is indexed, because it answers null for a column out of
// range.
bool TMemGridModel::Editable(const QModelIndex &index) const {
  return !FReadOnlyOn && !FDataSet.ReadOnly() && Field(index.column()) != nullptr &&
         !FGridColumns[static_cast<std::size_t>(index.column())].ReadOnly;
}

Qt::ItemFlags TMemGridModel::flags(const QModelIndex &index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid))
    return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!Editable(index))
    return result;
  if (FGridColumns[static_cast<std::size_t>(index.column())].Kind == TGridCellKind::CheckBox)
    return result | Qt::ItemIsUserCheckable;
  return result | Qt::ItemIsEditable;
}

QVariant TMemGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < static_cast<int>(FGridColumns.size()))
    return QString::fromStdString(FGridColumns[static_cast<std::size_t>(section)].Title);
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool TMemGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !Editable(index))
    return false;
  const TMemGridColumn &column = FGridColumns[static_cast<std::size_t>(index.column())];
  switch (column.Kind) {
  case TGridCellKind::Text:
    if (role != Qt::EditRole)
      return false;
    return Write(index, value.toString().toStdString());
  case TGridCellKind::PickList: {
    if (role != Qt::EditRole && role != PickCodeRole)
      return false;
    if (value.typeId() == QMetaType::Int)
      return Write(index, std::int32_t{value.toInt()});
    const std::string text = value.toString().toStdString();
    for (const TPickItem &item : column.PickList)
      if (item.Text == text)
        return Write(index, std::int32_t{item.Code});
    return false;
  }
  case TGridCellKind::CheckBox:
    if (role != Qt::CheckStateRole)
      return false;
    return Write(index, value.value<Qt::CheckState>() == Qt::Checked ? column.CheckedValue
                                                                     : column.UncheckedValue);
  }
  return false;
}

bool TMemGridModel::Write(const QModelIndex &index, const TMemValue &value) {
  // Row and column are copied out first: moving to the row can store a pending change and shift
  // the model's rows, after which the index may no longer name this cell.
  const int row = index.row();
  const int column = index.column();
  return Guarded(FMessengerRef, [&] {
    const TMemField *field = Field(column);
    if (field == nullptr || !FDataSet.Active())
      return;
    const int target = MoveToViewRow(FDataSet, row);
    if (target < 0)
      return;
    const TMemValue now = Normalised(FDataSet.ValueAt(target, field->Index()), field->DataType());
    TMemField &writable = FDataSet.Fields(field->Index());
    if (field->DataType() == TMemFieldType::Text || !std::holds_alternative<std::string>(value)) {
      // An unchanged value returns before Edit, so that leaving an editor without typing does not
      // put the row into editing.
      if (Normalised(value, field->DataType()) == now)
        return;
      FDataSet.Edit();
      writable.SetValue(value);
    } else {
      // A text for a field of another type is left to the field to convert, and is compared as
      // text: over an integer 12, typing "12" changes nothing, while "012" goes on to Edit.
      if (ValueText(now) == std::get<std::string>(value))
        return;
      FDataSet.Edit();
      writable.SetAsString(std::get<std::string>(value));
    }
  });
}

int MoveToViewRow(TMemTable &table, int row) {
  if (!table.Active() || row < 0)
    return -1;
  // The current row keeps its pending change: writing a second cell of the same row must not store
  // the first.
  if (row == table.RecNo())
    return row;
  // Storing or dropping the pending change can take the current row out of the view
  // (an untouched new row is dropped, a stored row may fail the filter); the rows
  // behind it then stand one place further up.
  const int before = table.ViewCount();
  const int current = table.RecNo();
  table.CheckBrowseMode();
  // With 10 rows, current row 2 and target 5, a pending row that drops out leaves 9 rows and the
  // target at 4. A current row behind the target leaves the target's number as it is.
  if (table.ViewCount() == before - 1 && current >= 0 && current < row)
    --row;
  if (row >= table.ViewCount())
    return -1;
  table.MoveTo(row);
  return row;
}
