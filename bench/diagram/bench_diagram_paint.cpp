// Painting speed of the canvas: a diagram of 300 table vertices and 300 join edges at
// scale 100 painted into an image, beside a bare QPainter loop that draws the same
// rectangles, texts and lines; and a 1280 x 800 view of diagrams of 300 and 3,000
// vertices laid out at the same density, whose cost should follow what the view holds;
// and dragging a box through such a view as the user does it: pointer moves with the left
// button held that the canvas answers with the moving outline in exclusive-or mode and
// the paint of what changed. Prints the ratios at the end.
#include "BenchRatio.h"
#include "DCActors.h"
#include "DCCanvas.h"
#include "DCPaint.h"
#include "DCStyles.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int Columns = 20;
constexpr int Rows = 15;
constexpr int ViewWidth = 1280;
constexpr int ViewHeight = 800;
constexpr int StepX = 200;
constexpr int StepY = 130;
const char *const Fields[] = {"ORDERNO=1", "CUSTNO=1",  "ORDERDATE=-1",
                              "AMOUNT=-1", "REMARK=-1", "SHIPPED=-1"};

TDCPoint Centre(int I, int PerRow = Columns) {
  return {100 + StepX * (I % PerRow), 70 + StepY * (I / PerRow)};
}

// The diagram: vertex i joined to vertex i + 1 (the last one to the first), the ends put
// onto the vertices as the add-edge actor does.
// The builder's style library, made on first use.
const TDCStyleLibrary &BuilderStyles() {
  static const std::unique_ptr<TDCStyleLibrary> styles = MakeBuilderStyleLibrary();
  return *styles;
}

struct TDiagram {
  TDCDiagramBox Box;

  explicit TDiagram(int PerRow = Columns, int RowCount = Rows) {
    Box.SetColor(clBtnShadow);
    Box.resize(PerRow * StepX, RowCount * StepY);
    std::vector<TDCCustomVertex *> vertices;
    for (int i = 0; i < PerRow * RowCount; ++i) {
      auto vertex = std::make_unique<TTableVertex>(Centre(i, PerRow), &BuilderStyles());
      TDCListDataItem *item = vertex->Style().FindListItem(FieldsItemName);
      item->Title = "RELATION_" + std::to_string(i);
      for (const char *line : Fields)
        item->Lines.Add(line);
      vertices.push_back(AsVertex(Box.AddObject(std::move(vertex), TDCMode::Internal)));
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      TDCCustomVertex *source = vertices[i];
      TDCCustomVertex *target = vertices[(i + 1) % vertices.size()];
      const TDCPoint from = Centre(static_cast<int>(i), PerRow);
      const TDCPoint to = Centre(static_cast<int>((i + 1) % vertices.size()), PerRow);
      auto edge = CreateJoinEdge(source, target, from, to, BuilderStyles());
      Box.AttachEdgeEnd(edge->StartHandle(), from);
      Box.AttachEdgeEnd(edge->EndHandle(), to);
      Box.AddObject(std::move(edge), TDCMode::Internal);
    }
  }
};

void CanvasPaint(benchmark::State &State) {
  TDiagram diagram;
  const QRect area = diagram.Box.rect();
  QImage image(area.size(), QImage::Format_RGB32);
  for (auto _ : State) {
    diagram.Box.PaintArea(image, area);
    benchmark::DoNotOptimize(image.constBits());
  }
}

// The top-left 1280 x 800 view of a diagram of 300 (20 x 15) or 3,000 (60 x 50) vertices.
void CanvasView(benchmark::State &State) {
  const bool big = State.range(0) == 3000;
  TDiagram diagram(big ? 60 : Columns, big ? 50 : Rows);
  const QRect area(0, 0, ViewWidth, ViewHeight);
  QImage image(area.size(), QImage::Format_RGB32);
  for (auto _ : State) {
    diagram.Box.PaintArea(image, area);
    benchmark::DoNotOptimize(image.constBits());
  }
}

