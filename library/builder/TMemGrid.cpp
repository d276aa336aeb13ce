/*
 * Shows a table in a view, keeps the current rows of both the same and sizes the columns by the
 * texts they hold. A move of the table arrives in FollowTable; a move by the user arrives in
 * currentChanged, which moves the table and falls back to FollowTable when that fails. Model
 * signals and scrolling remeasure rows, and the widths are applied again if a column's need
 * changed. FFollowing and FSizing keep the grid from taking its own changes for the user's. A full
 * measurement runs in the order MeasureColumns, ForgetRows, MeasureRows, ApplyWidths, since each
 * step uses what the one before left.
 */
#include "TMemGrid.h"

#include "BuilderWidgets.h"
#include "TGuard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Edits pick-list cells with a drop-down of the list's texts and stores the chosen
// text's code; every other cell is edited as Qt's default delegate does.
class TPickListDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The item's code travels as the combo's item data: setEditorData looks it up to select the
  // entry and setModelData writes it back.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    const TMemGridColumn *column = PickColumn(index);
    if (column == nullptr)
      return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    for (const TPickItem &item : column->PickList)
      combo->addItem(QString::fromStdString(item.Text), item.Code);
    return combo;
  }

  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (PickColumn(index) == nullptr || combo == nullptr) {
      QStyledItemDelegate::setEditorData(editor, index);
      return;
    }
    // findData answers -1 for a code that is not in the list; the combo then shows no choice.
    combo->setCurrentIndex(combo->findData(index.data(TMemGridModel::PickCodeRole)));
  }

  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override {
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (PickColumn(index) == nullptr || combo == nullptr) {
      QStyledItemDelegate::setModelData(editor, model, index);
      return;
    }
    // With no entry chosen the cell keeps its code, so opening and closing the editor on an
    // unlisted code does not overwrite it.
    if (combo->currentIndex() >= 0)
      model->setData(index, combo->currentData(), TMemGridModel::PickCodeRole);
  }

private:
  // Answers null for a foreign model, a column out of range or a column of another kind, which
  // sends the callers to Qt's default editing. The pointer leads into the model's own column list
  // and must not outlive it.
  static const TMemGridColumn *PickColumn(const QModelIndex &index) {
    const auto *model = qobject_cast<const TMemGridModel *>(index.model());
    if (model == nullptr || index.column() < 0 ||
        index.column() >= static_cast<int>(model->Columns().size()))
      return nullptr;
    const TMemGridColumn &column = model->Columns()[static_cast<std::size_t>(index.column())];
    return column.Kind == TGridCellKind::PickList ? &column : nullptr;
  }
};

} // namespace

TMemGrid::TMemGrid(TMessenger &messenger, QWidget *parent)
    : QTableView(parent), FMessengerRef(messenger) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setItemDelegate(new TPickListDelegate(this));
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  setWordWrap(false);
  // The signal also comes when ApplyWidths resizes the sections; without the FSizing test those
  // widths would be recorded as dragged and the columns would stop following their texts.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int width) {
            if (!FSizing && column >= 0 && column < static_cast<int>(FUserWidths.size()))
              FUserWidths[static_cast<std::size_t>(column)] = width;
          });
}

