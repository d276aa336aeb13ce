#include "BuilderDataModulePage.h"

#include "ZEPL.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

TDataModulePage::TDataModulePage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DataModuleDesigner"));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter);

  auto *panel = new QWidget(splitter);
  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(2, 2, 2, 2);
  auto *strip = new QHBoxLayout;
  strip->addWidget(new QLabel(QStringLiteral("Defined in"), panel));
  ParentName = new QLineEdit(panel);
  ParentName->setObjectName(QStringLiteral("ParentName"));
  ParentName->setReadOnly(true);
  strip->addWidget(ParentName);
  panelLayout->addLayout(strip);
  DataModuleDataSets = new QTableWidget(0, 1, panel);
  DataModuleDataSets->setObjectName(QStringLiteral("DataModuleDataSets"));
  DataModuleDataSets->setHorizontalHeaderLabels({QStringLiteral("Name")});
  DataModuleDataSets->verticalHeader()->hide();
  DataModuleDataSets->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataModuleDataSets->horizontalHeader()->resizeSection(
      0, 30 * DataModuleDataSets->fontMetrics().averageCharWidth() + 8);
  panelLayout->addWidget(DataModuleDataSets);

  DModuleScroll = new QScrollArea(splitter);
  DModuleScroll->setObjectName(QStringLiteral("DModuleScroll"));
  DCDiagramBox = new TDCDiagramBox;
  DCDiagramBox->setObjectName(QStringLiteral("DCDiagramBox"));
  SetUpDiagramBox(*DCDiagramBox);
  DModuleScroll->setWidget(DCDiagramBox);
  splitter->setStretchFactor(1, 1);
}
