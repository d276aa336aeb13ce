#include "DCStyles.h"

#include <algorithm>
#include <charconv>

namespace {

// Clone returns a base pointer, so ownership is released and taken up again as T. The static_cast
// has no runtime check: it holds because each Clone here builds an object of its own class. A new
// item class must override Clone the same way.
template <class T> std::unique_ptr<T> CloneAs(const T &Item) {
  return std::unique_ptr<T>(static_cast<T *>(Item.Clone().release()));
}

template <class T>
void CopyItems(std::vector<std::unique_ptr<T>> &Target,
               const std::vector<std::unique_ptr<T>> &Source) {
  Target.clear();
  for (const auto &item : Source)
    Target.push_back(CloneAs(*item));
}

template <class T>
void WriteItems(TDCWriter &Writer, const std::vector<std::unique_ptr<T>> &Items) {
  Writer.WriteListBegin();
  for (const auto &item : Items)
    item->SaveToWriter(Writer);
  Writer.WriteListEnd();
}

// Appends without emptying Items, so callers clear the vector beforehand. An item joins the vector
// only after its record was read completely; if a read throws, the unfinished item is destroyed
// and the earlier ones stay.
template <class T>
void ReadItems(TDCReader &Reader, std::int32_t Version, std::vector<std::unique_ptr<T>> &Items) {
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    auto item = std::make_unique<T>();
    item->LoadFromReader(Reader, Version);
    Items.push_back(std::move(item));
  }
  Reader.ReadListEnd();
}

// Searches from the back, so among items of equal name the one added last wins. An empty Name is
// not special here: it finds the last unnamed item.
template <class T>
T *FindLast(const std::vector<std::unique_ptr<T>> &Items, const std::string &Name) {
  for (auto it = Items.rbegin(); it != Items.rend(); ++it)
    if ((*it)->Name == Name)
      return it->get();
  return nullptr;
}