void TMemGrid::SetSource(TMemTable &table, std::vector<TMemGridColumn> columns) {
  // The old model is deleted only after setModel has put the new one in its place, so the view
  // does not hold a deleted model in between.
  TMemGridModel *old = FModel;
  FModel = new TMemGridModel(table, std::move(columns), FMessengerRef, this);
  FModel->SetReadOnly(FReadOnlyOn);
  setModel(FModel);
  delete old;
  connect(FModel, &TMemGridModel::CurrentRowChanged, this, &TMemGrid::FollowTable);
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
    // Taken first, because ForgetRows clears the text needs that the comparison is about.
    const std::vector<int> before = Needs();
    ForgetRows();
    MeasureRows(0, FModel->rowCount() - 1);
    WidthsMayHaveChanged(before);
  });
  connect(FModel, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex &, int first, int last) {
            const std::vector<int> before = Needs();
            // The new rows enter as not measured, which keeps the later rows at their right index:
            // {40, 55} with rows 1 to 2 inserted becomes {40, -1, -1, 55}.
            for (std::vector<int> &needs : FRowNeeds)
              needs.insert(needs.begin() + first, static_cast<std::size_t>(last - first + 1), -1);
            MeasureRows(first, last);
            WidthsMayHaveChanged(before);
          });
  connect(FModel, &QAbstractItemModel::rowsRemoved, this,
          [this](const QModelIndex &, int first, int last) {
            const std::vector<int> before = Needs();
            for (std::size_t column = 0; column < FRowNeeds.size(); ++column) {
              std::vector<int> &needs = FRowNeeds[column];
              const auto from = needs.begin() + first;
              const auto to = needs.begin() + last + 1;
              // Looked up before erase, which invalidates both iterators. A rescan is needed only
              // when a removed row held the maximum: {40, 90, 55} without row 1 drops from 90 to
              // 55, without row 0 it stays 90.
              const bool widest = std::find(from, to, FTextNeeds[column]) != to;
              needs.erase(from, to);
              if (widest)
                FTextNeeds[column] = Widest(needs);
            }
            WidthsMayHaveChanged(before);
          });
  connect(FModel, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &first, const QModelIndex &last) {
            const std::vector<int> before = Needs();
            MeasureRows(first.row(), last.row());
            WidthsMayHaveChanged(before);
          });
  // Rows scrolled into view are measured as they come (MeasureRows measures a bounded
  // number of the rows it is given).
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (FModel == nullptr)
      return;
    const std::vector<int> before = Needs();
    MeasureShownRows();
    WidthsMayHaveChanged(before);
  });
  // Widths dragged for the previous source are dropped; 0 means not dragged. ApplyWidths indexes
  // this list by column, so it must have the new model's size first.
  FUserWidths.assign(FModel->Columns().size(), 0);
  MeasureColumns();
  ForgetRows();
  MeasureRows(0, FModel->rowCount() - 1);
  ApplyWidths();
  updateGeometry();
  FollowTable(table.Active() ? table.RecNo() : -1);
}

void TMemGrid::SetReadOnly(bool on) {
  // Remembered for SetSource, which hands it to each new model; before the first SetSource there
  // is no model to tell.
  FReadOnlyOn = on;
  if (FModel != nullptr)
    FModel->SetReadOnly(on);
  setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
}

// An estimate from the average character plus 8 pixels: 10 characters at an average of 7 give 78.
int TMemGrid::CharactersWidth(int characters) const {
  return characters * fontMetrics().averageCharWidth() + 8;
}

int TMemGrid::CellTextNeed(const QString &text) const {
  // An item view keeps a margin on either side of a cell's text; the grid line takes a
  // pixel of the column.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return TextWidth(font(), text) + 2 * margin + (showGrid() ? 1 : 0);
}

int TMemGrid::CachedTextNeed(const QString &text) const {
  // Shaping a text is what measuring costs; the texts of a grid repeat (the same rows come
  // back with an undo, a load, a new selection), so each is shaped once. The cache is
  // bounded, and dropped whole with a new font or style.
  if (const auto found = FTextWidths.constFind(text); found != FTextWidths.constEnd())
    return *found;
  // Tested before the insert, so the cache holds at most MaxCachedTexts entries; the text that
  // finds it full starts a new one.
  if (FTextWidths.size() >= MaxCachedTexts)
    FTextWidths.clear();
  const int need = CellTextNeed(text);
  FTextWidths.insert(text, need);
  return need;
}

