/*
 * Gives the canvas tests a running QApplication, mouse gestures and pixel checks. A static
 * initializer registers the environment with GoogleTest, which runs its setup before the first
 * test and its teardown after the last. Gestures reach the box as mouse events; its painted result
 * is rendered to images that the counting helpers scan.
 */
#include "CanvasTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One application for the whole run, created after main() chose the offscreen platform.
class TQtEnvironment : public testing::Environment {
public:
  void SetUp() override {
    if (!QApplication::instance())
      FApplication = std::make_unique<QApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApplication.reset(); }

private:
  // QApplication keeps references to these arguments, so they must outlive it; declared before
  // FApplication, they are destroyed after it.
  int FArgc = 1;
  char FName[16] = "canvas-tests";
  char *FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApplication;
};

// GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] testing::Environment *const QtEnvironment =
    testing::AddGlobalTestEnvironment(new TQtEnvironment);

} // namespace

namespace canvastest {

QImage Picture(TDCDiagramBox &Box) {
  return Box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage PictureOf(TDCDiagramBox &Box, const QRect &Area) {
  QImage image(Area.size(), QImage::Format_RGB32);
  Box.PaintArea(image, Area);
  return image;
}

QColor At(const QImage &Image, int X, int Y) {
  return Image.pixelColor(X, Y);
}

int CountColor(const QImage &Image, const QRect &R, const QColor &Color) {
  int count = 0;
  // QRect's bottom() and right() are inclusive, hence <=; pixels outside the image are skipped,
  // not counted.
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x)
      if (Image.valid(x, y) && Image.pixelColor(x, y).rgb() == Color.rgb())
        ++count;
  return count;
}

int CountDark(const QImage &Image, const QRect &R) {
  int count = 0;
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x)
      if (Image.valid(x, y) && qGray(Image.pixel(x, y)) < 128)
        ++count;
  return count;
}

void Press(TDCDiagramBox &Box, QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Keys) {
  QTest::mousePress(&Box, Button, Keys, P);
}

void Move(TDCDiagramBox &Box, QPoint P) {
  QTest::mouseMove(&Box, P);
}

void Hover(TDCDiagramBox &Box, QPoint P) {
  QMouseEvent event(QEvent::MouseMove, P, Box.mapToGlobal(P), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&Box, &event);
}

void Release(TDCDiagramBox &Box, QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Keys) {
  QTest::mouseRelease(&Box, Button, Keys, P);
}

void Click(TDCDiagramBox &Box, QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Keys) {
  Press(Box, P, Button, Keys);
  Release(Box, P, Button, Keys);
}

void Drag(TDCDiagramBox &Box, QPoint From, QPoint To, Qt::KeyboardModifiers Keys) {
  Press(Box, From, Qt::LeftButton, Keys);
  // Dividing a QPoint rounds: (20, 30) / 3 gives (7, 10), and two steps reach (14, 20).
  const QPoint step = (To - From) / 3;
  Move(Box, From + step);
  Move(Box, From + 2 * step);
  // Moves to To itself, so rounding in the steps never shifts where the drag ends.
  Move(Box, To);
  Release(Box, To, Qt::LeftButton, Keys);
}

} // namespace canvastest