// One axis of an auto-sized data item: the extent follows the content, placed by the
// origin of the near coordinate.
void AutoExtent(const TDCRelCoord &Near, std::int32_t Length, std::int32_t Content,
                std::int32_t &Low, std::int32_t &High) {
  // With Length 100 and Content 30, near with e = 10 gives 10 to 40, centre with e = 0 gives 35 to
  // 65, and far with e = -10 gives 60 to 90.
  const std::int32_t e = Near.ItemValue(Length);
  switch (Near.Origin) {
  case orNear:
    Low = e;
    High = e + Content;
    break;
  case orCentre:
    Low = DCRound(e + Length / 2.0 - Content / 2.0);
    High = Low + Content;
    break;
  default:
    High = Length + e;
    Low = High - Content;
    break;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------
// TDCStyleItem

void TDCStyleItem::AssignItem(const TDCStyleItem &Source) {
  Name = Source.Name;
  Left = Source.Left;
  Top = Source.Top;
  Right = Source.Right;
  Bottom = Source.Bottom;
  Visible = Source.Visible;
}

// Most derived items call this first, so these six values open their records; text boxes write a
// record of their own instead.
void TDCStyleItem::SaveToWriter(TDCWriter &Writer) const {
  Writer.WriteString(Name);
  Writer.WriteRelCoord(Left);
  Writer.WriteRelCoord(Top);
  Writer.WriteRelCoord(Right);
  Writer.WriteRelCoord(Bottom);
  Writer.WriteBoolean(Visible);
}

void TDCStyleItem::LoadFromReader(TDCReader &Reader, std::int32_t) {
  Name = Reader.ReadString();
  Left = Reader.ReadRelCoord();
  Top = Reader.ReadRelCoord();
  Right = Reader.ReadRelCoord();
  Bottom = Reader.ReadRelCoord();
  Visible = Reader.ReadBoolean();
}

// The result is relative to Rect's corner, so code that needs diagram units adds Rect.Left and
// Rect.Top, as DiamondPoints and PolygonPoints do.
TDCRect TDCStyleItem::CalcRect(const TDCRect &Rect, std::int32_t, std::int32_t) const {
  const std::int32_t w = Rect.Width();
  const std::int32_t h = Rect.Height();
  return {Left.ItemOffset(w), Top.ItemOffset(h), Right.ItemOffset(w), Bottom.ItemOffset(h)};
}

// ---------------------------------------------------------------------------------------
// TDCDrawItem

std::unique_ptr<TDCStyleItem> TDCDrawItem::Clone() const {
  auto item = std::make_unique<TDCDrawItem>();
  item->Assign(*this);
  return item;
}

void TDCDrawItem::Assign(const TDCDrawItem &Source) {
  AssignItem(Source);
  Shape = Source.Shape;
  Pen = Source.Pen;
  Brush = Source.Brush;
  Points = Source.Points;
  // The handler travels with the look, so a cloned draw item keeps its custom drawing without
  // being added to a library again.
  OnDrawCustom = Source.OnDrawCustom;
}

std::array<TDCPoint, 4> TDCDrawItem::DiamondPoints(const TDCRect &Rect) const {
  const TDCRect r = CalcRect(Rect, 0, 0);
  // Half the extent is rounded, then added to the left edge: with Rect.Left 100 and offsets 10 to
  // 50 the middle is 100 + 10 + 20 = 130. The vertical middle is found the same way.
  const std::int32_t mx = Rect.Left + r.Left + DCRound((r.Right - r.Left) / 2.0);
  const std::int32_t my = Rect.Top + r.Top + DCRound((r.Bottom - r.Top) / 2.0);
  return {TDCPoint{Rect.Left + r.Left, my}, TDCPoint{mx, Rect.Top + r.Top},
          TDCPoint{Rect.Left + r.Right, my}, TDCPoint{mx, Rect.Top + r.Bottom}};
}

std::vector<TDCPoint> TDCDrawItem::PolygonPoints(const TDCRect &Rect) const {
  const TDCRect r = CalcRect(Rect, 0, 0);
  std::vector<TDCPoint> points;
  const std::size_t count = std::min(Points.size(), DCMaxPolygonPoints);
  for (std::size_t i = 0; i < count; ++i) {
    const TDCPointObj &p = Points[i];
    const std::int32_t px = p.X.ItemOffset(Rect.Width());
    const std::int32_t py = p.Y.Origin <= orFar ? p.Y.ItemOffset(Rect.Height()) : 0;
    points.push_back({Rect.Left + r.Left + px, Rect.Top + r.Top + py});
  }
  return points;
}

void TDCDrawItem::SaveToWriter(TDCWriter &Writer) const {
  TDCStyleItem::SaveToWriter(Writer);
  Writer.WriteInteger(Shape);
  Writer.WritePen(Pen);
  Writer.WriteBrush(Brush);
  Writer.WriteInteger(static_cast<std::int32_t>(Points.size()));
  for (const auto &p : Points) {
    Writer.WriteRelCoord(p.X);
    Writer.WriteRelCoord(p.Y);
  }
}

void TDCDrawItem::LoadFromReader(TDCReader &Reader, std::int32_t Version) {
  TDCStyleItem::LoadFromReader(Reader, Version);
  Shape = static_cast<std::uint8_t>(Reader.ReadInteger());
  Pen = Reader.ReadPen();
  Brush = Reader.ReadBrush();
  Points.clear();
  // Version 110 records end at the brush. Reading a count there would take a value that belongs to
  // the following record, so Points stays empty.
  if (Version >= 111) {
    // A plain count, not a list: a count beyond the stream's end ends in a read error
    // before anything large is allocated, because points are appended one by one.
    const std::int32_t count = Reader.ReadInteger();
    for (std::int32_t i = 0; i < count; ++i) {
      TDCPointObj p;
      p.X = Reader.ReadRelCoord();
      p.Y = Reader.ReadRelCoord();
      Points.push_back(p);
    }
  }
}

// ---------------------------------------------------------------------------------------
// TDCBitmapItem

TDCBitmapItem::TDCBitmapItem() {
  Right = RelCoord(0, orNear);
  Bottom = RelCoord(0, orNear);
}

std::unique_ptr<TDCStyleItem> TDCBitmapItem::Clone() const {
  auto item = std::make_unique<TDCBitmapItem>();
  item->Assign(*this);
  return item;
}

void TDCBitmapItem::Assign(const TDCBitmapItem &Source) {
  AssignItem(Source);
  Bitmap = Source.Bitmap;
  KeepAspect = Source.KeepAspect;
}

TDCRect TDCBitmapItem::PictureRect(const TDCRect &Rect) const {
  const TDCRect r = CalcRect(Rect, 0, 0);
  std::int32_t w = r.Right;
  std::int32_t h = r.Bottom;
  // Both ratios are width over height. For a 200 by 100 bitmap in a 100 by 100 area, rb = 2
  // exceeds rr = 1 and h becomes 100 / 2 = 50; a 50 by 100 bitmap gives rb = 0.5 and w = 50. The
  // top-left corner stays put, so the picture is not centred.
  if (KeepAspect) {
    double rb = 0;
    double rr = 0;
    // A zero height cannot be divided by; both ratios then stay 0, neither branch below runs and
    // the area is used unchanged.
    if (Bitmap.Height != 0 && h != 0) {
      rb = static_cast<double>(Bitmap.Width) / Bitmap.Height;
      rr = static_cast<double>(w) / h;
    }
    if (rb < rr)
      w = DCRound(h * rb);
    else if (rb > rr && rb != 0)
      h = DCRound(w / rb);
  }
  return {Rect.Left + r.Left, Rect.Top + r.Top, Rect.Left + r.Left + w, Rect.Top + r.Top + h};
}

void TDCBitmapItem::SaveToWriter(TDCWriter &Writer) const {
  TDCStyleItem::SaveToWriter(Writer);
  const std::int32_t w = std::max(Bitmap.Width, 0);
  const std::int32_t h = std::max(Bitmap.Height, 0);
  Writer.WriteInteger(w);
  Writer.WriteInteger(h);
  Writer.WritePixels(Bitmap, w, h);
  Writer.WriteBoolean(KeepAspect);
}

void TDCBitmapItem::LoadFromReader(TDCReader &Reader, std::int32_t Version) {
  TDCStyleItem::LoadFromReader(Reader, Version);
  const std::int32_t w = Reader.ReadInteger();
  const std::int32_t h = Reader.ReadInteger();
  Bitmap = Reader.ReadPixels(w, h);
  KeepAspect = Reader.ReadBoolean();
}

// ---------------------------------------------------------------------------------------
// TDCDataItem

std::unique_ptr<TDCStyleItem> TDCDataItem::Clone() const {
  auto item = std::make_unique<TDCDataItem>();
  item->Assign(*this);
  return item;
}

void TDCDataItem::Assign(const TDCDataItem &Source) {
  AssignItem(Source);
  AutoWidth = Source.AutoWidth;
  AutoHeight = Source.AutoHeight;
  Text = Source.Text;
  Font = Source.Font;
  HAlign = Source.HAlign;
  VAlign = Source.VAlign;
  Brush = Source.Brush;
  TextMode = Source.TextMode;
  Separator = Source.Separator;
}

void TDCDataItem::SaveToWriter(TDCWriter &Writer) const {
  TDCStyleItem::SaveToWriter(Writer);
  Writer.WriteString(Text);
  Writer.WriteFont(Font);
  Writer.WriteBrush(Brush);
  Writer.WriteInteger(HAlign);
  Writer.WriteInteger(VAlign);
  Writer.WriteBoolean(AutoWidth);
  Writer.WriteBoolean(AutoHeight);
  Writer.WriteInteger(TextMode);
  Writer.WriteString(Separator);
}

void TDCDataItem::LoadFromReader(TDCReader &Reader, std::int32_t Version) {
  TDCStyleItem::LoadFromReader(Reader, Version);
  Text = Reader.ReadString();
  Font = Reader.ReadFont();
  Brush = Reader.ReadBrush();
  HAlign = static_cast<std::uint8_t>(Reader.ReadInteger());
  VAlign = static_cast<std::uint8_t>(Reader.ReadInteger());
  AutoWidth = Reader.ReadBoolean();
  AutoHeight = Reader.ReadBoolean();
  TextMode = static_cast<std::uint8_t>(Reader.ReadInteger());
  Separator = Reader.ReadString();
}

TDCRect TDCDataItem::CalcRect(const TDCRect &Rect, std::int32_t ContentWidth,
                              std::int32_t ContentHeight) const {
  // The base fills both axes first, then each automatic axis overwrites its own pair of edges. The
  // axes are independent, so a text can keep a fixed width while its height follows the content.
  TDCRect r = TDCStyleItem::CalcRect(Rect, ContentWidth, ContentHeight);
  if (AutoWidth)
    AutoExtent(Left, Rect.Width(), ContentWidth, r.Left, r.Right);
  if (AutoHeight)
    AutoExtent(Top, Rect.Height(), ContentHeight, r.Top, r.Bottom);
  return r;
}

std::vector<std::string> TDCDataItem::Pieces() const {
  // An empty separator must be caught here: find would match it at once without start moving on,
  // and the loop would not end.
  if (TextMode != tmSeparated || Separator.empty())
    return {Text};
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = Text.find(Separator, start);
    if (at == std::string::npos)
      break;
    pieces.push_back(Text.substr(start, at - start));
    start = at + Separator.size();
  }
  // The rest after the last separator is added even when empty, so "a;b;" split at ";" gives "a",
  // "b" and an empty piece. A text without the separator comes back whole, so there is at least
  // one piece.
  pieces.push_back(Text.substr(start));
  return pieces;
}

// ---------------------------------------------------------------------------------------
// TDCDataList

std::string TDCDataList::NameOf(const std::string &Line) {
  const std::size_t at = Line.find('=');
  return at == std::string::npos ? std::string() : Line.substr(0, at);
}

std::string TDCDataList::ValueOf(const std::string &Line) {
  const std::size_t at = Line.find('=');
  return at == std::string::npos ? std::string() : Line.substr(at + 1);
}

std::string TDCDataList::Values(const std::string &Name) const {
  // NameOf gives an empty name for a line without "=". The extra test keeps such a line from
  // answering a lookup of the empty name ahead of a later line like "=5".
  for (const auto &line : Lines)
    if (line.find('=') != std::string::npos && NameOf(line) == Name)
      return ValueOf(line);
  return {};
}

// ---------------------------------------------------------------------------------------
// TDCItemLink

std::string TDCItemLink::Text() const {
  // The code is cut or padded to two characters so that the name starts at the fourth, where
  // SetText looks for it: "DI" and "Box" become "DI Box" and split back the same way.
  std::string kind = KindCode.substr(0, 2);
  kind.resize(2, ' ');
  return kind + " " + Name;
}

void TDCItemLink::SetText(const std::string &Value) {
  KindCode = Value.substr(0, 2);
  KindCode.resize(2, ' ');
  // The third character is skipped whatever it is. The size test also keeps substr(3) from
  // throwing on a shorter string; such values give an empty name.
  Name = Value.size() > 3 ? Value.substr(3) : std::string();
}

// ---------------------------------------------------------------------------------------
// TDCListDataItem

TDCListDataItem::TDCListDataItem() {
  TitleFont.Size = 10;
  TitleFont.Bold = true;
  BodyFont.Size = 8;
}

std::unique_ptr<TDCStyleItem> TDCListDataItem::Clone() const {
  auto item = std::make_unique<TDCListDataItem>();
  item->Assign(*this);
  return item;
}

void TDCListDataItem::Assign(const TDCListDataItem &Source) {
  AssignItem(Source);
  Title = Source.Title;
  TitleAlign = Source.TitleAlign;
  Lines = Source.Lines;
  Images = Source.Images;
  Link = Source.Link;
  TitleBrush = Source.TitleBrush;
  BodyBrush = Source.BodyBrush;
  Pen = Source.Pen;
  TitleFont = Source.TitleFont;
  BodyFont = Source.BodyFont;
  TextIndent = Source.TextIndent;
  Ellipsis = Source.Ellipsis;
}

void TDCListDataItem::SaveToWriter(TDCWriter &Writer) const {
  TDCStyleItem::SaveToWriter(Writer);
  Writer.WriteString(Title);
  Writer.WriteInteger(TitleAlign);
  Writer.WriteInteger(LineIndex);
  Writer.WriteInteger(TextIndent);
  Writer.WriteString(Link.Text());
  Writer.WriteListBegin();
  for (const auto &line : Lines.Lines)
    Writer.WriteString(line);
  Writer.WriteListEnd();
  Writer.WriteFont(TitleFont);
  Writer.WriteFont(BodyFont);
  Writer.WriteBrush(TitleBrush);
  Writer.WriteBrush(BodyBrush);
  Writer.WritePen(Pen);
  Writer.WriteBoolean(Ellipsis);
  const std::int32_t w = std::max(Images.Width, 0);
  const std::int32_t h = std::max(Images.Height, 0);
  Writer.WriteInteger(w);
  Writer.WriteInteger(h);
  Writer.WriteListBegin();
  // Images without pixels cannot be told apart in the stream; they are not written.
  if (w > 0 && h > 0)
    for (const auto &image : Images.Images)
      Writer.WritePixels(image, w, h);
  Writer.WriteListEnd();
}

void TDCListDataItem::LoadFromReader(TDCReader &Reader, std::int32_t Version) {
  TDCStyleItem::LoadFromReader(Reader, Version);
  Title = Reader.ReadString();
  TitleAlign = static_cast<std::uint8_t>(Reader.ReadInteger());
  LineIndex = Reader.ReadInteger();
  TextIndent = Reader.ReadInteger();
  Link.SetText(Reader.ReadString());
  Lines.Clear();
  Reader.ReadListBegin();
  while (!Reader.EndOfList())
    Lines.Add(Reader.ReadString());
  Reader.ReadListEnd();
  TitleFont = Reader.ReadFont();
  BodyFont = Reader.ReadFont();
  TitleBrush = Reader.ReadBrush();
  BodyBrush = Reader.ReadBrush();
  Pen = Reader.ReadPen();
  Ellipsis = Reader.ReadBoolean();
  const std::int32_t w = Reader.ReadInteger();
  const std::int32_t h = Reader.ReadInteger();
  // The sizes are checked before Images changes, so a negative one leaves the old images in place,
  // while the fields read above have already been replaced.
  if (w < 0 || h < 0)
    TDCReader::RaiseInvalidPropertyValue();
  Images.Width = w;
  Images.Height = h;
  Images.Images.clear();
  Reader.ReadListBegin();
  // Images of no pixels take no values, so such a list must be empty; reading them
  // "until the list ends" would never end.
  if (w > 0 && h > 0)
    while (!Reader.EndOfList())
      Images.Images.push_back(Reader.ReadPixels(w, h));
  Reader.ReadListEnd();
}

std::int32_t TDCListDataItem::LineImageIndex(std::size_t I) const {
  if (I >= Lines.Lines.size())
    return -1;
  const std::string value = Lines.Values(TDCDataList::NameOf(Lines.Lines[I]));
  std::int32_t k = 0;
  const char *first = value.data();
  const char *last = first + value.size();
  const auto [end, ec] = std::from_chars(first, last, k);
  // from_chars accepts no leading blank or plus sign, and end must reach last, so " 3", "+3" and
  // "3x" give -1, as does a number too large for 32 bits.
  if (value.empty() || ec != std::errc() || end != last)
    return -1;
  return k >= 0 && k < Images.Count() ? k : -1;
}

// ---------------------------------------------------------------------------------------
// TDCTextboxStyle

std::unique_ptr<TDCStyleItem> TDCTextboxStyle::Clone() const {
  auto item = std::make_unique<TDCTextboxStyle>();
  item->Assign(*this);
  return item;
}

// AssignItem is not called, so the target's four coordinates keep their values; name and
// visibility are copied here directly.
void TDCTextboxStyle::Assign(const TDCTextboxStyle &Source) {
  Name = Source.Name;
  Position = Source.Position;
  Pen = Source.Pen;
  Brush = Source.Brush;
  Font = Source.Font;
  TextAlign = Source.TextAlign;
  ExtraValue = Source.ExtraValue;
  ExtraText = Source.ExtraText;
  Visible = Source.Visible;
  AnchorLine = Source.AnchorLine;
  Distance = Source.Distance;
  Angle = Source.Angle;
  Text = Source.Text;
}

// The base header is left out, so the record has no coordinates. Calling the base method in only
// one of save and load would shift the values that follow.
void TDCTextboxStyle::SaveToWriter(TDCWriter &Writer) const {
  Writer.WriteString(Name);
  Writer.WriteInteger(Position);
  Writer.WritePen(Pen);
  Writer.WriteBrush(Brush);
  Writer.WriteFont(Font);
  Writer.WriteInteger(TextAlign);
  Writer.WriteInteger(ExtraValue);
  Writer.WriteString(ExtraText);
  Writer.WriteBoolean(Visible);
  Writer.WriteInteger(AnchorLine);
  Writer.WriteString(Text);
  Writer.WriteInteger(Distance);
  Writer.WriteInteger(Angle);
}

void TDCTextboxStyle::LoadFromReader(TDCReader &Reader) {
  Name = Reader.ReadString();
  Position = static_cast<std::uint8_t>(Reader.ReadInteger());
  Pen = Reader.ReadPen();
  Brush = Reader.ReadBrush();
  Font = Reader.ReadFont();
  TextAlign = static_cast<std::uint8_t>(Reader.ReadInteger());
  ExtraValue = Reader.ReadInteger();
  ExtraText = Reader.ReadString();
  Visible = Reader.ReadBoolean();
  AnchorLine = static_cast<std::uint8_t>(Reader.ReadInteger());
  Text = Reader.ReadString();
  Distance = Reader.ReadInteger();
  Angle = Reader.ReadInteger();
}

void TDCTextboxStyle::LoadFromReader(TDCReader &Reader, std::int32_t) {
  LoadFromReader(Reader);
}

// ---------------------------------------------------------------------------------------
// TDCVertexStyle

void TDCVertexStyle::Assign(const TDCVertexStyle *Source) {
  // Self-assignment must stop here, because CopyItems would empty the very lists it is about to
  // copy.
  if (!Source || Source == this)
    return;
  Name = Source->Name;
  ResizeMode = Source->ResizeMode;
  Width = Source->Width;
  Height = Source->Height;
  AttachRule = Source->AttachRule;
  AttachKind = Source->AttachKind;
  InnerLeft = Source->InnerLeft;
  InnerTop = Source->InnerTop;
  InnerRight = Source->InnerRight;
  InnerBottom = Source->InnerBottom;
  Ports = Source->Ports;
  CopyItems(DrawItems, Source->DrawItems);
  CopyItems(DataItems, Source->DataItems);
  CopyItems(ListItems, Source->ListItems);
  CopyItems(BitmapItems, Source->BitmapItems);
  SnapToCentre = Source->SnapToCentre;
  SnapX = Source->SnapX;
  SnapY = Source->SnapY;
  OnGetData = Source->OnGetData;
}

void TDCVertexStyle::SaveToWriter(TDCWriter &Writer) const {
  Writer.WriteString(Name);
  Writer.WriteInteger(ResizeMode);
  Writer.WriteInteger(Width);
  Writer.WriteInteger(Height);
  Writer.WriteInteger(AttachRule);
  WriteItems(Writer, DrawItems);
  WriteItems(Writer, DataItems);
  WriteItems(Writer, ListItems);
  WriteItems(Writer, BitmapItems);
  Writer.WriteInteger(AttachKind);
  Writer.WriteRelCoord(InnerLeft);
  Writer.WriteRelCoord(InnerTop);
  Writer.WriteRelCoord(InnerRight);
  Writer.WriteRelCoord(InnerBottom);
  Writer.WriteListBegin();
  for (const auto &port : Ports) {
    Writer.WriteRelCoord(port.X);
    Writer.WriteRelCoord(port.Y);
  }
  Writer.WriteListEnd();
  Writer.WriteBoolean(SnapToCentre);
  Writer.WriteRelCoord(SnapX);
  Writer.WriteRelCoord(SnapY);
}

void TDCVertexStyle::LoadFromReader(TDCReader &Reader, std::int32_t Version) {
  // Emptied first because ReadItems and the port loop append. If a read fails midway, the style
  // keeps what was read up to then.
  Ports.clear();
  DrawItems.clear();
  DataItems.clear();
  ListItems.clear();
  BitmapItems.clear();
  Name = Reader.ReadString();
  ResizeMode = static_cast<std::uint8_t>(Reader.ReadInteger());
  Width = Reader.ReadInteger();
  Height = Reader.ReadInteger();
  AttachRule = static_cast<std::uint8_t>(Reader.ReadInteger());
  ReadItems(Reader, Version, DrawItems);
  ReadItems(Reader, Version, DataItems);
  ReadItems(Reader, Version, ListItems);
  ReadItems(Reader, Version, BitmapItems);
  AttachKind = static_cast<std::uint8_t>(Reader.ReadInteger());
  InnerLeft = Reader.ReadRelCoord();
  InnerTop = Reader.ReadRelCoord();
  InnerRight = Reader.ReadRelCoord();
  InnerBottom = Reader.ReadRelCoord();
  // Older records have no port list, so the next value belongs to whatever follows; opening a list
  // there would misread the stream. Ports, cleared above, then stays empty.
  if (Version >= 112) {
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
      TDCPointObj port;
      port.X = Reader.ReadRelCoord();
      port.Y = Reader.ReadRelCoord();
      Ports.push_back(port);
    }
    Reader.ReadListEnd();
  }
  // A newly made style, as the library uses for loading, keeps its default snapping with an older
  // record; a reused style keeps its previous values.
  if (Version >= 115) {
    SnapToCentre = Reader.ReadBoolean();
    SnapX = Reader.ReadRelCoord();
    SnapY = Reader.ReadRelCoord();
  }
}

