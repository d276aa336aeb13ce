/*
 * Creates the controls of the builder window's tool bar and of the strip at its foot, lays them
 * out and hands them back as structs of plain pointers. Both builders go through two local
 * helpers, one for the square icon buttons and one for the captioned ones. The widgets belong to
 * their Qt parents, so a struct can be copied or dropped without touching them. No signal is
 * connected here.
 */
#include "BuilderToolBar.h"

#include "BuilderIcons.h"
#include "BuilderWidgets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace {

// The fixed square overrides the style's own size hint. The hint is read as Latin-1, so a UTF-8
// literal with letters beyond ASCII would come out garbled.
QToolButton *SpeedButton(QWidget *parent, const char *name, const QIcon &icon, const char *hint) {
  QToolButton *button = NamedToolButton(parent, name, icon);
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(25, 25);
  button->setToolTip(QString::fromLatin1(hint));
  return button;
}

// The width is a minimum, not fixed: short captions come out alike, while a longer one still
// widens its button.
QPushButton *BitBtn(QWidget *parent, const char *name, const char *caption, const QIcon &icon) {
  QPushButton *button = NamedButton(parent, name, caption, icon);
  button->setMinimumWidth(75);
  return button;
}

} // namespace

TBuilderToolBar BuildBuilderToolBar(QWidget &window) {
  TBuilderToolBar tools;
  tools.SpeedPanel = new QWidget(&window);
  tools.SpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
  tools.SpeedPanel->setFixedHeight(32);
  auto *bar = new QHBoxLayout(tools.SpeedPanel);
  // 3 pixels above and 3 below leave 26 of the panel's 32, one more than a button's 25; taller
  // buttons need a taller panel.
  bar->setContentsMargins(4, 3, 4, 3);
  bar->setSpacing(2);
  tools.EditDGBtn =
      SpeedButton(tools.SpeedPanel, "EditDGBtn", BuilderIcons::EditMode(), "Edit the diagram");
  tools.AddLnkBtn =
      SpeedButton(tools.SpeedPanel, "AddLnkBtn", BuilderIcons::AddLink(), "Draw a join");
  tools.SpeedButton1 = SpeedButton(tools.SpeedPanel, "SpeedButton1", BuilderIcons::Zoom(), "Zoom");
  tools.ModeButtons = new QButtonGroup(&window);
  tools.ModeButtons->setObjectName(QStringLiteral("ModeButtons"));
  // Checking one button releases the others, and a click on the checked one leaves it checked.
  // None is checked here, so the bar shows no mode until one is set.
  tools.ModeButtons->setExclusive(true);
  // The order of this list is the order on the bar.
  for (QToolButton *button : {tools.EditDGBtn, tools.AddLnkBtn, tools.SpeedButton1}) {
    button->setCheckable(true);
    tools.ModeButtons->addButton(button);
    bar->addWidget(button);
  }
  // Only a starting text; it matches the scale of 100 that SetUpDiagramBox gives a canvas.
  tools.ZoomLabel = new QLabel(QStringLiteral("100%"), tools.SpeedPanel);
  tools.ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
  tools.ZoomLabel->setToolTip(
      QStringLiteral("Zoom: Ctrl + mouse wheel; Ctrl+0 for 100%; Ctrl+9 to fit the diagram"));
  bar->addSpacing(6);
  bar->addWidget(tools.ZoomLabel);
  tools.ZoomToFitBtn = SpeedButton(tools.SpeedPanel, "ZoomToFitBtn", BuilderIcons::ZoomToFit(),
                                   "Zoom to fit the diagram (Ctrl+9)");
  bar->addWidget(tools.ZoomToFitBtn);
  bar->addSpacing(24);
  // Standard icons are fetched from the style once, so a later change of style does not replace
  // them.
  tools.SpeedButton2 = SpeedButton(tools.SpeedPanel, "SpeedButton2",
                                   window.style()->standardIcon(QStyle::SP_DialogOpenButton),
                                   "Open design (Ctrl+O)");
  tools.SpeedButton3 = SpeedButton(tools.SpeedPanel, "SpeedButton3",
                                   window.style()->standardIcon(QStyle::SP_DialogSaveButton),
                                   "Save design (Ctrl+S)");
  tools.SaveAsBtn = SpeedButton(tools.SpeedPanel, "SaveAsBtn", BuilderIcons::SaveAs(),
                                "Save design as... (Ctrl+Shift+S)");
  bar->addWidget(tools.SpeedButton2);
  bar->addWidget(tools.SpeedButton3);
  bar->addWidget(tools.SaveAsBtn);
  bar->addSpacing(24);
  tools.ExportDiagramBtn = SpeedButton(tools.SpeedPanel, "ExportDiagramBtn",
                                       BuilderIcons::ExportPicture(), "Export diagram...");
  tools.PrintDiagramBtn = SpeedButton(tools.SpeedPanel, "PrintDiagramBtn",
                                      BuilderIcons::PrintPicture(), "Print diagram...");
  bar->addWidget(tools.ExportDiagramBtn);
  bar->addWidget(tools.PrintDiagramBtn);
  bar->addSpacing(24);
  tools.JoinOnPlaceBtn =
      SpeedButton(tools.SpeedPanel, "JoinOnPlaceBtn", BuilderIcons::JoinOnPlace(),
                  "Join related relations when placed");
  // Checkable but outside ModeButtons, so it switches on its own and releases no mode button.
  tools.JoinOnPlaceBtn->setCheckable(true);
  bar->addWidget(tools.JoinOnPlaceBtn);
  tools.TypesBtn =
      SpeedButton(tools.SpeedPanel, "TypesBtn", BuilderIcons::FieldTypes(), "Show field types");
  tools.TypesBtn->setCheckable(true);
  bar->addWidget(tools.TypesBtn);
  bar->addSpacing(24);
  tools.UndoBtn = SpeedButton(tools.SpeedPanel, "UndoBtn",
                              window.style()->standardIcon(QStyle::SP_ArrowBack), "Undo");
  tools.RedoBtn = SpeedButton(tools.SpeedPanel, "RedoBtn",
                              window.style()->standardIcon(QStyle::SP_ArrowForward), "Redo");
  bar->addWidget(tools.UndoBtn);
  bar->addWidget(tools.RedoBtn);
  // Takes the spare width, which keeps the buttons together at the left.
  bar->addStretch();
  return tools;
}