void TMemGrid::MeasureColumns() {
  const auto &columns = FModel->Columns();
  FFixedNeeds.assign(columns.size(), 0);
  const QHeaderView *header = horizontalHeader();
  const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  // Stands for the width of the sort indicator. With a margin of 4 and a font height of 16 it is
  // 24, and a title 60 wide needs 4 + 60 + 4 + 24 + 4 = 96.
  const int headerHeight = headerMargin + header->fontMetrics().height() + headerMargin;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const TMemGridColumn &column = columns[i];
    int need = column.DisplayWidth > 0 ? CharactersWidth(column.DisplayWidth) : 0;
    // The title between the header's margins, and room for a sort indicator (as wide as
    // the header is high) beside it, shown or not.
    if (!column.Title.empty())
      need = std::max(need, headerMargin +
                                TextWidth(header->font(), QString::fromStdString(column.Title)) +
                                headerMargin + headerHeight + headerMargin);
    for (const TPickItem &item : column.PickList) {
      const QString text = QString::fromStdString(item.Text);
      // The cell, and the drop-down that edits it in the cell.
      QStyleOptionComboBox box;
      box.initFrom(this);
      box.frame = true;
      // Only the text's own size; sizeFromContents adds the frame and arrow of the current style.
      const QSize content(TextWidth(font(), text), fontMetrics().height());
      need = std::max({need, CellTextNeed(text),
                       style()->sizeFromContents(QStyle::CT_ComboBox, &box, content, this).width() +
                           (showGrid() ? 1 : 0)});
    }
    // The need of an empty text is just the cell's margins and grid line, to which the box itself
    // is added.
    if (column.Kind == TGridCellKind::CheckBox)
      need = std::max(need, CellTextNeed(QString()) +
                                style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this));
    FFixedNeeds[i] = need;
  }
}

// Takes the number of columns from FFixedNeeds, so MeasureColumns must have run for the current
// model.
void TMemGrid::ForgetRows() {
  FTextNeeds.assign(FFixedNeeds.size(), 0);
  FRowNeeds.assign(FFixedNeeds.size(),
                   std::vector<int>(static_cast<std::size_t>(std::max(FModel->rowCount(), 0)), -1));
}

// Rows not measured hold -1, hence the floor of 0: {-1, -1} and an empty list both give 0.
int TMemGrid::Widest(const std::vector<int> &needs) {
  const auto widest = std::max_element(needs.begin(), needs.end());
  return widest == needs.end() ? 0 : std::max(*widest, 0);
}

// Keeps the rule that FTextNeeds holds the largest known entry of each column in FRowNeeds. The
// column is rescanned only when the row that held the maximum shrinks: in {90, 55}, row 0 going to
// 40 lowers the need to 55.
void TMemGrid::MeasureRow(int row) {
  for (std::size_t column = 0; column < FRowNeeds.size(); ++column) {
    const QString text = FModel->index(row, static_cast<int>(column)).data().toString();
    const int need = text.isEmpty() ? 0 : CachedTextNeed(text);
    int &held = FRowNeeds[column][static_cast<std::size_t>(row)];
    const int old = held;
    held = need;
    if (need >= FTextNeeds[column])
      FTextNeeds[column] = need;
    else if (old == FTextNeeds[column])
      FTextNeeds[column] = Widest(FRowNeeds[column]); // the widest text got narrower
  }
}

void TMemGrid::MeasureRows(int first, int last) {
  // The smaller of the two counts, so that neither the model nor FRowNeeds is indexed past its end
  // when they differ.
  const int rows = std::min(FModel->rowCount(),
                            FRowNeeds.empty() ? 0 : static_cast<int>(FRowNeeds.front().size()));
  first = std::max(first, 0);
  last = std::min(last, rows - 1);
  // A change of many rows is measured in part: its first rows, and those in view; the
  // others when they are scrolled into view.
  const int measured = std::min(last, first + SampleRows - 1);
  // For rows 0 to 999, rows 0 to 63 are measured and 64 to 999 go back to -1, since their old
  // widths may no longer fit their texts. Those of them in view are measured at the end.
  for (int row = first; row <= last; ++row) {
    if (row <= measured) {
      MeasureRow(row);
    } else {
      for (std::size_t column = 0; column < FRowNeeds.size(); ++column) {
        int &held = FRowNeeds[column][static_cast<std::size_t>(row)];
        // Forgetting the widest row must lower the maximum too; rows at 0 or -1 cannot hold it,
        // and skipping them saves a rescan for each.
        const bool widest = held > 0 && held == FTextNeeds[column];
        held = -1;
        if (widest)
          FTextNeeds[column] = Widest(FRowNeeds[column]);
      }
    }
  }
  MeasureShownRows();
}

