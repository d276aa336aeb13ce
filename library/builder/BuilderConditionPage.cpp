/*
 * Edits the rows of the query's WHERE or HAVING table, chosen once by the kind given to the
 * constructor. Texts are not typed into the grid: Add or Modify puts a row into the insert or edit
 * state and opens the editors, then Apply stores their texts or Cancel drops them, and SetEditing
 * switches the controls between the two phases. The expression lists come from the available
 * columns for WHERE, filled in Shown, and from the used columns for HAVING, kept up by a
 * subscription and put off while the page is not the current one. Stored, removed and moved rows
 * are reported as steps.
 */
#include "BuilderConditionPage.h"

#include "BuilderContext.h"
#include "BuilderIcons.h"
#include "BuilderWidgets.h"
#include "DMQuerys.h"
#include "TGuard.h"
#include "TMemGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <type_traits>

const char *const TConditionPage::DefaultLink = " AND ";

namespace {

// The object names of one page's controls.
struct TControlNames {
  // Both tables of names below are filled by position, so a member added or moved here must be
  // added or moved in each of them; the compiler does not notice two names that changed places.
  const char *Grid, *Up, *Down;
  const char *ModBefore, *Expression1, *Operator, *Expression2, *ModAfter, *Link;
  const char *Add, *Modify, *Remove, *Brackets, *Apply, *Cancel;
};

constexpr TControlNames WhereNames = {
    "WhereGrid",   "SortWhereUp",    "SortWhereDown",   "Exp1Mod",       "Expression1Cmb",
    "OpCmb",       "Expression2Cmb", "Exp2Mod",         "LinkCmb",       "AddWhereClouseBtn",
    "ModifyWhere", "RemoveWhere",    "AddWBracketsBtn", "ApplyWhereBtn", "CancelWhereBtn"};

// The same order as WhereNames: the grid and its two arrows, the six editors from left to right,
// then the six buttons.
constexpr TControlNames HavingNames = {
    "HavingGrid",      "SortHavingUp",    "SortHavingDown",    "HExp1Mod",       "HExpression1Cmb",
    "HOpCmb",          "HExpression2Cmb", "HExp2Mod",          "HLinkCmb",       "AddHavingClause",
    "ModifyHavingBtn", "RemoveHavingBtn", "AddHavingBrackets", "ApplyHavingBtn", "CancelHavingBtn"};

QString Name(const char *name) {
  return QString::fromLatin1(name);
}

// A box that takes free text and offers a list. Typed text is kept exactly as typed:
// no completion, and nothing typed is added to the list.
QComboBox *TextBox(QWidget *parent, const char *name, int characters) {
  auto *box = new QComboBox(parent);
  box->setObjectName(Name(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  // An editable combo box comes with a completer, which could replace typed text by a similar
  // entry of the list.
  box->setCompleter(nullptr);
  // Together with the size policy this ties the width to a number of characters. Long column texts
  // that arrive in the list later do not widen the page.
  box->setMinimumContentsLength(characters);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return box;
}

QLineEdit *ModifierEdit(QWidget *parent, const char *name) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(Name(name));
  edit->setMaximumWidth(40);
  return edit;
}

// Gives box the texts as its list; the text the box shows stays as it was.
void SetList(QComboBox *box, const std::vector<std::string> &texts) {
  // Kept aside because clear empties the edit line along with the list, and the first item added
  // to an empty box becomes its current text.
  const QString shown = box->currentText();
  box->clear();
  for (const std::string &text : texts)
    box->addItem(QString::fromStdString(text));
  // The index goes first: setting it to -1 empties the edit line, so in the other order the kept
  // text would be lost.
  box->setCurrentIndex(-1);
  box->setEditText(shown);
}

std::string Text(const QComboBox *box) {
  return box->currentText().toStdString();
}

std::string Text(const QLineEdit *edit) {
  return edit->text().toStdString();
}

} // namespace

const std::vector<std::string> &TConditionPage::OperatorTexts() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid. The leading blanks belong to the texts: a chosen entry is read back with them, as this
  // page trims nothing.
  static const std::vector<std::string> texts = {"    =",
                                                 "   !=",
                                                 "   <>",
                                                 "    >",
                                                 "   !>",
                                                 "    <",
                                                 "   !<",
                                                 "   >=",
                                                 "   <=",
                                                 "   not",
                                                 "   in",
                                                 "   not in",
                                                 "   between",
                                                 "   not between",
                                                 "   exists",
                                                 "   not exists",
                                                 "   like",
                                                 "   not like",
                                                 "   is null",
                                                 "   is not null",
                                                 "   containing",
                                                 "   not containing",
                                                 "   starting with",
                                                 "   not starting with",
                                                 "   singular",
                                                 "   not singular"};
  return texts;
}

