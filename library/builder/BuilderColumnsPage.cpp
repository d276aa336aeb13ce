#include "BuilderColumnsPage.h"

#include "BuilderIcons.h"
#include "DMQuerys.h"
#include "FrmAggregation.h"
#include "FrmExpressionField.h"
#include "TGuard.h"
#include "TMemGrid.h"
#include "ZEPL.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

const char *const TColumnsPage::NoColumnSelectedText = "No column is selected.";

namespace {

// Help topics of the page's controls; no help file is attached.
enum : int {
  HelpAvailableColumns = 400000,
  HelpAddColumn,
  HelpAddAggregation,
  HelpDimAgg,
  HelpUsedFields,
  HelpModify,
  HelpRemove,
  HelpAddExpression
};

QPushButton *Button(QWidget *parent, const char *name, const char *caption, int helpContext) {
  auto *button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  button->setProperty("HelpContext", helpContext);
  return button;
}

QToolButton *MoveButton(QWidget *parent, const char *name, const QIcon &icon) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(icon);
  button->setAutoRaise(true);
  return button;
}

// Shows text in edit unless it already does, so that typing keeps its cursor.
void ShowText(QLineEdit *edit, const std::string &text) {
  const QString shown = QString::fromStdString(text);
  if (edit->text() != shown)
    edit->setText(shown);
}

// Redraws the window's diagram when the command ends, however it ends.
class TRedrawAtEnd {
public:
  explicit TRedrawAtEnd(TZEPBuilderFrm &builder) : Builder(builder) {}
  ~TRedrawAtEnd() {
    try {
      Builder.Redraw();
    } catch (...) {
      // A failed repaint must not hide the command's own outcome.
    }
  }
  TRedrawAtEnd(const TRedrawAtEnd &) = delete;
  TRedrawAtEnd &operator=(const TRedrawAtEnd &) = delete;

private:
  TZEPBuilderFrm &Builder;
};

} // namespace

