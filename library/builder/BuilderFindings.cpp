/*
 * Paints red marks over the diagram for the query's warnings, on a transparent widget that covers
 * the diagram box. Marks turns warnings into object ids and words, and Judged caches them by the
 * versions of the tables read. Refresh queues one RefreshNow, which compares the marks with FShown
 * and repaints only the areas concerned. Painting asks Judged again, so it can be ahead of a
 * queued refresh and has to keep FShown in step.
 */
#include "BuilderFindings.h"

#include "BuilderFieldTypes.h"
#include "DCCanvas.h"
#include "DMQuerys.h"

#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace {

constexpr int MarkWidth = 3;
constexpr int MarkGap = 3;

const char *WordOf(TQueryWarning::TKind kind) {
  switch (kind) {
  case TQueryWarning::TKind::Unjoined:
    return "not joined";
  case TQueryWarning::TKind::JoinedTwice:
    return "joined twice";
  case TQueryWarning::TKind::TypeMismatch:
    return "types differ"; // marks its join's line only
  case TQueryWarning::TKind::UnknownAlias:
    // The empty word makes Marks skip the warning altogether.
    break;
  }
  return "";
}

} // namespace

TFindingMarks::TFindingMarks(TDCDiagramBox &diagram, const TQuerysDM &querys,
                             const TRelationsDM &catalog)
    : QWidget(&diagram), FDiagram(diagram), FQuerys(querys), FCatalog(catalog) {
  setObjectName(QStringLiteral("FindingMarks"));
  // The widget lies over the whole diagram, so without this it would take the clicks meant for the
  // boxes below.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(diagram.rect());
  diagram.installEventFilter(this);
}

std::vector<TFindingMarks::TMark> TFindingMarks::Marks() const {
  std::vector<TMark> marks;
  if (!FQuerys.VirtualTables.Active())
    return marks;
  // The marks come of unjoined relations, pairs joined twice and joins of fields whose
  // types differ only.
  const TQueryValue query = TakeRelationsAndJoins(FQuerys);
  // Gathers the findings so that each object has one mark. A new word is joined on with a comma
  // and a repeated one is dropped. The empty word passed for a join is found in any text, so it
  // adds no comma. An id of zero or less gets no mark.
  const auto add = [&](std::int32_t id, const std::string &word) {
    if (id <= 0)
      return;
    const auto held = std::find_if(marks.begin(), marks.end(),
                                   [&](const TMark &mark) { return mark.ObjectId == id; });
    if (held == marks.end())
      marks.push_back({id, word});
    else if (held->Word.find(word) == std::string::npos)
      held->Word += ", " + word;
  };
  for (const TQueryWarning &warning : CatalogWarnings(query, FCatalog)) {
    const std::string word = WordOf(warning.Kind);
    if (word.empty())
      continue;
    for (const std::string &reference : warning.Relations)
      if (const TQueryRelation *relation = query.FindRelation(reference))
        add(relation->VertexId, word);
    // Warnings name their joins, so the name is matched to reach the id of the line drawn.
    for (const std::string &name : warning.Joins)
      for (const TQueryJoin &join : query.Joins)
        if (join.Name == name)
          add(join.EdgeId, std::string());
  }
  return marks;
}

bool TFindingMarks::eventFilter(QObject *watched, QEvent *event) {
  // The overlay is no part of a layout and must follow the box, which changes size with the zoom.
  if (watched == &FDiagram && event->type() == QEvent::Resize)
    setGeometry(FDiagram.rect());
  return QWidget::eventFilter(watched, event);
}

// Returns the cached marks while the three tables keep their versions. A table read by Marks in
// future must be added to this list, or its changes would leave old marks standing.
std::vector<TFindingMarks::TMark> TFindingMarks::Judged() const {
  std::vector<std::uint64_t> versions;
  // The marks read the relations, the joins and their conditions alone.
  for (const TMemTable *table :
       {&FQuerys.VirtualTables, &FQuerys.VirtualJoins, &FQuerys.VirtualJoinFields}) {
    // A pending edit counts as the query holds it: judged afresh.
    if (table->State() == TMemState::Edit || table->State() == TMemState::Insert)
      return Marks();
    versions.push_back(table->Version());
  }
  if (!FJudged || FJudged->Versions != versions)
    FJudged = TJudged{std::move(versions), Marks()};
  return FJudged->Marks;
}

QRectF TFindingMarks::BoxOf(const TDCRect &rect) const {
  const double k = FDiagram.ScaleFactor();
  const TDCRect r = rect.Normalized();
  // The gap is added after scaling and so stays 3 pixels at every zoom: a box from 100 to 200 at
  // factor 1.5 spans 150 to 300 and is marked from 147 to 303.
  return QRectF(QPointF(r.Left * k, r.Top * k), QPointF(r.Right * k, r.Bottom * k))
      .adjusted(-MarkGap, -MarkGap, MarkGap, MarkGap);
}

