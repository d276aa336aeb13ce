#include "BuilderJoinsPage.h"

#include "ZEPL.h"

TJoinsPage::TJoinsPage(TZEPBuilderFrm &builder, QWidget *parent)
    : QWidget(parent), Builder(builder) {
  setObjectName(QStringLiteral("Joins"));
}
