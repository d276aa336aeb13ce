#include "BuilderColumnsPage.h"

#include "ZEPL.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TColumnsPage::TColumnsPage(TZEPBuilderFrm &builder, QWidget *parent)
    : QWidget(parent), Builder(builder) {
  setObjectName(QStringLiteral("Columns"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(new QLabel(QStringLiteral("Available Columns"), this));
  AvailableColumns = new QListWidget(this);
  AvailableColumns->setObjectName(QStringLiteral("AvailableColumns"));
  AvailableColumns->setMaximumWidth(220);
  layout->addWidget(AvailableColumns);
}