TColumnsPage::TColumnsPage(TZEPBuilderFrm &builder, QWidget *parent)
    : QWidget(parent), Builder(builder) {
  setObjectName(QStringLiteral("Columns"));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  auto *available = new QVBoxLayout;
  available->addWidget(new QLabel(QStringLiteral("Available Columns"), this));
  AvailableColumns = new QListWidget(this);
  AvailableColumns->setObjectName(QStringLiteral("AvailableColumns"));
  AvailableColumns->setMaximumWidth(220);
  AvailableColumns->setSelectionMode(QAbstractItemView::SingleSelection);
  AvailableColumns->setProperty("HelpContext", HelpAvailableColumns);
  available->addWidget(AvailableColumns);
  layout->addLayout(available);

  auto *adding = new QVBoxLayout;
  AddColumnBtn = Button(this, "AddColumnBtn", "Add Column", HelpAddColumn);
  AddAggrBtn = Button(this, "AddAggrBtn", "Add Agregation", HelpAddAggregation);
  adding->addWidget(AddColumnBtn);
  adding->addWidget(AddAggrBtn);
  DimAggGroup = new QGroupBox(QStringLiteral("Dim / Agg"), this);
  DimAggGroup->setObjectName(QStringLiteral("DimAggGroup"));
  DimAggGroup->setProperty("HelpContext", HelpDimAgg);
  auto *kinds = new QVBoxLayout(DimAggGroup);
  DimAggButtons = new QButtonGroup(this);
  DimAggButtons->setObjectName(QStringLiteral("DimAggButtons"));
  for (const auto &[code, caption] : {std::pair{QuerysCodes::Dimension, "Dimension"},
                                      std::pair{QuerysCodes::Aggregation, "Aggregation"}}) {
    auto *choice = new QRadioButton(QString::fromLatin1(caption), DimAggGroup);
    choice->setObjectName(QString::fromLatin1(caption));
    DimAggButtons->addButton(choice, code);
    kinds->addWidget(choice);
  }
  adding->addWidget(DimAggGroup);
  adding->addStretch();
  layout->addLayout(adding);

  auto *selected = new QGridLayout;
  UsedFieldsGrid = new TMemGrid(this);
  UsedFieldsGrid->setObjectName(QStringLiteral("UsedFieldsGrid"));
  UsedFieldsGrid->setProperty("HelpContext", HelpUsedFields);
  UsedFieldsGrid->SetSource(Builder.Querys().VirtualUsedFieldsSrc,
                            {TMemGridColumn::Text("FieldString", "Field", 29),
                             TMemGridColumn::Text("FieldAlias", "as", 11)});
  selected->addWidget(UsedFieldsGrid, 0, 0);
  auto *moves = new QVBoxLayout;
  SortFieldUp = MoveButton(this, "SortFieldUp", BuilderIcons::Up());
  SortFieldDown = MoveButton(this, "SortFieldDown", BuilderIcons::Down());
  moves->addWidget(SortFieldUp);
  moves->addWidget(SortFieldDown);
  moves->addStretch();
  selected->addLayout(moves, 0, 1);

  auto *commands = new QHBoxLayout;
  Button5 = Button(this, "Button5", "Modifiy", HelpModify);
  RemoveColumn = Button(this, "RemoveColumn", "Remove", HelpRemove);
  FieldStringEdit = new QLineEdit(this);
  FieldStringEdit->setObjectName(QStringLiteral("FieldStringEdit"));
  FieldStringEdit->setReadOnly(true);
  FieldAliasEdit = new QLineEdit(this);
  FieldAliasEdit->setObjectName(QStringLiteral("FieldAliasEdit"));
  FieldAliasEdit->setMaxLength(255);
  Button1 = Button(this, "Button1", "Add Expression", HelpAddExpression);
  commands->addWidget(Button5);
  commands->addWidget(RemoveColumn);
  commands->addWidget(new QLabel(QStringLiteral("Field"), this));
  commands->addWidget(FieldStringEdit, 3);
  commands->addWidget(new QLabel(QStringLiteral("as"), this));
  commands->addWidget(FieldAliasEdit, 1);
  commands->addWidget(Button1);
  selected->addLayout(commands, 1, 0, 1, 2);
  layout->addLayout(selected, 1);

  Subscription = Columns().Subscribe([this](TMemTable &, TMemChange) { ShowCurrentColumn(); });
  ShowCurrentColumn();
  ConnectHandlers();
}

TColumnsPage::~TColumnsPage() {
  Columns().Unsubscribe(Subscription);
}

