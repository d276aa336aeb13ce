// Diagram files: exact bytes, round trips of the binary and text forms, older versions,
// and the failures of both readers.
#include "DCGeometry.h"
#include "DiagramFixtures.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes diagrams to bytes, text and disk and reads them back, comparing the objects, the view's
// settings and the style library on both sides. One sample diagram with six objects feeds the
// round trips; files of older versions and broken files are put together value by value with the
// writer, so a test decides exactly what the reader meets. Failures leave the readers as
// exceptions, which a helper turns into their message for comparing. Vertices must come before the
// edges that name them, because an edge finds its ends by Id while it is read.
std::string Save(TDCDiagram &D, TDCStyleLibrary &Library) {
  TDCWriter writer;
  D.SaveToStream(writer, Library);
  return writer.Bytes();
}

// Loading adds to what D already holds, and the library changes too when the file has a style
// section.
void Load(TDCDiagram &D, const std::string &Bytes, TDCStyleLibrary &Library) {
  TDCReader reader(Bytes);
  D.LoadFromStream(reader, Library);
}

// Catches the kit's own exception alone; another type passes through and fails the test. An action
// that succeeds gives "no error", which matches none of the expected messages.
std::string ErrorOf(const std::function<void()> &Action) {
  try {
    Action();
  } catch (const EDCError &e) {
    return e.what();
  }
  return "no error";
}