const std::vector<std::string> &TConditionPage::LinkTexts() {
  static const std::vector<std::string> texts = {"AND", " OR"};
  return texts;
}

TConditionPage::TConditionPage(const TBuilderContext &context, TConditionKind kind, QWidget *parent)
    : QWidget(parent), FContext(context), FKind(kind) {
  // FKind is already set at this point; BuildControls and Conditions both choose by it.
  setObjectName(kind == TConditionKind::Where ? QStringLiteral("Where") : QStringLiteral("Having"));
  BuildControls();
  ConnectHandlers();
  SetEditing(false);
  if (kind == TConditionKind::Having) {
    // These three were just disabled by SetEditing and are enabled again for HAVING, until the
    // next call of SetEditing. ApplyClick and CancelClick must therefore cope with being pressed
    // while no row is pending.
    for (QPushButton *button : {BracketsBtn, ApplyBtn, CancelBtn})
      button->setEnabled(true);
    FUsedFieldsSubscription =
        FContext.Querys().VirtualUsedFields.Subscribe([this](TMemTable &t, TMemChange change) {
          // Moving to another row leaves the texts of the list as they are, so it is passed over,
          // and so is a data change for which Unchanged answers true.
          if (change == TMemChange::Scroll || (change == TMemChange::Data && Unchanged(t)))
            return;
          // A page that is not on top only notes that its list is out of date. Several changes
          // made meanwhile then cost one rebuild, in showEvent.
          if (Current())
            ShowUsedFieldsList();
          else
            FUsedFieldsStale = true;
        });
    // The subscription reports changes; the columns that exist already are listed here.
    ShowUsedFieldsList();
  }
}

TConditionPage::~TConditionPage() {
  // 0 stands for no subscription, which is the case of the WHERE page. The HAVING page must end
  // its own, since the callback uses this page.
  if (FUsedFieldsSubscription != 0)
    FContext.Querys().VirtualUsedFields.Unsubscribe(FUsedFieldsSubscription);
}

TMemTable &TConditionPage::Conditions() const {
  TQuerysDM &querys = FContext.Querys();
  // The handlers reach their table through here, which lets one set of them serve both clauses.
  return FKind == TConditionKind::Where ? querys.VirtualWhere : querys.VirtualHaving;
}

