/*
 * Builds the page on which the columns of the query are picked, and turns its clicks and typing
 * into changes of the model. A command takes the selected entry or the current row, changes the
 * used-fields table through TQuerysDM and then reports a step; without a row to act on it writes
 * to the status line instead. The way back is a subscription on that table, which refills the
 * field, alias and kind controls. The statement options take their own route: ShowOptions copies
 * them in, RowOptionsChanged copies them out, and FShowingOptions keeps the first from setting off
 * the second.
 */
#include "BuilderColumnsPage.h"

#include "BuilderContext.h"
#include "BuilderFieldTypes.h"
#include "BuilderIcons.h"
#include "BuilderWidgets.h"
#include "DCCanvas.h"
#include "DMQuerys.h"
#include "FrmAggregation.h"
#include "FrmExpressionField.h"
#include "TGuard.h"
#include "TMemGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <stdexcept>

const char *const TColumnsPage::NoColumnSelectedText = "No column is selected.";

namespace {

// Draws an available column's declared type (EntryTypeRole) at the right of its cell, paler
// than the entry, where it fits beside the entry's text; the cell is measured as before.
class TTypedEntryDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Works from font widths alone. Take a cell from x = 0 to 199, a space 4 wide and a type 50
  // wide: the type starts at 199 - 4 - 50 = 145. An entry 60 wide ends at 8 + 60 = 68 and needs 76
  // free, so the type is drawn; an entry 130 wide needs 146, so it is left out.
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    // The base class goes first, because its background and selection would otherwise cover the
    // type.
    QStyledItemDelegate::paint(painter, option, index);
    const QString type = index.data(TColumnsPage::EntryTypeRole).toString();
    // Entries whose type is not known answer the role with an empty string.
    if (type.isEmpty())
      return;
    const QFontMetrics metrics(option.font);
    const int margin = metrics.horizontalAdvance(QLatin1Char(' '));
    // The two spaces stand for the inset of the entry's text; this is an estimate of where the
    // text ends, not the style's own figure.
    const int textRight = option.rect.left() + 2 * margin +
                          metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const int typeWidth = metrics.horizontalAdvance(type);
    const QRect place(option.rect.right() - margin - typeWidth, option.rect.top(), typeWidth,
                      option.rect.height());
    if (place.left() < textRight + 2 * margin)
      return;
    // The view paints its other cells with the same painter, so the changed pen must not outlast
    // this one.
    painter->save();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // On the highlight the paler colour could be hard to read, so a selected row uses the
    // selection's own text colour.
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                             : option.palette.color(QPalette::PlaceholderText));
    painter->drawText(place, Qt::AlignRight | Qt::AlignVCenter, type);
    painter->restore();
  }
};

const char *const NoColumnToMove = "There is no column to move";

// Help topics of the page's controls; no help file is attached.
enum : int {
  // The values below count up from this one, from 400001 for HelpAddColumn to 400007 for
  // HelpAddExpression. A topic inserted in the middle renumbers those after it.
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
  QPushButton *button = NamedButton(parent, name, caption);
  button->setProperty("HelpContext", helpContext);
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
  // Made as a local before a dialog opens, so the redraw comes after acceptance, cancelling and an
  // exception alike.
  explicit TRedrawAtEnd(TDCDiagramBox &diagram) : FDiagram(diagram) {}
  // A destructor is noexcept by default: an error leaving it would end the program, hence the
  // catch of everything.
  ~TRedrawAtEnd() {
    try {
      FDiagram.Redraw();
    } catch (...) {
      // A failed repaint must not hide the command's own outcome.
    }
  }
  TRedrawAtEnd(const TRedrawAtEnd &) = delete;
  TRedrawAtEnd &operator=(const TRedrawAtEnd &) = delete;

private:
  TDCDiagramBox &FDiagram;
};

} // namespace

