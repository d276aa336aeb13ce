#include "BuilderOrderPage.h"

#include "ZEPL.h"

TOrderPage::TOrderPage(TZEPBuilderFrm &builder, TOrderKind kind, QWidget *parent)
    : QWidget(parent), Builder(builder), PageKind(kind) {
  setObjectName(kind == TOrderKind::GroupBy ? QStringLiteral("GroupBy")
                                            : QStringLiteral("OrderBy"));
}
