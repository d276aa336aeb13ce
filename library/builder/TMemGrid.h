#pragma once
// A data-aware grid: a table view over a TMemGridModel that keeps the grid's current
// row and the table's current row the same. Selecting a row in the grid makes it the
// table's current row, storing the pending change of the row left (an error of that
// store is shown and the grid stays on the table's row); when the table moves, the
// grid follows. Pick-list cells are edited with a drop-down of the list's texts,
// check-box cells by a click; Escape abandons the pending change of the current row.
// Column titles and widths (in characters of the grid's font) come from the columns.
#include "TMemGridModel.h"

#include <QTableView>

#include <vector>

class TMemGrid : public QTableView {
  Q_OBJECT
public:
  explicit TMemGrid(QWidget *parent = nullptr);

  // Binds the grid to table with these columns; the grid owns the model it makes. The
  // table must outlive the grid or the next SetSource.
  void SetSource(TMemTable &table, std::vector<TMemGridColumn> columns);
  TMemGridModel *GridModel() const { return Model; }
  TMemTable *Table() const { return Model != nullptr ? &Model->Table() : nullptr; }

  // A read-only grid edits nothing, whatever its columns say.
  void SetReadOnly(bool on);
  bool ReadOnly() const { return ReadOnlyOn; }

  // Pixel width of a column of so many characters in this grid's font.
  int CharactersWidth(int characters) const;

protected:
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void FollowTable(int row);
  void ApplyWidths();

  TMemGridModel *Model = nullptr;
  bool ReadOnlyOn = false;
  // Set while the grid moves its own current index to the table's row.
  bool Following = false;
};