TBuilderButtonStrip BuildButtonStrip(QWidget &window) {
  TBuilderButtonStrip strip;
  // The layout has no parent yet and is the caller's until it is installed; the buttons and the
  // status line are already children of window.
  strip.Strip = new QHBoxLayout;
  strip.Strip->setContentsMargins(8, 6, 8, 6);
  strip.BitBtn1 = BitBtn(&window, "BitBtn1", "OK", BuilderIcons::Ok());
  strip.BitBtn2 = BitBtn(&window, "BitBtn2", "Abort", BuilderIcons::Abort());
  strip.BitBtn3 = BitBtn(&window, "BitBtn3", "Help", BuilderIcons::Help());
  strip.StatusLine = new QStatusBar(&window);
  strip.StatusLine->setObjectName(QStringLiteral("StatusLine"));
  strip.StatusLine->setSizeGripEnabled(false);
  // A normal widget of the status line: a message covers it while it is shown.
  strip.CharsetNote = new QLabel(strip.StatusLine);
  strip.CharsetNote->setObjectName(QStringLiteral("CharsetNote"));
  // Hidden before it is added, because addWidget shows a label that was not hidden explicitly.
  strip.CharsetNote->hide();
  strip.StatusLine->addWidget(strip.CharsetNote, 1);
  // Only the status line stretches, so the three buttons keep their width at the right.
  strip.Strip->addWidget(strip.StatusLine, 1);
  strip.Strip->addWidget(strip.BitBtn1);
  strip.Strip->addWidget(strip.BitBtn2);
  strip.Strip->addWidget(strip.BitBtn3);
  return strip;
}