void TConditionPage::BuildControls() {
  const TControlNames &names = FKind == TConditionKind::Where ? WhereNames : HavingNames;
  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);

  auto *top = new QHBoxLayout;
  ConditionGrid = new TMemGrid(FContext.Messenger(), this);
  ConditionGrid->setObjectName(Name(names.Grid));
  // The texts of a row are changed in the editors below, so that a row is stored by Apply and not
  // by leaving a cell.
  ConditionGrid->SetReadOnly(true);
  ConditionGrid->SetSource(
      Conditions(), {TMemGridColumn::Text(QuerysFields::ModBefore, "", 3),
                     TMemGridColumn::Text(QuerysFields::ExpLeft, "Expression 1", 35).Stretched(),
                     TMemGridColumn::Text(QuerysFields::ConditionOperator, "op", 7),
                     TMemGridColumn::Text(QuerysFields::ExprRight, "Expression 2", 36).Stretched(),
                     TMemGridColumn::Text(QuerysFields::ModAfter, "", 3),
                     TMemGridColumn::Text(QuerysFields::LinkOperator, "Link", 7)});
  top->addWidget(ConditionGrid, 1);
  auto *moves = new QVBoxLayout;
  SortUpBtn = NamedToolButton(this, names.Up, BuilderIcons::Up());
  SortDownBtn = NamedToolButton(this, names.Down, BuilderIcons::Down());
  moves->addWidget(SortUpBtn);
  moves->addWidget(SortDownBtn);
  moves->addStretch();
  top->addLayout(moves);
  page->addLayout(top, 1);

  auto *group = new QGroupBox(this);
  auto *lines = new QVBoxLayout(group);
  lines->setContentsMargins(4, 2, 4, 2);
  auto *editors = new QHBoxLayout;
  ModBeforeEdit = ModifierEdit(group, names.ModBefore);
  Expression1Box = TextBox(group, names.Expression1, 20);
  OperatorBox = TextBox(group, names.Operator, 12);
  for (const std::string &text : OperatorTexts())
    OperatorBox->addItem(QString::fromStdString(text));
  // The first item added became the current one; without this the box would start with an operator
  // nobody chose.
  OperatorBox->setCurrentIndex(-1);
  FitToItems(*OperatorBox);
  Expression2Box = TextBox(group, names.Expression2, 20);
  ModAfterEdit = ModifierEdit(group, names.ModAfter);
  editors->addWidget(ModBeforeEdit);
  editors->addWidget(Expression1Box, 2);
  editors->addWidget(OperatorBox, 1);
  editors->addWidget(Expression2Box, 2);
  editors->addWidget(ModAfterEdit);
  lines->addLayout(editors);

  auto *commands = new QHBoxLayout;
  AddBtn = NamedButton(group, names.Add, "Add");
  ModifyBtn = NamedButton(group, names.Modify, "Modify");
  RemoveBtn = NamedButton(group, names.Remove, "Remove");
  LinkBox = TextBox(group, names.Link, 5);
  for (const std::string &text : LinkTexts())
    LinkBox->addItem(QString::fromStdString(text));
  LinkBox->setCurrentIndex(-1);
  FitToItems(*LinkBox);
  BracketsBtn = NamedButton(group, names.Brackets, "( )");
  ApplyBtn = NamedButton(group, names.Apply, "Apply");
  CancelBtn = NamedButton(group, names.Cancel, "Cancel");
  for (QWidget *control : std::initializer_list<QWidget *>{AddBtn, ModifyBtn, RemoveBtn, LinkBox,
                                                           BracketsBtn, ApplyBtn, CancelBtn})
    commands->addWidget(control);
  commands->addStretch();
  lines->addLayout(commands);
  page->addWidget(group);

  // An editor takes no more than its field holds, so that Apply never stops half way
  // over a text that is too long.
  const TMemTable &conditions = Conditions();
  // The limits are read from the field definitions, so the table must have its fields before the
  // page is built.
  const auto limit = [&conditions](QLineEdit *edit, const char *field) {
    edit->setMaxLength(conditions.FieldByName(field).Size());
  };
  limit(ModBeforeEdit, QuerysFields::ModBefore);
  limit(ModAfterEdit, QuerysFields::ModAfter);
  limit(Expression1Box->lineEdit(), QuerysFields::ExpLeft);
  limit(OperatorBox->lineEdit(), QuerysFields::ConditionOperator);
  limit(Expression2Box->lineEdit(), QuerysFields::ExprRight);
  limit(LinkBox->lineEdit(), QuerysFields::LinkOperator);

  // Second names for the two expression boxes, set for the WHERE page alone; on a HAVING page they
  // are not assigned here.
  if (FKind == TConditionKind::Where) {
    Expression1Cmb = Expression1Box;
    Expression2Cmb = Expression2Box;
  }
}

