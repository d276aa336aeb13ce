/*
 * Builds in code the styles that diagram objects are created with, and the small icons drawn
 * beside field lines. MakeBuilderStyleLibrary feeds one vertex recipe with two sets of sizes and
 * colours and one edge recipe with two names, so a change to a recipe reaches both of its styles.
 * The field icons become part of each vertex style, while the key icon is a single shared picture
 * fetched at drawing time.
 */
#include "gStyles.h"

#include "DCStyles.h"

namespace {

// A vertex style with the table look: a rounded frame 3 units (DMTabelle: 4) outside the
// vertex rectangle, and one titled list of field lines over the whole rectangle.
struct TVertexLook {
  // MakeBuilderStyleLibrary fills these members by position; exchanging the two integers or two
  // colours would still compile and change the look.
  const char *Name;
  std::int32_t Inner;      // inner rectangle inset
  std::int32_t ShapeReach; // how far the frame reaches beyond the vertex rectangle
  TDCColor FrameColor;
  TDCColor FrameFill;
  TDCColor BodyColor;
};

std::unique_ptr<TDCVertexStyle> MakeVertexStyle(const TVertexLook &Look) {
  auto style = std::make_unique<TDCVertexStyle>();
  style->Name = Look.Name;
  style->ResizeMode = rmFree;
  style->Width = 155;
  style->Height = 95;
  style->AttachRule = arNearestSide;
  style->AttachKind = akRule;
  // Near offsets count from the left or top edge, far ones from the right or bottom. With Inner 6
  // and a width of 155 the inner rectangle runs from 6 to 149.
  style->InnerLeft = RelCoord(Look.Inner, orNear);
  style->InnerTop = RelCoord(Look.Inner, orNear);
  style->InnerRight = RelCoord(-Look.Inner, orFar);
  style->InnerBottom = RelCoord(-Look.Inner, orFar);

  auto shape = std::make_unique<TDCDrawItem>();
  shape->Name = TabShapeItem;
  // The signs are the reverse of the inner rectangle's, which puts the frame outside: a reach of 3
  // on a width of 155 runs from -3 to 158.
  shape->Left = RelCoord(-Look.ShapeReach, orNear);
  shape->Top = RelCoord(-Look.ShapeReach, orNear);
  shape->Right = RelCoord(Look.ShapeReach, orFar);
  shape->Bottom = RelCoord(Look.ShapeReach, orFar);
  shape->Shape = shRoundRect;
  shape->Pen = TDCPen{Look.FrameColor, 1, psSolid, pmCopy};
  shape->Brush = TDCBrush{Look.FrameFill, bsSolid};
  shape->Visible = true;
  style->DrawItems.push_back(std::move(shape));

  auto fields = std::make_unique<TDCListDataItem>();
  fields->Name = FieldsItemName;
  fields->Title = UnfilledTableTitle;
  fields->TitleAlign = haCenter;
  fields->LineIndex = -1;
  // FitTableVertexNotes adds this indent to the width it works out for a line.
  fields->TextIndent = 32;
  fields->Ellipsis = true;
  // The number after '=' in a field line is an index into this list.
  fields->Images = FieldLineImages();
  fields->BodyBrush = TDCBrush{Look.BodyColor, bsSolid};
  fields->Visible = true;
  style->ListItems.push_back(std::move(fields));
  return style;
}

std::unique_ptr<TDCEdgeStyle> MakeEdgeStyle(const char *Name) {
  auto style = std::make_unique<TDCEdgeStyle>();
  style->Name = Name;
  style->LinePen = TDCPen{clBlue, 1, psSolid, pmCopy};
  style->EndPen = TDCPen{clBlue, 1, psSolid, pmCopy};
  style->EndBrush = TDCBrush{clBlue, bsSolid};
  style->EndSize = 5;
  // The different ends show the direction of a line: circle at the source, arrow at the target.
  style->SourceEnd = ekCircle;
  style->TargetEnd = ekFilledArrow;
  style->BendsAllowed = false;
  style->ExtraFlag = true;
  return style;
}

} // namespace