void TColumnsPage::ConnectHandlers() {
  const auto guarded = [this](void (TColumnsPage::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(AddColumnBtn, &QPushButton::clicked, this, guarded(&TColumnsPage::AddColumnBtnClick));
  connect(AddAggrBtn, &QPushButton::clicked, this, guarded(&TColumnsPage::AddAggrBtnClick));
  connect(Button1, &QPushButton::clicked, this, guarded(&TColumnsPage::Button1Click));
  connect(Button5, &QPushButton::clicked, this, guarded(&TColumnsPage::Button5Click));
  connect(RemoveColumn, &QPushButton::clicked, this, guarded(&TColumnsPage::RemoveColumnClick));
  connect(SortFieldUp, &QToolButton::clicked, this, guarded(&TColumnsPage::SortFieldUpClick));
  connect(SortFieldDown, &QToolButton::clicked, this, guarded(&TColumnsPage::SortFieldDownClick));
  connect(FieldAliasEdit, &QLineEdit::textEdited, this, &TColumnsPage::FieldAliasEdited);
  connect(DimAggButtons, &QButtonGroup::idClicked, this, &TColumnsPage::DimAggClicked);
}

TMemTable &TColumnsPage::Columns() const {
  return Builder.Querys().VirtualUsedFields;
}

std::string TColumnsPage::SelectedBase() const {
  const QList<QListWidgetItem *> chosen = AvailableColumns->selectedItems();
  if (chosen.isEmpty())
    throw std::runtime_error(NoColumnSelectedText);
  return TZEPBuilderFrm::ColumnBaseText(chosen.front()->text().toStdString());
}

void TColumnsPage::InsertColumn(const std::string &baseField, const std::string &fieldString,
                                const std::string &fieldAlias, int dimAggre) {
  TMemTable &columns = Columns();
  // A pending change is stored first, so that the position counts every row before
  // the new one.
  columns.CheckBrowseMode();
  const int position = columns.RecordCount() + 1;
  columns.Insert();
  columns.FieldByName("BaseField").SetAsString(baseField);
  columns.FieldByName("FieldString").SetAsString(fieldString);
  columns.FieldByName("FieldAlias").SetAsString(fieldAlias);
  columns.FieldByName("DimAggre").SetAsInteger(dimAggre);
  columns.FieldByName("SelectPosition").SetAsInteger(position);
  columns.Post();
}

void TColumnsPage::AddColumnBtnClick() {
  const std::string base = SelectedBase();
  if (Columns().Locate("FieldString", base))
    return;
  InsertColumn(base, base, std::string(), QuerysCodes::Dimension);
}

void TColumnsPage::AddAggrBtnClick() {
  const std::string base = SelectedBase();
  TRedrawAtEnd redraw(Builder);
  const TAggregationResult chosen = RunAggregation(base, &Builder);
  if (chosen.Accepted)
    InsertColumn(base, chosen.Text, chosen.Alias, QuerysCodes::Aggregation);
}

void TColumnsPage::Button1Click() {
  TRedrawAtEnd redraw(Builder);
  const TExpressionFieldResult entered = RunExpressionField(&Builder);
  if (entered.Accepted)
    InsertColumn(std::string(), entered.Expression, entered.Alias,
                 entered.Aggregation ? QuerysCodes::Aggregation : QuerysCodes::Dimension);
}

void TColumnsPage::Button5Click() {
  TMemTable &columns = Columns();
  if (columns.State() == TMemState::Edit || columns.State() == TMemState::Insert)
    columns.Post();
}

void TColumnsPage::RemoveColumnClick() {
  Columns().Delete();
}

void TColumnsPage::SortFieldUpClick() {
  Builder.RowMoveUp(Columns(), "SelectPosition");
}

void TColumnsPage::SortFieldDownClick() {
  Builder.RowMoveDown(Columns(), "SelectPosition");
}

void TColumnsPage::ShowCurrentColumn() {
  const TMemTable &columns = Columns();
  const bool hasRow = columns.Active() && columns.RecNo() >= 0;
  ShowText(FieldStringEdit, hasRow ? columns.FieldByName("FieldString").AsString() : "");
  ShowText(FieldAliasEdit, hasRow ? columns.FieldByName("FieldAlias").AsString() : "");
  FieldAliasEdit->setEnabled(hasRow);
  DimAggGroup->setEnabled(hasRow);

  const int code = hasRow ? columns.FieldByName("DimAggre").AsInteger() : 0;
  if (QAbstractButton *choice = DimAggButtons->button(code)) {
    choice->setChecked(true);
  } else if (DimAggButtons->checkedButton() != nullptr) {
    // An exclusive group cannot untick its last box.
    DimAggButtons->setExclusive(false);
    DimAggButtons->checkedButton()->setChecked(false);
    DimAggButtons->setExclusive(true);
  }
}

void TColumnsPage::FieldAliasEdited(const QString &text) {
  const bool done = Guarded([&] {
    TMemTable &columns = Columns();
    columns.Edit();
    columns.FieldByName("FieldAlias").SetAsString(text.toStdString());
  });
  if (!done)
    ShowCurrentColumn();
}

void TColumnsPage::DimAggClicked(int code) {
  const bool done = Guarded([&] {
    TMemTable &columns = Columns();
    columns.Edit();
    columns.FieldByName("DimAggre").SetAsInteger(code);
  });
  if (!done)
    ShowCurrentColumn();
}
