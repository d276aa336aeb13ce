#pragma once
// The hidden page "Data Module" (DataModuleDesigner) of the builder window: a list of
// datasets beside a second diagram. Nothing fills the list and the window never shows
// the page's tab; the page keeps its controls so that the window holds what its form
// describes.
#include <QWidget>

class QLineEdit;
class QScrollArea;
class QTableWidget;
class TDCDiagramBox;

class TDataModulePage : public QWidget {
  Q_OBJECT
public:
  explicit TDataModulePage(QWidget *parent);

  QLineEdit *ParentName = nullptr;            // "Defined in", read-only
  QTableWidget *DataModuleDataSets = nullptr; // one column "Name"
  QScrollArea *DModuleScroll = nullptr;
  TDCDiagramBox *DCDiagramBox = nullptr; // set up as the window's DiagramBox
};