std::string Hex(const std::string &Bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes from 80 hex up positive, so the shift gives an index of 0 to 15.
  // A blank follows the last byte too.
  for (unsigned char c : Bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

// A diagram with every kind of object: styled vertices (one with data), a plain vertex
// resized to 60 x 200, a styled edge with a bend, placed text boxes and data, a plain edge
// with label text and a bend, and a styled loop edge.
struct TSample {
  // Declared before D and so destroyed after it: the library outlives the vertices and edges made
  // from it.
  std::unique_ptr<TDCStyleLibrary> Lib = MakeTestLibrary();
  TDCDiagram D;
  TRecordingView View;

  // The order of the adds fixes the Ids: vertices 1 to 3, edges 4 to 6. The tests rely on it for
  // LastId and for positions in the lists.
  TSample() {
    RegisterDataObjectClass(TTestData::StaticClass());
    D.View = &View;
    auto *v1 = static_cast<TDCVertex *>(
        D.AddObject(std::make_unique<TDCVertex>(TDCPoint{100, 100}, "Box", Lib.get())));
    v1->Style().DataItems[0]->Text = "caption text";
    auto data = std::make_unique<TTestData>();
    data->Text = "vertex data";
    data->Number = -7;
    v1->SetDataObject(std::move(data));
    auto *v2 = static_cast<TDCVertex *>(
        D.AddObject(std::make_unique<TDCVertex>(TDCPoint{400, 100}, "Fixed", Lib.get())));
    auto *v3 = static_cast<TDCCustomVertex *>(
        D.AddObject(std::make_unique<TDCCustomVertex>(TDCPoint{250, 300})));
    v3->SetRect({220, 200, 280, 400});

    auto *e1 = static_cast<TDCEdge *>(D.AddObject(std::make_unique<TDCEdge>(
        v1, v2, TDCPoint{160, 100}, TDCPoint{360, 100}, "Link", Lib.get())));
    e1->AddBend({260, 101});
    // The bend was 1 off the straight line from (160, 100) to (360, 100); the shift makes the
    // corner plain, so a lost or misplaced bend shows in the path.
    e1->Points()[1]->ShiftBy({0, -30});
    e1->TextBoxes()[0]->Text = "box text";
    e1->TextBoxes()[0]->Bounds = {170, 100, 200, 120};
    e1->Style().Note = "a note";
    auto edgeData = std::make_unique<TTestData>();
    edgeData->Text = "edge data";
    edgeData->Number = 1000000;
    e1->SetDataObject(std::move(edgeData));

    auto *e2 = static_cast<TDCCustomEdge *>(D.AddObject(
        std::make_unique<TDCCustomEdge>(v2, v3, TDCPoint{400, 120}, TDCPoint{280, 300})));
    e2->InsertBend(1, {400, 300});
    e2->Label()->Text = "plain label";
    // These values sit at the limits of the stored integer sizes: -129 and 128 just miss one byte,
    // 32767 still fits two, and 32768 needs four.
    e2->Label()->Bounds = {-129, 128, 32767, 32768};

    // Source and target are the same vertex and both points coincide, yet the new edge gets three
    // bends of its own, so its path has five points.
    D.AddObject(std::make_unique<TDCEdge>(v3, v3, TDCPoint{250, 300}, TDCPoint{250, 300}, "Link",
                                          Lib.get()));

    View.Options.Color = clBtnShadow;
    View.Options.GridStep = 25;
    View.Options.Width = 2000;
    View.Options.Height = 1500;
    View.Options.Scale = 150;
    View.Options.ShowGrid = true;
    View.Picture.SetSize(3, 2);
    View.Picture.SetPixel(2, 1, clAqua);
    View.Picture.SetPixel(0, 1, 0x123456);
    D.GridStep = 25;
    // Asks for all four sections; a diagram with its default options writes just styles and graph.
    D.SaveOptions = soDiagram | soStyles | soBoxOptions | soBitmap;
  }
};

TEST(DiagramFile, EmptyDiagramBytes) {
  TDCDiagram d;
  TDCStyleLibrary lib;
  lib.Name = "Lib";
  d.SaveOptions = soDiagram;
  // Read in order: 06 and a length start a string (T2DDF), 02 a one-byte integer (73 hex is 115),
  // 01 opens the list, then come DCGRAPH, the library name Lib, no vertices, no edges, and 00
  // closes the list.
  EXPECT_EQ(Hex(Save(d, lib)), "06 05 54 32 44 44 46 02 73 01 06 07 44 43 47 52 41 50 48 "
                               "06 03 4C 69 62 02 00 02 00 00 ");
  EXPECT_FALSE(d.Modified);
}

TEST(DiagramFile, IntegersTakeTheSmallestForm) {
  TDCDiagram d;
  TDCStyleLibrary lib;
  auto v = std::make_unique<TDCCustomVertex>();
  v->SetRect({128, -32769, 0, 0});
  AddInternal(d, std::move(v), 127);
  d.SaveOptions = soDiagram;
  const std::string bytes = Save(d, lib);
  const std::string name = std::string("\x06\x0F", 2) + "TDCCustomVertex";
  const auto at = bytes.find(name);
  ASSERT_NE(at, std::string::npos);
  // Id and four sides take 2 + 3 + 5 + 2 + 2 bytes. 127 fits one byte after its tag 02; 128 takes
  // two after 03, low byte first; -32769 takes four after 04; the two zeros take one each.
  EXPECT_EQ(Hex(bytes.substr(at + name.size(), 14)), "02 7F 03 80 00 04 FF 7F FF FF 02 00 02 00 ");
}

TEST(DiagramFile, DefaultSaveWritesStylesThenGraph) {
  TSample s;
  s.D.SaveOptions = TDCDiagram().SaveOptions;
  TDCReader r(Save(s.D, *s.Lib));
  EXPECT_EQ(r.ReadString(), "T2DDF");
  EXPECT_EQ(r.ReadInteger(), 115);
  r.ReadListBegin();
  EXPECT_EQ(r.ReadString(), "DCSTYLE");
  TDCStyleLibrary copy;
  // The styles come first because the graph refers to them by name; the graph below is read with
  // this copy alone.
  copy.LoadFromReader(r);
  EXPECT_EQ(r.ReadString(), "DCGRAPH");
  TDCDiagram graph;
  graph.ReadGraph(r, copy, 115);
  EXPECT_TRUE(r.EndOfList());
  EXPECT_EQ(graph.Vertices().size(), 3u);
}

TEST(DiagramFile, RoundTripKeepsObjectsIdsRectanglesAndStyles) {
  TSample s;
  const std::string bytes = Save(s.D, *s.Lib);
  // A binary save clears Modified, while a save in the text form leaves it set.
  EXPECT_FALSE(s.D.Modified);

  // This library is empty and shares just the name, so the styles and LibName have to come from
  // the file.
  TDCStyleLibrary lib;
  lib.Name = "Lib";
  TDCDiagram d;
  TRecordingView view;
  d.View = &view;
  Load(d, bytes, lib);
  EXPECT_EQ(lib.LibName, "TestLib");
  ASSERT_EQ(d.Vertices().size(), 3u);
  ASSERT_EQ(d.Edges().size(), 3u);
  EXPECT_FALSE(d.Modified);
  EXPECT_EQ(d.LastId, 6);
  EXPECT_TRUE(d.Selection().empty());

  for (std::size_t i = 0; i < 3; ++i) {
    const TDCCustomVertex *a = s.D.Vertices()[i];
    const TDCCustomVertex *b = d.Vertices()[i];
    EXPECT_EQ(b->ClassName(), a->ClassName());
    EXPECT_EQ(b->Id, a->Id);
    EXPECT_EQ(b->Rect(), a->Rect());
    EXPECT_EQ(b->CornerHandle(hkBottomLeft)->Pos(), a->CornerHandle(hkBottomLeft)->Pos());
  }
  EXPECT_EQ(d.Vertices()[2]->Rect(), (TDCRect{220, 200, 280, 400}));
  auto *v1 = static_cast<TDCVertex *>(d.Vertices()[0]);
  EXPECT_EQ(StyleBytes(v1->Style()),
            StyleBytes(static_cast<TDCVertex *>(s.D.Vertices()[0])->Style()));
  EXPECT_EQ(v1->Style().DataItems[0]->Text, "caption text");
  auto *data = dynamic_cast<TTestData *>(v1->DataObject());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Text, "vertex data");
  EXPECT_EQ(data->Number, -7);
  EXPECT_EQ(data->Owner, v1);

  for (std::size_t i = 0; i < 3; ++i) {
    const TDCCustomEdge *a = s.D.Edges()[i];
    const TDCCustomEdge *b = d.Edges()[i];
    EXPECT_EQ(b->ClassName(), a->ClassName());
    EXPECT_EQ(b->Id, a->Id);
    // The loaded objects are different pointers, so the source is matched by its place in the
    // vertex list.
    EXPECT_EQ(b->Source(),
              d.Vertices()[std::find(s.D.Vertices().begin(), s.D.Vertices().end(), a->Source()) -
                           s.D.Vertices().begin()]);
    EXPECT_EQ(PathOf(*b), PathOf(*a)) << i;
    EXPECT_EQ(b->Label()->Pos(), a->Label()->Pos());
    EXPECT_EQ(b->Label()->Anchor()->Pos(), a->Label()->Anchor()->Pos());
  }
  EXPECT_EQ(d.Edges()[2]->Points().size(), 5u); // the loop keeps its three bends
  EXPECT_EQ(d.Edges()[1]->Label()->Text, "plain label");
  EXPECT_EQ(d.Edges()[1]->Label()->Bounds, (TDCRect{-129, 128, 32767, 32768}));
  auto *e1 = static_cast<TDCEdge *>(d.Edges()[0]);
  const auto *o1 = static_cast<TDCEdge *>(s.D.Edges()[0]);
  EXPECT_EQ(StyleBytes(e1->Style()), StyleBytes(o1->Style()));
  ASSERT_EQ(e1->TextBoxes().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(e1->TextBoxes()[i]->Pos(), o1->TextBoxes()[i]->Pos());
    EXPECT_EQ(e1->TextBoxes()[i]->Bounds, o1->TextBoxes()[i]->Bounds);
    EXPECT_EQ(e1->TextBoxes()[i]->Anchor()->Pos(), o1->TextBoxes()[i]->Anchor()->Pos());
    EXPECT_EQ(e1->TextBoxes()[i]->Text, o1->TextBoxes()[i]->Text);
  }
  EXPECT_EQ(static_cast<TTestData *>(e1->DataObject())->Number, 1000000);
  EXPECT_EQ(e1->DataObject()->Owner, e1);

  EXPECT_TRUE(view.AppliedOptions);
  EXPECT_TRUE(view.AppliedHasSize);
  EXPECT_EQ(view.Options.Width, 2000);
  EXPECT_EQ(view.Options.Color, clBtnShadow);
  EXPECT_EQ(d.GridStep, 25);
  EXPECT_EQ(d.SaveOptions, soDiagram | soStyles | soBoxOptions | soBitmap);
  EXPECT_EQ(view.Picture, s.View.Picture);

  // Writing the loaded diagram again gives the same bytes.
  EXPECT_EQ(Hex(Save(d, lib)), Hex(bytes));
}

TEST(DiagramFile, LoadingAddsKeepsIdsAndCountsThem) {
  TSample s;
  s.D.SaveOptions = soDiagram;
  const std::string bytes = Save(s.D, *s.Lib);
  TDCDiagram d;
  Load(d, bytes, *s.Lib);
  // The second load brings Ids 1 to 6 again and keeps them, so each Id now stands for two objects.
  Load(d, bytes, *s.Lib);
  ASSERT_EQ(d.Vertices().size(), 6u);
  ASSERT_EQ(d.Edges().size(), 6u);
  // The second copy's edges must hang on the second copy's vertices. Looking their ends up with
  // FindObject would give the first copy, as FindObject(1) shows below.
  EXPECT_EQ(d.Edges()[3]->Source(), d.Vertices()[3]);
  EXPECT_EQ(d.Edges()[3]->Target(), d.Vertices()[4]);
  EXPECT_EQ(d.FindObject(1), d.Vertices()[0]);
  EXPECT_EQ(d.FindObject(4), d.Edges()[0]);

  // The largest stored Id is 17: the next interactive object gets 18.
  TDCDiagram single;
  auto v = std::make_unique<TDCCustomVertex>();
  // An internal add does not raise LastId, so the 17 expected below comes from the reader counting
  // the Ids it meets.
  AddInternal(single, std::move(v), 17);
  single.SaveOptions = soDiagram;
  TDCDiagram target;
  Load(target, Save(single, *s.Lib), *s.Lib);
  EXPECT_EQ(target.LastId, 17);
  EXPECT_EQ(target.AddObject(std::make_unique<TDCCustomVertex>())->Id, 18);
}

// A file read ahead (TDCLoadedDiagram) and then moved in leaves its target, the target's
// view and the style library as loading the same bytes there would; until it moves in,
// neither the library nor any diagram changes, and a damaged file is refused by the read.
TEST(DiagramFile, AFileReadAheadMovesInAsLoadingWouldReadIt) {
  TSample s;
  const std::string bytes = Save(s.D, *s.Lib);
  struct TTarget {
    std::unique_ptr<TDCStyleLibrary> Lib = MakeTestLibrary();
    TDCDiagram D;
    TRecordingView View;
    std::vector<std::int32_t> AddedIds;
    TTarget() {
      D.View = &View;
      D.AfterAddObject = [this](TDCObject *Obj, TDCMode) { AddedIds.push_back(Obj->Id); };
      // Takes Id 1, which a vertex in the file has too; edges from the file must still attach to
      // the vertices that came with them.
      D.AddObject(std::make_unique<TDCCustomVertex>(TDCPoint{0, 0})); // shown before the load
      Lib->LibName = "Before";
    }
  };
  // The saved bytes compare the objects and settings in one go. The order of adding, the calls to
  // the view and the repaints are not in the file, so they are compared apart.
  const auto same = [&](TTarget &Loaded, TTarget &Moved) {
    EXPECT_EQ(Hex(Save(Moved.D, *Moved.Lib)), Hex(Save(Loaded.D, *Loaded.Lib)));
    EXPECT_EQ(Moved.Lib->LibName, Loaded.Lib->LibName);
    EXPECT_EQ(Moved.AddedIds, Loaded.AddedIds);
    EXPECT_EQ(Moved.View.Added.size(), Loaded.View.Added.size());
    EXPECT_EQ(Moved.View.Options.Width, Loaded.View.Options.Width);
    EXPECT_EQ(Moved.View.Picture, Loaded.View.Picture);
    EXPECT_EQ(Moved.View.Invalidations, Loaded.View.Invalidations);
    EXPECT_EQ(Moved.D.LastId, Loaded.D.LastId);
    EXPECT_EQ(Moved.D.Modified, Loaded.D.Modified);
    EXPECT_EQ(Moved.D.GridStep, Loaded.D.GridStep);
  };
  for (const bool refusing : {false, true}) {
    SCOPED_TRACE(refusing ? "a target whose handler refuses plain edges" : "a plain target");
    TTarget loaded, moved;
    for (TTarget *t : {&loaded, &moved})
      if (refusing)
        t->D.OnAddObject = [](std::unique_ptr<TDCObject> &Obj, TDCMode) {
          // Refuses the one plain edge of the sample and lets the two styled ones through, which
          // leaves 2 of 3 edges.
          return Obj->ClassName() != "TDCCustomEdge";
        };
    loaded.D.LoadFromBytes(bytes, *loaded.Lib);

    TDCLoadedDiagram ahead;
    ahead.ReadBytes(bytes, *moved.Lib);
    EXPECT_EQ(ahead.Vertices().size(), 3u);
    EXPECT_EQ(ahead.Edges().size(), 3u);
    // Reading ahead must not touch the target: the old library name and the single vertex are
    // still there.
    EXPECT_EQ(moved.Lib->LibName, "Before");
    EXPECT_EQ(moved.D.Vertices().size(), 1u);
    ahead.MoveInto(moved.D, *moved.Lib);
    EXPECT_TRUE(ahead.Vertices().empty());
    EXPECT_EQ(moved.D.Edges().size(), refusing ? 2u : 3u);
    same(loaded, moved);
  }

  TTarget untouched;
  TDCLoadedDiagram damaged;
  // Cuts 40 bytes off the end. The reference loads the same bytes with a library of its own, so
  // the expected message is whatever direct loading gives.
  const std::string cut = bytes.substr(0, bytes.size() - 40);
  TDCDiagram reference;
  auto referenceLib = MakeTestLibrary();
  EXPECT_EQ(ErrorOf([&] { damaged.ReadBytes(cut, *untouched.Lib); }),
            ErrorOf([&] { reference.LoadFromBytes(cut, *referenceLib); }));
  // A single byte after the end of the list is enough to refuse the file.
  EXPECT_EQ(ErrorOf([&] { damaged.ReadBytes(bytes + "x", *untouched.Lib); }),
            "Unexpected data after the end of the diagram");
  // After two failed reads there is nothing to hand over, so moving in changes neither the
  // vertices nor the library.
  damaged.MoveInto(untouched.D, *untouched.Lib);
  EXPECT_EQ(untouched.D.Vertices().size(), 1u);
  EXPECT_EQ(untouched.Lib->LibName, "Before");
}

TEST(DiagramFile, FilesOnDisk) {
  TSample s;
  zepltest::TempDir dir;
  const std::string name = dir.File("q.dgr");
  s.D.SaveToFile(name, *s.Lib);
  TDCDiagram d;
  TRecordingView view;
  d.View = &view;
  d.LoadFromFile(name, *s.Lib);
  EXPECT_EQ(d.Edges().size(), 3u);
  // Six objects arrive with a single request to repaint, not one for each.
  EXPECT_EQ(view.Invalidations, 1);
  EXPECT_EQ(ErrorOf([&] { d.LoadFromFile(dir.File("none.dgr"), *s.Lib); }),
            "Cannot open file " + dir.File("none.dgr"));
  // Set by hand, because the save above cleared it. A save that fails must leave it set, or the
  // changes would look saved.
  s.D.Modified = true;
  EXPECT_EQ(ErrorOf([&] { s.D.SaveToFile(dir.File("no/such/dir.dgr"), *s.Lib); }),
            "Cannot create file " + dir.File("no/such/dir.dgr"));
  EXPECT_TRUE(s.D.Modified);
}

// ---------------------------------------------------------------------------------------
// Older versions, written the way their writers did.

void WriteOldVertexStyle(TDCWriter &W, std::int32_t Version) {
  // The values carry no field names, so their order is the format: one value added or dropped here
  // shifts the meaning of all that follow.
  W.WriteString("Own");
  W.WriteInteger(rmFree);
  W.WriteInteger(90);
  W.WriteInteger(45);
  W.WriteInteger(arSideMidpoint);
  W.WriteListBegin(); // draw items
  W.WriteString("Poly");
  for (const TDCRelCoord &c : {RelCoord(0), RelCoord(0), RelCoord(0, orFar), RelCoord(0, orFar)})
    W.WriteRelCoord(c);
  W.WriteBoolean(true);
  W.WriteInteger(shPolygon);
  W.WritePen(TDCPen{});
  W.WriteBrush(TDCBrush{});
  // Version 111 added a counted list of points to a draw item: the count 1, then one pair of
  // coordinates.
  if (Version >= 111) {
    W.WriteInteger(1);
    W.WriteRelCoord(RelCoord(5));
    W.WriteRelCoord(RelCoord(6));
  }
  W.WriteListEnd();
  // An empty list still needs both marks, or the reader would take the next value for an item.
  for (int list = 0; list < 3; ++list) { // data, list and bitmap items
    W.WriteListBegin();
    W.WriteListEnd();
  }
  W.WriteInteger(akRule);
  for (const TDCRelCoord &c : {RelCoord(1), RelCoord(2), RelCoord(-3, orFar), RelCoord(-4, orFar)})
    W.WriteRelCoord(c);
  // From 112 on the ports follow, here a single one made of two coordinates.
  if (Version >= 112) {
    W.WriteListBegin();
    W.WriteRelCoord(RelCoord(50, orNear, true));
    W.WriteRelCoord(RelCoord(0));
    W.WriteListEnd();
  }
  // The flag is written as true, so a false after loading can only be the default for older
  // versions.
  if (Version >= 115) {
    W.WriteBoolean(true);
    W.WriteRelCoord(RelCoord(1));
    W.WriteRelCoord(RelCoord(2));
  }
}

// Two vertices (a styled one with its own style, a plain one) and a styled edge whose
// record holds one text box entry from version 114 on, then "DCOPT".
std::string OldFile(std::int32_t Version) {
  TDCWriter w;
  w.WriteString("T2DDF");
  w.WriteInteger(Version);
  w.WriteListBegin();
  w.WriteString("DCGRAPH");
  w.WriteString("Lib");
  // Two vertices, then one edge. The file has no style section, so Box and Link must be in the
  // library given to the reader.
  w.WriteInteger(2);
  w.WriteInteger(1);
  w.WriteString("TDCVertex");
  for (std::int32_t v : {1, 0, 0, 100, 50})
    w.WriteInteger(v);
  w.WriteString("Box");
  // True announces a style record of the vertex's own; the false after that record says that no
  // data object follows.
  w.WriteBoolean(true);
  WriteOldVertexStyle(w, Version);
  w.WriteBoolean(false);
  w.WriteString("TDCCustomVertex");
  for (std::int32_t v : {2, 300, 0, 400, 50})
    w.WriteInteger(v);
  w.WriteString("TDCEdge");
  // Id 3 from vertex 1 to vertex 2, then the ends (100, 25) and (300, 25), the middles of the
  // facing sides.
  for (std::int32_t v : {3, 1, 2, 100, 25, 300, 25})
    w.WriteInteger(v);
  w.WriteString("Link");
  // The label's position, its bounds and its anchor. Bounds are stored as left, right, top,
  // bottom, not in the order TDCRect takes them; the text box entry below does the same, so its 1,
  // 2, 3, 4 becomes {1, 3, 2, 4}.
  for (std::int32_t v : {200, 25, 200, 200, 25, 25, 200, 25, 0})
    w.WriteInteger(v);
  w.WriteBoolean(false);
  // One entry for the two boxes that Link makes: a shorter list is accepted, a longer one is an
  // error.
  if (Version > 113) {
    w.WriteListBegin();
    for (std::int32_t v : {11, 12, 1, 2, 3, 4, 150, 25})
      w.WriteInteger(v);
    w.WriteString("stored");
    w.WriteListEnd();
  }
  w.WriteBoolean(false);
  w.WriteString("DCOPT");
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  for (std::int32_t v : {0x00FF00, 0, 1, 40})
    w.WriteInteger(v);
  w.WriteBoolean(false);
  w.WriteInteger(300);
  w.WriteInteger(200);
  if (Version >= 112) {
    w.WriteInteger(640);
    w.WriteInteger(480);
  }
  w.WriteInteger(80);
  w.WriteInteger(100);
  for (bool b : {true, false, true, true, false, false})
    w.WriteBoolean(b);
  w.WriteListEnd();
  return w.Bytes();
}

TEST(DiagramFile, OlderVersionsReadWithTheirDefaults) {
  // Each format change has a version on both sides of it: 110 and 111 for the points, 111 and 114
  // for ports, size and text boxes, 114 and 115 for the snap flag.
  for (std::int32_t version : {110, 111, 114, 115}) {
    SCOPED_TRACE(version);
    auto lib = MakeTestLibrary();
    TDCDiagram d;
    TRecordingView view;
    d.View = &view;
    Load(d, OldFile(version), *lib);
    ASSERT_EQ(d.Vertices().size(), 2u);
    ASSERT_EQ(d.Edges().size(), 1u);
    const auto *v = static_cast<TDCVertex *>(d.Vertices()[0]);
    EXPECT_EQ(v->Rect(), (TDCRect{0, 0, 100, 50}));
    EXPECT_EQ(v->Style().Name, "Own");
    EXPECT_EQ(v->Style().AttachRule, arSideMidpoint);
    EXPECT_EQ(v->Style().InnerBottom, RelCoord(-4, orFar));
    EXPECT_EQ(v->Style().DrawItems.at(0)->Points.size(), version >= 111 ? 1u : 0u);
    EXPECT_EQ(v->Style().Ports.size(), version >= 112 ? 1u : 0u);
    EXPECT_EQ(v->Style().SnapToCentre, version >= 115);

    const auto *e = static_cast<TDCEdge *>(d.Edges()[0]);
    EXPECT_EQ(e->Source(), v);
    EXPECT_EQ(e->Label()->Bounds, (TDCRect{200, 25, 200, 25}));
    ASSERT_EQ(e->TextBoxes().size(), 2u);
    if (version > 113) {
      EXPECT_EQ(e->TextBoxes()[0]->Pos(), (TDCPoint{11, 12}));
      EXPECT_EQ(e->TextBoxes()[0]->Bounds, (TDCRect{1, 3, 2, 4}));
      EXPECT_EQ(e->TextBoxes()[0]->Anchor()->Pos(), (TDCPoint{150, 25}));
      EXPECT_EQ(e->TextBoxes()[0]->Text, "stored");
    } else {
      // Without an entry the Start box takes its place from the style: 10 away from (150, 25), a
      // point on the straight edge.
      EXPECT_EQ(e->TextBoxes()[0]->Pos(), (TDCPoint{150, 35})); // placed by its style
      EXPECT_EQ(e->TextBoxes()[0]->Text, "");
    }

    EXPECT_TRUE(view.AppliedOptions);
    EXPECT_EQ(view.AppliedHasSize, version >= 112);
    EXPECT_EQ(view.Options.Width, version >= 112 ? 640 : 0);
    EXPECT_EQ(view.Options.Scale, 80);
    EXPECT_EQ(view.Options.Color, clLime);
    EXPECT_EQ(d.GridStep, 40);
    EXPECT_EQ(d.SaveOptions, soDiagram | soStyles);
  }
}

TEST(DiagramFile, Failures) {
  auto lib = MakeTestLibrary();
  // A fresh diagram for each call keeps objects left by one failure out of the next.
  const auto loadError = [&](const std::string &Bytes) {
    TDCDiagram d;
    return ErrorOf([&] { Load(d, Bytes, *lib); });
  };
  // 109 and 116 lie one step outside the versions that the test above loads.
  EXPECT_EQ(loadError(OldFile(109)), "Invalid file format");
  EXPECT_EQ(loadError(OldFile(116)), "Invalid file format");
  EXPECT_EQ(loadError(""), "File does not appear to be a valid diagram file");
  EXPECT_EQ(loadError("DCI101\r\n"), "File does not appear to be a valid diagram file");
  {
    TDCWriter w;
    lib->SaveToWriter(w);
    EXPECT_EQ(loadError(w.Bytes()), "File does not appear to be a valid diagram file");
  }

  // Wraps Body in a correct start and end, so the error comes from what Body writes. Body may stop
  // short where the reader is expected to fail first.
  const auto graphFile = [](const std::function<void(TDCWriter &)> &Body,
                            const char *Section = "DCGRAPH") {
    TDCWriter w;
    w.WriteString("T2DDF");
    w.WriteInteger(115);
    w.WriteListBegin();
    w.WriteString(Section);
    Body(w);
    w.WriteListEnd();
    return w.Bytes();
  };
  const auto header = [](TDCWriter &W, std::int32_t V, std::int32_t E) {
    W.WriteString("Lib");
    W.WriteInteger(V);
    W.WriteInteger(E);
  };
  const auto plainVertex = [](TDCWriter &W, std::int32_t Id) {
    W.WriteString("TDCCustomVertex");
    for (std::int32_t v : {Id, 0, 0, 100, 50})
      W.WriteInteger(v);
  };
  const auto plainEdge = [](TDCWriter &W, std::int32_t Source, std::int32_t Target) {
    W.WriteString("TDCCustomEdge");
    for (std::int32_t v : {9, Source, Target, 0, 0, 10, 10})
      W.WriteInteger(v);
    W.WriteString("");
    for (std::int32_t v : {0, 0, 0, 0, 0, 0, 0, 0, 0})
      W.WriteInteger(v);
  };

  EXPECT_EQ(loadError(graphFile([&](TDCWriter &w) {
              header(w, 1, 0);
              w.WriteString("TNope");
            })),
            "Class not registered: TNope");
  EXPECT_EQ(loadError(graphFile([&](TDCWriter &w) {
              header(w, 1, 0);
              w.WriteString("TDCObject");
            })),
            "Class not registered: TDCObject");
  EXPECT_EQ(loadError(graphFile([&](TDCWriter &) {}, "DCFOO")),
            "Unknown section in diagram file: DCFOO");
  EXPECT_EQ(loadError(graphFile([&](TDCWriter &w) {
              header(w, 1, 0);
              w.WriteString("TDCVertex");
              for (std::int32_t v : {1, 0, 0, 100, 50})
                w.WriteInteger(v);
              w.WriteString("Box");
              w.WriteBoolean(false);
              w.WriteBoolean(true);
              w.WriteString("TMissingData");
            })),
            "Class not registered: TMissingData");
  EXPECT_EQ(loadError(graphFile([&](TDCWriter &w) {
              header(w, 2, 0);
              plainVertex(w, 1);
              w.WriteInteger(5); // a number where a class name belongs
            })),
            "Invalid property value");
  // More stored text box entries than the edge's style makes (two).
  EXPECT_EQ(loadError(graphFile([&](TDCWriter &w) {
              header(w, 1, 1);
              plainVertex(w, 1);
              w.WriteString("TDCEdge");
              // The edge joins vertex 1 to itself, so one vertex is enough for a valid record up
              // to the boxes.
              for (std::int32_t v : {3, 1, 1, 0, 0, 0, 0})
                w.WriteInteger(v);
              w.WriteString("Link");
              for (std::int32_t v : {0, 0, 0, 0, 0, 0, 0, 0, 0})
                w.WriteInteger(v);
              w.WriteBoolean(false);
              w.WriteListBegin();
              for (int box = 0; box < 3; ++box) {
                for (int v = 0; v < 8; ++v)
                  w.WriteInteger(v);
                w.WriteString("x");
              }
            })),
            "Invalid property value");

  // An edge stored before its vertices: the objects read before the failure stay, the
  // failed edge leaves no trace on them.
  TDCDiagram d;
  const std::string early = graphFile([&](TDCWriter &w) {
    header(w, 1, 2);
    plainVertex(w, 1);
    plainEdge(w, 1, 1);
    // The edge before this one loops on vertex 1 and is good. This one names vertex 2, whose
    // record comes after it, and fails.
    plainEdge(w, 1, 2);
    plainVertex(w, 2);
  });
  EXPECT_EQ(ErrorOf([&] { Load(d, early, *lib); }), "Vertex Id not found");
  ASSERT_EQ(d.Vertices().size(), 1u);
  ASSERT_EQ(d.Edges().size(), 1u);
  // Two links are the loop's two ends; a third would be the failed edge's start, still attached.
  EXPECT_EQ(d.Vertices()[0]->Links.size(), 2u);
  const std::string whole = OldFile(115);
  // Cut just before its end, an otherwise good file gives a read error, not a shorter diagram.
  EXPECT_EQ(loadError(whole.substr(0, whole.size() - 3)), "Stream read error");
}

// ---------------------------------------------------------------------------------------
// Text form

TEST(DiagramTextFile, RoundTripAndLayout) {
  TSample s;
  s.D.Modified = true;
  TDCTextWriter text;
  s.D.SaveToText(text, *s.Lib);
  // The text form names the library by LibName, where the binary form stores Name. After the
  // counts comes the first vertex with Id 1 and left side 40, since a Box 120 wide is centred at
  // 100.
  EXPECT_EQ(text.Text().substr(0, 39), "DCI101\r\nTestLib\r\n3 3\r\nTDCVertex\r\n1\r\n40 ");
  EXPECT_TRUE(s.D.Modified);

  TDCDiagram d;
  d.Modified = false;
  TDCTextReader reader(text.Text(), "x.dgt");
  d.LoadFromText(reader, *s.Lib);
  EXPECT_FALSE(d.Modified);
  ASSERT_EQ(d.Vertices().size(), 3u);
  ASSERT_EQ(d.Edges().size(), 3u);
  EXPECT_EQ(d.LastId, 6);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d.Vertices()[i]->Rect(), s.D.Vertices()[i]->Rect());
    EXPECT_EQ(d.Vertices()[i]->Id, s.D.Vertices()[i]->Id);
    EXPECT_EQ(PathOf(*d.Edges()[i]), PathOf(*s.D.Edges()[i]));
    EXPECT_EQ(d.Edges()[i]->Label()->Anchor()->Pos(), s.D.Edges()[i]->Label()->Anchor()->Pos());
  }
  const auto *v1 = static_cast<TDCVertex *>(d.Vertices()[0]);
  EXPECT_EQ(v1->Style().DataItems[0]->Text, "caption text");
  EXPECT_EQ(static_cast<TTestData *>(v1->DataObject())->Text, "vertex data");
  const auto *e1 = static_cast<TDCEdge *>(d.Edges()[0]);
  EXPECT_EQ(e1->Style().Note, "a note");
  EXPECT_EQ(static_cast<TTestData *>(e1->DataObject())->Number, 1000000);
  EXPECT_EQ(d.Edges()[1]->Label()->Text, "plain label");
  EXPECT_EQ(d.Edges()[1]->Label()->Bounds, (TDCRect{-129, 128, 32767, 32768}));

  zepltest::TempDir dir;
  s.D.SaveToTextFile(dir.File("d.dgt"), *s.Lib);
  TDCDiagram fromFile;
  fromFile.LoadFromTextFile(dir.File("d.dgt"), *s.Lib);
  EXPECT_EQ(fromFile.Edges().size(), 3u);
}

