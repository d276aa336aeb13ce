#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

void PlaceHostWindow(QWidget &window, const QWidget *over) {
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