// The order matters: the controls are made first, then filled from the current row, and the
// handlers are connected last, so that nothing set during construction runs a command.
TColumnsPage::TColumnsPage(const TBuilderContext &context, QWidget *parent)
    : QWidget(parent), FContext(context) {
  setObjectName(QStringLiteral("Columns"));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  auto *available = new QVBoxLayout;
  available->addWidget(new QLabel(QStringLiteral("Available Columns"), this));
  AvailableColumns = new TMemGrid(context.Messenger(), this);
  AvailableColumns->setObjectName(QStringLiteral("AvailableColumns"));
  AvailableColumns->setMaximumWidth(320);
  AvailableColumns->SetReadOnly(true);
  // The Shown callback of this column answers two roles itself and returns an invalid QVariant for
  // every other one. An entry without a known type gets an empty QString instead, which the
  // delegate takes as nothing to draw.
  TMemGridColumn entryColumn = TMemGridColumn::Text(QuerysFields::Column, "Column", 38);
  // The tool tip names the entry's declared type, which the delegate draws beside it.
  entryColumn.Shown = [&context](const TMemValue &value, int, int role) -> QVariant {
    // The callback holds context by reference, so the builder context must outlive the grid.
    if (role != Qt::ToolTipRole && role != TColumnsPage::EntryTypeRole)
      return {};
    // A value that is not a string gives a null pointer here and so counts as having no type.
    const auto *entry = std::get_if<std::string>(&value);
    const std::optional<TFbFieldType> type =
        entry ? EntryFieldType(context.Querys(), context.Relations(), *entry) : std::nullopt;
    if (!type)
      return QString();
    return QString::fromStdString(role == Qt::ToolTipRole ? *entry + ": " + type->Described()
                                                          : type->Text);
  };
  AvailableColumns->SetSource(context.Querys().VirtualColumnsSrc, {std::move(entryColumn)});
  // The view does not take ownership of a delegate; the grid passed as parent deletes it.
  AvailableColumns->setItemDelegateForColumn(0, new TTypedEntryDelegate(AvailableColumns));
  AvailableColumns->horizontalHeader()->hide();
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
  // The button ids are the model's kind codes. DimAggClicked can therefore pass the id straight
  // on, and ShowCurrentColumn finds the button by the code stored in the row.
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
  UsedFieldsGrid = new TMemGrid(context.Messenger(), this);
  UsedFieldsGrid->setObjectName(QStringLiteral("UsedFieldsGrid"));
  UsedFieldsGrid->setProperty("HelpContext", HelpUsedFields);
  UsedFieldsGrid->SetSource(
      context.Querys().VirtualUsedFieldsSrc,
      {TMemGridColumn::Text(QuerysFields::FieldString, "Field", 29).Stretched(),
       TMemGridColumn::Text(QuerysFields::FieldAlias, "as", 11)});
  selected->addWidget(UsedFieldsGrid, 0, 0);
  auto *moves = new QVBoxLayout;
  SortFieldUp = NamedToolButton(this, "SortFieldUp", BuilderIcons::Up());
  SortFieldDown = NamedToolButton(this, "SortFieldDown", BuilderIcons::Down());
  moves->addWidget(SortFieldUp);
  moves->addWidget(SortFieldDown);
  moves->addStretch();
  selected->addLayout(moves, 0, 1);

  // Under the grid: its commands, then the current column's text and alias, each edit
  // wide enough for a column text of ColumnTextRoom characters.
  auto *commands = new QHBoxLayout;
  Button5 = Button(this, "Button5", "Modifiy", HelpModify);
  RemoveColumn = Button(this, "RemoveColumn", "Remove", HelpRemove);
  Button1 = Button(this, "Button1", "Add Expression", HelpAddExpression);
  commands->addWidget(Button5);
  commands->addWidget(RemoveColumn);
  commands->addStretch();
  commands->addWidget(Button1);
  selected->addLayout(commands, 1, 0, 1, 2);
  FieldStringEdit = new QLineEdit(this);
  FieldStringEdit->setObjectName(QStringLiteral("FieldStringEdit"));
  FieldStringEdit->setReadOnly(true);
  FieldAliasEdit = new QLineEdit(this);
  FieldAliasEdit->setObjectName(QStringLiteral("FieldAliasEdit"));
  FieldAliasEdit->setMaxLength(255);
  auto *current = new QGridLayout;
  current->addWidget(new QLabel(QStringLiteral("Field"), this), 0, 0);
  current->addWidget(FieldStringEdit, 0, 1);
  current->addWidget(new QLabel(QStringLiteral("as"), this), 1, 0);
  current->addWidget(FieldAliasEdit, 1, 1);
  current->setColumnStretch(1, 1);
  for (QLineEdit *edit : {FieldStringEdit, FieldAliasEdit})
    GiveTextRoom(*edit, ColumnTextRoom);
  selected->addLayout(current, 2, 0, 1, 2);

  // The rows of the statement as a whole.
  auto *rows = new QHBoxLayout;
  DistinctCheck = new QCheckBox(QStringLiteral("DISTINCT rows"), this);
  DistinctCheck->setObjectName(QStringLiteral("DistinctCheck"));
  DistinctCheck->setToolTip(QStringLiteral("SELECT DISTINCT: each row of the result once"));
  FirstRowsEdit = new QSpinBox(this);
  FirstRowsEdit->setObjectName(QStringLiteral("FirstRowsEdit"));
  // A spin box shows its special text in place of its minimum, so -1 appears as "all". 0 stays a
  // real limit and yields FIRST 0.
  FirstRowsEdit->setRange(-1, std::numeric_limits<int>::max() - 1);
  FirstRowsEdit->setSpecialValueText(QStringLiteral("all"));
  FirstRowsEdit->setToolTip(QStringLiteral("FIRST n: at most this many rows"));
  SkipRowsEdit = new QSpinBox(this);
  SkipRowsEdit->setObjectName(QStringLiteral("SkipRowsEdit"));
  SkipRowsEdit->setRange(0, std::numeric_limits<int>::max() - 1);
  SkipRowsEdit->setToolTip(QStringLiteral("SKIP m: rows left out before the first one"));
  // Without keyboard tracking the value is reported when typing ends. Otherwise entering 100 would
  // report 1, 10 and 100, and each would become an undo step.
  for (QSpinBox *edit : {FirstRowsEdit, SkipRowsEdit})
    edit->setKeyboardTracking(false);
  rows->addWidget(DistinctCheck);
  rows->addSpacing(12);
  rows->addWidget(new QLabel(QStringLiteral("First rows"), this));
  rows->addWidget(FirstRowsEdit);
  rows->addWidget(new QLabel(QStringLiteral("Skip rows"), this));
  rows->addWidget(SkipRowsEdit);
  rows->addStretch();
  selected->addLayout(rows, 3, 0, 1, 2);
  layout->addLayout(selected, 1);

  // Any change of the table refreshes the controls, including a move to another row. The direct
  // call after it fills them for the row that is current already.
  FSubscription = Columns().Subscribe([this](TMemTable &, TMemChange) { ShowCurrentColumn(); });
  ShowCurrentColumn();
  ConnectHandlers();
}

