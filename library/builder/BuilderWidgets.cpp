/*
 * Supplies the builder's windows and pages with ready-made controls, text measurements, canvas
 * settings, window placement, row moves and page switching by keyboard. Most pieces stand alone
 * and keep no state. The sizing helpers rest on TextWidth, PlaceWindow combines the frame's
 * margins with a clamp to the screen, and MoveCurrentRow checks for a row, lets the model move it
 * and then either records an undo step or reports a status text. ConnectTabKeys routes its
 * shortcuts into StepTab, which changes the page and carries the focus along.
 */
#include "BuilderWidgets.h"

#include "BuilderContext.h"
#include "DCCanvas.h"
#include "DMQuerys.h"
#include "TGuard.h"
#include "gStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int DiagramSide = 2000;
// A splitter handle's thickness, and the length and dots of its grip.
constexpr int GripHandleWidth = 8;
// With a dot every 4 pixels from -32 to 32, each row has 17 dots.
constexpr int GripLength = 64;
constexpr int GripDotStep = 4;

// A handle drawn as a raised bar, a shade darker than the window, with a light line and a
// dark line along its edges and two rows of dots in its middle; it lights up under the
// mouse.
class TGripHandle : public QSplitterHandle {
public:
  using QSplitterHandle::QSplitterHandle;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QPalette &colours = palette();
    // A vertical splitter stacks its children, so its handle is a horizontal bar with the edge
    // lines at top and bottom; otherwise they run down the left and right.
    const bool across = orientation() == Qt::Vertical; // the handle lies across
    const QRect area = rect();
    QColor bar = colours.color(QPalette::Window).darker(108);
    if (underMouse())
      bar = colours.color(QPalette::Highlight).lighter(160);
    painter.fillRect(area, bar);
    const QLine lightEdge =
        across ? QLine(area.topLeft(), area.topRight()) : QLine(area.topLeft(), area.bottomLeft());
    const QLine darkEdge = across ? QLine(area.bottomLeft(), area.bottomRight())
                                  : QLine(area.topRight(), area.bottomRight());
    painter.setPen(colours.color(QPalette::Light));
    painter.drawLine(lightEdge);
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(darkEdge);
    const QPoint middle = area.center();
    // The two rows lie unevenly about the centre because each dot is two pixels deep. On a handle
    // 8 pixels thick the centre is 3, so the rows start at 1 and 4 and cover 1 to 2 and 4 to 5,
    // clear of the edge lines at 0 and 7.
    for (int row = -1; row <= 1; row += 2)
      for (int step = -GripLength / 2; step <= GripLength / 2; step += GripDotStep) {
        // The second row is shifted by half a step, 2 pixels, so the dots are staggered.
        const int shifted = step + (row > 0 ? GripDotStep / 2 : 0);
        const QPoint dot = across
                               ? QPoint(middle.x() + shifted, middle.y() + row - (row > 0 ? 0 : 1))
                               : QPoint(middle.x() + row - (row > 0 ? 0 : 1), middle.y() + shifted);
        // A light pixel with a dark one diagonally below it makes the dot look raised.
        painter.fillRect(QRect(dot, QSize(1, 1)), colours.color(QPalette::Light));
        painter.fillRect(QRect(dot + QPoint(1, 1), QSize(1, 1)), colours.color(QPalette::Dark));
      }
  }
  // paintEvent picks the colour by underMouse, so entering and leaving must each ask for a
  // repaint.
  void enterEvent(QEnterEvent *event) override {
    QSplitterHandle::enterEvent(event);
    update();
  }
  void leaveEvent(QEvent *event) override {
    QSplitterHandle::leaveEvent(event);
    update();
  }
};

class TGripSplitter : public QSplitter {
public:
  using QSplitter::QSplitter;

protected:
  // QSplitter calls this itself as children are added, which is why the grip needs a subclass; the
  // splitter owns the handle.
  QSplitterHandle *createHandle() override { return new TGripHandle(orientation(), this); }
};

} // namespace

QSplitter *GripSplitter(Qt::Orientation orientation, QWidget *parent, const char *name) {
  auto *splitter = new TGripSplitter(orientation, parent);
  splitter->setObjectName(QString::fromLatin1(name));
  splitter->setHandleWidth(GripHandleWidth);
  splitter->setChildrenCollapsible(false);
  return splitter;
}

// Rounds up, never to the nearest: 40.2 pixels give 41, since 40 would already cut the text off.
int TextWidth(const QFont &font, const QString &text) {
  return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// Measures with N, a wide capital. If N takes 9 pixels and the frame 1, 30 characters need 270 + 2
// + 4 = 276.
int TextRoom(const QWidget &edit, int characters) {
  const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
  // A line edit keeps two pixels on either side of its text.
  return TextWidth(edit.font(), QString(characters, QLatin1Char('N'))) + 2 * frame + 4;
}

// The font is measured at the time of the call, so set the font first and call again after
// changing it.
void GiveTextRoom(QLineEdit &edit, int characters) {
  edit.setMinimumWidth(TextRoom(edit, characters));
}

// Call it once the list is filled: items added later are not measured. An empty list still leaves
// room for the frame and the arrow.
void FitToItems(QComboBox &box) {
  int widest = 0;
  for (int i = 0; i < box.count(); ++i)
    widest = std::max(widest, TextWidth(box.font(), box.itemText(i)));
  QStyleOptionComboBox option;
  // initFrom copies only what widgets have in common, so the combo box's own traits are set by
  // hand; the style needs them to add the right frame and arrow.
  option.initFrom(&box);
  option.editable = box.isEditable();
  option.frame = box.hasFrame();
  // The text field keeps two pixels on either side of its text.
  const QSize content(widest + 4, box.fontMetrics().height());
  box.setMinimumWidth(
      box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, &box).width());
}

