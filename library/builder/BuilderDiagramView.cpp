/*
 * Connects the diagram box to zooming, tool tips, context menus and the builder's editing pages.
 * The wheel, Ctrl+0 and the fit commands change the zoom through ZoomAt, which sets the box's
 * scale and then corrects the scroll bars; the OnScaleChange handler updates the label and the box
 * size. Mouse positions arrive as pixels of the box and are turned into diagram units before the
 * menu and tool tip code sees them. ConnectGestures separately hands the actors' events to the
 * pages and records undo steps for moves and deletions.
 */
#include "BuilderDiagramView.h"

#include "BuilderColumnsPage.h"
#include "BuilderContext.h"
#include "BuilderDiagramMenu.h"
#include "BuilderHistoryControl.h"
#include "BuilderJoinDrawing.h"
#include "BuilderTablesPage.h"
#include "DCActors.h"
#include "DCCanvas.h"
#include "TGuard.h"
#include "gRepresentations.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Zoom by Ctrl + the mouse wheel: steps and bounds in percent.
constexpr int ZoomStep = 10;
constexpr int MinZoom = 10;
constexpr int MaxZoom = 400;
const char *const LineMissedBox = "No join drawn: end the line on the box of another relation";
// Room left around the diagram's objects when the view is fitted to them (pixels).
constexpr int FitMargin = 12;

// The diagram point (units at 100 %) under pixel of box.
TDCPoint DiagramPoint(const TDCDiagramBox &box, QPoint pixel) {
  // At 200 % the factor is 0.5, so pixel (300, 100) is diagram point (150, 50). The lower bound of
  // 1 keeps a scale of zero from dividing by zero.
  const double k = 100.0 / std::max<std::int32_t>(box.Scale(), 1);
  return {qRound(pixel.x() * k), qRound(pixel.y() * k)};
}

} // namespace

TDiagramView::TDiagramView(const TBuilderContext &context, QScrollArea &scroll, QLabel &zoomLabel,
                           QToolButton &fitButton)
    : QObject(context.DialogParent()), FContext(context), FScroll(scroll), FZoomLabel(zoomLabel),
      FDiagramSize(context.Diagram().size()) {
  TDCDiagramBox *box = &context.Diagram();
  QWidget *window = context.DialogParent();
  TMessenger &messenger = context.Messenger();
  // The size is worked out from FDiagramSize and not from the current size, so repeated zooming
  // adds up no rounding. The box must therefore have its 100 % size when the view is built. An 800
  // x 600 box becomes 2000 x 1500 at 250 %, but stays 800 x 600 at 50 %.
  box->OnScaleChange = [this, box](TDCScaleChange, std::int32_t &newScale) {
    const int scale = std::max<std::int32_t>(newScale, 1);
    FZoomLabel.setText(QStringLiteral("%1%").arg(scale));
    const int grown = std::max(scale, 100);
    box->resize(FDiagramSize.width() * grown / 100, FDiagramSize.height() * grown / 100);
  };
  box->installEventFilter(this);
  auto *actualSize = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), window);
  actualSize->setObjectName(QStringLiteral("ActualSizeShortcut"));
  connect(actualSize, &QShortcut::activated, this, [this, box] {
    // The centre of the viewport is converted to a pixel of the box, as ZoomAt expects.
    // ScrollToDiagram runs even when the scale is 100 already and ZoomAt returns at once.
    ZoomAt(100, box->mapFrom(FScroll.viewport(), FScroll.viewport()->rect().center()));
    ScrollToDiagram();
  });
  auto *fit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_9), window);
  fit->setObjectName(QStringLiteral("ZoomToFitShortcut"));
  ConnectGuarded(messenger, fit, &QShortcut::activated, this, &TDiagramView::ZoomToFit);
  ConnectGuarded(messenger, &fitButton, &QToolButton::clicked, this, &TDiagramView::ZoomToFit);
  // The context menus of lines and boxes.
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &pixel) {
    Guarded(FContext.Messenger(), [&] {
      // A null menu means there is nothing to offer at this point. The pointer owns the menu until
      // exec returns, so the menu lives as long as it is open.
      if (std::unique_ptr<QMenu> menu =
              DiagramMenuAt(FContext, DiagramPoint(*box, pixel), FContext.DialogParent()))
        menu->exec(box->mapToGlobal(pixel));
    });
  });
}