// The same picture by hand: frame, title and body rectangles, title and five field names,
// the dots, and per edge its line, an arrow and a circle.
void BarePainter(benchmark::State &State) {
  TDiagram diagram;
  const QRect area = diagram.Box.rect();
  QImage image(area.size(), QImage::Format_RGB32);
  QFont title("Liberation Sans");
  title.setPixelSize(13);
  title.setBold(true);
  QFont body("Liberation Sans");
  body.setPixelSize(11);
  const QPen blue(Qt::blue, 0);
  for (auto _ : State) {
    image.fill(QColor(160, 160, 160));
    QPainter p(&image);
    p.setPen(blue);
    p.setBrush(Qt::blue);
    for (const TDCCustomEdge *edge : diagram.Box.Edges()) {
      const QPoint a(edge->StartHandle()->X, edge->StartHandle()->Y);
      const QPoint b(edge->EndHandle()->X, edge->EndHandle()->Y);
      p.drawLine(a, b);
      p.drawPolygon(QPolygon() << b << b + QPoint(-10, 5) << b + QPoint(-10, -5));
      p.drawEllipse(QRect(a.x() - 5, a.y() - 5, 9, 9));
    }
    for (const TDCCustomVertex *vertex : diagram.Box.Vertices()) {
      const QRect r(vertex->Left, vertex->Top, vertex->Right - vertex->Left,
                    vertex->Bottom - vertex->Top);
      p.setPen(blue);
      p.setBrush(Qt::white);
      p.drawRoundedRect(r.adjusted(-3, -3, 2, 2), 10, 10);
      p.setPen(Qt::black);
      p.drawRect(QRect(r.left(), r.top(), r.width() - 1, 20));
      p.setBrush(Qt::cyan);
      p.drawRect(QRect(r.left(), r.top() + 19, r.width() - 1, r.height() - 20));
      p.setFont(title);
      p.drawText(r.left() + 40, r.top() + 14, QStringLiteral("RELATION_0"));
      p.setFont(body);
      for (int i = 0; i < 5; ++i)
        p.drawText(r.left() + 34, r.top() + 33 + 12 * i, QString::fromLatin1(Fields[i]));
      p.drawText(r.right() - 12, r.bottom() - 2, QStringLiteral("..."));
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

// The diagram in a 1280 x 800 scroll area, shown, with the edit actor that drags boxes.
struct TDragView {
  TDiagram Diagram;
  TDCEditActor Actor;
  QScrollArea Area;

  explicit TDragView(bool Big) : Diagram(Big ? 60 : Columns, Big ? 50 : Rows) {
    Area.resize(ViewWidth, ViewHeight);
    Area.setWidget(&Diagram.Box);
    Diagram.Box.SetActor(&Actor);
    Area.show();
    QApplication::processEvents();
  }
  ~TDragView() { Area.takeWidget(); }

  // A mouse event at P (box pixels), then the paint it asked for.
  void Send(QEvent::Type Type, QPoint P, Qt::MouseButtons Buttons) {
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(Type, P, Diagram.Box.mapToGlobal(P), button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(&Diagram.Box, &event);
    QApplication::processEvents();
  }
};

// One step of a drag in progress: the box under the pointer moves by four pixels, right
// and back left in turn. The first step, which takes the picture under the outlines, is
// made before the timing (DragStart times it).
void DragStep(benchmark::State &State) {
  TDragView view(State.range(0) == 3000);
  const QPoint grip(Centre(0).X, Centre(0).Y);
  view.Send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  view.Send(QEvent::MouseMove, grip + QPoint(4, 0), Qt::LeftButton);
  bool right = false;
  for (auto _ : State) {
    view.Send(QEvent::MouseMove, grip + QPoint(right ? 4 : 0, 0), Qt::LeftButton);
    right = !right;
  }
  view.Send(QEvent::MouseButtonRelease, grip, Qt::NoButton);
}

// A whole short drag: press on a box, the first step (the canvas takes the picture under
// the outlines), the release and the repaint of the view that ends it.
void DragStart(benchmark::State &State) {
  TDragView view(State.range(0) == 3000);
  const QPoint grip(Centre(0).X, Centre(0).Y);
  bool right = false;
  for (auto _ : State) {
    const QPoint from = grip + QPoint(right ? 4 : 0, 0);
    const QPoint to = grip + QPoint(right ? 0 : 4, 0);
    view.Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    view.Send(QEvent::MouseMove, to, Qt::LeftButton);
    view.Send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    right = !right;
  }
}

BENCHMARK(CanvasPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BarePainter)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasView)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStep)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStart)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  RegisterRepresentationClasses();
  benchmark::Initialize(&argc, argv);
  TBenchRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  recorder.PrintRatio("canvas_view_3000_to_300_boxes", "CanvasView/3000", "CanvasView/300", 1.5);
  const double view = recorder.Time("CanvasView/3000");
  TBenchRecorder::PrintValue("canvas_full_view_repaint_ms", view < 0 ? view : view / 1e6, 16);
  recorder.PrintRatio("canvas_to_bare_qpainter", "CanvasPaint", "BarePainter", 1.3);
  const double step = recorder.Time("DragStep/3000");
  TBenchRecorder::PrintValue("canvas_drag_step_3000_boxes_ms", step < 0 ? step : step / 1e6, 16);
  recorder.PrintRatio("canvas_drag_step_3000_to_300_boxes", "DragStep/3000", "DragStep/300", 1.5);
  const double start = recorder.Time("DragStart/3000");
  TBenchRecorder::PrintValue("canvas_drag_start_3000_boxes_ms", start < 0 ? start : start / 1e6,
                             16);
  return 0;
}