void TConditionPage::ConnectHandlers() {
  // Errors raised in a handler end at this messenger instead of passing into Qt's event loop, so
  // the handlers below may throw.
  TMessenger &messenger = FContext.Messenger();
  ConnectGuarded(messenger, AddBtn, &QPushButton::clicked, this, &TConditionPage::AddClick);
  ConnectGuarded(messenger, ModifyBtn, &QPushButton::clicked, this, &TConditionPage::ModifyClick);
  ConnectGuarded(messenger, RemoveBtn, &QPushButton::clicked, this, &TConditionPage::RemoveClick);
  ConnectGuarded(messenger, BracketsBtn, &QPushButton::clicked, this,
                 &TConditionPage::BracketsClick);
  ConnectGuarded(messenger, ApplyBtn, &QPushButton::clicked, this, &TConditionPage::ApplyClick);
  ConnectGuarded(messenger, CancelBtn, &QPushButton::clicked, this, &TConditionPage::CancelClick);
  ConnectGuarded(messenger, SortUpBtn, &QToolButton::clicked, this, &TConditionPage::SortUpClick);
  ConnectGuarded(messenger, SortDownBtn, &QToolButton::clicked, this,
                 &TConditionPage::SortDownClick);
}

void TConditionPage::Shown() {
  TQuerysDM &querys = FContext.Querys();
  // The HAVING lists are kept by the subscription, so there is only the model to call. The WHERE
  // lists are rebuilt at each call, from the available columns and not from the used ones, so a
  // condition can name a column that is not selected.
  if (FKind == TConditionKind::Having) {
    querys.ShowAggregations();
    return;
  }
  std::vector<std::string> baseTexts;
  for (const std::string &entry : querys.AvailableColumns())
    baseTexts.push_back(querys.EntryColumnText(entry));
  SetExpressionLists(baseTexts);
}

void TConditionPage::SetExpressionLists(const std::vector<std::string> &texts) {
  SetList(Expression1Box, texts);
  SetList(Expression2Box, texts);
}

bool TConditionPage::Current() const {
  // The stack is asked which page is on top, so the answer does not depend on the window being
  // visible. Under any other parent the page counts as current and its list is rebuilt at once.
  const auto *pages = qobject_cast<const QStackedWidget *>(parentWidget());
  return pages == nullptr || pages->currentWidget() == this;
}

void TConditionPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Catches up on the changes that came while another page was on top.
  if (FUsedFieldsStale)
    ShowUsedFieldsList();
}

void TConditionPage::ShowUsedFieldsList() {
  FUsedFieldsStale = false;
  const TMemTable &columns = FContext.Querys().VirtualUsedFields;
  std::vector<std::string> texts;
  // An inactive table gives empty lists, which also removes the entries of an earlier query.
  if (columns.Active()) {
    // The position of the field is the same for each row, so it is looked up once before the loop.
    const int field = columns.FieldByName(QuerysFields::FieldString).Index();
    for (int row = 0; row < columns.ViewCount(); ++row) {
      const TMemValue value = columns.ValueAt(row, field);
      // A value that is not a string becomes an empty entry, so the list keeps one entry for each
      // row shown.
      const auto *text = std::get_if<std::string>(&value);
      texts.push_back(text != nullptr ? *text : std::string());
    }
  }
  SetExpressionLists(texts);
}

void TConditionPage::ClearEditors() {
  ModBeforeEdit->clear();
  ModAfterEdit->clear();
  // Only the edit line is emptied; clear on a combo box would take its list away too.
  for (QComboBox *box : {Expression1Box, OperatorBox, Expression2Box, LinkBox})
    box->setEditText(QString());
}

void TConditionPage::SetEditing(bool editing) {
  // The two groups are opposites: while a row is being edited, Add, Modify and Remove are locked
  // and the way out is Apply or Cancel. The arrows belong to neither group and stay as they are.
  for (QWidget *editor :
       std::initializer_list<QWidget *>{ModBeforeEdit, Expression1Box, OperatorBox, Expression2Box,
                                        ModAfterEdit, LinkBox, BracketsBtn, ApplyBtn, CancelBtn})
    editor->setEnabled(editing);
  for (QPushButton *button : {AddBtn, ModifyBtn, RemoveBtn})
    button->setEnabled(!editing);
}

void TConditionPage::AddClick() {
  TMemTable &conditions = Conditions();
  // A pending change is stored first, so that the position counts every row before
  // the new one.
  conditions.CheckBrowseMode();
  // Reached only when the pending change could be stored; if that raised, the editors still hold
  // their texts.
  ClearEditors();
  SetEditing(true);
  FContext.Querys().InsertAtNextPosition(conditions);
}

