#pragma once
// A data-aware grid: a table view over a TMemGridModel that keeps the grid's current
// row and the table's current row the same. Selecting a row in the grid makes it the
// table's current row, storing the pending change of the row left (an error of that
// store is shown and the grid stays on the table's row); when the table moves, the
// grid follows. Pick-list cells are edited with a drop-down of the list's texts,
// check-box cells by a click; Escape abandons the pending change of the current row.
// Column titles and widths (in characters of the grid's font) come from the columns.
//
// Nothing in a column is cut off: a column is at least as wide as its characters, its
// title (with room for a sort indicator), every text of its pick list (also in the
// drop-down that edits it), its check box and the widest text in its cells; it grows as
// longer texts arrive. The grid keeps the width of each row's texts and measures only the
// rows that change; of a change of many rows (a load, a new selection) it measures the
// first SampleRows and those in view, and the others as they are scrolled into view, so
// that no change costs more than a bounded number of texts measured. The grid's spare width goes to
// its stretched columns (the last column when none is marked), so that the columns fill the grid as
// the window grows; a grid narrower than its columns scrolls. A column the user drags keeps the
// width given.
//
// A page makes a grid like this:
//
//   auto *grid = new TMemGrid(messenger, this);
//   grid->setObjectName("JoinsGrid");
//   grid->SetSource(querys.VirtualJoinsSrc,
//                   {TMemGridColumn::Text("TAB_1", "Table", 19),
//                    TMemGridColumn::Picks("JOINTYPE", "joins", 8,
//                                          {{"Inner", 0}, {"Left Outer", 1},
//                                           {"Right Outer", 2}, {"Full Outer", 3}}),
//                    TMemGridColumn::Text("TAB_2", "Table", 19)});
//
// and a read-only one with grid->SetReadOnly(true) (or columns made AsReadOnly()). The
// grid follows the table on its own; a command that changes the table needs to do
// nothing for the grid.
#include "TMemDataSource.h"
#include "TMemGridModel.h"
#include "TMessenger.h"

#include <QHash>
#include <QString>
#include <QTableView>

#include <vector>

class TMemGrid : public QTableView {
  Q_OBJECT
public:
  // Errors of the table are shown through messenger, which must outlive the grid.
  explicit TMemGrid(TMessenger &messenger, QWidget *parent = nullptr);

  // Binds the grid to table with these columns; the grid owns the model it makes. The
  // table must outlive the grid or the next SetSource.
  void SetSource(TMemTable &table, std::vector<TMemGridColumn> columns);
  void SetSource(const TMemDataSource &source, std::vector<TMemGridColumn> columns) {
    SetSource(source.DataSet(), std::move(columns));
  }
  TMemGridModel *GridModel() const { return FModel; }
  TMemTable *Table() const { return FModel != nullptr ? &FModel->Table() : nullptr; }

  // A read-only grid edits nothing, whatever its columns say.
  void SetReadOnly(bool on);
  bool ReadOnly() const { return FReadOnlyOn; }

  // Pixel width of a column of so many characters in this grid's font.
  int CharactersWidth(int characters) const;
  // The narrowest width at which nothing in column is cut off (see above); a width the
  // user dragged is not taken into account.
  int ColumnNeed(int column) const;

  // The rows a grid shows at least: the layouts never make it lower than its title row
  // and these rows, with room for a horizontal scroll bar.
  static constexpr int MinimumRows = 3;
  // The most rows of one change that are measured at once.
  static constexpr int SampleRows = 64;
  QSize minimumSizeHint() const override;
  // Wide enough for every column at its need.
  QSize sizeHint() const override;

protected:
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void keyPressEvent(QKeyEvent *event) override;
  // The viewport's new size: the stretched columns take up the spare width again.
  void resizeEvent(QResizeEvent *event) override;
  // A new font or style: the columns are measured again.
  void changeEvent(QEvent *event) override;

private:
  void FollowTable(int row);
  // The needs of the columns from their titles, lists and characters.
  void MeasureColumns();
  // The widths of the rows' texts: none known (ForgetRows), those of one row, of the rows
  // first to last (a bounded number of them, the others forgotten until shown), and of
  // the rows in view that are not known yet.
  void ForgetRows();
  void MeasureRow(int row);
  void MeasureRows(int first, int last);
  void MeasureShownRows();
  static int Widest(const std::vector<int> &needs);
  // Every column's need, and the widths applied again when they differ from before.
  std::vector<int> Needs() const;
  void WidthsMayHaveChanged(const std::vector<int> &before);
  int CachedTextNeed(const QString &text) const;
  // A column's width before the spare width is shared: as the user dragged it, else its
  // need.
  int ColumnWidth(int column) const;
  void ApplyWidths();
  int CellTextNeed(const QString &text) const;

  TMessenger &FMessengerRef;
  TMemGridModel *FModel = nullptr;
  bool FReadOnlyOn = false;
  // Set while the grid moves its own current index to the table's row.
  bool FFollowing = false;
  // Per column: the width of its title, list, check box and characters; the widest text
  // of its cells; the width the user dragged it to (0 when not dragged).
  std::vector<int> FFixedNeeds;
  std::vector<int> FTextNeeds;
  std::vector<int> FUserWidths;
  // Per column, the width each row's text needs, -1 while not measured.
  std::vector<std::vector<int>> FRowNeeds;
  // The need of each text measured (CellTextNeed).
  mutable QHash<QString, int> FTextWidths;
  static constexpr qsizetype MaxCachedTexts = 20000;
  // Set while the grid sizes its own columns.
  bool FSizing = false;
};