void TMemGrid::MeasureShownRows() {
  const int rows = std::min(FModel->rowCount(),
                            FRowNeeds.empty() ? 0 : static_cast<int>(FRowNeeds.front().size()));
  if (rows == 0)
    return;
  // rowAt answers -1 where there is no row, as below the last row of a short table. The range then
  // runs from the top for SampleRows rows, cut at the last row.
  int top = rowAt(0);
  int bottom = rowAt(viewport()->height() - 1);
  if (top < 0)
    top = 0;
  if (bottom < 0)
    bottom = top + SampleRows - 1;
  bottom = std::min(bottom, rows - 1);
  // The first column speaks for the whole row, because MeasureRow fills every column of a row at
  // once.
  for (int row = top; row <= bottom; ++row)
    if (FRowNeeds.front()[static_cast<std::size_t>(row)] < 0)
      MeasureRow(row);
}

std::vector<int> TMemGrid::Needs() const {
  std::vector<int> needs(FFixedNeeds.size());
  for (std::size_t column = 0; column < needs.size(); ++column)
    needs[column] = ColumnNeed(static_cast<int>(column));
  return needs;
}

// before must come from Needs() ahead of the change. Equal needs end here, which spares a new
// layout for edits that leave the widest texts as they are.
void TMemGrid::WidthsMayHaveChanged(const std::vector<int> &before) {
  if (Needs() == before)
    return;
  ApplyWidths();
  updateGeometry();
}

int TMemGrid::ColumnNeed(int column) const {
  if (column < 0 || column >= static_cast<int>(FFixedNeeds.size()))
    return 0;
  const auto i = static_cast<std::size_t>(column);
  return std::max(FFixedNeeds[i], i < FTextNeeds.size() ? FTextNeeds[i] : 0);
}

// A dragged width wins even when it is narrower than the need. The column is not range-checked
// here, unlike in ColumnNeed.
int TMemGrid::ColumnWidth(int column) const {
  const int dragged = FUserWidths[static_cast<std::size_t>(column)];
  return dragged > 0 ? dragged : ColumnNeed(column);
}

void TMemGrid::ApplyWidths() {
  if (FModel == nullptr)
    return;
  const auto &columns = FModel->Columns();
  const int count = static_cast<int>(columns.size());
  std::vector<int> widths(columns.size());
  std::vector<int> stretched;
  int total = 0;
  for (int column = 0; column < count; ++column) {
    const auto i = static_cast<std::size_t>(column);
    widths[i] = ColumnWidth(column);
    // A hidden column gets its width as well, but takes no part in the total or in the sharing.
    if (isColumnHidden(column))
      continue;
    total += widths[i];
    if (columns[i].Stretch && FUserWidths[i] == 0)
      stretched.push_back(column);
  }
  // The last column steps in only when no column is marked Stretch. If the marked ones were all
  // dragged, the spare width stays empty rather than widening a column not meant for it.
  if (stretched.empty() && count > 0 &&
      std::none_of(columns.begin(), columns.end(), [](const auto &c) { return c.Stretch; }) &&
      FUserWidths.back() == 0)
    stretched.push_back(count - 1);
  // The spare width, shared out evenly; the last stretched column takes what is left.
  int spare = viewport()->width() - total;
  // A spare of 100 over three columns gives 33, 33 and the remaining 34, so no pixel is lost to
  // rounding. With a negative spare the columns keep their widths and the view scrolls.
  if (spare > 0 && !stretched.empty()) {
    const int share = spare / static_cast<int>(stretched.size());
    for (int column : stretched) {
      const int given = column == stretched.back() ? spare : share;
      widths[static_cast<std::size_t>(column)] += given;
      spare -= given;
    }
  }
  // Tells the sectionResized handler that these sizes are not the user's.
  FSizing = true;
  for (int column = 0; column < count; ++column)
    horizontalHeader()->resizeSection(column, widths[static_cast<std::size_t>(column)]);
  FSizing = false;
}