void TDCVertexStyle::Layout(const TDCRect &Rect) {
  for (auto &item : DrawItems)
    item->LayoutBottom = item->CalcRect(Rect, 0, 0).Bottom;

  auto linkOffset = [this](const TDCItemLink &Link) -> std::int32_t {
    const TDCStyleItem *target = nullptr;
    if (Link.KindCode == DCLinkDrawItem)
      target = FindDrawItem(Link.Name);
    else if (Link.KindCode == DCLinkBitmapItem)
      target = FindBitmapItem(Link.Name);
    else if (Link.KindCode == DCLinkDataItem)
      target = FindDataItem(Link.Name);
    return target ? target->LayoutBottom : 0;
  };

  std::int32_t visible = 0;
  std::int32_t offset = 0;
  for (const auto &item : ListItems) {
    if (item->Visible)
      ++visible;
    if (visible == 1)
      offset = linkOffset(item->Link);
  }
  if (visible == 0)
    return;

  const double band = 100.0 / visible;
  std::int32_t k = 0;
  for (auto &item : ListItems) {
    const std::int32_t top = DCRound(band * k);
    item->Left = RelCoord(0, orNear);
    item->Right = RelCoord(0, orFar);
    item->Top = RelCoord(top, orNear, true);
    item->Bottom = RelCoord(DCRound(band) + top, orNear, true);
    item->LinkTop = offset;
    if (item->Visible)
      ++k;
  }
}