// The callback holds this page's pointer, so the table must forget it before the page is gone. The
// model therefore has to outlive the page.
TColumnsPage::~TColumnsPage() {
  Columns().Unsubscribe(FSubscription);
}

void TColumnsPage::ConnectHandlers() {
  TMessenger &messenger = FContext.Messenger();
  ConnectGuarded(messenger, AddColumnBtn, &QPushButton::clicked, this,
                 &TColumnsPage::AddColumnBtnClick);
  ConnectGuarded(messenger, AddAggrBtn, &QPushButton::clicked, this,
                 &TColumnsPage::AddAggrBtnClick);
  ConnectGuarded(messenger, Button1, &QPushButton::clicked, this, &TColumnsPage::Button1Click);
  ConnectGuarded(messenger, Button5, &QPushButton::clicked, this, &TColumnsPage::Button5Click);
  ConnectGuarded(messenger, RemoveColumn, &QPushButton::clicked, this,
                 &TColumnsPage::RemoveColumnClick);
  ConnectGuarded(messenger, SortFieldUp, &QToolButton::clicked, this,
                 &TColumnsPage::SortFieldUpClick);
  ConnectGuarded(messenger, SortFieldDown, &QToolButton::clicked, this,
                 &TColumnsPage::SortFieldDownClick);
  // Connected without the guard, because the handler runs its own and must learn of a failure to
  // restore the edit. textEdited reports typing only, so the setText calls of ShowText do not come
  // back here.
  connect(FieldAliasEdit, &QLineEdit::textEdited, this, &TColumnsPage::FieldAliasEdited);
  ConnectGuarded(messenger, DistinctCheck, &QCheckBox::clicked, this,
                 &TColumnsPage::RowOptionsChanged);
  // Unlike clicked, valueChanged is also sent when code sets the value; this is why ShowOptions
  // raises FShowingOptions.
  for (QSpinBox *edit : {FirstRowsEdit, SkipRowsEdit})
    ConnectGuarded(messenger, edit, &QSpinBox::valueChanged, this,
                   &TColumnsPage::RowOptionsChanged);
  // Guards itself like the alias handler. idClicked is not sent by setChecked, so showing a row
  // changes nothing in the model.
  connect(DimAggButtons, &QButtonGroup::idClicked, this, &TColumnsPage::DimAggClicked);
}