bool TDiagramView::eventFilter(QObject *watched, QEvent *event) {
  TDCDiagramBox &box = FContext.Diagram();
  if (watched == &box && event->type() == QEvent::ToolTip) {
    const auto *help = static_cast<QHelpEvent *>(event);
    const TDCPoint point = DiagramPoint(box, help->pos());
    std::string tip;
    // The tip stays empty when the lookup fails, which hides a tip still showing from another
    // place.
    Guarded(FContext.Messenger(), [&] { tip = DiagramToolTipAt(FContext, point); });
    if (tip.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(tip), &box);
    return true;
  }
  if (watched == &box && event->type() == QEvent::Wheel) {
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const int delta = wheel->angleDelta().y();
    // Only the sign of delta counts: one wheel event is one step of 10, from 100 % to 110 % or 90
    // %. A wheel turn without Ctrl falls through, so ordinary scrolling keeps working.
    if ((wheel->modifiers() & Qt::ControlModifier) != 0 && delta != 0) {
      ZoomAt(box.Scale() + (delta > 0 ? ZoomStep : -ZoomStep), wheel->position().toPoint());
      event->accept();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TDiagramView::ZoomAt(int scale, QPoint pixel) {
  TDCDiagramBox &box = FContext.Diagram();
  // Kept from before the clamp, to tell a request beyond the bounds from one for the zoom already
  // shown. At 400 % a request for 410 is clamped to 400 and reported as the largest zoom, while a
  // request for 400 returns silently.
  const int wanted = scale;
  scale = std::clamp(scale, MinZoom, MaxZoom);
  const int old = box.Scale();
  if (scale == old) {
    if (wanted != scale)
      FContext.ShowStatus(
          QStringLiteral("The diagram is shown at its %1 zoom, %2%")
              .arg(wanted > scale ? QStringLiteral("largest") : QStringLiteral("smallest"))
              .arg(scale)
              .toStdString());
    return;
  }
  // The position in the view and the unscaled coordinates must be taken before SetScale, which
  // changes the box they are measured on. From 100 % to 110 %, pixel 300 seen at view position 120
  // moves to pixel 330, so the scroll bar goes to 210 and the point is at 120 again.
  const QPoint inView = box.mapTo(FScroll.viewport(), pixel);
  const double unitX = pixel.x() * 100.0 / old;
  const double unitY = pixel.y() * 100.0 / old;
  // The scale comes before the scroll bars because a scroll bar clamps its value to its range, and
  // that range depends on the size of the box.
  box.SetScale(scale);
  FScroll.horizontalScrollBar()->setValue(qRound(unitX * scale / 100.0) - inView.x());
  FScroll.verticalScrollBar()->setValue(qRound(unitY * scale / 100.0) - inView.y());
}

const char *const TDiagramView::FieldTypesSetting = "Diagram/ShowFieldTypes";

void TDiagramView::ShowFieldTypes(bool shown) {
  TDCDiagramBox &box = FContext.Diagram();
  // Replacing the callback alone repaints nothing, hence the update call.
  box.OnGetLineNote = shown ? FieldTypeNotes(FContext.Relations()) : nullptr;
  box.update();
}

void TDiagramView::ScrollToDiagram() {
  const TDCDiagramBox &box = FContext.Diagram();
  if (box.Vertices().empty() && box.Edges().empty())
    return;
  // The bounds are in diagram units and the scroll bars in pixels: a left edge of 200 at 50 %
  // scrolls to 100 - 12 = 88. A result below zero is held at the scroll bar's minimum.
  const TDCRect bounds = box.GetDiagramBounds();
  const double k = box.Scale() / 100.0;
  FScroll.horizontalScrollBar()->setValue(qRound(bounds.Left * k) - FitMargin);
  FScroll.verticalScrollBar()->setValue(qRound(bounds.Top * k) - FitMargin);
}

void TDiagramView::ZoomToFit() {
  const TDCDiagramBox &box = FContext.Diagram();
  if (box.Vertices().empty()) {
    FContext.ShowStatus("There is no diagram to fit: place a relation first");
    return;
  }
  const TDCRect bounds = box.GetDiagramBounds();
  const QSize view = FScroll.viewport()->size();
  // At least 1, since both are divisors below and the bounds may have no extent.
  const int width = std::max(1, bounds.Right - bounds.Left);
  const int height = std::max(1, bounds.Bottom - bounds.Top);
  // Never larger than the diagram's own size: fitting is for seeing all of it.
  const int scale = std::clamp(std::min((view.width() - 2 * FitMargin) * 100 / width,
                                        (view.height() - 2 * FitMargin) * 100 / height),
                               MinZoom, 100);
  // The pixel held fixed here does not matter, since ScrollToDiagram sets both scroll bars
  // afterwards.
  if (scale != box.Scale())
    ZoomAt(scale, QPoint(0, 0));
  ScrollToDiagram();
}

// The handlers hold references to the context and the pages, not to this view.
void TDiagramView::ConnectGestures(TDCEditActor &edit, TDCAddEdgeActor &add, TTablesPage &tables,
                                   TColumnsPage &columns, TJoinDrawing &drawing) {
  const TBuilderContext &context = FContext;
  TDCDiagramBox *box = &context.Diagram();
  edit.OnAfterMovement = [&context, &edit](TDCActor *) {
    context.StepTaken(MovementStepName(context, edit.CurrentObject));
  };
  // The canvas runs these inside its own guard (OnError).
  box->OnDragOver = [&tables](QObject *source, TDCPoint point) {
    return tables.DiagramBoxDragOver(source, point);
  };
  box->OnDragDrop = [&tables](QObject *source, TDCPoint point) {
    tables.DiagramBoxDragDrop(source, point);
  };
  // The key icons are taken from the catalog as the boxes are drawn.
  box->OnGetLineIcon = KeyLineIcons(context.Relations());
  box->AfterAddObject = [&drawing](TDCObject *object, TDCMode mode) {
    drawing.AfterAddObject(object, mode);
    return true;
  };
  edit.OnKeyUp = [&context, &tables](TDCActor *, int &key, TDCShiftState) {
    if (key == Qt::Key_Delete) {
      tables.DeleteSelectedObjects();
      context.StepTaken("delete selection");
    }
  };
  edit.OnDblClick = [&context, &tables, &columns, box](TDCActor *) {
    // A field line is tried first; only a double click that hits none is passed on to the join
    // lines.
    if (const std::optional<std::string> column = tables.ColumnAt(box->MousePos()))
      columns.AddColumn(*column);
    else
      DiagramLineDoubleClick(context, box->MousePos());
  };
  add.OnCreateEdge = [&drawing](TDCDiagramBox *, TDCCustomVertex *source, TDCCustomVertex *target,
                                TDCPoint startP, TDCPoint endP) {
    return drawing.CreateEdge(source, target, startP, endP);
  };
  add.OnMissTarget = [&context](TDCDiagramBox *, TDCPoint) { context.ShowStatus(LineMissedBox); };
}