TDCImageList FieldLineImages() {
  constexpr std::int32_t size = 10;
  constexpr TDCColor transparent = MakeColor(255, 0, 255);
  constexpr TDCColor disc = MakeColor(192, 0, 0);
  TDCImageList images;
  images.Width = size;
  images.Height = size;
  TDCPicture blank;
  blank.SetSize(size, size);
  // SetSize has to come first, as the fill takes its count from the existing pixels.
  blank.Pixels.assign(blank.Pixels.size(), transparent);
  // The order of the pushes fixes the indexes: blank is 0, and the mark pushed last is 1, which
  // NotNullImage relies on.
  images.Images.push_back(blank);

  // A red disc with a white exclamation mark.
  TDCPicture notNull = blank;
  for (std::int32_t y = 0; y < size; ++y)
    for (std::int32_t x = 0; x < size; ++x) {
      const double dx = x - 4.5;
      const double dy = y - 4.5;
      // The centre lies between pixels 4 and 5. Pixel (0, 4) gives 20.5, within 21.16, and is
      // painted; corner (0, 9) gives 40.5 and keeps the transparent colour, which is read from
      // that very pixel.
      if (dx * dx + dy * dy <= 4.6 * 4.6)
        notNull.SetPixel(x, y, disc);
    }
  for (std::int32_t x = 4; x <= 5; ++x) {
    for (std::int32_t y = 2; y <= 5; ++y)
      notNull.SetPixel(x, y, clWhite);
    notNull.SetPixel(x, 7, clWhite);
  }
  images.Images.push_back(notNull);
  return images;
}

const TDCPicture &KeyFieldIcon() {
  // Built once and kept, so the pointer TableLineIcon hands out stays valid after the call.
  static const TDCPicture icon = [] {
    constexpr std::int32_t size = 10;
    constexpr TDCColor transparent = MakeColor(255, 0, 255);
    constexpr TDCColor gold = MakeColor(212, 160, 23);
    constexpr TDCColor rim = MakeColor(120, 80, 0);
    TDCPicture key;
    key.SetSize(size, size);
    key.Pixels.assign(key.Pixels.size(), transparent);
    // A ring on the left with a hole, a shaft to the right and two teeth below it.
    for (std::int32_t y = 1; y <= 7; ++y)
      for (std::int32_t x = 0; x <= 5; ++x) {
        const double dx = x - 2.5;
        const double dy = y - 4.0;
        const double d = dx * dx + dy * dy;
        // From the centre outwards: (2, 4) gives 0.25 and is the hole, (2, 3) gives 1.25 and is
        // gold, (0, 4) gives 6.25 and is rim.
        if (d <= 3.2 * 3.2)
          key.SetPixel(x, y, d >= 2.2 * 2.2 ? rim : d <= 1.0 ? transparent : gold);
      }
    // Drawn after the ring, so that gold replaces the ring's rim at (5, 4) and joins the two
    // parts.
    for (std::int32_t x = 5; x <= 9; ++x) {
      key.SetPixel(x, 3, rim);
      key.SetPixel(x, 4, gold);
      key.SetPixel(x, 5, rim);
    }
    for (std::int32_t y = 6; y <= 7; ++y) {
      key.SetPixel(7, y, rim);
      key.SetPixel(9, y, rim);
    }
    return key;
  }();
  return icon;
}

std::unique_ptr<TDCStyleLibrary> MakeBuilderStyleLibrary() {
  auto library = std::make_unique<TDCStyleLibrary>();
  library->Name = BuilderLibComponent;
  library->LibName = BuilderLibName;
  // Appended directly: the library's events are unset and not handed to the styles.
  library->VertexStyles.push_back(MakeVertexStyle({TableStyle, 6, 3, clBlue, clWhite, clAqua}));
  // Frame and fill are both red here, so the 4 units around the list show as a solid red border.
  library->VertexStyles.push_back(MakeVertexStyle({DMTableStyle, 0, 4, clRed, clRed, clLime}));
  library->EdgeStyles.push_back(MakeEdgeStyle(ReferenceStyle));
  library->EdgeStyles.push_back(MakeEdgeStyle(JoinStyle));
  return library;
}