TEST(DiagramTextFile, ReadersAreLenientAboutLayoutAndStrictAboutContent) {
  auto lib = MakeTestLibrary();
  const auto loadError = [&](const std::string &Text) {
    TDCDiagram d;
    TDCTextReader reader(Text, "f.dgt");
    return ErrorOf([&] { d.LoadFromText(reader, *lib); });
  };
  EXPECT_EQ(loadError("DCI102\r\nTestLib\r\n0 0\r\n"), "Invalid file format: f.dgt");
  EXPECT_EQ(loadError(""), "Invalid file format: f.dgt");
  EXPECT_EQ(loadError("DCI100\r\nOther\r\n0 0\r\n"),
            "Library name in file (Other) does not match library name (TestLib)");
  // Plain line feeds do as well as CR LF pairs, and version 095 is still read: the error comes
  // from the class name.
  EXPECT_EQ(loadError("DCI095\nTestLib\n1 0\nTNope\n"), "Class not registered: TNope");
  EXPECT_EQ(loadError("DCI101\nTestLib\n1 0\nTDCCustomVertex\n1\n0 0 x 0\n"),
            "Invalid property value");
  EXPECT_EQ(loadError("DCI101\nTestLib\n1 0\nTDCCustomVertex\n1\n0 0"), "Stream read error");
  // The ends are looked up as soon as their Ids are read, so the error comes before the missing
  // rest of the edge is noticed.
  EXPECT_EQ(loadError("DCI101\nTestLib\n0 1\nTDCCustomEdge\n1\n5 6\n"), "Vertex Id not found");

  // Blanks and line ends before numbers are skipped, the rest of a line is ignored, and
  // texts for data items the style lacks are dropped.
  TDCDiagram d;
  // Counts 1 and 0 stand on two lines, then come Id 4 and the sides 0, 0, 100, 50 across a line
  // end. Box has two data items, so "third" is dropped, and the closing F means that no data
  // object follows.
  TDCTextReader reader("DCI095\r\nTestLib\r\n  1\r\n 0 trailing\r\nTDCVertex\r\n 4\r\n0\r\n0 100 "
                       "50 rest\r\nBox\r\n3\r\nfirst\r\nsecond\r\nthird\r\nF",
                       "f.dgt");
  d.LoadFromText(reader, *lib);
  ASSERT_EQ(d.Vertices().size(), 1u);
  const auto *v = static_cast<TDCVertex *>(d.Vertices()[0]);
  EXPECT_EQ(v->Id, 4);
  EXPECT_EQ(v->Rect(), (TDCRect{0, 0, 100, 50}));
  EXPECT_EQ(v->Style().DataItems[1]->Text, "second");
  EXPECT_EQ(v->DataObject(), nullptr);
}

} // namespace
