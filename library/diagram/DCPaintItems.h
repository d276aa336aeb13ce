// Drawing of the items of a vertex style (draw, bitmap, data and list items), used by the
// vertex drawing of DCPaintObjects.cpp.
#pragma once

#include "DCPaint.h"

// Runs the style's layout for the vertex rectangle, then draws its draw, bitmap, data and
// list items in that order. Data items ask the style's OnGetData for their texts in
// automatic data update (and are cleared without it). Pen, brush and font of the canvas
// are left changed.
void DCDrawVertexItems(const TDCDrawContext &Context, TDCVertex &Vertex);