QPushButton *NamedButton(QWidget *parent, const char *name, const char *caption,
                         const QIcon &icon) {
  auto *button = new QPushButton(icon, QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // Push buttons inside a QDialog are auto-default from the start, and Enter in an edit could then
  // click one.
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
  // The messenger is held by reference and must outlive the box's use of this handler.
  box.OnError = [&messenger](const std::exception &error) {
    ShowComponentError(messenger, error.what());
  };
}

const std::vector<TPickItem> &JoinConditionLinks() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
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
  // The margins are left, top, right, bottom: only the title bar is estimated, the sides count as
  // 0.
  return {0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0};
}

// In an area from 0 to 1000, a length of 300 wanted at 900 starts at 700. A length of 1200 starts
// at 0: the outer max favours the start, so the title bar and left edge stay in view.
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
  // Only ever shrinks. The size is read back below because the window's minimum size can keep it
  // larger than room.
  window.resize(window.size().boundedTo(room));
  QRect outer(QPoint(0, 0), window.size().grownBy(frame));
  outer.moveCenter(over != nullptr ? over->frameGeometry().center() : area.center());
  // A window's position is that of its frame.
  window.move(Clamped(outer.left(), outer.width(), area.left(), area.width()),
              Clamped(outer.top(), outer.height(), area.top(), area.height()));
}

// A table that shows no rows still counts while a new row is being inserted.
bool HasRowToActOn(const TMemTable &table) {
  return table.Active() && (!table.IsEmpty() || table.State() == TMemState::Insert);
}

namespace {

// Why Up (up) or Down moved no row of table; empty when the row does not stand at that end.
std::string UnmovedText(const TMemTable &table, bool up, const std::string &what) {
  // RecNo counts from 0, so the last row is ViewCount() - 1. At any other row the move failed for
  // another reason, and the text stays empty.
  if (!table.Active() || table.RecNo() != (up ? 0 : table.ViewCount() - 1))
    return {};
  return "The " + what + " is already the " + (up ? "first" : "last");
}

} // namespace

void MoveCurrentRow(const TRowMoveContext &context, TMemTable &table, bool up,
                    const std::string &noRow, const std::string &what,
                    const std::function<std::string()> &stepName) {
  if (!HasRowToActOn(table)) {
    context.ShowStatus(noRow);
    return;
  }
  TQuerysDM &querys = context.Querys();
  if (!(up ? querys.MoveRowUp(table) : querys.MoveRowDown(table))) {
    context.ShowStatus(UnmovedText(table, up, what));
    return;
  }
  // Reached only after a successful move, so a refused one leaves no undo step.
  context.StepTaken(stepName() + (up ? " up" : " down"));
}

void StepTab(QTabWidget &tabs, int step) {
  const int count = tabs.count();
  if (count == 0)
    return;
  // Read before the page changes, since hiding the page that holds the focus moves the focus
  // elsewhere.
  const QWidget *focused = QApplication::focusWidget();
  const bool onPages = focused == nullptr || tabs.isAncestorOf(focused);
  // With 3 pages, going back from page 0 gives (0 - 1 + 3) % 3 = 2. Adding count keeps the sum
  // from going negative, as step % count can be.
  tabs.setCurrentIndex((tabs.currentIndex() + step % count + count) % count);
  // A focus outside the tabs, on the diagram for instance, stays where it is; a focus on the tab
  // bar counts as being on the pages.
  if (!onPages)
    return;
  // The focus goes with the pages: to the first control of the page shown that takes
  // it, else to the tabs.
  QWidget *page = tabs.currentWidget();
  // The focus chain is a ring through the whole window, so controls outside the page are skipped
  // and the search ends on coming back to the page.
  for (QWidget *next = page->nextInFocusChain(); next != page; next = next->nextInFocusChain())
    if (page->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) != 0 &&
        next->isVisibleTo(page) && next->isEnabled()) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  tabs.tabBar()->setFocus(Qt::TabFocusReason);
}

void ConnectTabKeys(QWidget &window, QTabWidget &tabs) {
  const std::pair<QKeyCombination, int> keys[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                                                  {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1}};
  for (const auto &[key, step] : keys) {
    // The shortcut belongs to window and works wherever the focus is inside it. The connection is
    // bound to tabs, so it ends when the tabs are destroyed.
    auto *shortcut = new QShortcut(QKeySequence(key), &window);
    shortcut->setObjectName(step > 0 ? QStringLiteral("NextPageShortcut")
                                     : QStringLiteral("PriorPageShortcut"));
    QObject::connect(shortcut, &QShortcut::activated, &tabs,
                     [&tabs, step = step] { StepTab(tabs, step); });
  }
}
