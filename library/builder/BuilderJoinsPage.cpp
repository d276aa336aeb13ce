/*
 * Builds two grids side by side over the query model's tables, the joins on the left and the
 * conditions of the current join on the right, with buttons that act on the current rows. The
 * grids edit the model through their sources, and the click handlers go through FContext, so the
 * page keeps no copy of the query. A handler that needs a join first checks that there is one and
 * otherwise explains itself in the status line. Changes made by the handlers end in an undo step,
 * whose text is taken from the row before that row is removed.
 */
#include "BuilderJoinsPage.h"

#include "BuilderContext.h"
#include "BuilderJoinEdit.h"
#include "BuilderWidgets.h"
#include "DMQuerys.h"
#include "FrmLinkOptions.h"
#include "TGuard.h"
#include "TMemGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pairs the text shown in the cell with the code stored in JOINTYPE; the grid column and its
// drop-down work from this list.
const std::vector<TPickItem> JoinTypes = {{"Inner", QuerysCodes::JoinInner},
                                          {"Left Outer", QuerysCodes::JoinLeftOuter},
                                          {"Right Outer", QuerysCodes::JoinRightOuter},
                                          {"Full Outer", QuerysCodes::JoinFullOuter}};

const std::vector<TPickItem> Operators = {
    {"=", QuerysCodes::OperatorEqual},         {"<>", QuerysCodes::OperatorNotEqual},
    {">", QuerysCodes::OperatorGreater},       {"<", QuerysCodes::OperatorLess},
    {">=", QuerysCodes::OperatorGreaterEqual}, {"<=", QuerysCodes::OperatorLessEqual},
    {"LIKE", QuerysCodes::OperatorLike}};

} // namespace

// The controls are created with the page as parent, so Qt deletes them with it. The signals are
// connected last, after the controls have their starting state.
TJoinsPage::TJoinsPage(const TBuilderContext &context, QWidget *parent)
    : QWidget(parent), FContext(context) {
  setObjectName(QStringLiteral("Joins"));
  TQuerysDM &querys = context.Querys();

  InnerJoinsInWhere = new QCheckBox(QStringLiteral("build inner joins in where clause"), this);
  InnerJoinsInWhere->setObjectName(QStringLiteral("InnerJoinsInWhere"));
  InnerJoinsInWhere->setChecked(querys.Options.JoinsInWhere);
  JoinsGrid = new TMemGrid(context.Messenger(), this);
  JoinsGrid->setObjectName(QStringLiteral("JoinsGrid"));
  // Each side as "CUSTOMER r0": the relation beside the alias the join stores.
  const auto side = [&querys](const char *field) {
    // The cell keeps the bare alias as its value and just the displayed text is replaced: "r0" is
    // shown as "CUSTOMER r0". For other roles, or a value that is no text, the empty answer
    // supplies no replacement.
    TMemGridColumn column = TMemGridColumn::Text(field, "Table", 19).Stretched();
    // The model is captured by reference and used whenever a cell is shown, so it must outlive the
    // grid.
    column.Shown = [&querys](const TMemValue &value, int, int role) -> QVariant {
      const auto *alias = std::get_if<std::string>(&value);
      if (role != Qt::DisplayRole || alias == nullptr)
        return {};
      return QString::fromStdString(querys.RelationTextOfAlias(*alias));
    };
    return column;
  };
  JoinsGrid->SetSource(querys.VirtualJoinsSrc,
                       {side(QuerysFields::Tab1),
                        TMemGridColumn::Picks(QuerysFields::JoinType, "joins", 8, JoinTypes),
                        side(QuerysFields::Tab2)});
  JoinTypeCmb = new TPickComboDelegate(QStringLiteral("JoinTypeCmb"), this);
  // Column 1 is the join type in the list given to SetSource above; if the columns are reordered,
  // this number has to follow.
  JoinsGrid->setItemDelegateForColumn(1, JoinTypeCmb);
  SortJoinUp = ArrowButton(this, "SortJoinUp", Qt::UpArrow);
  SotJoinDown = ArrowButton(this, "SotJoinDown", Qt::DownArrow);
  // The stretches above and below keep the two arrows centred beside the grid.
  auto *moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(SortJoinUp);
  moves->addWidget(SotJoinDown);
  moves->addStretch();
  auto *joins = new QHBoxLayout;
  joins->addWidget(JoinsGrid, 1);
  joins->addLayout(moves);
  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Defined Joins"), this));
  left->addWidget(InnerJoinsInWhere);
  left->addLayout(joins, 1);

  JoinFieldsGrid = new TMemGrid(context.Messenger(), this);
  JoinFieldsGrid->setObjectName(QStringLiteral("JoinFieldsGrid"));
  // The field names are text columns, while operator and link are stored as codes and shown
  // through pick lists.
  JoinFieldsGrid->SetSource(
      querys.VirtualJoinFieldsSrc,
      {TMemGridColumn::Text(QuerysFields::Tab1FieldName, "Field", 15).Stretched(),
       TMemGridColumn::Picks(QuerysFields::JoinOperator, "op", 8, Operators),
       TMemGridColumn::Text(QuerysFields::Tab2FieldName, "Field", 15).Stretched(),
       TMemGridColumn::Picks(QuerysFields::OperatorLink, "link", 8, JoinConditionLinks())});
  JFOpCmb = new TPickComboDelegate(QStringLiteral("JFOpCmb"), this);
  JFLinkCmb = new TPickComboDelegate(QStringLiteral("JFLinkCmb"), this);
  // Columns 1 and 3 are the operator and the link, counted from 0 in the list above. They have to
  // change together with it.
  JoinFieldsGrid->setItemDelegateForColumn(1, JFOpCmb);
  JoinFieldsGrid->setItemDelegateForColumn(3, JFLinkCmb);
  Button3 = NamedButton(this, "Button3", "Modify Field Link");
  Button8 = NamedButton(this, "Button8", "Remove Field Link");
  auto *fieldButtons = new QHBoxLayout;
  fieldButtons->addWidget(Button3);
  fieldButtons->addWidget(Button8);
  fieldButtons->addStretch();
  auto *right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Joined Fields"), this));
  right->addWidget(JoinFieldsGrid, 1);
  right->addLayout(fieldButtons);

  RemoveJoin = NamedButton(this, "RemoveJoin", "Remove Join");
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(RemoveJoin);
  bottom->addStretch();

  // Each half as wide as its grid's columns; the spare width is shared.
  auto *halves = new QHBoxLayout;
  halves->addLayout(left);
  halves->addLayout(right);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // The halves take the spare height, so the row with Remove Join keeps its own.
  layout->addLayout(halves, 1);
  layout->addLayout(bottom);

  TMessenger &messenger = context.Messenger();
  // The box is connected to clicked, which Qt does not emit for setChecked. ShowOptions can
  // therefore update the tick without setting the option again or recording an undo step.
  ConnectGuarded(messenger, InnerJoinsInWhere, &QCheckBox::clicked, this,
                 &TJoinsPage::InnerJoinsInWhereClick);
  ConnectGuarded(messenger, SortJoinUp, &QToolButton::clicked, this, &TJoinsPage::SortJoinUpClick);
  ConnectGuarded(messenger, SotJoinDown, &QToolButton::clicked, this,
                 &TJoinsPage::SotJoinDownClick);
  ConnectGuarded(messenger, RemoveJoin, &QPushButton::clicked, this, &TJoinsPage::RemoveJoinClick);
  ConnectGuarded(messenger, Button3, &QPushButton::clicked, this, &TJoinsPage::Button3Click);
  ConnectGuarded(messenger, Button8, &QPushButton::clicked, this, &TJoinsPage::Button8Click);
}

