/*
 * Builds the style library that the diagram object tests share and implements the small data
 * object and the comparison helpers used with it. Making the library also registers the classes,
 * so files holding these objects can be loaded afterwards. The data object has a text form and a
 * binary form, and in each the loading method must read the fields in the order the saving one
 * writes them. Styles are compared through their saved bytes and edges through the positions of
 * their points.
 */
#include "DiagramFixtures.h"

std::unique_ptr<TDCStyleLibrary> MakeTestLibrary() {
  RegisterDiagramClass(TDCVertex::StaticClass());
  RegisterDiagramClass(TDCEdge::StaticClass());
  RegisterDataObjectClass(TTestData::StaticClass());
  auto lib = std::make_unique<TDCStyleLibrary>();
  lib->Name = "Lib";
  lib->LibName = "TestLib";

  auto box = std::make_unique<TDCVertexStyle>();
  box->Name = "Box";
  box->Width = 120;
  box->Height = 60;
  box->AttachRule = arNearestSide;
  // Positive offsets count from the left and top, negative ones with orFar from the right and
  // bottom. In the 120 x 60 vertex the inner rectangle is therefore (6,6)-(114,54).
  box->InnerLeft = RelCoord(6);
  box->InnerTop = RelCoord(6);
  box->InnerRight = RelCoord(-6, orFar);
  box->InnerBottom = RelCoord(-6, orFar);
  auto shape = std::make_unique<TDCDrawItem>();
  shape->Name = "Shape";
  shape->Shape = shRoundRect;
  shape->Pen.Color = clBlue;
  box->DrawItems.push_back(std::move(shape));
  for (const char *name : {"Caption", "Detail"}) {
    auto data = std::make_unique<TDCDataItem>();
    data->Name = name;
    box->DataItems.push_back(std::move(data));
  }
  auto list = std::make_unique<TDCListDataItem>();
  list->Name = "Fields";
  list->Title = "Title";
  list->Lines.Add("A=-1");
  list->Lines.Add("B=1");
  box->ListItems.push_back(std::move(list));
  lib->VertexStyles.push_back(std::move(box));

  auto fixed = std::make_unique<TDCVertexStyle>();
  fixed->Name = "Fixed";
  fixed->ResizeMode = rmFixed;
  fixed->Width = 80;
  fixed->Height = 40;
  lib->VertexStyles.push_back(std::move(fixed));

  auto link = std::make_unique<TDCEdgeStyle>();
  link->Name = "Link";
  link->LinePen.Color = clRed;
  link->SourceEnd = ekCircle;
  auto start = std::make_unique<TDCTextboxStyle>();
  start->Name = "Start";
  start->Position = tpStart;
  start->Distance = 10;
  start->Angle = 90;
  link->TextBoxStyles.push_back(std::move(start));
  auto middle = std::make_unique<TDCTextboxStyle>();
  middle->Name = "Middle";
  middle->Position = tpMiddle;
  link->TextBoxStyles.push_back(std::move(middle));
  lib->EdgeStyles.push_back(std::move(link));
  return lib;
}

const TDCDataObjectClass &TTestData::StaticClass() {
  // The local static is created on the first call and lives until the program ends, so the
  // returned reference stays valid for the registry.
  static const TDCDataObjectClass cls =
      DCMakeDataObjectClass<TTestData, TDCDataObject>("TTestData");
  return cls;
}

void TTestData::LoadFromText(TDCTextReader &Reader) {
  Text = Reader.ReadLine();
  Number = Reader.ReadInteger();
  // Reading the number does not finish its line; skipping the rest puts the reader at the start of
  // whatever follows this object.
  Reader.SkipLine();
}

void TTestData::SaveToText(TDCTextWriter &Writer) const {
  Writer.WriteLine(Text);
  Writer.WriteIntegers({Number});
}

void TTestData::SaveToWriter(TDCWriter &Writer) const {
  Writer.WriteString(Text);
  Writer.WriteInteger(Number);
}

// Mirrors SaveToWriter: first the string, then the integer. A changed order would break reading
// what was saved.
void TTestData::LoadFromStream(TDCReader &Reader) {
  Text = Reader.ReadString();
  Number = Reader.ReadInteger();
}

// Two styles give equal strings when everything SaveToWriter stores is equal; a field it does not
// write goes unnoticed.
std::string StyleBytes(const TDCVertexStyle &Style) {
  TDCWriter writer;
  Style.SaveToWriter(writer);
  return writer.Bytes();
}

std::string StyleBytes(const TDCEdgeStyle &Style) {
  TDCWriter writer;
  Style.SaveToWriter(writer);
  return writer.Bytes();
}

// Copies the positions in point order, so the result can be compared with a later path after the
// edge has changed.
std::vector<TDCPoint> PathOf(const TDCCustomEdge &Edge) {
  std::vector<TDCPoint> path;
  for (const TDCHandle *handle : Edge.Points())
    path.push_back(handle->Pos());
  return path;
}
