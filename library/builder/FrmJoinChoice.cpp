/*
 * Lists the possible joins of a newly placed relation with a check box each and answers which ones
 * are ticked. Execute fills the list from choices, runs the dialog modally and, after OK, lets
 * Ticks read the boxes back. Rows are matched to choices by position alone.
 */
#include "FrmJoinChoice.h"

#include "BuilderWidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TJoinChoiceFrm::TJoinChoiceFrm(const std::string &placed, const std::vector<TJoinChoice> &choices,
                               QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("JoinChoiceFrm"));
  setWindowTitle(QStringLiteral("Join related relations"));
  auto *layout = new QVBoxLayout(this);
  auto *text = new QLabel(
      QStringLiteral("%1 can be joined to the boxes on the diagram in more than one way. "
                     "Two joins to one box, or joins to two boxes that are joined with each "
                     "other already, make each row meet all of their conditions at once.\n"
                     "Tick the joins to make:")
          .arg(QString::fromStdString(placed)),
      this);
  text->setWordWrap(true);
  layout->addWidget(text);

  JoinChoiceList = new QTreeWidget(this);
  JoinChoiceList->setObjectName(QStringLiteral("JoinChoiceList"));
  JoinChoiceList->setHeaderLabels(
      {QStringLiteral("Key"), QStringLiteral("Fields"), QStringLiteral("Box")});
  JoinChoiceList->setRootIsDecorated(false);
  JoinChoiceList->setUniformRowHeights(true);
  // One row per choice, in the same order; sorting the list would assign the ticks to the wrong
  // choices.
  for (const TJoinChoice &choice : choices) {
    auto *item = new QTreeWidgetItem(JoinChoiceList, {QString::fromStdString(choice.Key),
                                                      QString::fromStdString(choice.Fields),
                                                      QString::fromStdString(choice.Box)});
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(0, choice.Ticked ? Qt::Checked : Qt::Unchecked);
  }
  // The columns must be fitted after the rows are in and before the header is measured for the
  // minimum width.
  for (int column = 0; column < 3; ++column)
    JoinChoiceList->resizeColumnToContents(column);
  // Wide enough for all columns, up to 900: a header of 400 with a frame of 1 gives 400 + 2 + 8 =
  // 410, while one of 1200 is held at 900 and the list scrolls.
  JoinChoiceList->setMinimumWidth(
      std::min(900, JoinChoiceList->header()->length() + 2 * JoinChoiceList->frameWidth() + 8));
  layout->addWidget(JoinChoiceList, 1);

  auto *strip = new QHBoxLayout;
  strip->addStretch();
  BitBtn1 = NamedButton(this, "BitBtn1", "OK");
  BitBtn2 = NamedButton(this, "BitBtn2", "Cancel");
  // Enter accepts the ticks as they stand, at first those preset by the choices.
  BitBtn1->setDefault(true);
  strip->addWidget(BitBtn1);
  strip->addWidget(BitBtn2);
  layout->addLayout(strip);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The result has one entry per choice, unticked ones included, so the caller can index it like
// choices.
std::vector<bool> TJoinChoiceFrm::Ticks() const {
  std::vector<bool> ticks;
  for (int row = 0; row < JoinChoiceList->topLevelItemCount(); ++row)
    ticks.push_back(JoinChoiceList->topLevelItem(row)->checkState(0) == Qt::Checked);
  return ticks;
}

std::optional<std::vector<bool>> TJoinChoiceFrm::Execute(const std::string &placed,
                                                         const std::vector<TJoinChoice> &choices,
                                                         QWidget *parent) {
  TJoinChoiceFrm dialog(placed, choices, parent);
  // Cancel gives nullopt, whereas OK with nothing ticked gives a vector of false values; a caller
  // can tell the two apart.
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.Ticks();
}
