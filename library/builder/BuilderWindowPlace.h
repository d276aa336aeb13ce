#pragma once
// TWindowPlace: where a window was left, kept in the user's settings from one window to
// the next: its place, size and state (maximized or not) and the share of its splitter's
// height as the user moved it. Until the user moves the splitter, every new height of it
// is shared out between its two parts (upper to lower as upperShare to lowerShare, the
// lower part at least its smallest height).
#include <QObject>
#include <QString>

class QSplitter;
class QWidget;

class TWindowPlace : public QObject {
  Q_OBJECT
public:
  // The keys of QSettings(organization, application) that hold the place.
  struct TKeys {
    QString Organization;
    QString Application;
    QString Geometry;
    QString Splitter;
  };
  // window and splitter, one of its descendants with two parts, must outlive the place.
  TWindowPlace(QWidget &window, QSplitter &splitter, int upperShare, int lowerShare, TKeys keys);

  // At the first show: the place, size and state the last window closed with; without
  // them the window is placed (PlaceWindow) over its parent, else over the application's
  // active window, else in the middle of the screen.
  void Restore();
  // At every close after the first show: remembers them.
  void Save();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Gives the parts their shares of the splitter's height.
  void Share();

  QWidget &FWindow;
  QSplitter &FSplitter;
  int FUpperShare;
  int FLowerShare;
  TKeys FKeys;
  bool FPlaced = false;
  bool FSplitterMoved = false; // by the user
};
