#include "BuilderWindowPlace.h"

#include "BuilderWidgets.h"

#include <QApplication>
#include <QEvent>
#include <QSettings>
#include <QSplitter>

#include <algorithm>
#include <utility>

TWindowPlace::TWindowPlace(QWidget &window, QSplitter &splitter, int upperShare, int lowerShare,
                           TKeys keys)
    : QObject(&window), FWindow(window), FSplitter(splitter), FUpperShare(upperShare),
      FLowerShare(lowerShare), FKeys(std::move(keys)) {
  // Both parts grow with the window, each keeping its share of the height (eventFilter);
  // once the user has moved the splitter, each keeps its part of the height as moved.
  splitter.setStretchFactor(0, upperShare);
  splitter.setStretchFactor(1, lowerShare);
  splitter.installEventFilter(this);
  connect(&splitter, &QSplitter::splitterMoved, this, [this] { FSplitterMoved = true; });
}

void TWindowPlace::Restore() {
  FPlaced = true;
  QSettings settings(FKeys.Organization, FKeys.Application);
  const QByteArray geometry = settings.value(FKeys.Geometry).toByteArray();
  if (geometry.isEmpty() || !FWindow.restoreGeometry(geometry)) {
    const QWidget *over = FWindow.parentWidget() != nullptr ? FWindow.parentWidget()->window()
                                                            : QApplication::activeWindow();
    PlaceWindow(FWindow, over != &FWindow ? over : nullptr);
  }
  const QByteArray split = settings.value(FKeys.Splitter).toByteArray();
  if (!split.isEmpty() && FSplitter.restoreState(split))
    FSplitterMoved = true;
}

void TWindowPlace::Save() {
  QSettings settings(FKeys.Organization, FKeys.Application);
  if (FPlaced)
    settings.setValue(FKeys.Geometry, FWindow.saveGeometry());
  if (FSplitterMoved)
    settings.setValue(FKeys.Splitter, FSplitter.saveState());
}

bool TWindowPlace::eventFilter(QObject *watched, QEvent *event) {
  // Until the user moves the splitter, every new height is shared out again.
  if (watched == &FSplitter && event->type() == QEvent::Resize && !FSplitterMoved &&
      FSplitter.isVisible())
    Share();
  return QObject::eventFilter(watched, event);
}

void TWindowPlace::Share() {
  const int height = FSplitter.height() - FSplitter.handleWidth();
  const int lower = std::max(height * FLowerShare / (FUpperShare + FLowerShare),
                             FSplitter.widget(1)->minimumSizeHint().height());
  FSplitter.setSizes({height - lower, lower});
}
