#include "BuilderConditionPage.h"

#include "BuilderIcons.h"
#include "DMQuerys.h"
#include "TGuard.h"
#include "TMemGrid.h"
#include "ZEPL.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <type_traits>

const char *const TConditionPage::DefaultLink = " AND ";

namespace {

// The object names of one page's controls.
struct TControlNames {
  const char *Grid, *Up, *Down;
  const char *ModBefore, *Expression1, *Operator, *Expression2, *ModAfter, *Link;
  const char *Add, *Modify, *Remove, *Brackets, *Apply, *Cancel;
};

constexpr TControlNames WhereNames = {
    "WhereGrid",   "SortWhereUp",    "SortWhereDown",   "Exp1Mod",       "Expression1Cmb",
    "OpCmb",       "Expression2Cmb", "Exp2Mod",         "LinkCmb",       "AddWhereClouseBtn",
    "ModifyWhere", "RemoveWhere",    "AddWBracketsBtn", "ApplyWhereBtn", "CancelWhereBtn"};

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
  box->setCompleter(nullptr);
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

QPushButton *Button(QWidget *parent, const char *name, const char *caption) {
  auto *button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(Name(name));
  button->setAutoDefault(false);
  return button;
}

QToolButton *MoveButton(QWidget *parent, const char *name, const QIcon &icon) {
  auto *button = new QToolButton(parent);
  button->setObjectName(Name(name));
  button->setIcon(icon);
  button->setAutoRaise(true);
  return button;
}

// Gives box the texts as its list; the text the box shows stays as it was.
void SetList(QComboBox *box, const std::vector<std::string> &texts) {
  const QString shown = box->currentText();
  box->clear();
  for (const std::string &text : texts)
    box->addItem(QString::fromStdString(text));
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

TConditionPage::TConditionPage(TZEPBuilderFrm &builder, TConditionKind kind, QWidget *parent)
    : QWidget(parent), Builder(builder), PageKind(kind) {
  setObjectName(kind == TConditionKind::Where ? QStringLiteral("Where") : QStringLiteral("Having"));
  BuildControls();
  ConnectHandlers();
  SetEditing(false);
  if (kind == TConditionKind::Having) {
    for (QPushButton *button : {BracketsBtn, ApplyBtn, CancelBtn})
      button->setEnabled(true);
    UsedFieldsSubscription =
        Builder.Querys().VirtualUsedFields.Subscribe([this](TMemTable &, TMemChange change) {
          if (change != TMemChange::Scroll)
            ShowUsedFieldsList();
        });
    ShowUsedFieldsList();
  }
}

TConditionPage::~TConditionPage() {
  if (UsedFieldsSubscription != 0)
    Builder.Querys().VirtualUsedFields.Unsubscribe(UsedFieldsSubscription);
}

TMemTable &TConditionPage::Conditions() const {
  TQuerysDM &querys = Builder.Querys();
  return PageKind == TConditionKind::Where ? querys.VirtualWhere : querys.VirtualHaving;
}

void TConditionPage::BuildControls() {
  const TControlNames &names = PageKind == TConditionKind::Where ? WhereNames : HavingNames;
  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);

  auto *top = new QHBoxLayout;
  ConditionGrid = new TMemGrid(this);
  ConditionGrid->setObjectName(Name(names.Grid));
  ConditionGrid->SetReadOnly(true);
  ConditionGrid->SetSource(Conditions(), {TMemGridColumn::Text("ModBefore", "", 3),
                                          TMemGridColumn::Text("ExpLeft", "Expression 1", 35),
                                          TMemGridColumn::Text("Operator", "op", 7),
                                          TMemGridColumn::Text("ExprRight", "Expression 2", 36),
                                          TMemGridColumn::Text("ModAfter", "", 3),
                                          TMemGridColumn::Text("LinkOperator", "Link", 7)});
  top->addWidget(ConditionGrid, 1);
  auto *moves = new QVBoxLayout;
  SortUpBtn = MoveButton(this, names.Up, BuilderIcons::Up());
  SortDownBtn = MoveButton(this, names.Down, BuilderIcons::Down());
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
  OperatorBox->setCurrentIndex(-1);
  Expression2Box = TextBox(group, names.Expression2, 20);
  ModAfterEdit = ModifierEdit(group, names.ModAfter);
  editors->addWidget(ModBeforeEdit);
  editors->addWidget(Expression1Box, 2);
  editors->addWidget(OperatorBox, 1);
  editors->addWidget(Expression2Box, 2);
  editors->addWidget(ModAfterEdit);
  lines->addLayout(editors);

  auto *commands = new QHBoxLayout;
  AddBtn = Button(group, names.Add, "Add");
  ModifyBtn = Button(group, names.Modify, "Modify");
  RemoveBtn = Button(group, names.Remove, "Remove");
  LinkBox = TextBox(group, names.Link, 5);
  for (const std::string &text : LinkTexts())
    LinkBox->addItem(QString::fromStdString(text));
  LinkBox->setCurrentIndex(-1);
  BracketsBtn = Button(group, names.Brackets, "( )");
  ApplyBtn = Button(group, names.Apply, "Apply");
  CancelBtn = Button(group, names.Cancel, "Cancel");
  for (QWidget *control : std::initializer_list<QWidget *>{AddBtn, ModifyBtn, RemoveBtn, LinkBox,
                                                           BracketsBtn, ApplyBtn, CancelBtn})
    commands->addWidget(control);
  commands->addStretch();
  lines->addLayout(commands);
  page->addWidget(group);

  // An editor takes no more than its field holds, so that Apply never stops half way
  // over a text that is too long.
  const TMemTable &conditions = Conditions();
  const auto limit = [&conditions](QLineEdit *edit, const char *field) {
    edit->setMaxLength(conditions.FieldByName(field).Size());
  };
  limit(ModBeforeEdit, "ModBefore");
  limit(ModAfterEdit, "ModAfter");
  limit(Expression1Box->lineEdit(), "ExpLeft");
  limit(OperatorBox->lineEdit(), "Operator");
  limit(Expression2Box->lineEdit(), "ExprRight");
  limit(LinkBox->lineEdit(), "LinkOperator");

  if (PageKind == TConditionKind::Where) {
    Expression1Cmb = Expression1Box;
    Expression2Cmb = Expression2Box;
  }
}

void TConditionPage::ConnectHandlers() {
  const auto guarded = [this](void (TConditionPage::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(AddBtn, &QPushButton::clicked, this, guarded(&TConditionPage::AddClick));
  connect(ModifyBtn, &QPushButton::clicked, this, guarded(&TConditionPage::ModifyClick));
  connect(RemoveBtn, &QPushButton::clicked, this, guarded(&TConditionPage::RemoveClick));
  connect(BracketsBtn, &QPushButton::clicked, this, guarded(&TConditionPage::BracketsClick));
  connect(ApplyBtn, &QPushButton::clicked, this, guarded(&TConditionPage::ApplyClick));
  connect(CancelBtn, &QPushButton::clicked, this, guarded(&TConditionPage::CancelClick));
  connect(SortUpBtn, &QToolButton::clicked, this, guarded(&TConditionPage::SortUpClick));
  connect(SortDownBtn, &QToolButton::clicked, this, guarded(&TConditionPage::SortDownClick));
}

void TConditionPage::SetExpressionLists(const std::vector<std::string> &texts) {
  SetList(Expression1Box, texts);
  SetList(Expression2Box, texts);
}

void TConditionPage::ShowUsedFieldsList() {
  const TMemTable &columns = Builder.Querys().VirtualUsedFields;
  std::vector<std::string> texts;
  if (columns.Active()) {
    const int field = columns.FieldByName("FieldString").Index();
    for (int row = 0; row < columns.ViewCount(); ++row) {
      const TMemValue value = columns.ValueAt(row, field);
      const auto *text = std::get_if<std::string>(&value);
      texts.push_back(text != nullptr ? *text : std::string());
    }
  }
  SetExpressionLists(texts);
}

void TConditionPage::ClearEditors() {
  ModBeforeEdit->clear();
  ModAfterEdit->clear();
  for (QComboBox *box : {Expression1Box, OperatorBox, Expression2Box, LinkBox})
    box->setEditText(QString());
}

void TConditionPage::SetEditing(bool editing) {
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
  const int position = conditions.RecordCount() + 1;
  ClearEditors();
  SetEditing(true);
  conditions.Insert();
  conditions.FieldByName("Position").SetAsInteger(position);
}

void TConditionPage::ModifyClick() {
  TMemTable &conditions = Conditions();
  ModBeforeEdit->setText(QString::fromStdString(conditions.FieldByName("ModBefore").AsString()));
  ModAfterEdit->setText(QString::fromStdString(conditions.FieldByName("ModAfter").AsString()));
  Expression1Box->setEditText(QString::fromStdString(conditions.FieldByName("ExpLeft").AsString()));
  Expression2Box->setEditText(
      QString::fromStdString(conditions.FieldByName("ExprRight").AsString()));
  OperatorBox->setEditText(QString::fromStdString(conditions.FieldByName("Operator").AsString()));
  LinkBox->setEditText(QString::fromStdString(conditions.FieldByName("LinkOperator").AsString()));
  conditions.Edit();
  SetEditing(true);
}

void TConditionPage::ApplyClick() {
  TMemTable &conditions = Conditions();
  if (conditions.State() != TMemState::Insert && conditions.State() != TMemState::Edit)
    return;
  const auto take = [&conditions](const char *field, auto *editor) {
    conditions.FieldByName(field).SetAsString(Text(editor));
    if constexpr (std::is_same_v<decltype(editor), QLineEdit *>)
      editor->clear();
    else
      editor->setEditText(QString());
  };
  take("ModBefore", ModBeforeEdit);
  take("ModAfter", ModAfterEdit);
  take("ExpLeft", Expression1Box);
  take("ExprRight", Expression2Box);
  take("Operator", OperatorBox);
  const std::string link = Text(LinkBox);
  conditions.FieldByName("LinkOperator").SetAsString(link.empty() ? DefaultLink : link);
  LinkBox->setEditText(QString());
  conditions.Post();
  SetEditing(false);
}

void TConditionPage::CancelClick() {
  TMemTable &conditions = Conditions();
  if (conditions.State() == TMemState::Insert || conditions.State() == TMemState::Edit) {
    ClearEditors();
    conditions.Cancel();
  }
  SetEditing(false);
}

void TConditionPage::RemoveClick() {
  ClearEditors();
  Conditions().Delete();
}

void TConditionPage::BracketsClick() {
  ModBeforeEdit->setText(QStringLiteral("("));
  ModAfterEdit->setText(QStringLiteral(")"));
}

void TConditionPage::SortUpClick() {
  Builder.RowMoveUp(Conditions(), "Position");
}

void TConditionPage::SortDownClick() {
  Builder.RowMoveDown(Conditions(), "Position");
}
