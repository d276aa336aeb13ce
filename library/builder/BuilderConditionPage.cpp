#include "BuilderConditionPage.h"

#include "ZEPL.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QComboBox *ExpressionBox(QWidget *parent, const char *name) {
  auto *box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(20);
  return box;
}

} // namespace

TConditionPage::TConditionPage(TZEPBuilderFrm &builder, TConditionKind kind, QWidget *parent)
    : QWidget(parent), Builder(builder), PageKind(kind) {
  setObjectName(kind == TConditionKind::Where ? QStringLiteral("Where") : QStringLiteral("Having"));
  if (kind != TConditionKind::Where)
    return;
  auto *page = new QVBoxLayout(this);
  auto *editors = new QHBoxLayout;
  Expression1Cmb = ExpressionBox(this, "Expression1Cmb");
  Expression2Cmb = ExpressionBox(this, "Expression2Cmb");
  editors->addWidget(Expression1Cmb);
  editors->addWidget(Expression2Cmb);
  editors->addStretch();
  page->addStretch();
  page->addLayout(editors);
}

void TConditionPage::SetExpressionLists(const std::vector<std::string> &texts) {
  for (QComboBox *box : {Expression1Cmb, Expression2Cmb}) {
    if (box == nullptr)
      continue;
    box->clear();
    for (const std::string &text : texts)
      box->addItem(QString::fromStdString(text));
  }
}
