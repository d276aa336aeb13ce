#include "BuilderTablesPage.h"

#include "ZEPL.h"

TTablesPage::TTablesPage(TZEPBuilderFrm &builder, QWidget *parent)
    : QWidget(parent), Builder(builder) {
  setObjectName(QStringLiteral("Tables"));
}