// Area and paintEvent both place the word here and must both pass bold metrics; otherwise the area
// repainted would not fit the word drawn.
QRectF TFindingMarks::WordPlace(const QFontMetrics &metrics, const QString &word,
                                const QRectF &box) const {
  QRectF placed = QRectF(metrics.boundingRect(word)).adjusted(-4, -2, 4, 2);
  placed.moveBottomLeft(QPointF(box.left(), box.top() - 1));
  return placed;
}

QRect TFindingMarks::Area(const TMark &mark) const {
  // Wide enough for the pens and their antialiased edges.
  constexpr int Margin = MarkWidth + 3;
  // An object that is gone gives a null pointer, which fails both casts and ends in the empty
  // rectangle.
  TDCObject *object = FDiagram.FindObject(mark.ObjectId);
  QRectF area;
  if (const auto *vertex = dynamic_cast<const TDCCustomVertex *>(object)) {
    area = BoxOf(vertex->Rect());
    if (!mark.Word.empty()) {
      QFont bold = font();
      bold.setBold(true);
      area |= WordPlace(QFontMetrics(bold, this), QString::fromStdString(mark.Word), area);
    }
  } else if (const auto *edge = dynamic_cast<const TDCCustomEdge *>(object)) {
    const double k = FDiagram.ScaleFactor();
    for (const TDCHandle *point : edge->Points())
      area |= QRectF(QPointF(point->Pos().X * k, point->Pos().Y * k), QSizeF(1, 1));
  } else {
    return {};
  }
  return area.toAlignedRect().adjusted(-Margin, -Margin, Margin, Margin);
}

void TFindingMarks::Refresh() {
  // The changes of one action are judged once, when it has ended: judging walks the
  // whole query.
  if (FRefreshPending)
    return;
  FRefreshPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the work, so that a Refresh called during it queues another round.
        FRefreshPending = false;
        RefreshNow();
      },
      Qt::QueuedConnection);
}

void TFindingMarks::RefreshNow() {
  const std::vector<TMark> marks = Judged();
  if (FShown && *FShown == marks)
    return;
  // Nothing is known yet of what is on screen, so the whole widget is repainted.
  if (!FShown) {
    update();
  } else {
    QRegion region;
    // The old marks' areas are included to erase marks that have gone or whose word has changed.
    for (const TMark &mark : *FShown)
      region += Area(mark);
    for (const TMark &mark : marks)
      region += Area(mark);
    update(region);
  }
  FShown = marks;
}

void TFindingMarks::paintEvent(QPaintEvent *) {
  const std::vector<TMark> marks = Judged();
  // Marks painted ahead of the queued refresh are noted as shown, so that a later RefreshNow also
  // clears their areas. None is taken out here, since a paint event may cover only part of the
  // widget.
  if (FShown)
    for (const TMark &mark : marks)
      if (std::find(FShown->begin(), FShown->end(), mark) == FShown->end())
        FShown->push_back(mark);
  if (marks.empty())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double k = FDiagram.ScaleFactor();
  const auto pixel = [k](TDCPoint p) { return QPointF(p.X * k, p.Y * k); };
  const QColor red(200, 0, 0);
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  for (const TMark &mark : marks) {
    TDCObject *object = FDiagram.FindObject(mark.ObjectId);
    if (const auto *vertex = dynamic_cast<const TDCCustomVertex *>(object)) {
      const QRectF box = BoxOf(vertex->Rect());
      painter.setPen(QPen(red, MarkWidth));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(box, 4, 4);
      if (!mark.Word.empty()) {
        const QString word = QString::fromStdString(mark.Word);
        const QRectF placed = WordPlace(painter.fontMetrics(), word, box);
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawRoundedRect(placed, 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(placed, Qt::AlignCenter, word);
      }
    } else if (const auto *edge = dynamic_cast<const TDCCustomEdge *>(object)) {
      QPainterPath path;
      bool first = true;
      // The line follows the edge's points in their order, scaled to pixels like the boxes.
      for (const TDCHandle *point : edge->Points()) {
        if (first)
          path.moveTo(pixel(point->Pos()));
        else
          path.lineTo(pixel(point->Pos()));
        first = false;
      }
      painter.setPen(QPen(QColor(200, 0, 0, 160), MarkWidth + 2, Qt::DashLine));
      // Without this the path would be filled, with the red brush left over if a word was drawn
      // before it.
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(path);
    }
  }
}
