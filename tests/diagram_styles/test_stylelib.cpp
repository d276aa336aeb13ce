// The style library: look-ups, events, the library stream and its versions, damaged input.
#include "DCStyleLib.h"
#include "StyleFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using dcfixture::BuildSampleLibrary;
using dcfixture::StoredLayout;

namespace {

// Encodes with the library's own writer, so that tests can set the result against StoredLayout or
// read it back.
std::string Saved(const TDCStyleLibrary &Library) {
  TDCWriter writer;
  Library.SaveToWriter(writer);
  return writer.Bytes();
}

// Returns the error text, or an empty string when the load succeeds. The library is passed by
// reference and keeps whatever a failed load left in it, which several tests go on to inspect.
std::string LoadError(TDCStyleLibrary &Library, const std::string &Bytes) {
  TDCReader reader(Bytes);
  try {
    Library.LoadFromReader(reader);
  } catch (const EDCError &e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(DCStyleLibrary, NewLibraryAndLookUps) {
  TDCStyleLibrary library;
  EXPECT_EQ(library.LibName, "untitled");
  EXPECT_TRUE(library.VertexStyles.empty());
  EXPECT_EQ(library.FindVertexStyle("Box"), nullptr);

  BuildSampleLibrary(library);
  // The twin is added last under a name already in use. Library look-ups return the first match,
  // unlike the item look-ups inside a vertex style, which return the last.
  auto twin = std::make_unique<TDCVertexStyle>();
  twin->Name = "Box";
  library.AddVertexStyle(std::move(twin));
  EXPECT_EQ(library.FindVertexStyle("Box"), library.VertexStyles[0].get()) << "the first one";
  EXPECT_EQ(library.FindVertexStyle("box"), nullptr) << "case counts";
  EXPECT_EQ(library.FindVertexStyle(""), nullptr);
  EXPECT_EQ(library.FindEdgeStyle("Line"), library.EdgeStyles[1].get());
  EXPECT_EQ(library.FindEdgeStyle("Box"), nullptr);
}

TEST(DCStyleLibrary, EventsAreCopiedIntoStylesWhenAddedOrLoaded) {
  std::vector<std::string> calls;
  TDCStyleLibrary library;
  // The handlers must be in place before BuildSampleLibrary runs, because a style gets its copies
  // at the moment it is added.
  library.OnDrawCustomDrawItem = [&](QPainter *, double, TDCPaintMode, TDCPoint, TDCRect,
                                     TDCObject *,
                                     TDCDrawItem &Item) { calls.push_back("draw " + Item.Name); };
  library.OnGetData = [&](std::int32_t Id, const std::string &Field, TDCDataObject *) {
    calls.push_back("data " + Field);
    return std::to_string(Id);
  };
  library.OnDrawCustomEnd = [&](QPainter *, double, TDCPaintMode, TDCDataUpdateMode, TDCPoint,
                                TDCPoint, TDCObject *) { calls.push_back("end"); };
  BuildSampleLibrary(library);

  TDCVertexStyle &box = *library.VertexStyles[0];
  ASSERT_TRUE(box.OnGetData);
  EXPECT_EQ(box.OnGetData(12, "Comment", nullptr), "12");
  // The library's draw handler ends up in each draw item, not in the style itself. The item is
  // passed back in the call, which is how one handler can tell "Header" from "Poly".
  for (auto &item : box.DrawItems) {
    ASSERT_TRUE(item->OnDrawCustom);
    item->OnDrawCustom(nullptr, 100, TDCPaintMode::Screen, {}, {}, nullptr, *item);
  }
  ASSERT_TRUE(library.EdgeStyles[0]->OnDrawCustomEnd);
  ASSERT_TRUE(library.EdgeStyles[0]->OnGetData);
  library.EdgeStyles[0]->OnDrawCustomEnd(nullptr, 1, TDCPaintMode::Screen, duManual, {}, {},
                                         nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"data Comment", "draw Header", "draw Poly", "end"}));

  // A later assignment reaches only styles added afterwards.
  library.OnGetData = nullptr;
  // This style is added while OnGetData is empty, so it gets an empty handler, whereas box still
  // holds the copy it took earlier.
  auto later = std::make_unique<TDCVertexStyle>();
  library.AddVertexStyle(std::move(later));
  EXPECT_TRUE(box.OnGetData);
  EXPECT_FALSE(library.VertexStyles.back()->OnGetData);

  // Loading hands the events to every style read.
  library.OnGetData = [](std::int32_t, const std::string &, TDCDataObject *) {
    return std::string("loaded");
  };
  // Handlers cannot travel in the bytes, so those of the freshly read styles come from the
  // library's current settings: the new OnGetData and the two drawing handlers set at the start.
  TDCReader reader(Saved(library));
  library.LoadFromReader(reader);
  ASSERT_TRUE(library.VertexStyles[0]->OnGetData);
  EXPECT_EQ(library.VertexStyles[0]->OnGetData(0, "", nullptr), "loaded");
  EXPECT_TRUE(library.VertexStyles[0]->DrawItems[0]->OnDrawCustom);
  EXPECT_TRUE(library.EdgeStyles[0]->OnDrawCustomEnd);
}

TEST(DCStyleLibrary, EmptyLibraryStreamBytes) {
  TDCStyleLibrary library;
  library.LibName = "Lib";
  TDCWriter writer;
  library.SaveToWriter(writer);
  // In order: string "T2DSL", integer 115 (hex 73), a string of five blanks, the library name,
  // then the empty vertex and edge lists as 01 00 each. The explicit length of 25 is needed
  // because the zero bytes would otherwise end the literal early.
  const std::string expected("\x06\x05T2DSL\x02\x73\x06\x05     \x06\x03Lib\x01\x00\x01\x00", 25);
  EXPECT_EQ(writer.Bytes(), expected);
}

TEST(DCStyleLibrary, WritesTheStoredLayoutOfVersion115AndReadsItBack) {
  TDCStyleLibrary library;
  BuildSampleLibrary(library);
  library.VertexStyles[0]->Layout({0, 0, 120, 300}); // working values are not written
  library.VertexStyles[0]->DataItems[0]->LineCount = 2;
  const std::string bytes = Saved(library);
  // Both encodings are made after Layout has run. Layout also rewrites the bounds of the list
  // items it places, so an expectation built before that call could differ in those coordinates.
  EXPECT_EQ(bytes, StoredLayout(library, 115));
  EXPECT_NE(bytes.find("\x06\x09   <none>"), std::string::npos) << "the hidden list's link";
  EXPECT_EQ(bytes.find("not stored"), std::string::npos) << "an edge style's note";

  TDCStyleLibrary loaded;
  // Without this leftover style the test could not tell replacing from appending;
  // ExpectSameLibrary would now meet one style too many.
  loaded.VertexStyles.push_back(std::make_unique<TDCVertexStyle>()); // replaced by loading
  TDCReader reader(bytes);
  loaded.LoadFromReader(reader);
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(loaded.FileVersion, 115);
  dcfixture::ExpectSameLibrary(library, loaded);
  // LineIndex is part of the stream, although Assign does not copy it from style to style.
  EXPECT_EQ(loaded.VertexStyles[0]->ListItems[0]->LineIndex, 3);
  EXPECT_TRUE(loaded.VertexStyles[0]->ListItems[1]->Link.IsNone());
  EXPECT_EQ(loaded.EdgeStyles[0]->Note, "");
  // Saving the loaded library must give the same bytes again, which also catches a stored value
  // that the field comparison might miss.
  EXPECT_EQ(Saved(loaded), bytes);
}

TEST(DCStyleLibrary, OlderVersionsAreReadWithTheirDefaults) {
  TDCStyleLibrary library;
  BuildSampleLibrary(library);
  const TDCVertexStyle &box = *library.VertexStyles[0];
  // A fresh style supplies the expected values for fields an old stream lacks, so the test follows
  // the class defaults and does not repeat them.
  const TDCVertexStyle defaults;

  for (std::int32_t version : {110, 111, 112, 114, 115}) {
    SCOPED_TRACE(version);
    TDCStyleLibrary loaded;
    TDCReader reader(StoredLayout(library, version));
    loaded.LoadFromReader(reader);
    // A reader that looked for a field the version does not have would take the following bytes
    // for it and lose its place, so a fully used stream is part of the check.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(loaded.FileVersion, version);
    ASSERT_EQ(loaded.VertexStyles.size(), 2u);
    const TDCVertexStyle &read = *loaded.VertexStyles[0];

    // Fields arrive in steps: polygon points from 111, ports from 112 and the snap settings from
    // 115. A 111 stream therefore gives the stored points but default ports.
    EXPECT_EQ(read.DrawItems[1]->Points.empty(), version < 111);
    if (version >= 111) {
      EXPECT_EQ(read.DrawItems[1]->Points, box.DrawItems[1]->Points);
    }
    EXPECT_EQ(read.Ports, version >= 112 ? box.Ports : defaults.Ports);
    EXPECT_EQ(read.SnapToCentre, version >= 115 ? box.SnapToCentre : defaults.SnapToCentre);
    EXPECT_EQ(read.SnapX, version >= 115 ? box.SnapX : defaults.SnapX);
    EXPECT_EQ(read.SnapY, version >= 115 ? box.SnapY : defaults.SnapY);
    // Everything else is there in every version.
    EXPECT_EQ(read.InnerBottom, box.InnerBottom);
    EXPECT_EQ(read.BitmapItems[0]->Bitmap, box.BitmapItems[0]->Bitmap);
    dcfixture::ExpectSameEdgeStyle(*library.EdgeStyles[0], *loaded.EdgeStyles[0]);
  }
}

TEST(DCStyleLibrary, RefusesOtherFilesAndVersions) {
  TDCStyleLibrary library;
  BuildSampleLibrary(library);
  // 109 and 116 lie just outside the accepted range of 110 to 115; 0 and -1 stand for values far
  // from it.
  for (std::int32_t version : {109, 116, 0, -1}) {
    TDCStyleLibrary loaded;
    // The target is filled first, so the empty lists checked below show that the old styles are
    // dropped even when the version is refused.
    BuildSampleLibrary(loaded);
    EXPECT_EQ(LoadError(loaded, StoredLayout(library, version)), "Invalid File Format");
    // The version is recorded before it is judged, so a caller can still see which one was
    // refused.
    EXPECT_EQ(loaded.FileVersion, version);
    EXPECT_TRUE(loaded.VertexStyles.empty() && loaded.EdgeStyles.empty());
  }

  // The version is a valid one here, so only the signature can cause the refusal.
  TDCWriter other;
  other.WriteString("T2DDF");
  other.WriteInteger(115);
  TDCStyleLibrary loaded;
  BuildSampleLibrary(loaded);
  EXPECT_EQ(LoadError(loaded, other.Bytes()), "File does not appear to be a style library");
  EXPECT_TRUE(loaded.VertexStyles.empty());
  // An integer stands where the signature string belongs, so the error comes from the tag check,
  // before any signature is compared.
  EXPECT_EQ(LoadError(loaded, std::string("\x02\x05", 2)), "Invalid property value");
}

TEST(DCStyleLibrary, AReadErrorKeepsTheStylesReadCompletely) {
  TDCStyleLibrary library;
  BuildSampleLibrary(library);
  const std::string intact = Saved(library);
  std::string bytes = intact;
  // Break the second vertex style ("Plain"): its name's string tag becomes a list start.
  const std::size_t at = bytes.find("\x06\x05Plain");
  ASSERT_NE(at, std::string::npos);
  // Only the tag changes and the stream keeps its length, so everything before it, the whole first
  // vertex style included, still reads as usual.
  bytes[at] = '\x01';

  TDCStyleLibrary loaded;
  EXPECT_EQ(LoadError(loaded, bytes), "Invalid property value");
  ASSERT_EQ(loaded.VertexStyles.size(), 1u);
  dcfixture::ExpectSameVertexStyle(*library.VertexStyles[0], *loaded.VertexStyles[0]);
  EXPECT_TRUE(loaded.EdgeStyles.empty());

  // The cut leaves the tag, the length 5 and just the letter "P". The same library is loaded a
  // second time and again ends with one style, not two, because a load starts by dropping what was
  // there.
  EXPECT_EQ(LoadError(loaded, intact.substr(0, at + 3)), "Stream read error");
  EXPECT_EQ(loaded.VertexStyles.size(), 1u);
}

TEST(DCStyleLibrary, ReadingAStyleIntoAFilledOneReplacesItsLists) {
  TDCStyleLibrary library;
  BuildSampleLibrary(library);
  TDCWriter edgeWriter;
  // A style saved by itself carries no library header, which is why the version has to be handed
  // to LoadFromReader below.
  library.EdgeStyles[1]->SaveToWriter(edgeWriter); // "Line": no text boxes
  TDCEdgeStyle edge;
  edge.Assign(library.EdgeStyles[0].get());
  // Makes sure there are text boxes to lose; otherwise the empty list after the load would prove
  // nothing.
  ASSERT_EQ(edge.TextBoxStyles.size(), 2u);
  TDCReader edgeReader(edgeWriter.Bytes());
  edge.LoadFromReader(edgeReader, 115);
  EXPECT_TRUE(edge.TextBoxStyles.empty());
  EXPECT_EQ(edge.Name, "Line");

  TDCWriter vertexWriter;
  library.VertexStyles[1]->SaveToWriter(vertexWriter); // "Plain": no items
  TDCVertexStyle vertex;
  vertex.Assign(library.VertexStyles[0].get());
  TDCReader vertexReader(vertexWriter.Bytes());
  vertex.LoadFromReader(vertexReader, 115);
  // Compares the whole style, so that any item or setting left over from "Box" is noticed as well.
  dcfixture::ExpectSameVertexStyle(*library.VertexStyles[1], vertex);
}

TEST(DCStyleLibrary, BooleansWithAnyTagReadAsFalse) {
  TDCStyleLibrary library;
  auto style = std::make_unique<TDCEdgeStyle>();
  style->Name = "E";
  library.AddEdgeStyle(std::move(style));
  std::string bytes = Saved(library);
  // ExtraFlag (false, tag 8) then BendsAllowed (true, tag 9) directly before the empty
  // text box list and the two list ends.
  ASSERT_EQ(bytes.substr(bytes.size() - 5),
            std::string("\x08\x09\x01\x00\x00\x00", 5).substr(0, 5));
  // The last five bytes are 08 and 09 for the two flags, 01 00 for the empty text box list and 00
  // to end the edge list. Positions size - 5 and size - 4 are thus the two flag tags.
  bytes[bytes.size() - 5] = '\x05'; // an unknown tag for ExtraFlag
  bytes[bytes.size() - 4] = '\x00'; // end-of-list tag for BendsAllowed
  TDCStyleLibrary loaded;
  TDCReader reader(bytes);
  loaded.LoadFromReader(reader);
  ASSERT_EQ(loaded.EdgeStyles.size(), 1u);
  EXPECT_FALSE(loaded.EdgeStyles[0]->ExtraFlag);
  // BendsAllowed was saved as true, so false here comes from the changed tag. The 00 is used up as
  // a boolean and does not end the list; otherwise the bytes after it would be read out of step.
  EXPECT_FALSE(loaded.EdgeStyles[0]->BendsAllowed);
}

TEST(DCStyleLibrary, LibFile) {
  zepltest::TempDir dir;
  TDCStyleLibrary source;
  BuildSampleLibrary(source);
  TDCWriter writer;
  source.SaveToWriter(writer);
  writer.SaveToFile(dir.File("styles.t2dsl"));

  TDCStyleLibrary library;
  // An empty path is accepted without an error and loads nothing.
  library.SetLibFile("");
  EXPECT_EQ(library.LibFile(), "");
  library.SetLibFile(dir.File("styles.t2dsl"));
  dcfixture::ExpectSameLibrary(source, library);

  const std::string missing = dir.File("missing.t2dsl");
  // The message is compared in full because it has to contain the path; EXPECT_THROW would check
  // only the type.
  try {
    library.SetLibFile(missing);
    FAIL() << "no error";
  } catch (const EDCError &e) {
    EXPECT_EQ(std::string(e.what()), "Libfile " + missing + " not found");
  }
  // The new path is kept although nothing could be loaded from it, and the missing file is noticed
  // before the old styles are dropped.
  EXPECT_EQ(library.LibFile(), missing);
  EXPECT_EQ(library.VertexStyles.size(), 2u) << "the styles stay";
  EXPECT_THROW(library.SetLibFile(dir.Path()), EDCError) << "a folder is no file";

  EXPECT_THROW(library.LoadFromFile(missing), EDCError);
}

// Damaged copies of a valid file: every cut gives "Stream read error"; every single-bit
// flip either reads or gives one of the library's errors, and never crashes or hangs.
TEST(DCStyleLibrary, DamagedInputGivesOnlyTheListedErrors) {
  TDCStyleLibrary library;
  BuildSampleLibrary(library);
  const std::string bytes = Saved(library);

  // Each proper prefix is tried, from the empty stream up to one byte short. Even the last cut
  // must fail, because the final byte is the end tag of the edge style list.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TDCStyleLibrary loaded;
    ASSERT_EQ(LoadError(loaded, bytes.substr(0, cut)), "Stream read error") << "cut " << cut;
  }

  // The empty string stands for a load without an error: a flip inside a name or a number often
  // just gives another valid value.
  const std::set<std::string> listed = {"", "Stream read error", "Invalid property value",
                                        "Invalid File Format",
                                        "File does not appear to be a style library"};
  std::set<std::string> seen;
  for (std::size_t at = 0; at < bytes.size(); ++at)
    for (int bit = 0; bit < 8; ++bit) {
      // Starts from the intact bytes each time, so exactly one bit differs from the valid stream.
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      TDCStyleLibrary loaded;
      const std::string error = LoadError(loaded, damaged);
      ASSERT_TRUE(listed.count(error)) << "byte " << at << " bit " << bit << ": " << error;
      seen.insert(error);
    }
  // Set equality works both ways: no other result turned up, and each listed one occurred at least
  // once. For example, flipping bit 2 of the version byte turns 115 into 119, which is out of
  // range, and a flip in the letters of "T2DSL" gives the signature error.
  EXPECT_EQ(seen, listed);
}