void TColumnsPage::RowOptionsChanged() {
  if (FShowingOptions)
    return;
  TQuerysDM &querys = FContext.Querys();
  // Starting from the model's options carries over whatever they hold beyond the three values set
  // here.
  TStatementOptions options = querys.Options;
  options.Distinct = DistinctCheck->isChecked();
  options.FirstRows = FirstRowsEdit->value();
  options.SkipRows = SkipRowsEdit->value();
  // An input that ends at the same values is no change and must not leave an empty undo step.
  if (options == querys.Options)
    return;
  // DISTINCT with 10 first and 20 skipped rows reads "rows: DISTINCT, FIRST 10, SKIP 20"; with
  // nothing set it reads "rows: all". A limit of 0 is named, a skip of 0 is not.
  std::string step = "rows: ";
  step += options.Distinct ? "DISTINCT" : "all";
  if (options.FirstRows >= 0)
    step += ", FIRST " + std::to_string(options.FirstRows);
  if (options.SkipRows > 0)
    step += ", SKIP " + std::to_string(options.SkipRows);
  querys.SetOptions(options);
  FContext.StepTaken(step);
}

void TColumnsPage::ShowOptions() {
  const TStatementOptions &options = FContext.Querys().Options;
  // Each setValue may call RowOptionsChanged at once. With 10 and 5 on the page and 20 and 0 in
  // the model, the first call would store 20 and 5, losing the model's 0 before it is shown.
  FShowingOptions = true;
  DistinctCheck->setChecked(options.Distinct);
  // Any negative count means no limit here and is shown as -1; a negative skip is shown as 0.
  FirstRowsEdit->setValue(std::max(options.FirstRows, -1));
  SkipRowsEdit->setValue(std::max(options.SkipRows, 0));
  FShowingOptions = false;
}

void TColumnsPage::showEvent(QShowEvent *event) {
  ShowOptions();
  QWidget::showEvent(event);
}

TMemTable &TColumnsPage::Columns() const {
  return FContext.Querys().VirtualUsedFields;
}

std::string TColumnsPage::SelectedBase() const {
  // selectedRows gives the index in column 0, the grid's one column, so its display text is the
  // entry's name, which the model then turns into the column text.
  const QModelIndexList chosen = AvailableColumns->selectionModel()->selectedRows();
  if (chosen.isEmpty())
    throw std::runtime_error(NoColumnSelectedText);
  return FContext.Querys().EntryColumnText(chosen.front().data().toString().toStdString());
}

void TColumnsPage::InsertColumn(const std::string &baseField, const std::string &fieldString,
                                const std::string &fieldAlias, int dimAggre, bool distinct) {
  // When the model raises, no step is reported; the error goes on to the guard around the handler.
  FContext.Querys().AddColumn(baseField, fieldString, fieldAlias, dimAggre, distinct);
  FContext.StepTaken("add column " + fieldString);
}

void TColumnsPage::AddColumnBtnClick() {
  AddColumn(SelectedBase());
}

