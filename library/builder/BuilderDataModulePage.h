#pragma once
// The hidden page "Data Module" (DataModuleDesigner) of the builder window: the data sets
// of a data module (TAppDataSetsDM) in the grid DataModuleDataSets beside a second
// diagram, DCDiagramBox, onto which a data set is dragged to show it as a data-module
// vertex. The window hides the page's tab and nothing shows it again.
//
// The page owns its data module, whose tables are open and empty: nothing in the library
// fills them. The grid shows the data sets' names and the "Defined in" edit the current
// data set's ParentName, both read-only.
#include "BuilderContext.h"
#include "DCActors.h"
#include "DCTypes.h"
#include "DMAppDataSets.h"
#include "TMemGrid.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QObject;
class QScrollArea;
class TBuilderContext;
class TDCDiagramBox;

// The grid of data sets: a press of a mouse button, after the grid has made the pressed
// row current, is handed to OnMouseDown.
class TDataSetsGrid : public TMemGrid {
  Q_OBJECT
public:
  using TMemGrid::TMemGrid;
  std::function<void(Qt::MouseButton button)> OnMouseDown;

protected:
  void mousePressEvent(QMouseEvent *event) override;
};

// What the page reaches of the builder context: the messenger and the style library.
using TDataModulePageContext = TContextPart<TReach::Messenger, TReach::Styles>;

class TDataModulePage : public QWidget {
  Q_OBJECT
public:
  TDataModulePage(const TBuilderContext &context, QWidget *parent);
  ~TDataModulePage() override;

  TAppDataSetsDM &AppDataSets() { return FDataSetsModule; }
  // The actor of the page's diagram.
  TDCEditActor &DCEditActor() { return FDCEditActor; }

  // --- Handlers ---
  // A press of the left button on the grid starts dragging the grid at once, carrying the
  // current data set's name as text; other buttons do nothing.
  void DataModuleDataSetsMouseDown(Qt::MouseButton button);
  // A drop is accepted exactly when the dragged control is a grid named
  // "DataModuleDataSets".
  bool DCDiagramBoxDragOver(QObject *source, TDCPoint p);
  // For such a grid: a data-module vertex for the current data set at p (with the data
  // set's fields), added to DCDiagramBox, which returns to DCEditActor(). Anything else, or
  // a grid without a current data set, adds nothing.
  void DCDiagramBoxDragDrop(QObject *source, TDCPoint p);

  QLineEdit *ParentName = nullptr;             // "Defined in"
  TDataSetsGrid *DataModuleDataSets = nullptr; // one column "Name"
  QScrollArea *DModuleScroll = nullptr;
  TDCDiagramBox *DCDiagramBox = nullptr; // set up as the window's DiagramBox (SetUpDiagramBox)

private:
  void ShowParentName();

  const TDataModulePageContext FContext;
  TAppDataSetsDM FDataSetsModule;
  TDCEditActor FDCEditActor;
  int FDataSetsSubscription = 0;
};