// The style keeps ownership of the result; Assign and LoadFromReader destroy the items, so do not
// hold the pointer across them.
TDCDrawItem *TDCVertexStyle::FindDrawItem(const std::string &Name) const {
  return FindLast(DrawItems, Name);
}

TDCDataItem *TDCVertexStyle::FindDataItem(const std::string &Name) const {
  return FindLast(DataItems, Name);
}

TDCListDataItem *TDCVertexStyle::FindListItem(const std::string &Name) const {
  return FindLast(ListItems, Name);
}

TDCBitmapItem *TDCVertexStyle::FindBitmapItem(const std::string &Name) const {
  return FindLast(BitmapItems, Name);
}

// Unlike CalcRect, which works from width and height, each edge here is resolved between the two
// opposite sides of R on its axis.
TDCRect TDCVertexStyle::InnerRect(const TDCRect &R) const {
  return {InnerLeft.Resolve(R.Left, R.Right), InnerTop.Resolve(R.Top, R.Bottom),
          InnerRight.Resolve(R.Left, R.Right), InnerBottom.Resolve(R.Top, R.Bottom)};
}

// Visibility is not looked at, so a style with only hidden items still gives true.
bool TDCVertexStyle::HasItems() const {
  return !DrawItems.empty() || !DataItems.empty() || !ListItems.empty() || !BitmapItems.empty();
}