void TColumnsPage::AddColumn(const std::string &columnText) {
  if (FContext.Querys().AddPlainColumn(columnText))
    FContext.StepTaken("add column " + columnText);
  else
    FContext.ShowStatus(columnText + " is already a column");
}

void TColumnsPage::AddAggrBtnClick() {
  // Taken before anything else, so that a missing selection ends the command without opening the
  // dialog.
  const std::string base = SelectedBase();
  TRedrawAtEnd redraw(FContext.Diagram());
  const TAggregationResult chosen =
      RunAggregation(base, FContext.Messenger(), FContext.DialogParent());
  if (chosen.Accepted)
    InsertColumn(base, chosen.Text, chosen.Alias, QuerysCodes::Aggregation, chosen.Distinct);
}

void TColumnsPage::Button1Click() {
  TRedrawAtEnd redraw(FContext.Diagram());
  const TExpressionFieldResult entered = RunExpressionField(FContext.DialogParent());
  // A free expression has no base column, hence the empty first text, and its distinct flag keeps
  // the default false.
  if (entered.Accepted)
    InsertColumn(std::string(), entered.Expression, entered.Alias,
                 entered.Aggregation ? QuerysCodes::Aggregation : QuerysCodes::Dimension);
}

void TColumnsPage::Button5Click() {
  TMemTable &columns = Columns();
  if (!HasRowToActOn(columns)) {
    FContext.ShowStatus("There is no column to modify");
    return;
  }
  // Stored before the title is made, so that the step names the text the row holds after storing.
  FContext.Querys().StoreRow(columns);
  FContext.StepTaken("edit column " + columns.FieldByName(QuerysFields::FieldString).AsString());
}

void TColumnsPage::RemoveColumnClick() {
  if (!HasRowToActOn(Columns())) {
    FContext.ShowStatus("There is no column to remove");
    return;
  }
  // The title is read first, because after the removal the current row is no longer the removed
  // one.
  const std::string step =
      "remove column " + Columns().FieldByName(QuerysFields::FieldString).AsString();
  FContext.Querys().RemoveCurrentRow(Columns());
  FContext.StepTaken(step);
}

void TColumnsPage::MoveColumn(bool up) {
  // The title is passed as a function, so the column's text is read when MoveCurrentRow asks for
  // it and not before the row is checked.
  MoveCurrentRow(FContext, Columns(), up, NoColumnToMove, "column", [this] {
    return "move column " + Columns().FieldByName(QuerysFields::FieldString).AsString();
  });
}

void TColumnsPage::SortFieldUpClick() {
  MoveColumn(true);
}

void TColumnsPage::SortFieldDownClick() {
  MoveColumn(false);
}

void TColumnsPage::ShowCurrentColumn() {
  const TMemTable &columns = Columns();
  // An inactive table and one without a current row are treated alike: both texts are emptied and
  // the alias and kind controls are disabled.
  const bool hasRow = columns.Active() && columns.RecNo() >= 0;
  ShowText(FieldStringEdit,
           hasRow ? columns.FieldByName(QuerysFields::FieldString).AsString() : "");
  ShowText(FieldAliasEdit, hasRow ? columns.FieldByName(QuerysFields::FieldAlias).AsString() : "");
  FieldAliasEdit->setEnabled(hasRow);
  DimAggGroup->setEnabled(hasRow);

  // No button has the id 0, so a missing row, like an unknown code, leads to the branch that
  // clears the choice.
  const int code = hasRow ? columns.FieldByName(QuerysFields::DimAggre).AsInteger() : 0;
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
  // Every keystroke goes to the model, which answers through the subscription; ShowText then finds
  // the same text and leaves the cursor alone. When the model refuses, the edit is set back to
  // what the row holds.
  const bool done =
      Guarded(FContext.Messenger(), [&] { FContext.Querys().EditColumnAlias(text.toStdString()); });
  if (!done)
    ShowCurrentColumn();
}

void TColumnsPage::DimAggClicked(int code) {
  // The clicked button is already ticked at this point, so after a failure the tick has to be put
  // back to the row's kind.
  const bool done = Guarded(FContext.Messenger(), [&] { FContext.Querys().EditColumnKind(code); });
  if (!done)
    ShowCurrentColumn();
}
