/*
 * Serves two pages with one class: the kind given to the constructor decides the object names, the
 * source and columns of the chosen list, and whether there is a button for grouping by all
 * dimensions. The offered list on the left is the same model view for both kinds, so Shown has to
 * set it up for grouping when that page appears. The handlers reach the right list through
 * Chosen() and word their messages through ItemWord and StepText, which keeps them free of
 * separate code for the two pages. Successful changes end in an undo step; a refused one just sets
 * the status line.
 */
#include "BuilderOrderPage.h"

#include "BuilderContext.h"
#include "BuilderIcons.h"
#include "BuilderWidgets.h"
#include "DMQuerys.h"
#include "TGuard.h"
#include "TMemGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives the page's icon buttons one common icon size of 20 by 20.
QToolButton *ImageButton(QWidget *parent, const char *name, const QIcon &icon) {
  QToolButton *button = NamedToolButton(parent, name, icon);
  button->setIconSize(QSize(20, 20));
  return button;
}

// A label over a grid.
QVBoxLayout *Titled(QWidget *parent, const char *title, TMemGrid *grid) {
  // The layout has no parent yet; the caller must add it to the page's layout, which then owns it.
  auto *column = new QVBoxLayout;
  column->addWidget(new QLabel(QString::fromLatin1(title), parent));
  column->addWidget(grid, 1);
  return column;
}

} // namespace

// FKind is fixed here for the life of the page, and the handlers choose their list and their
// wording by it.
TOrderPage::TOrderPage(const TBuilderContext &context, TOrderKind kind, QWidget *parent)
    : QWidget(parent), FContext(context), FKind(kind) {
  const bool grouping = kind == TOrderKind::GroupBy;
  setObjectName(grouping ? QStringLiteral("GroupBy") : QStringLiteral("OrderBy"));
  TQuerysDM &querys = context.Querys();

  OfferedGrid = new TMemGrid(context.Messenger(), this);
  OfferedGrid->setObjectName(grouping ? QStringLiteral("GroupAvailableGrid")
                                      : QStringLiteral("OrderAvailableGrid"));
  // Columns are picked from this grid, not edited in it.
  OfferedGrid->SetReadOnly(true);
  OfferedGrid->SetSource(
      querys.VirtualUsedFieldsSrc,
      {TMemGridColumn::Text(QuerysFields::FieldString, "Field", grouping ? 29 : 31).Stretched(),
       TMemGridColumn::Text(QuerysFields::FieldAlias, "as", 12)});

  ChosenGrid = new TMemGrid(context.Messenger(), this);
  if (grouping) {
    ChosenGrid->setObjectName(QStringLiteral("GroupedGrid"));
    ChosenGrid->SetReadOnly(true);
    ChosenGrid->SetSource(querys.VirtualGroupedFieldsSrc,
                          {TMemGridColumn::Text(QuerysFields::FieldString, "Field", 29).Stretched(),
                           TMemGridColumn::Text(QuerysFields::FieldAlias, "Alias", 12)});
  } else {
    ChosenGrid->setObjectName(QStringLiteral("OrderedGrid"));
    // The field text is read-only here, which leaves the check box as the editable cell. Ticked
    // stores the Ascending code and unticked the Descending one.
    ChosenGrid->SetSource(
        querys.VirtualOrderedFieldsSrc,
        {TMemGridColumn::Text(QuerysFields::FieldString, "Field", 33).AsReadOnly().Stretched(),
         TMemGridColumn::Check(QuerysFields::Ordering, "Asc", 6,
                               std::int32_t{QuerysCodes::Ascending},
                               std::int32_t{QuerysCodes::Descending})});
  }

  AddBtn = ImageButton(this, grouping ? "GroupByBtn" : "OrderByBtn", BuilderIcons::AddToList());
  RemoveBtn = ImageButton(this, grouping ? "SpeedButton7" : "SpeedButton14",
                          BuilderIcons::RemoveFromList());
  SortUpBtn = ImageButton(this, grouping ? "SortGroupUp" : "SortOrderByUp", BuilderIcons::Up());
  SortDownBtn =
      ImageButton(this, grouping ? "SortGroupDown" : "SortOrderByDown", BuilderIcons::Down());

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(Titled(this, "Available Fields", OfferedGrid), 1);
  // Stretches on both sides centre Add and Remove between the two lists.
  auto *transfer = new QVBoxLayout;
  transfer->addStretch();
  transfer->addWidget(AddBtn);
  transfer->addWidget(RemoveBtn);
  transfer->addStretch();
  layout->addLayout(transfer);
  // Kept in a variable because the GroupBy page still adds a row with its extra button below the
  // grid.
  QVBoxLayout *chosen = Titled(this, grouping ? "Grouped Fields" : "Ordering Fields", ChosenGrid);
  if (grouping) {
    GroupAllBtn = NamedButton(this, "GroupAllBtn", "Group by all dimensions");
    GroupAllBtn->setToolTip(QStringLiteral("Adds every dimension column that is not grouped yet"));
    auto *row = new QHBoxLayout;
    row->addWidget(GroupAllBtn);
    row->addStretch();
    chosen->addLayout(row);
  }
  layout->addLayout(chosen, 1);
  // With a stretch only at the end, Up and Down stay at the top beside the chosen list.
  auto *moves = new QVBoxLayout;
  moves->addWidget(SortUpBtn);
  moves->addWidget(SortDownBtn);
  moves->addStretch();
  layout->addLayout(moves);

  TMessenger &messenger = context.Messenger();
  ConnectGuarded(messenger, AddBtn, &QToolButton::clicked, this, &TOrderPage::AddClick);
  ConnectGuarded(messenger, RemoveBtn, &QToolButton::clicked, this, &TOrderPage::RemoveClick);
  ConnectGuarded(messenger, SortUpBtn, &QToolButton::clicked, this, &TOrderPage::SortUpClick);
  ConnectGuarded(messenger, SortDownBtn, &QToolButton::clicked, this, &TOrderPage::SortDownClick);
  // The button is created for the GroupBy page alone; on the Order By page the pointer is still
  // null and there is nothing to connect.
  if (GroupAllBtn != nullptr)
    ConnectGuarded(messenger, GroupAllBtn, &QPushButton::clicked, this,
                   &TOrderPage::GroupAllBtnClick);
}