// ---------------------------------------------------------------------------------------
// TDCEdgeStyle

void TDCEdgeStyle::Assign(const TDCEdgeStyle *Source) {
  if (!Source || Source == this)
    return;
  Name = Source->Name;
  LinePen = Source->LinePen;
  EndPen = Source->EndPen;
  EndBrush = Source->EndBrush;
  OnGetData = Source->OnGetData;
  OnDrawCustomEnd = Source->OnDrawCustomEnd;
  SourceEnd = Source->SourceEnd;
  TargetEnd = Source->TargetEnd;
  EndSize = Source->EndSize;
  ExtraFlag = Source->ExtraFlag;
  BendsAllowed = Source->BendsAllowed;
  CopyItems(TextBoxStyles, Source->TextBoxStyles);
}

void TDCEdgeStyle::SaveToWriter(TDCWriter &Writer) const {
  Writer.WriteString(Name);
  Writer.WritePen(LinePen);
  Writer.WriteInteger(SourceEnd);
  Writer.WriteInteger(TargetEnd);
  Writer.WriteInteger(EndSize);
  Writer.WritePen(EndPen);
  Writer.WriteBrush(EndBrush);
  Writer.WriteBoolean(ExtraFlag);
  Writer.WriteBoolean(BendsAllowed);
  WriteItems(Writer, TextBoxStyles);
}

// The edge fields have no version tests, so the accepted versions share one layout. A field added
// to the record would need a test like those in TDCVertexStyle, or older streams would be read out
// of step. Note is not in the record and keeps its value.
void TDCEdgeStyle::LoadFromReader(TDCReader &Reader, std::int32_t Version) {
  TextBoxStyles.clear();
  Name = Reader.ReadString();
  LinePen = Reader.ReadPen();
  SourceEnd = static_cast<std::uint8_t>(Reader.ReadInteger());
  TargetEnd = static_cast<std::uint8_t>(Reader.ReadInteger());
  EndSize = Reader.ReadInteger();
  EndPen = Reader.ReadPen();
  EndBrush = Reader.ReadBrush();
  ExtraFlag = Reader.ReadBoolean();
  BendsAllowed = Reader.ReadBoolean();
  ReadItems(Reader, Version, TextBoxStyles);
}
