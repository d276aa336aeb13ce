#include "BuilderWidgets.h"

#include "DCCanvas.h"
#include "DMQuerys.h"
#include "TGuard.h"
#include "gStyles.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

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
  box.SetColor(BuilderCanvasColor);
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

namespace {

// The window's frame as its window system reports it. Before the first show most window
// managers have not framed the window yet; a title bar of the style's height stands in.
QMargins FrameOf(QWidget &window) {
  window.winId(); // makes the native window, which knows its frame where it can
  if (const QWindow *handle = window.windowHandle(); handle && !handle->frameMargins().isNull())
    return handle->frameMargins();
  return {0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0};
}

int Clamped(int start, int length, int areaStart, int areaLength) {
  return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

void PlaceWindow(QWidget &window, const QWidget *over) {
  const QScreen *screen = over != nullptr ? over->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameOf(window);
  const QSize room(area.width() - frame.left() - frame.right(),
                   area.height() - frame.top() - frame.bottom());
  window.resize(window.size().boundedTo(room));
  QRect outer(QPoint(0, 0), window.size().grownBy(frame));
  outer.moveCenter(over != nullptr ? over->frameGeometry().center() : area.center());
  // A window's position is that of its frame.
  window.move(Clamped(outer.left(), outer.width(), area.left(), area.width()),
              Clamped(outer.top(), outer.height(), area.top(), area.height()));
}

bool HasRowToActOn(const TMemTable &table) {
  return table.Active() && (!table.IsEmpty() || table.State() == TMemState::Insert);
}
