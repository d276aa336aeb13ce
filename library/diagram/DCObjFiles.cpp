// Stream and text records of vertices and edges.
#include "DCDocument.h"
#include "DCFiles.h"
#include "DCGeometry.h"
#include "DCObjs.h"
#include "DCStreams.h"
#include "DCStyleLib.h"
#include "DCStyles.h"

namespace {

// A null object is stored as id 0; the edge writers use this for an end without a vertex.
std::int32_t IdOf(const TDCObject *Obj) {
  return Obj ? Obj->Id : 0;
}

// The centre a stored vertex is created at before its rectangle is set.
TDCPoint CentreOf(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
  // The subtraction is done in double, so coordinates near the 32-bit limits cannot overflow
  // before the halving. DCRound takes halves to even: Left 10 and Right 15 give 2.5, rounded to 2,
  // so X is 12, while Right 17 gives 3.5, rounded to 4, so X is 14.
  return {DCAdd(Left, DCRound((static_cast<double>(Right) - Left) / 2)),
          DCAdd(Top, DCRound((static_cast<double>(Bottom) - Top) / 2))};
}

// The two ends of a stored edge, looked up among the vertices read so far.
struct TEnds {
  // Neither pointer is owned here, and neither is null once FindEnds has returned.
  TDCCustomVertex *Source;
  TDCCustomVertex *Target;
};

// Turns stored ids back into vertices, so the vertices of a diagram must be loaded before its
// edges. An id that finds no vertex throws, and since the edge loaders call this before Connect,
// the edge is not yet attached to anything at that point.
TEnds FindEnds(const TDCDiagram &Diagram, std::int32_t SourceId, std::int32_t TargetId) {
  TEnds ends{Diagram.LastVertexWithId(SourceId), Diagram.LastVertexWithId(TargetId)};
  if (!ends.Source || !ends.Target)
    throw EDCError(DCVertexIdNotFound);
  return ends;
}

// Makes an empty data object from its stored class name. A name without a registered class, or a
// class without a Create function, throws instead of giving null, so callers may use the result
// unchecked.
std::unique_ptr<TDCDataObject> CreateDataObject(const std::string &Name) {
  const TDCDataObjectClass *cls = FindDataObjectClass(Name);
  if (!cls || !cls->Create)
    throw EDCError(DCClassNotRegistered + Name);
  return cls->Create();
}

// bool false, or bool true, the class name and the data object's own record.
void WriteDataObject(TDCWriter &Writer, const TDCDataObject *Data) {
  Writer.WriteBoolean(Data != nullptr);
  if (!Data)
    return;
  // The class name has to come before the record, because the reader must create the object before
  // that object can read its own fields.
  Writer.WriteString(Data->ClassName());
  Data->SaveToWriter(Writer);
}

// Gives null when the stored flag is false. The record carries no length, so one of an unknown
// class cannot be stepped over, and CreateDataObject throws.
std::unique_ptr<TDCDataObject> ReadDataObject(TDCReader &Reader) {
  if (!Reader.ReadBoolean())
    return nullptr;
  std::unique_ptr<TDCDataObject> data = CreateDataObject(Reader.ReadString());
  data->LoadFromStream(Reader);
  return data;
}

// A line "F", or "T", the class name and the data object's own lines.
void WriteTextDataObject(TDCTextWriter &Text, const TDCDataObject *Data) {
  Text.WriteLine(Data ? "T" : "F");
  if (!Data)
    return;
  Text.WriteLine(Data->ClassName());
  Data->SaveToText(Text);
}

// Only a line that is exactly "T" announces an object; with any other line the result is null and
// no further line is consumed.
std::unique_ptr<TDCDataObject> ReadTextDataObject(TDCTextReader &Text) {
  if (Text.ReadLine() != "T")
    return nullptr;
  std::unique_ptr<TDCDataObject> data = CreateDataObject(Text.ReadLine());
  data->LoadFromText(Text);
  return data;
}

std::int32_t ReadTextInteger(TDCTextReader &Text) {
  std::int32_t value = 0;
  Text.ReadLineOfIntegers({&value});
  return value;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Vertices

void TDCCustomVertex::SaveToWriter(TDCWriter &Writer) const {
  // The order is id, Left, Top, Right, Bottom. TDCVertex writes these five through this method but
  // reads them with its own code, so a change here must also be made in both stream loaders.
  Writer.WriteInteger(Id);
  Writer.WriteInteger(Left);
  Writer.WriteInteger(Top);
  Writer.WriteInteger(Right);
  Writer.WriteInteger(Bottom);
}

void TDCCustomVertex::LoadFromStream(TDCReader &Reader, TDCDiagram &, TDCStyleLibrary &,
                                     std::int32_t) {
  // The id is held in a local until the rectangle is read and set, so a read that throws leaves Id
  // unchanged.
  const std::int32_t id = Reader.ReadInteger();
  TDCRect r;
  r.Left = Reader.ReadInteger();
  r.Top = Reader.ReadInteger();
  r.Right = Reader.ReadInteger();
  r.Bottom = Reader.ReadInteger();
  SetRect(r);
  Id = id;
}

void TDCCustomVertex::SaveToText(TDCTextWriter &Text) const {
  Text.WriteIntegers({Id});
  Text.WriteIntegers({Left, Top, Right, Bottom});
}

void TDCCustomVertex::LoadFromText(TDCTextReader &Text, TDCDiagram &, TDCStyleLibrary &) {
  const std::int32_t id = ReadTextInteger(Text);
  TDCRect r;
  Text.ReadLineOfIntegers({&r.Left, &r.Top, &r.Right, &r.Bottom});
  SetRect(r);
  Id = id;
}

// The base record comes first, then the style name, a flag and the style's own contents. The flag
// is written as true each time; the loader tests it and skips the style contents when it is false.
void TDCVertex::SaveToWriter(TDCWriter &Writer) const {
  TDCCustomVertex::SaveToWriter(Writer);
  Writer.WriteString(FStyle->Name);
  Writer.WriteBoolean(true);
  FStyle->SaveToWriter(Writer);
  WriteDataObject(Writer, FDataObject.get());
}

// Does not call the base loader, because the style name that follows the rectangle is needed
// before the vertex can be set up. The five leading integers are therefore read into locals first.
void TDCVertex::LoadFromStream(TDCReader &Reader, TDCDiagram &, TDCStyleLibrary &Library,
                               std::int32_t Version) {
  const std::int32_t id = Reader.ReadInteger();
  const std::int32_t left = Reader.ReadInteger();
  const std::int32_t top = Reader.ReadInteger();
  const std::int32_t right = Reader.ReadInteger();
  const std::int32_t bottom = Reader.ReadInteger();
  const std::string styleName = Reader.ReadString();
  // Has to run before anything touches FStyle below. It is given only a centre, so the stored
  // edges are assigned afterwards to restore the exact rectangle.
  ApplyStyle(CentreOf(left, top, right, bottom), styleName, &Library);
  Left = left;
  Top = top;
  Right = right;
  Bottom = bottom;
  Id = id;
  if (Reader.ReadBoolean())
    FStyle->LoadFromReader(Reader, Version);
  SetDataObject(ReadDataObject(Reader));
  // Handles and layout are brought up to date last, when the rectangle and the stored style
  // contents are both in place.
  UpdateHandles();
  FStyle->Layout(Rect());
}

// The text form keeps less than the stream form: from the style only its name and the texts of its
// data items. The rest comes from the library style when the text is loaded.
void TDCVertex::SaveToText(TDCTextWriter &Text) const {
  TDCCustomVertex::SaveToText(Text);
  Text.WriteLine(FStyle->Name);
  Text.WriteIntegers({static_cast<std::int32_t>(FStyle->DataItems.size())});
  for (const auto &item : FStyle->DataItems)
    Text.WriteLine(item->Text);
  WriteTextDataObject(Text, FDataObject.get());
}

void TDCVertex::LoadFromText(TDCTextReader &Text, TDCDiagram &, TDCStyleLibrary &Library) {
  const std::int32_t id = ReadTextInteger(Text);
  TDCRect r;
  Text.ReadLineOfIntegers({&r.Left, &r.Top, &r.Right, &r.Bottom});
  // The style name is the next line of the text and is read inside the call. It is the only read
  // among the arguments, so their evaluation order does not matter.
  ApplyStyle(CentreOf(r.Left, r.Top, r.Right, r.Bottom), Text.ReadLine(), &Library);
  Left = r.Left;
  Top = r.Top;
  Right = r.Right;
  Bottom = r.Bottom;
  Id = id;
  // Texts beyond the style's data items have no item to go to and are skipped.
  const std::int32_t count = ReadTextInteger(Text);
  // Each stored line is consumed even when it has no item, or the data object would be read from
  // the wrong line. With 3 lines and 2 items the third is dropped; with 1 line and 2 items the
  // second keeps the text it had after ApplyStyle.
  for (std::int32_t i = 0; i < count; ++i) {
    std::string line = Text.ReadLine();
    if (static_cast<std::size_t>(i) < FStyle->DataItems.size())
      FStyle->DataItems[static_cast<std::size_t>(i)]->Text = std::move(line);
  }
  SetDataObject(ReadTextDataObject(Text));
  UpdateHandles();
  FStyle->Layout(Rect());
}

// ---------------------------------------------------------------------------------------
// Edges

void TDCCustomEdge::WritePathTail(TDCWriter &Writer) const {
  // Label bounds are stored as Left, Right, Top, Bottom, unlike the Left, Top, Right, Bottom of a
  // vertex. ReadPathTail and the text form share this order.
  Writer.WriteInteger(FLabel->X);
  Writer.WriteInteger(FLabel->Y);
  Writer.WriteInteger(FLabel->Bounds.Left);
  Writer.WriteInteger(FLabel->Bounds.Right);
  Writer.WriteInteger(FLabel->Bounds.Top);
  Writer.WriteInteger(FLabel->Bounds.Bottom);
  Writer.WriteInteger(FLabel->Anchor()->X);
  Writer.WriteInteger(FLabel->Anchor()->Y);
  // FPoints holds the start and end handles as well as the bends, so it must have at least two
  // entries or the unsigned subtraction wraps. With 5 points the count is 3 and the loop writes
  // indices 1 to 3.
  Writer.WriteInteger(static_cast<std::int32_t>(FPoints.size() - 2));
  for (std::size_t i = 1; i + 1 < FPoints.size(); ++i) {
    Writer.WriteInteger(FPoints[i]->X);
    Writer.WriteInteger(FPoints[i]->Y);
  }
}

// Reads what WritePathTail wrote. Bends are added to those already present, so the loaders call
// ClearBends first.
void TDCCustomEdge::ReadPathTail(TDCReader &Reader) {
  FLabel->X = Reader.ReadInteger();
  FLabel->Y = Reader.ReadInteger();
  FLabel->Bounds.Left = Reader.ReadInteger();
  FLabel->Bounds.Right = Reader.ReadInteger();
  FLabel->Bounds.Top = Reader.ReadInteger();
  FLabel->Bounds.Bottom = Reader.ReadInteger();
  TDCPoint anchor;
  anchor.X = Reader.ReadInteger();
  anchor.Y = Reader.ReadInteger();
  FLabel->Anchor()->SetPosition(anchor);
  const std::int32_t bends = Reader.ReadInteger();
  for (std::int32_t i = 0; i < bends; ++i) {
    TDCPoint p;
    p.X = Reader.ReadInteger();
    p.Y = Reader.ReadInteger();
    // The index is that of the end handle, so each bend goes in just before it and the stored
    // order is kept: with only the two ends present, the first goes in at 1 and the second at 2.
    InsertBend(FPoints.size() - 1, p);
  }
}

// The end positions are stored beside the vertex ids, so loading puts the ends back where they
// were instead of working them out from the vertices.
void TDCCustomEdge::SaveToWriter(TDCWriter &Writer) const {
  Writer.WriteInteger(Id);
  Writer.WriteInteger(IdOf(FSource));
  Writer.WriteInteger(IdOf(FTarget));
  Writer.WriteInteger(FPoints.front()->X);
  Writer.WriteInteger(FPoints.front()->Y);
  Writer.WriteInteger(FPoints.back()->X);
  Writer.WriteInteger(FPoints.back()->Y);
  Writer.WriteString(FLabel->Text);
  WritePathTail(Writer);
}

// The stored path is complete: bends that the creation made (the fixed loop of an edge from
// a vertex to itself) are dropped before the stored ones are inserted.
void TDCCustomEdge::LoadFromStream(TDCReader &Reader, TDCDiagram &Diagram, TDCStyleLibrary &,
                                   std::int32_t) {
  const std::int32_t id = Reader.ReadInteger();
  const std::int32_t sourceId = Reader.ReadInteger();
  const std::int32_t targetId = Reader.ReadInteger();
  const TEnds ends = FindEnds(Diagram, sourceId, targetId);
  TDCPoint start, end;
  start.X = Reader.ReadInteger();
  start.Y = Reader.ReadInteger();
  end.X = Reader.ReadInteger();
  end.Y = Reader.ReadInteger();
  Connect(ends.Source, ends.Target, start, end);
  // Belongs between Connect, which may create bends, and ReadPathTail, which adds the stored ones;
  // in any other order the path would have extra bends or lose its own.
  ClearBends();
  FLabel->Text = Reader.ReadString();
  Id = id;
  ReadPathTail(Reader);
}

// Same values in the same order as WritePathTail, grouped into lines: label position, bounds,
// anchor, bend count, then one line for each bend.
void TDCCustomEdge::WriteTextPath(TDCTextWriter &Text) const {
  Text.WriteIntegers({FLabel->X, FLabel->Y});
  Text.WriteIntegers(
      {FLabel->Bounds.Left, FLabel->Bounds.Right, FLabel->Bounds.Top, FLabel->Bounds.Bottom});
  Text.WriteIntegers({FLabel->Anchor()->X, FLabel->Anchor()->Y});
  Text.WriteIntegers({static_cast<std::int32_t>(FPoints.size() - 2)});
  for (std::size_t i = 1; i + 1 < FPoints.size(); ++i)
    Text.WriteIntegers({FPoints[i]->X, FPoints[i]->Y});
}

// The bounds line is read even when KeepLabelBounds is false, so that the lines after it stay in
// step; the values are then dropped and the label keeps the bounds it has.
void TDCCustomEdge::ReadTextPath(TDCTextReader &Text, bool KeepLabelBounds) {
  Text.ReadLineOfIntegers({&FLabel->X, &FLabel->Y});
  TDCRect bounds;
  Text.ReadLineOfIntegers({&bounds.Left, &bounds.Right, &bounds.Top, &bounds.Bottom});
  if (KeepLabelBounds)
    FLabel->Bounds = bounds;
  TDCPoint anchor;
  Text.ReadLineOfIntegers({&anchor.X, &anchor.Y});
  FLabel->Anchor()->SetPosition(anchor);
  const std::int32_t bends = ReadTextInteger(Text);
  for (std::int32_t i = 0; i < bends; ++i) {
    TDCPoint p;
    Text.ReadLineOfIntegers({&p.X, &p.Y});
    InsertBend(FPoints.size() - 1, p);
  }
}

void TDCCustomEdge::SaveToText(TDCTextWriter &Text) const {
  Text.WriteIntegers({Id});
  Text.WriteIntegers({IdOf(FSource), IdOf(FTarget)});
  Text.WriteIntegers({FPoints.front()->X, FPoints.front()->Y});
  Text.WriteIntegers({FPoints.back()->X, FPoints.back()->Y});
  Text.WriteLine(FLabel->Text);
  WriteTextPath(Text);
}

void TDCCustomEdge::LoadFromText(TDCTextReader &Text, TDCDiagram &Diagram, TDCStyleLibrary &) {
  const std::int32_t id = ReadTextInteger(Text);
  std::int32_t sourceId = 0, targetId = 0;
  Text.ReadLineOfIntegers({&sourceId, &targetId});
  const TEnds ends = FindEnds(Diagram, sourceId, targetId);
  TDCPoint start, end;
  Text.ReadLineOfIntegers({&start.X, &start.Y});
  Text.ReadLineOfIntegers({&end.X, &end.Y});
  Connect(ends.Source, ends.Target, start, end);
  ClearBends();
  FLabel->Text = Text.ReadLine();
  Id = id;
  // A plain edge takes its label bounds from the text, whereas TDCEdge passes false here.
  ReadTextPath(Text, true);
}

// Differs from the base record in the string after the end points, which is the style name here
// and the label text there. The style contents, the text boxes and the data object follow the
// shared path tail.
void TDCEdge::SaveToWriter(TDCWriter &Writer) const {
  Writer.WriteInteger(Id);
  Writer.WriteInteger(IdOf(Source()));
  Writer.WriteInteger(IdOf(Target()));
  Writer.WriteInteger(StartHandle()->X);
  Writer.WriteInteger(StartHandle()->Y);
  Writer.WriteInteger(EndHandle()->X);
  Writer.WriteInteger(EndHandle()->Y);
  Writer.WriteString(FStyle->Name);
  WritePathTail(Writer);
  Writer.WriteBoolean(true);
  FStyle->SaveToWriter(Writer);
  // The text boxes are written as a list with no count; the loader reads entries until it meets
  // the end of the list.
  Writer.WriteListBegin();
  for (const TDCTextBox *box : FTextBoxes) {
    Writer.WriteInteger(box->X);
    Writer.WriteInteger(box->Y);
    Writer.WriteInteger(box->Bounds.Left);
    Writer.WriteInteger(box->Bounds.Right);
    Writer.WriteInteger(box->Bounds.Top);
    Writer.WriteInteger(box->Bounds.Bottom);
    Writer.WriteInteger(box->Anchor()->X);
    Writer.WriteInteger(box->Anchor()->Y);
    Writer.WriteString(box->Text);
  }
  Writer.WriteListEnd();
  WriteDataObject(Writer, FDataObject.get());
}

void TDCEdge::LoadFromStream(TDCReader &Reader, TDCDiagram &Diagram, TDCStyleLibrary &Library,
                             std::int32_t Version) {
  const std::int32_t id = Reader.ReadInteger();
  const std::int32_t sourceId = Reader.ReadInteger();
  const std::int32_t targetId = Reader.ReadInteger();
  const TEnds ends = FindEnds(Diagram, sourceId, targetId);
  TDCPoint start, end;
  start.X = Reader.ReadInteger();
  start.Y = Reader.ReadInteger();
  end.X = Reader.ReadInteger();
  end.Y = Reader.ReadInteger();
  const std::string styleName = Reader.ReadString();
  Connect(ends.Source, ends.Target, start, end);
  // The text boxes are made from the library style, so this must come before the stored box
  // entries are read into them.
  ApplyStyle(styleName, &Library);
  ClearBends();
  Id = id;
  ReadPathTail(Reader);
  if (Reader.ReadBoolean())
    FStyle->LoadFromReader(Reader, Version);
  // Records of version DCVersionTextBoxes or lower have no box list and go straight on to the data
  // object; their boxes stay as the style set them up. The same holds for boxes beyond the last
  // entry of a shorter list.
  if (Version > DCVersionTextBoxes) {
    Reader.ReadListBegin();
    std::size_t i = 0;
    while (!Reader.EndOfList()) {
      // Each stored entry belongs to a text box made from the library style; an entry
      // without one means the record does not fit this edge.
      if (i >= FTextBoxes.size())
        TDCReader::RaiseInvalidPropertyValue();
      TDCTextBox *box = FTextBoxes[i++];
      box->X = Reader.ReadInteger();
      box->Y = Reader.ReadInteger();
      box->Bounds.Left = Reader.ReadInteger();
      box->Bounds.Right = Reader.ReadInteger();
      box->Bounds.Top = Reader.ReadInteger();
      box->Bounds.Bottom = Reader.ReadInteger();
      TDCPoint anchor;
      anchor.X = Reader.ReadInteger();
      anchor.Y = Reader.ReadInteger();
      box->Anchor()->SetPosition(anchor);
      box->Text = Reader.ReadString();
    }
    // The list has to be closed before the data object's flag can be read.
    Reader.ReadListEnd();
  }
  SetDataObject(ReadDataObject(Reader));
}

// The style is reduced to its name and note, and the text boxes are not written, so after a text
// load they are as the library style makes them.
void TDCEdge::SaveToText(TDCTextWriter &Text) const {
  Text.WriteIntegers({Id});
  Text.WriteIntegers({IdOf(Source()), IdOf(Target())});
  Text.WriteIntegers({StartHandle()->X, StartHandle()->Y});
  Text.WriteIntegers({EndHandle()->X, EndHandle()->Y});
  Text.WriteLine(FStyle->Name);
  Text.WriteLine(FStyle->Note);
  Text.WriteLine(Label()->Text);
  WriteTextPath(Text);
  WriteTextDataObject(Text, FDataObject.get());
}

void TDCEdge::LoadFromText(TDCTextReader &Text, TDCDiagram &Diagram, TDCStyleLibrary &Library) {
  const std::int32_t id = ReadTextInteger(Text);
  std::int32_t sourceId = 0, targetId = 0;
  Text.ReadLineOfIntegers({&sourceId, &targetId});
  const TEnds ends = FindEnds(Diagram, sourceId, targetId);
  TDCPoint start, end;
  Text.ReadLineOfIntegers({&start.X, &start.Y});
  Text.ReadLineOfIntegers({&end.X, &end.Y});
  const std::string styleName = Text.ReadLine();
  Connect(ends.Source, ends.Target, start, end);
  ApplyStyle(styleName, &Library);
  ClearBends();
  // The note and label text are read only now, after ApplyStyle, so that the stored values replace
  // whatever the library style brought. The reads still follow the order of the lines in
  // SaveToText.
  FStyle->Note = Text.ReadLine();
  Label()->Text = Text.ReadLine();
  Id = id;
  // With false, the label keeps the bounds it has at this point and the stored ones are ignored.
  ReadTextPath(Text, false);
  SetDataObject(ReadTextDataObject(Text));
}
