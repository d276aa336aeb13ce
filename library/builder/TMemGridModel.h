#pragma once
// A grid's model over a TMemTable. The table is the only store: the model keeps no copy
// of the rows and answers every question from the table's view (TMemTable::ValueAt), so
// a grid shows the row being inserted or edited with its pending values, in its place.
// It follows the table through its change notifications (TMemTable::Subscribe): rows the
// table inserts, changes or removes are told to the views as such (Qt's row signals), and
// only a change of the whole view (opening, a load, a new selection) resets the model.
//
// Writing a cell makes its row the table's current row (storing a pending change of the
// row that was current), puts the row into editing and assigns the field. The change
// stays pending, as in every data-aware grid, until the row is stored: by moving to
// another row, or by a command that stores it. Errors of the table are shown through
// the messenger given to the model (TGuard.h) and refuse the write.
//
// The table must outlive the model.
#include "TMemTable.h"
#include "TMessenger.h"

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// One entry of a pick list: the text shown and the integer code stored.
struct TPickItem {
  std::string Text;
  int Code = 0;
};

// How a grid column shows its field.
enum class TGridCellKind {
  Text,     // the field's text (AsString); edited as text
  PickList, // an integer code shown as its pick-list text; edited by choosing a text
  CheckBox  // a box ticked when the field holds CheckedValue; a click switches between
            // CheckedValue and UncheckedValue
};

// A column of a grid: which field, its title and width, and how its cells behave.
struct TMemGridColumn {
  std::string FieldName;
  std::string Title;
  // Width in characters of the grid's font; 0 for the title's width.
  int DisplayWidth = 0;
  bool ReadOnly = false;
  TGridCellKind Kind = TGridCellKind::Text;
  std::vector<TPickItem> PickList;
  TMemValue CheckedValue = true;
  TMemValue UncheckedValue = false;
  // Takes the grid's spare width (shared with the grid's other such columns); in a grid
  // without one, the last column does.
  bool Stretch = false;
  // Optional: what a cell shows in place of what its kind shows, for any role (a text
  // derived from the value, a tool tip, a colour): asked first with the cell's value and
  // its row's place in the table's view (for ValueAt); an invalid QVariant lets the kind
  // answer.
  std::function<QVariant(const TMemValue &value, int viewRow, int role)> Shown;

  static TMemGridColumn Text(std::string fieldName, std::string title, int displayWidth);
  static TMemGridColumn Picks(std::string fieldName, std::string title, int displayWidth,
                              std::vector<TPickItem> items);
  static TMemGridColumn Check(std::string fieldName, std::string title, int displayWidth,
                              TMemValue checkedValue, TMemValue uncheckedValue);
  // The same column, not editable in the grid.
  TMemGridColumn AsReadOnly() &&;
  // The same column, taking the grid's spare width.
  TMemGridColumn Stretched() &&;
};

// Makes the row at place row of the view current, storing (or dropping, when untouched)
// the pending change first; answers the row's place after that, which is one less when
// the pending row left the view before it, or -1 when there is no such row any more.
// Errors of storing pass through, and then nothing has moved.
int MoveToViewRow(TMemTable &table, int row);

class TMemGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // Field names are checked when the table is first read; an unknown name shows as an
  // empty column.
  TMemGridModel(TMemTable &table, std::vector<TMemGridColumn> columns, TMessenger &messenger,
                QObject *parent = nullptr);
  ~TMemGridModel() override;

  TMemTable &Table() const { return FDataSet; }
  const std::vector<TMemGridColumn> &Columns() const { return FGridColumns; }
  // A read-only model refuses every write, whatever its columns say.
  void SetReadOnly(bool on) { FReadOnlyOn = on; }
  bool ReadOnly() const { return FReadOnlyOn; }

  // The text a pick-list column shows for code: the item's text, or the code in
  // decimal when the list has no such item.
  static std::string PickText(const TMemGridColumn &column, int code);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  // DisplayRole and EditRole: the cell's text (empty for check boxes). CheckStateRole:
  // the state of a check-box cell. PickCodeRole: the stored code of a pick-list cell.
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  // EditRole takes a text (a pick-list text for pick-list cells, which then store its
  // code; an unknown text is refused) or, for pick-list cells, an integer code;
  // CheckStateRole takes a Qt::CheckState for check-box cells.
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  static constexpr int PickCodeRole = Qt::UserRole + 1;

  // The views are being told of a change of the rows: a current index that a view moves
  // meanwhile is not a row chosen by the user.
  bool Telling() const { return FTelling; }

signals:
  // The table's current row (its place in the view, -1 for none) may have changed.
  void CurrentRowChanged(int row);

private:
  void TableChanged(TMemChange change);
  // Tells the views of a change of the table's rows; false when it cannot be told row by
  // row (the model is then reset).
  bool FollowRows(const TMemViewChange &change, int rows);
  // The place in the table's view of a row as the views count it.
  int ViewRow(int row) const;
  void ResetShown();
  const TMemField *Field(int column) const;
  bool Editable(const QModelIndex &index) const;
  TMemValue CellValue(const QModelIndex &index) const;
  bool Write(const QModelIndex &index, const TMemValue &value);

  TMemTable &FDataSet;
  std::vector<TMemGridColumn> FGridColumns;
  TMessenger &FMessengerRef;
  int FSubscription = 0;
  // The number of rows the views were last told of, so that a change of the view's
  // size is always announced as a reset before anyone reads a row.
  int FShownRows = 0;
  // While the views are told of rows inserted (Count > 0) or removed (Count < 0) at
  // First: the rows of the table have moved already, the views' rows not yet.
  struct TShift {
    int First = 0;
    int Count = 0;
  } FShifted;
  bool FReadOnlyOn = false;
  bool FTelling = false;
  struct TTelling {
    explicit TTelling(bool &flag) : Flag(flag), Was(flag) { Flag = true; }
    ~TTelling() { Flag = Was; }
    TTelling(const TTelling &) = delete;
    TTelling &operator=(const TTelling &) = delete;
    bool &Flag;
    bool Was;
  };
};