void TConditionPage::ModifyClick() {
  TMemTable &conditions = Conditions();
  // The six texts are copied from the current row before it is put into editing.
  ModBeforeEdit->setText(
      QString::fromStdString(conditions.FieldByName(QuerysFields::ModBefore).AsString()));
  ModAfterEdit->setText(
      QString::fromStdString(conditions.FieldByName(QuerysFields::ModAfter).AsString()));
  Expression1Box->setEditText(
      QString::fromStdString(conditions.FieldByName(QuerysFields::ExpLeft).AsString()));
  Expression2Box->setEditText(
      QString::fromStdString(conditions.FieldByName(QuerysFields::ExprRight).AsString()));
  OperatorBox->setEditText(
      QString::fromStdString(conditions.FieldByName(QuerysFields::ConditionOperator).AsString()));
  LinkBox->setEditText(
      QString::fromStdString(conditions.FieldByName(QuerysFields::LinkOperator).AsString()));
  FContext.Querys().BeginConditionEdit(conditions);
  // Comes last, so that when the edit cannot begin the editors stay locked and Modify can be
  // pressed again.
  SetEditing(true);
}

void TConditionPage::ApplyClick() {
  TMemTable &conditions = Conditions();
  // Noted before storing, because the state is no longer Insert afterwards and the step has to say
  // "add" or "edit".
  const bool adding = conditions.State() == TMemState::Insert;
  // No row is pending, so there is nothing to store and the editors keep their texts.
  if (!adding && conditions.State() != TMemState::Edit)
    return;
  // Filled by position and not in screen order: the link comes first here, although its box stands
  // below the others.
  const TQueryCondition texts{Text(LinkBox),     Text(ModBeforeEdit),  Text(Expression1Box),
                              Text(OperatorBox), Text(Expression2Box), Text(ModAfterEdit)};
  // The texts are in the row once taken: a row that cannot be stored stays pending with
  // them, as the grid shows it.
  ClearEditors();
  // When this raises, the two lines after it are skipped: Apply and Cancel stay enabled for the
  // pending row, and no step is reported.
  FContext.Querys().StoreCondition(conditions, texts, DefaultLink);
  SetEditing(false);
  FContext.StepTaken((adding ? "add " : "edit ") + StepTitle() + " row");
}

void TConditionPage::CancelClick() {
  TMemTable &conditions = Conditions();
  // The editors are emptied only when a row is really dropped. The call after the block runs in
  // either case, so the page always ends with Add, Modify and Remove enabled.
  if (conditions.State() == TMemState::Insert || conditions.State() == TMemState::Edit) {
    ClearEditors();
    conditions.Cancel();
  }
  SetEditing(false);
}

void TConditionPage::RemoveClick() {
  ClearEditors();
  if (!HasRowToActOn(Conditions())) {
    FContext.ShowStatus("There is no " + StepTitle() + " condition to remove");
    return;
  }
  FContext.Querys().RemoveCurrentRow(Conditions());
  // The title names the clause and not the row, so unlike that of a removed column it can be made
  // after the removal.
  FContext.StepTaken("remove " + StepTitle() + " row");
}

void TConditionPage::BracketsClick() {
  // Replaces whatever the two modifiers hold, so pressing it twice still gives one pair. The row
  // itself changes with Apply.
  ModBeforeEdit->setText(QStringLiteral("("));
  ModAfterEdit->setText(QStringLiteral(")"));
}

void TConditionPage::MoveCondition(bool up) {
  // For WHERE the texts read "There is no WHERE condition to move" and "move WHERE row".
  MoveCurrentRow(FContext, Conditions(), up, "There is no " + StepTitle() + " condition to move",
                 StepTitle() + " condition", [this] { return "move " + StepTitle() + " row"; });
}

void TConditionPage::SortUpClick() {
  MoveCondition(true);
}

void TConditionPage::SortDownClick() {
  MoveCondition(false);
}

std::string TConditionPage::StepTitle() const {
  // The clause as it appears in status texts and step titles, for example "add HAVING row".
  return FKind == TConditionKind::Where ? "WHERE" : "HAVING";
}