QSize TMemGrid::minimumSizeHint() const {
  const QSize least = QTableView::minimumSizeHint();
  const int title = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
  const int rows = MinimumRows * verticalHeader()->defaultSectionSize();
  return {least.width(),
          2 * frameWidth() + title + rows + horizontalScrollBar()->sizeHint().height()};
}

// Room for the vertical scroll bar is counted whether or not it shows, so its appearance does not
// cover a column.
QSize TMemGrid::sizeHint() const {
  int columns = 0;
  for (int column = 0; column < static_cast<int>(FFixedNeeds.size()); ++column)
    if (!isColumnHidden(column))
      columns += ColumnWidth(column);
  const int width = 2 * frameWidth() + columns + verticalScrollBar()->sizeHint().width();
  return {std::max(width, minimumSizeHint().width()),
          std::max(QTableView::sizeHint().height(), minimumSizeHint().height())};
}

// Rows that come into view are measured before ApplyWidths, so that their texts count in the
// widths set here.
void TMemGrid::resizeEvent(QResizeEvent *event) {
  QTableView::resizeEvent(event);
  if (FModel != nullptr)
    MeasureShownRows(); // a taller grid shows more rows
  ApplyWidths();
}

void TMemGrid::changeEvent(QEvent *event) {
  QTableView::changeEvent(event);
  if (FModel != nullptr &&
      (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
    // The cached widths belong to the old font or style and must go before any text is measured
    // again.
    FTextWidths.clear();
    MeasureColumns();
    ForgetRows();
    MeasureRows(0, FModel->rowCount() - 1);
    ApplyWidths();
    updateGeometry();
  }
}

void TMemGrid::FollowTable(int row) {
  if (FModel == nullptr)
    return;
  // Moving the selection calls currentChanged, which would otherwise take this for the user's move
  // and try to move the table.
  FFollowing = true;
  // A row of -1, passed for a table that is not active, or one past the end leaves the grid
  // without a current row.
  if (row < 0 || row >= FModel->rowCount()) {
    selectionModel()->clearCurrentIndex();
    selectionModel()->clearSelection();
  } else {
    // The column the user was in is kept, so moving through the table does not jump back to the
    // first column.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = FModel->index(row, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    scrollTo(target);
  }
  FFollowing = false;
}

void TMemGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QTableView::currentChanged(current, previous);
  // Moves made by FollowTable, or while the model is passing on a change of the table, are not the
  // user's and must not move the table.
  if (FFollowing || FModel == nullptr || !current.isValid() || FModel->Telling())
    return;
  TMemTable &table = FModel->Table();
  const int wanted = current.row();
  if (!table.Active() || wanted == table.RecNo())
    return;
  // reached stays -1 when MoveToViewRow throws; the error is shown by Guarded, and the mismatch
  // with wanted brings the grid back below.
  int reached = -1;
  Guarded(FMessengerRef, [&] { reached = MoveToViewRow(table, wanted); });
  // The store was refused, or the rows shifted: show where the table really stands.
  if (reached != wanted || currentIndex().row() != table.RecNo())
    FollowTable(table.RecNo());
}

void TMemGrid::keyPressEvent(QKeyEvent *event) {
  TMemTable *table = Table();
  // Escape is taken only while a change is pending, otherwise the view handles it. Accepting the
  // event keeps it from going on to a parent dialog, which would close on it.
  if (event->key() == Qt::Key_Escape && table != nullptr &&
      (table->State() == TMemState::Edit || table->State() == TMemState::Insert)) {
    Guarded(FMessengerRef, [&] { table->Cancel(); });
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}
