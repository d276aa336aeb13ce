// Shared pieces of the canvas tests: a QApplication for the whole run, mouse gestures
// sent through QTest, and looks at painted pictures.
#pragma once

#include "DCCanvas.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

namespace canvastest {

// The box's whole picture as its paint event makes it.
QImage Picture(TDCDiagramBox &Box);
// The picture of one area of the box, painted alone (a partial repaint).
QImage PictureOf(TDCDiagramBox &Box, const QRect &Area);

QColor At(const QImage &Image, int X, int Y);
// Pixels of exactly that colour in R.
int CountColor(const QImage &Image, const QRect &R, const QColor &Color);
// Pixels in R darker than mid grey (text, frames).
int CountDark(const QImage &Image, const QRect &R);

// Gestures in box pixels. Press and release go through QTest; moves carry the buttons
// QTest holds, or none (a plain hover).
void Press(TDCDiagramBox &Box, QPoint P, Qt::MouseButton Button = Qt::LeftButton,
           Qt::KeyboardModifiers Keys = Qt::NoModifier);
void Move(TDCDiagramBox &Box, QPoint P);
void Hover(TDCDiagramBox &Box, QPoint P);
void Release(TDCDiagramBox &Box, QPoint P, Qt::MouseButton Button = Qt::LeftButton,
             Qt::KeyboardModifiers Keys = Qt::NoModifier);
void Click(TDCDiagramBox &Box, QPoint P, Qt::MouseButton Button = Qt::LeftButton,
           Qt::KeyboardModifiers Keys = Qt::NoModifier);
// Press at From, move in a few steps to To, release there.
void Drag(TDCDiagramBox &Box, QPoint From, QPoint To, Qt::KeyboardModifiers Keys = Qt::NoModifier);

} // namespace canvastest
