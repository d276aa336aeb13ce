#pragma once
// Small pieces the builder's window, pages and dialogs share: the modal results, the
// factories of named buttons, the settings of the diagram canvases and the link texts
// of join conditions.
#include "BuilderContext.h"
#include "TMemGridModel.h"
#include "TMessenger.h"

#include <QIcon>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFont;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;
class TBuilderContext;
class TDCDiagramBox;

// How a modal run of a window or dialog ended: OK, the close box (or Escape), Abort.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3 };

// A push button named name (its object name), which Enter never presses by default.
QPushButton *NamedButton(QWidget *parent, const char *name, const char *caption,
                         const QIcon &icon = QIcon());
// A flat tool button named name that shows icon.
QToolButton *NamedToolButton(QWidget *parent, const char *name, const QIcon &icon);
// A tool button named name that shows an arrow.
QToolButton *ArrowButton(QWidget *parent, const char *name, Qt::ArrowType arrow);

// A splitter named name whose handles show a grip across their middle and a line on either
// side, so that one sees where to take them, and are wide enough to take easily. Its
// children cannot be collapsed.
QSplitter *GripSplitter(Qt::Orientation orientation, QWidget *parent, const char *name);

// The whole pixels that text takes in font: what the platform's text layout measures,
// fractions of a pixel included (a text is cut off, or elided, as soon as it is wider
// than its room by a fraction).
int TextWidth(const QFont &font, const QString &text);

// The width an edit needs to show characters characters of upper-case names (as
// Firebird stores them) in its font, with its frame and margins; the edit is given that
// much at least.
int TextRoom(const QWidget &edit, int characters);
void GiveTextRoom(QLineEdit &edit, int characters);
// The characters of a column text, expression or alias that the edits of the Columns page
// and the column dialogs show whole.
inline constexpr int ColumnTextRoom = 30;
// A drop-down at least wide enough to show each text of its list whole.
void FitToItems(QComboBox &box);

// The settings of the builder's diagram canvases: 2000 by 2000 pixels in the button-shadow
// colour, scale 100, no grid (step 50, no snapping), no hints (pause 1000), outlines while
// dragging, automatic data update, files with diagram and styles. Errors raised while the
// canvas handles input are shown through messenger, as the window's handlers show theirs.
void SetUpDiagramBox(TDCDiagramBox &box, TMessenger &messenger);

// Whether a page's command on the current row of table has a row to act on: the table
// is open and shows a row, or one is being inserted. A command without one is refused
// with a word in the status line rather than the table's own error.
bool HasRowToActOn(const TMemTable &table);

// What moving a row reaches of the builder context: the model, the undo steps and the
// status line.
using TRowMoveContext = TContextPart<TReach::Querys, TReach::Steps, TReach::Status>;

// A page's Up (up) or Down: moves the current row of table one place through the model
// and takes the undo step named stepName() + " up" (" down"), read on the moved row. When
// there is no row to act on the status line says noRow; when the row stands at that end,
// "The " what " is already the first" (last); a pending row that could not be stored says
// so itself.
void MoveCurrentRow(const TRowMoveContext &context, TMemTable &table, bool up,
                    const std::string &noRow, const std::string &what,
                    const std::function<std::string()> &stepName);

// The link texts of a join condition and their stored codes (Joins page and link dialog).
const std::vector<TPickItem> &JoinConditionLinks();

// Gives a window its first place, before it is first shown: its size shrunk to the
// available area of its screen (the screen of over, else the primary one), frame
// included, and centred over over (else over that area), wholly inside the area. A window
// that fits keeps its size, so that a large screen scale never puts its title bar or its
// buttons out of reach.
void PlaceWindow(QWidget &window, const QWidget *over);

// Ctrl+Tab and Ctrl+Shift+Tab over tabs: shows the page step places on (wrapping around);
// a focus on the pages moves to the first control of the page shown that takes it, else
// to the tabs.
void StepTab(QTabWidget &tabs, int step);
// The keys of window that step tabs (NextPageShortcut, PriorPageShortcut), so that they
// reach the pages from every control of the window: a grid or an edit of a page, the
// diagram. The tab widget's own Ctrl+Tab would need the focus inside it.
void ConnectTabKeys(QWidget &window, QTabWidget &tabs);
