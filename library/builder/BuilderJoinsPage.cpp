#include "BuilderJoinsPage.h"

#include "BuilderWidgets.h"
#include "DMQuerys.h"
#include "FrmLinkOptions.h"
#include "TGuard.h"
#include "TMemGrid.h"
#include "ZEPL.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const std::vector<TPickItem> JoinTypes = {{"Inner", QuerysCodes::JoinInner},
                                          {"Left Outer", QuerysCodes::JoinLeftOuter},
                                          {"Right Outer", QuerysCodes::JoinRightOuter},
                                          {"Full Outer", QuerysCodes::JoinFullOuter}};

const std::vector<TPickItem> Operators = {
    {"=", QuerysCodes::OperatorEqual},         {"<>", QuerysCodes::OperatorNotEqual},
    {">", QuerysCodes::OperatorGreater},       {"<", QuerysCodes::OperatorLess},
    {">=", QuerysCodes::OperatorGreaterEqual}, {"<=", QuerysCodes::OperatorLessEqual},
    {"LIKE", QuerysCodes::OperatorLike}};


QToolButton *ArrowButton(QWidget *parent, const char *name, Qt::ArrowType arrow) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setArrowType(arrow);
  return button;
}

} // namespace

TJoinsPage::TJoinsPage(TZEPBuilderFrm &builder, QWidget *parent)
    : QWidget(parent), Builder(builder) {
  setObjectName(QStringLiteral("Joins"));
  TQuerysDM &querys = builder.Querys();

  InnerJoinsInWhere = new QCheckBox(QStringLiteral("build inner joins in where clause"), this);
  InnerJoinsInWhere->setObjectName(QStringLiteral("InnerJoinsInWhere"));
  JoinsGrid = new TMemGrid(this);
  JoinsGrid->setObjectName(QStringLiteral("JoinsGrid"));
  JoinsGrid->SetSource(querys.VirtualJoinsSrc,
                       {TMemGridColumn::Text("TAB_1", "Table", 19),
                        TMemGridColumn::Picks("JOINTYPE", "joins", 8, JoinTypes),
                        TMemGridColumn::Text("TAB_2", "Table", 19)});
  JoinTypeCmb = new TPickComboDelegate(QStringLiteral("JoinTypeCmb"), this);
  JoinsGrid->setItemDelegateForColumn(1, JoinTypeCmb);
  SortJoinUp = ArrowButton(this, "SortJoinUp", Qt::UpArrow);
  SotJoinDown = ArrowButton(this, "SotJoinDown", Qt::DownArrow);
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

  JoinFieldsGrid = new TMemGrid(this);
  JoinFieldsGrid->setObjectName(QStringLiteral("JoinFieldsGrid"));
  JoinFieldsGrid->SetSource(querys.VirtualJoinFieldsSrc,
                            {TMemGridColumn::Text("TAB_1FIELDNAME", "Field", 15),
                             TMemGridColumn::Picks("OPERATOR", "op", 8, Operators),
                             TMemGridColumn::Text("TAB_2FIELDNAME", "Field", 15),
                             TMemGridColumn::Picks("OPERATORLINK", "link", 8, JoinConditionLinks())});
  JFOpCmb = new TPickComboDelegate(QStringLiteral("JFOpCmb"), this);
  JFLinkCmb = new TPickComboDelegate(QStringLiteral("JFLinkCmb"), this);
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

  auto *halves = new QHBoxLayout;
  halves->addLayout(left, 1);
  halves->addLayout(right, 1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(halves, 1);
  layout->addLayout(bottom);

  const auto guarded = [this](void (TJoinsPage::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(InnerJoinsInWhere, &QCheckBox::clicked, this,
          guarded(&TJoinsPage::InnerJoinsInWhereClick));
  connect(SortJoinUp, &QToolButton::clicked, this, guarded(&TJoinsPage::SortJoinUpClick));
  connect(SotJoinDown, &QToolButton::clicked, this, guarded(&TJoinsPage::SotJoinDownClick));
  connect(RemoveJoin, &QPushButton::clicked, this, guarded(&TJoinsPage::RemoveJoinClick));
}

void TJoinsPage::InnerJoinsInWhereClick() {
  Builder.Querys().JoinsInWhere = InnerJoinsInWhere->isChecked();
}

void TJoinsPage::SortJoinUpClick() {
  Builder.RowMoveUp(Builder.Querys().VirtualJoins, "JoinPosition");
}

void TJoinsPage::SotJoinDownClick() {
  Builder.RowMoveDown(Builder.Querys().VirtualJoins, "JoinPosition");
}

void TJoinsPage::RemoveJoinClick() {
  Builder.Querys().VirtualJoins.Delete();
}