void TJoinsPage::InnerJoinsInWhereClick() {
  TQuerysDM &querys = FContext.Querys();
  // Starts from a copy of the current options, so that setting this one leaves the others as they
  // are.
  TStatementOptions options = querys.Options;
  options.JoinsInWhere = InnerJoinsInWhere->isChecked();
  querys.SetOptions(options);
  FContext.StepTaken(options.JoinsInWhere ? "build inner joins in where clause"
                                          : "build inner joins as JOIN ... ON");
}

void TJoinsPage::ShowOptions() {
  InnerJoinsInWhere->setChecked(FContext.Querys().Options.JoinsInWhere);
}

// The options may have changed while the page was hidden, so the box is brought up to date before
// it appears.
void TJoinsPage::showEvent(QShowEvent *event) {
  ShowOptions();
  QWidget::showEvent(event);
}

namespace {

const char *const NoJoinToMove = "There is no join to move";

// "join r0 and r1" for the current join.
std::string CurrentJoinText(const TMemTable &joins) {
  return "join " + joins.FieldByName(QuerysFields::Tab1).AsString() + " and " +
         joins.FieldByName(QuerysFields::Tab2).AsString();
}

} // namespace

void TJoinsPage::MoveJoin(bool up) {
  TMemTable &joins = FContext.Querys().VirtualJoins;
  // The step text is handed over as a function, so it is built when MoveCurrentRow asks for it and
  // not before the call.
  MoveCurrentRow(FContext, joins, up, NoJoinToMove, "join",
                 [&joins] { return "move " + CurrentJoinText(joins); });
}

void TJoinsPage::SortJoinUpClick() {
  MoveJoin(true);
}

void TJoinsPage::SotJoinDownClick() {
  MoveJoin(false);
}

void TJoinsPage::RemoveJoinClick() {
  TMemTable &joins = FContext.Querys().VirtualJoins;
  if (!HasRowToActOn(joins)) {
    FContext.ShowStatus("There is no join to remove");
    return;
  }
  // Taken first, because after the removal another join, or none, is current.
  const std::string step = "remove " + CurrentJoinText(joins);
  FContext.Querys().RemoveCurrentRow(joins);
  FContext.StepTaken(step);
}

void TJoinsPage::Button3Click() {
  TQuerysDM &querys = FContext.Querys();
  TMemTable &joins = querys.VirtualJoins;
  if (!HasRowToActOn(joins)) {
    FContext.ShowStatus("There is no join to modify");
    return;
  }
  // The row is stored before the dialog opens, since EditJoin finds its join by name among the
  // stored ones.
  querys.StoreRow(joins);
  const TMemTable &fields = querys.VirtualJoinFields;
  // RecNo is used as the place counted from 0, so 2 opens the dialog on the third condition. A
  // negative number, or a table that is not active, becomes 0, the first condition.
  EditJoin(FContext, joins.FieldByName(QuerysFields::JoinName).AsString(),
           fields.Active() ? std::max(fields.RecNo(), 0) : 0);
}

// The refusal without a join, the question for the last condition and the undo step are all left
// to RemoveJoinCondition.
void TJoinsPage::Button8Click() {
  RemoveJoinCondition(FContext);
}