// Looks the list up in the model on each call, so the handlers hold no reference of their own
// between clicks.
TMemTable &TOrderPage::Chosen() const {
  TQuerysDM &querys = FContext.Querys();
  return FKind == TOrderKind::GroupBy ? querys.VirtualGroupedFields : querys.VirtualOrderedFields;
}

void TOrderPage::Shown() {
  // Every column can order the rows: "top customers by revenue" orders by an aggregate.
  if (FKind == TOrderKind::GroupBy)
    FContext.Querys().ShowDimensions();
}

void TOrderPage::AddClick() {
  FContext.Querys().AddItemOfCurrentColumn(Chosen());
  // The text is read after the insertion, so that it comes from the chosen list's current row as
  // it stands then, not from the row that was current before.
  FContext.StepTaken("add " + StepText());
}

void TOrderPage::RemoveClick() {
  if (!HasRowToActOn(Chosen())) {
    FContext.ShowStatus(Refusal("remove"));
    return;
  }
  // The opposite order from AddClick: the field's text must be read while its row still exists.
  const std::string step = "remove " + StepText();
  FContext.Querys().RemoveCurrentRow(Chosen());
  FContext.StepTaken(step);
}

void TOrderPage::MoveItem(bool up) {
  // The refusal text is built before the call, the step text through a function that
  // MoveCurrentRow can call when it needs it.
  MoveCurrentRow(FContext, Chosen(), up, Refusal("move"), ItemWord(),
                 [this] { return "move " + StepText(); });
}

void TOrderPage::SortUpClick() {
  MoveItem(true);
}

void TOrderPage::SortDownClick() {
  MoveItem(false);
}

// On the Order By page the verb "move" gives "There is no ORDER BY field to move".
std::string TOrderPage::Refusal(const char *verb) const {
  return "There is no " + ItemWord() + " to " + verb;
}

std::string TOrderPage::ItemWord() const {
  return FKind == TOrderKind::GroupBy ? "GROUP BY field" : "ORDER BY field";
}

// Needs a current row in the chosen list, which is why RemoveClick tests for one before calling
// this.
std::string TOrderPage::StepText() const {
  return std::string(FKind == TOrderKind::GroupBy ? "GROUP BY " : "ORDER BY ") +
         Chosen().FieldByName(QuerysFields::FieldString).AsString();
}

void TOrderPage::GroupAllBtnClick() {
  const int added = FContext.Querys().GroupByAllDimensions();
  // With nothing added the query is unchanged, so no undo step is recorded. However many columns
  // were added, they make one step together.
  if (added == 0) {
    FContext.ShowStatus("Every dimension column is grouped already");
    return;
  }
  FContext.StepTaken("group by all dimensions");
}
