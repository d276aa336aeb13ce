#include "BuilderWidgets.h"

#include "DCCanvas.h"
#include "DMQuerys.h"
#include "TGuard.h"
#include "gStyles.h"

#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int DiagramSide = 2000;

} // namespace

QPushButton *NamedButton(QWidget *parent, const char *name, const char *caption,
                         const QIcon &icon) {
  auto *button = new QPushButton(icon, QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QToolButton *NamedToolButton(QWidget *parent, const char *name, const QIcon &icon) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(icon);
  button->setAutoRaise(true);
  return button;
}

QToolButton *ArrowButton(QWidget *parent, const char *name, Qt::ArrowType arrow) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setArrowType(arrow);
  return button;
}

void SetUpDiagramBox(TDCDiagramBox &box, TMessenger &messenger) {
  box.resize(DiagramSide, DiagramSide);
  box.SetColor(kBuilderCanvasColor);
  box.SetScale(100);
  box.SetShowGrid(false);
  box.SetGridStep(50);
  box.SetSnapToGrid(false);
  box.SetShowDiagramHint(false);
  box.SetDiagramHintPause(1000);
  box.SetImmediateRedraw(false);
  box.SetDataUpdate(duAutomatic);
  box.SetSaveOptions(soDiagram | soStyles);
  box.OnError = [&messenger](const std::exception &error) {
    ShowComponentError(messenger, error.what());
  };
}

const std::vector<TPickItem> &JoinConditionLinks() {
  static const std::vector<TPickItem> links = {{"AND", QuerysCodes::LinkAnd},
                                               {"OR", QuerysCodes::LinkOr},
                                               {"AND NOT", QuerysCodes::LinkAndNot},
                                               {"OR NOT", QuerysCodes::LinkOrNot}};
  return links;
}
