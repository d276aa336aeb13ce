#pragma once
// TBuilderToolBar: the builder window's tool bar ("SpeedPanel"): the diagram's mode
// buttons (one exclusive group), its zoom, the design commands, the diagram's picture,
// the switch "Join related relations when placed", and undo and redo. Each control
// carries its member's name as object name; the window connects them. Also the strip of
// buttons at the window's foot (TBuilderButtonStrip).
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;

struct TBuilderToolBar {
  QWidget *SpeedPanel = nullptr;
  QToolButton *EditDGBtn = nullptr;    // edit mode
  QToolButton *AddLnkBtn = nullptr;    // add-link mode
  QToolButton *SpeedButton1 = nullptr; // zoom mode
  QToolButton *SpeedButton2 = nullptr; // load a design
  QToolButton *SpeedButton3 = nullptr; // save a design
  QToolButton *SaveAsBtn = nullptr;    // save a design under a name asked for
  QToolButton *UndoBtn = nullptr;
  QToolButton *RedoBtn = nullptr;
  QToolButton *ExportDiagramBtn = nullptr;
  QToolButton *PrintDiagramBtn = nullptr;
  QToolButton *JoinOnPlaceBtn = nullptr; // "Join related relations when placed", a switch
  QToolButton *TypesBtn = nullptr;       // "Show field types", a switch
  QButtonGroup *ModeButtons = nullptr;
  QLabel *ZoomLabel = nullptr; // the diagram's zoom in percent
  QToolButton *ZoomToFitBtn = nullptr;
};

// Builds the tool bar of window, a panel 32 pixels high (SpeedPanel) that the window
// places.
TBuilderToolBar BuildBuilderToolBar(QWidget &window);

// The strip at the foot of the window: the status line at its left, then OK, Abort and Help.
struct TBuilderButtonStrip {
  QHBoxLayout *Strip = nullptr;
  QPushButton *BitBtn1 = nullptr; // OK
  QPushButton *BitBtn2 = nullptr; // Abort
  QPushButton *BitBtn3 = nullptr; // Help: the builder's help at this dialog's page (F1 too)
  QStatusBar *StatusLine = nullptr;
  // What the connection says about its character sets (CharsetNote), shown in the status
  // line whenever no message is; hidden at first.
  QLabel *CharsetNote = nullptr;
};

// Builds the strip of window, a layout that the window places.
TBuilderButtonStrip BuildButtonStrip(QWidget &window);
