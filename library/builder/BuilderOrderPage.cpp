#include "BuilderOrderPage.h"

#include "BuilderIcons.h"
#include "DMQuerys.h"
#include "TGuard.h"
#include "TMemGrid.h"
#include "ZEPL.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *ImageButton(QWidget *parent, const char *name, const QIcon &icon) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(icon);
  button->setIconSize(QSize(20, 20));
  button->setAutoRaise(true);
  return button;
}

// A label over a grid.
QVBoxLayout *Titled(QWidget *parent, const char *title, TMemGrid *grid) {
  auto *column = new QVBoxLayout;
  column->addWidget(new QLabel(QString::fromLatin1(title), parent));
  column->addWidget(grid, 1);
  return column;
}

} // namespace

TOrderPage::TOrderPage(TZEPBuilderFrm &builder, TOrderKind kind, QWidget *parent)
    : QWidget(parent), Builder(builder), PageKind(kind) {
  const bool grouping = kind == TOrderKind::GroupBy;
  setObjectName(grouping ? QStringLiteral("GroupBy") : QStringLiteral("OrderBy"));
  TQuerysDM &querys = Builder.Querys();

  OfferedGrid = new TMemGrid(this);
  OfferedGrid->setObjectName(grouping ? QStringLiteral("GroupAvailableGrid")
                                      : QStringLiteral("OrderAvailableGrid"));
  OfferedGrid->SetReadOnly(true);
  OfferedGrid->SetSource(querys.VirtualUsedFieldsSrc,
                         {TMemGridColumn::Text("FieldString", "Field", grouping ? 29 : 31),
                          TMemGridColumn::Text("FieldAlias", "as", 12)});

  ChosenGrid = new TMemGrid(this);
  if (grouping) {
    ChosenGrid->setObjectName(QStringLiteral("GroupedGrid"));
    ChosenGrid->SetReadOnly(true);
    ChosenGrid->SetSource(querys.VirtualGroupedFieldsSrc,
                          {TMemGridColumn::Text("FieldString", "Field", 29),
                           TMemGridColumn::Text("FieldAlias", "Alias", 12)});
  } else {
    ChosenGrid->setObjectName(QStringLiteral("OrderedGrid"));
    ChosenGrid->SetSource(
        querys.VirtualOrderedFieldsSrc,
        {TMemGridColumn::Text("FieldString", "Field", 33).AsReadOnly(),
         TMemGridColumn::Check("Ordering", "Asc", 6, std::int32_t{QuerysCodes::Ascending},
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
  auto *transfer = new QVBoxLayout;
  transfer->addStretch();
  transfer->addWidget(AddBtn);
  transfer->addWidget(RemoveBtn);
  transfer->addStretch();
  layout->addLayout(transfer);
  layout->addLayout(Titled(this, grouping ? "Grouped Fields" : "Ordering Fields", ChosenGrid), 1);
  auto *moves = new QVBoxLayout;
  moves->addWidget(SortUpBtn);
  moves->addWidget(SortDownBtn);
  moves->addStretch();
  layout->addLayout(moves);

  const auto guarded = [this](void (TOrderPage::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(AddBtn, &QToolButton::clicked, this, guarded(&TOrderPage::AddClick));
  connect(RemoveBtn, &QToolButton::clicked, this, guarded(&TOrderPage::RemoveClick));
  connect(SortUpBtn, &QToolButton::clicked, this, guarded(&TOrderPage::SortUpClick));
  connect(SortDownBtn, &QToolButton::clicked, this, guarded(&TOrderPage::SortDownClick));
}

TMemTable &TOrderPage::Chosen() const {
  TQuerysDM &querys = Builder.Querys();
  return PageKind == TOrderKind::GroupBy ? querys.VirtualGroupedFields
                                         : querys.VirtualOrderedFields;
}

void TOrderPage::AddClick() {
  TMemTable &chosen = Chosen();
  const TMemTable &columns = Builder.Querys().VirtualUsedFields;
  // A pending change is stored first, so that the position counts every row before
  // the new one.
  chosen.CheckBrowseMode();
  const int position = chosen.RecordCount() + 1;
  chosen.Insert();
  for (const char *field : {"FieldString", "FieldAlias", "BaseField"})
    chosen.FieldByName(field).SetAsString(columns.FieldByName(field).AsString());
  chosen.FieldByName("OrderPosition").SetAsInteger(position);
  chosen.Post();
}

void TOrderPage::RemoveClick() {
  Chosen().Delete();
}

void TOrderPage::SortUpClick() {
  Builder.RowMoveUp(Chosen(), "OrderPosition");
}

void TOrderPage::SortDownClick() {
  Builder.RowMoveDown(Chosen(), "OrderPosition");
}
