#include "TMemGrid.h"

#include "TGuard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

// Edits pick-list cells with a drop-down of the list's texts and stores the chosen
// text's code; every other cell is edited as Qt's default delegate does.
class TPickListDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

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
    combo->setCurrentIndex(combo->findData(index.data(TMemGridModel::PickCodeRole)));
  }

  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override {
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (PickColumn(index) == nullptr || combo == nullptr) {
      QStyledItemDelegate::setModelData(editor, model, index);
      return;
    }
    if (combo->currentIndex() >= 0)
      model->setData(index, combo->currentData(), TMemGridModel::PickCodeRole);
  }

private:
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
}

void TMemGrid::SetSource(TMemTable &table, std::vector<TMemGridColumn> columns) {
  TMemGridModel *old = FModel;
  FModel = new TMemGridModel(table, std::move(columns), FMessengerRef, this);
  FModel->SetReadOnly(FReadOnlyOn);
  setModel(FModel);
  delete old;
  connect(FModel, &TMemGridModel::CurrentRowChanged, this, &TMemGrid::FollowTable);
  ApplyWidths();
  FollowTable(table.Active() ? table.RecNo() : -1);
}

void TMemGrid::SetReadOnly(bool on) {
  FReadOnlyOn = on;
  if (FModel != nullptr)
    FModel->SetReadOnly(on);
  setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
}

int TMemGrid::CharactersWidth(int characters) const {
  return characters * fontMetrics().averageCharWidth() + 8;
}

void TMemGrid::ApplyWidths() {
  const auto &columns = FModel->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int section = static_cast<int>(i);
    if (columns[i].DisplayWidth > 0)
      horizontalHeader()->resizeSection(section, CharactersWidth(columns[i].DisplayWidth));
    else
      resizeColumnToContents(section);
  }
}

void TMemGrid::FollowTable(int row) {
  if (FModel == nullptr)
    return;
  FOllowing = true;
  if (row < 0 || row >= FModel->rowCount()) {
    selectionModel()->clearCurrentIndex();
    selectionModel()->clearSelection();
  } else {
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = FModel->index(row, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    scrollTo(target);
  }
  FOllowing = false;
}

void TMemGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QTableView::currentChanged(current, previous);
  if (FOllowing || FModel == nullptr || !current.isValid())
    return;
  TMemTable &table = FModel->Table();
  const int wanted = current.row();
  if (!table.Active() || wanted == table.RecNo())
    return;
  int reached = -1;
  Guarded(FMessengerRef, [&] { reached = MoveToViewRow(table, wanted); });
  // The store was refused, or the rows shifted: show where the table really stands.
  if (reached != wanted || currentIndex().row() != table.RecNo())
    FollowTable(table.RecNo());
}

void TMemGrid::keyPressEvent(QKeyEvent *event) {
  TMemTable *table = Table();
  if (event->key() == Qt::Key_Escape && table != nullptr &&
      (table->State() == TMemState::Edit || table->State() == TMemState::Insert)) {
    Guarded(FMessengerRef, [&] { table->Cancel(); });
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}
