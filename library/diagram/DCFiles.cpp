/*
 * Saves and loads diagrams in a binary form, named sections inside a list, and in a line-based
 * text form. In both, a graph is two counts followed by a class name and a record for each object,
 * vertices first; loading creates the object by that name, lets it read its record and passes it
 * to AddLoaded. Binary data goes through ReadSections, either straight into the target or into a
 * TDCLoadedDiagram, whose MoveInto later replays the recorded sections. A failed direct load keeps
 * the objects already added, while a failed read ahead leaves the target untouched.
 */
#include "DCFiles.h"

#include "DCDocument.h"
#include "DCStreams.h"
#include "DCStyleLib.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

std::string DCLibraryMismatchMessage(const std::string &InFile, const std::string &Library) {
  return "Library name in file (" + InFile + ") does not match library name (" + Library + ")";
}

// ---------------------------------------------------------------------------------------
// Text reader and writer

TDCTextReader::TDCTextReader(std::string Text, std::string FileName)
    : FText(std::move(Text)), FFileName(std::move(FileName)) {}

TDCTextReader TDCTextReader::FromFile(const std::string &FileName) {
  return TDCTextReader(DCReadWholeFile(FileName), FileName);
}

// An empty line comes back as an empty string; the end of the data raises instead, so the two can
// be told apart.
std::string TDCTextReader::ReadLine() {
  if (AtEnd())
    TDCReader::RaiseStreamReadError();
  // A last line without a line end makes find_first_of return npos; std::min turns that into the
  // text size, so the line is still returned whole.
  const std::size_t end = std::min(FText.find_first_of("\r\n", FPos), FText.size());
  std::string line = FText.substr(FPos, end - FPos);
  FPos = end;
  // FPos now stands on the line end itself, so SkipLine consumes just that and leaves the next
  // line alone.
  SkipLine();
  return line;
}

void TDCTextReader::SkipLine() {
  const std::size_t end = FText.find_first_of("\r\n", FPos);
  if (end == std::string::npos) {
    FPos = FText.size();
    return;
  }
  FPos = end + 1;
  // CR LF counts as one line end: in "a\r\nb" the CR is at 1, FPos becomes 2, finds the LF and
  // moves on to 3. Two equal characters in a row are two line ends, so blank lines survive.
  if (FText[end] == '\r' && FPos < FText.size() && FText[FPos] == '\n')
    ++FPos;
}

// Stops right behind the last digit. A ReadLine called next would return the remainder of that
// line, often an empty string, so a caller that wants the following line must call SkipLine first.
std::int32_t TDCTextReader::ReadInteger() {
  while (!AtEnd() &&
         (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\r' || FText[FPos] == '\n'))
    ++FPos;
  if (AtEnd())
    TDCReader::RaiseStreamReadError();
  const char *begin = FText.data() + FPos;
  const char *end = FText.data() + FText.size();
  // from_chars takes no plus sign; a leading one is allowed in these files.
  const char *digits = (*begin == '+' && begin + 1 < end && begin[1] != '-') ? begin + 1 : begin;
  // In "+-5" the plus sign is not stepped over, so from_chars fails on it instead of reading -5.
  std::int32_t value = 0;
  const auto [next, error] = std::from_chars(digits, end, value);
  // The number must end at a blank, a line end or the end of the data: "12 7" gives 12, "12x" is
  // refused, and so is "2147483648", which from_chars reports as out of range. FPos still stands
  // at the start of the number when this raises.
  if (error != std::errc() ||
      (next < end && *next != ' ' && *next != '\t' && *next != '\r' && *next != '\n'))
    TDCReader::RaiseInvalidPropertyValue();
  FPos = static_cast<std::size_t>(next - FText.data());
  return value;
}

// Because ReadInteger also skips line ends, values spread over several lines are accepted; the
// final SkipLine drops whatever follows the last one.
void TDCTextReader::ReadLineOfIntegers(std::initializer_list<std::int32_t *> Values) {
  for (std::int32_t *value : Values)
    *value = ReadInteger();
  SkipLine();
}

void TDCTextWriter::WriteLine(std::string_view Line) {
  FText.append(Line);
  FText.append("\r\n");
}

void TDCTextWriter::WriteIntegers(std::initializer_list<std::int32_t> Values) {
  bool first = true;
  for (std::int32_t value : Values) {
    if (!first)
      FText.push_back(' ');
    FText.append(std::to_string(value));
    first = false;
  }
  FText.append("\r\n");
}

void TDCTextWriter::SaveToFile(const std::string &FileName) const {
  // Binary mode keeps the CR LF pairs as they were built; text mode on Windows would expand the LF
  // of each pair once more.
  std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
  if (!file)
    throw EDCError("Cannot create file " + FileName);
  file.write(FText.data(), static_cast<std::streamsize>(FText.size()));
  // Closing flushes the buffer before the second check. Left to the destructor, a write that fails
  // late, for example on a full disk, would go unnoticed.
  file.close();
  if (!file)
    throw EDCError("Cannot create file " + FileName);
}

// ---------------------------------------------------------------------------------------
// Binary form

void TDCDiagram::SaveToStream(TDCWriter &Writer, const TDCStyleLibrary &Library) {
  // Signature and version stand ahead of the list, so ReadSections can refuse a foreign file or an
  // unsupported version before it changes anything.
  Writer.WriteString(DCDiagramSignature);
  Writer.WriteInteger(DCDiagramVersion);
  Writer.WriteListBegin();
  // Styles are written before the graph so that, on loading, Library already holds them when
  // ReadGraph passes it to the objects.
  if (SaveOptions & soStyles) {
    Writer.WriteString(DCSectionStyles);
    Library.SaveToWriter(Writer);
  }
  if (SaveOptions & soDiagram) {
    Writer.WriteString(DCSectionGraph);
    WriteGraph(Writer, Library);
  }
  if (SaveOptions & soBoxOptions) {
    // Without a view the default box options are written. GridStep is taken from the diagram in
    // either case and replaces the view's value.
    TDCBoxOptions options = View ? View->BoxOptions() : TDCBoxOptions{};
    options.GridStep = GridStep;
    Writer.WriteString(DCSectionOptions);
    Writer.WriteBoolean(options.AutoSize);
    Writer.WriteBoolean(options.CenterBitmap);
    Writer.WriteInteger(static_cast<std::int32_t>(options.Color));
    Writer.WriteInteger(static_cast<std::int32_t>(options.GridColor));
    Writer.WriteInteger(options.GridStyle);
    Writer.WriteInteger(options.GridStep);
    Writer.WriteBoolean(options.ImmediateRedraw);
    Writer.WriteInteger(options.MinWidth);
    Writer.WriteInteger(options.MinHeight);
    Writer.WriteInteger(options.Width);
    Writer.WriteInteger(options.Height);
    Writer.WriteInteger(options.Scale);
    Writer.WriteInteger(options.PrintScale);
    Writer.WriteBoolean(options.ShowGrid);
    Writer.WriteBoolean(options.ShowPrinterPage);
    // These four booleans are told apart by position alone: their order must stay that of the
    // option list in ReadOptions.
    Writer.WriteBoolean(SaveOptions & soDiagram);
    Writer.WriteBoolean(SaveOptions & soStyles);
    Writer.WriteBoolean(SaveOptions & soBitmap);
    Writer.WriteBoolean(SaveOptions & soBoxOptions);
  }
  if (SaveOptions & soBitmap) {
    // Without a view the section is still written, holding a default-constructed picture.
    const TDCPicture picture = View ? View->Background() : TDCPicture{};
    Writer.WriteString(DCSectionBitmap);
    Writer.WriteInteger(picture.Width);
    Writer.WriteInteger(picture.Height);
    Writer.WritePixels(picture, picture.Width, picture.Height);
  }
  Writer.WriteListEnd();
}

void TDCDiagram::SaveToFile(const std::string &FileName, const TDCStyleLibrary &Library) {
  // WriteGraph clears Modified while the bytes are still in memory, so the old value is kept for
  // the case that writing the file fails.
  const bool wasModified = Modified;
  TDCWriter writer;
  SaveToStream(writer, Library);
  try {
    writer.SaveToFile(FileName);
  } catch (...) {
    // Nothing reached the disk: the diagram still counts as changed.
    Modified = wasModified;
    throw;
  }
}

namespace {

// The settings of a "DCOPT" section.
struct TReadOptions {
  TDCBoxOptions Options;
  // False for versions 110 and 111, whose section has no width and height. ApplyBoxOptions
  // receives it so that sizes read from the file can be told from the defaults left in Options.
  bool HasSize = false;
  TDCSaveOptions SaveOptions = 0;
};

// Nothing in the stream names a setting, so the order of the reads must mirror the writes in
// SaveToStream. A setting added there needs a version test here, as the size has, or older files
// would be read out of step.
TReadOptions ReadOptions(TDCReader &Reader, std::int32_t Version) {
  TReadOptions read;
  TDCBoxOptions &options = read.Options;
  options.AutoSize = Reader.ReadBoolean();
  options.CenterBitmap = Reader.ReadBoolean();
  options.Color = static_cast<TDCColor>(Reader.ReadInteger());
  options.GridColor = static_cast<TDCColor>(Reader.ReadInteger());
  options.GridStyle = Reader.ReadInteger();
  options.GridStep = Reader.ReadInteger();
  options.ImmediateRedraw = Reader.ReadBoolean();
  options.MinWidth = Reader.ReadInteger();
  options.MinHeight = Reader.ReadInteger();
  read.HasSize = Version >= DCVersionControlSize;
  if (read.HasSize) {
    options.Width = Reader.ReadInteger();
    options.Height = Reader.ReadInteger();
  }
  options.Scale = Reader.ReadInteger();
  options.PrintScale = Reader.ReadInteger();
  options.ShowGrid = Reader.ReadBoolean();
  options.ShowPrinterPage = Reader.ReadBoolean();
  for (TDCSaveOption option : {soDiagram, soStyles, soBitmap, soBoxOptions})
    if (Reader.ReadBoolean())
      read.SaveOptions |= option;
  return read;
}

// A diagram without a view takes over the grid step and the save options; the other settings are
// dropped.
void ApplyOptions(const TReadOptions &Read, TDCDiagram &Diagram) {
  Diagram.GridStep = Read.Options.GridStep;
  Diagram.SaveOptions = Read.SaveOptions;
  if (Diagram.View)
    Diagram.View->ApplyBoxOptions(Read.Options, Read.HasSize);
}

// One section of a diagram stream as a diagram read ahead of its target holds it: the
// section's kind, the graph's objects (places in the order they were read), the settings.
struct TReadSection {
  enum class TKind : std::uint8_t { Styles, Graph, Options, Bitmap };
  TKind Kind = TKind::Styles;
  // FirstObject and EndObject form a half-open range in reading order: a graph of 3 objects read
  // after 2 earlier ones has 2 and 5. For other kinds of section both stay 0.
  std::size_t FirstObject = 0;
  std::size_t EndObject = 0;
  TReadOptions Options;
  TDCPicture Background;
};

// The sections of a diagram stream, read into Diagram and Library as LoadFromStream reads
// them; with Sections, the settings are kept there instead of reaching the diagram's view,
// and each section is listed. ObjectCount answers how many objects have been read so far.
template <class TCount>
void ReadSections(TDCReader &Reader, TDCDiagram &Diagram, TDCStyleLibrary &Library,
                  std::vector<TReadSection> *Sections, TCount &&ObjectCount) {
  // Whatever does not start with the signature string is not a diagram file.
  std::string signature;
  // A read error on the very first value means the data is something else altogether, so it gets
  // the plain message; later read errors pass through unchanged.
  try {
    signature = Reader.ReadString();
  } catch (const EDCReadError &) {
    throw EDCError(DCNotADiagramFile);
  }
  if (signature != DCDiagramSignature)
    throw EDCError(DCNotADiagramFile);
  const std::int32_t version = Reader.ReadInteger();
  // Versions 110 to 115 pass; the number is handed on because the layout of options and objects
  // depends on it.
  if (version < DCDiagramMinVersion || version > DCDiagramVersion)
    throw EDCError(DCInvalidFileFormat);

  Reader.ReadListBegin();
  // The loop goes by section names alone, so sections may come in another order than a save writes
  // them, or repeat.
  while (!Reader.EndOfList()) {
    const std::string section = Reader.ReadString();
    TReadSection read;
    if (section == DCSectionStyles) {
      Library.LoadFromReader(Reader);
      read.Kind = TReadSection::TKind::Styles;
    } else if (section == DCSectionGraph) {
      read.Kind = TReadSection::TKind::Graph;
      read.FirstObject = ObjectCount();
      Diagram.ReadGraph(Reader, Library, version);
      read.EndObject = ObjectCount();
    } else if (section == DCSectionOptions) {
      read.Kind = TReadSection::TKind::Options;
      read.Options = ReadOptions(Reader, version);
      if (!Sections)
        ApplyOptions(read.Options, Diagram);
    } else if (section == DCSectionBitmap) {
      read.Kind = TReadSection::TKind::Bitmap;
      const std::int32_t width = Reader.ReadInteger();
      const std::int32_t height = Reader.ReadInteger();
      read.Background = Reader.ReadPixels(width, height);
      if (!Sections && Diagram.View)
        Diagram.View->SetBackground(read.Background);
    } else {
      // A section carries a name but no length, so there is no way to skip an unknown one and go
      // on.
      throw EDCError(DCUnknownSection + section);
    }
    if (Sections)
      Sections->push_back(std::move(read));
  }
  Reader.ReadListEnd();
}

} // namespace

void TDCDiagram::LoadFromStream(TDCReader &Reader, TDCStyleLibrary &Library) {
  // Object ranges matter just for listed sections; no list is kept here, so a constant count of
  // zero will do.
  ReadSections(Reader, *this, Library, nullptr, [] { return std::size_t{0}; });
}

std::string TDCDiagram::SaveToBytes(const TDCStyleLibrary &Library) {
  // Taking a copy in memory does not count as saving, so the flag that WriteGraph clears is put
  // back afterwards.
  const bool wasModified = Modified;
  TDCWriter writer;
  SaveToStream(writer, Library);
  Modified = wasModified;
  return writer.TakeBytes();
}

void TDCDiagram::LoadFromFile(const std::string &FileName, TDCStyleLibrary &Library) {
  TDCReader reader = TDCReader::FromFile(FileName);
  LoadWhole(reader, Library);
}

void TDCDiagram::LoadFromBytes(const std::string &Bytes, TDCStyleLibrary &Library) {
  TDCReader reader(Bytes);
  LoadWhole(reader, Library);
}

void TDCDiagram::LoadWhole(TDCReader &Reader, TDCStyleLibrary &Library) {
  try {
    LoadFromStream(Reader, Library);
    // A file is one diagram: anything after its end is damage, not something to ignore.
    if (!Reader.AtEnd())
      throw EDCError(DCTrailingData);
  } catch (...) {
    // Objects read before the failure stay and must be shown.
    if (View)
      View->Invalidate();
    throw;
  }
  if (View)
    View->Invalidate();
}

// The class name precedes the record because ReadGraph must create the object before the object
// can read itself. Vertices go first so that they are already in the diagram when the edges, which
// are handed that diagram, are loaded.
void TDCDiagram::WriteGraph(TDCWriter &Writer, const TDCStyleLibrary &Library) {
  Writer.WriteString(Library.Name);
  Writer.WriteInteger(static_cast<std::int32_t>(FVertices.size()));
  Writer.WriteInteger(static_cast<std::int32_t>(FEdges.size()));
  for (const TDCCustomVertex *vertex : FVertices) {
    Writer.WriteString(vertex->ClassName());
    vertex->SaveToWriter(Writer);
  }
  for (const TDCCustomEdge *edge : FEdges) {
    Writer.WriteString(edge->ClassName());
    edge->SaveToWriter(Writer);
  }
  // Cleared here and not in SaveToStream, so a save without the graph section leaves the diagram
  // marked as changed.
  Modified = false;
}

namespace {

// A blank object of the registered class Name; only vertex and edge classes qualify.
std::unique_ptr<TDCObject> CreateRegistered(const std::string &Name) {
  const TDCObjectClass *cls = FindDiagramClass(Name);
  if (!cls || !cls->Create)
    throw EDCError(DCClassNotRegistered + Name);
  return cls->Create();
}

} // namespace

void TDCDiagram::AddLoaded(std::unique_ptr<TDCObject> Obj) {
  if (FHoldsReadAhead && Obj) {
    // Nothing draws, finds or refuses objects here: AddObject's lists without the rest.
    TDCObject *obj = Obj.get();
    if (auto *vertex = AsVertex(obj))
      FVertices.push_back(vertex);
    else if (auto *edge = AsEdge(obj))
      FEdges.push_back(edge);
    else
      throw std::invalid_argument("AddObject takes a vertex or an edge");
    // Ownership is given up only after push_back has succeeded; if that throws, Obj still destroys
    // the object.
    Obj.release();
    // LastId follows the highest Id and never falls: starting from 7, objects with Ids 12 and 3
    // leave it at 12.
    LastId = std::max(LastId, obj->Id);
    if (AfterAddObject)
      AfterAddObject(obj, TDCMode::Internal);
    return;
  }
  // AddObject may return null, and then LastId stays as it was.
  if (TDCObject *added = AddObject(std::move(Obj), TDCMode::Internal))
    LastId = std::max(LastId, added->Id);
}

void TDCDiagram::ReadGraph(TDCReader &Reader, TDCStyleLibrary &Library, std::int32_t Version) {
  Reader.ReadString(); // the library component's name
  // Held in 64 bits so that the sum of two large counts cannot overflow; a sum of zero or less
  // reads no objects.
  const std::int64_t vertexCount = Reader.ReadInteger();
  const std::int64_t edgeCount = Reader.ReadInteger();
  for (std::int64_t i = 0; i < vertexCount + edgeCount; ++i) {
    // The object reads its whole record before it joins the diagram. If the record is damaged, obj
    // destroys the half-read object and the ones added earlier stay.
    std::unique_ptr<TDCObject> obj = CreateRegistered(Reader.ReadString());
    if (auto *vertex = AsVertex(obj.get()))
      vertex->LoadFromStream(Reader, *this, Library, Version);
    else if (auto *edge = AsEdge(obj.get()))
      edge->LoadFromStream(Reader, *this, Library, Version);
    AddLoaded(std::move(obj));
  }
  Modified = false;
}

// ---------------------------------------------------------------------------------------
// A binary file read ahead of its diagram

namespace {

// A library holding copies of Library's styles, with its names and events.
std::unique_ptr<TDCStyleLibrary> CopyOf(const TDCStyleLibrary &Library) {
  auto copy = std::make_unique<TDCStyleLibrary>();
  copy->Name = Library.Name;
  copy->LibName = Library.LibName;
  copy->FileVersion = Library.FileVersion;
  copy->OnGetData = Library.OnGetData;
  copy->OnDrawCustomEnd = Library.OnDrawCustomEnd;
  copy->OnDrawCustomDrawItem = Library.OnDrawCustomDrawItem;
  for (const auto &style : Library.VertexStyles) {
    auto vertexStyle = std::make_unique<TDCVertexStyle>();
    // Assigning into a new style object keeps the copy apart from Library: a style section read
    // into the copy leaves Library's own styles alone.
    vertexStyle->Assign(style.get());
    copy->VertexStyles.push_back(std::move(vertexStyle));
  }
  for (const auto &style : Library.EdgeStyles) {
    auto edgeStyle = std::make_unique<TDCEdgeStyle>();
    edgeStyle->Assign(style.get());
    copy->EdgeStyles.push_back(std::move(edgeStyle));
  }
  return copy;
}

// Destroys objects that no document owns (edges first, as a document destroys them).
void DestroyObjects(std::vector<TDCObject *> &Objects) {
  for (TDCObject *&obj : Objects)
    if (TDCCustomEdge *edge = AsEdge(obj)) {
      delete edge;
      // An empty slot keeps the second loop from deleting the edge again, since delete does
      // nothing on a null pointer.
      obj = nullptr;
    }
  for (TDCObject *obj : Objects)
    delete obj;
  Objects.clear();
}

} // namespace

struct TDCLoadedDiagram::TState {
  // Kept after parsing because MoveInto reads them a second time for a target with an OnAddObject
  // handler.
  std::string Bytes;
  TDCDiagram Document;
  std::unique_ptr<TDCStyleLibrary> Styles;
  std::vector<TReadSection> Sections;
  // The objects in the order they were read; the document owns them.
  std::vector<TDCObject *> Order;
};

TDCLoadedDiagram::TDCLoadedDiagram() = default;
TDCLoadedDiagram::~TDCLoadedDiagram() = default;

void TDCLoadedDiagram::ReadFile(const std::string &FileName, const TDCStyleLibrary &Library) {
  ReadBytes(DCReadWholeFile(FileName), Library);
}

void TDCLoadedDiagram::ReadBytes(std::string Bytes, const TDCStyleLibrary &Library) {
  // The earlier content goes first and the new state reaches FState after the last check, so a
  // failed read leaves the loaded diagram empty, never half filled.
  FState.reset();
  auto state = std::make_unique<TState>();
  state->Bytes = std::move(Bytes);
  state->Styles = CopyOf(Library);
  // Switches AddLoaded to its short branch, which still calls AfterAddObject; that call is what
  // fills Order. Both must be set before reading starts.
  state->Document.FHoldsReadAhead = true;
  state->Document.AfterAddObject = [&order = state->Order](TDCObject *Obj, TDCMode) {
    order.push_back(Obj);
  };
  TDCReader reader(state->Bytes);
  // The size of Order serves as the running object count, which gives each graph section its
  // range.
  ReadSections(reader, state->Document, *state->Styles, &state->Sections,
               [&order = state->Order] { return order.size(); });
  // A file is one diagram: anything after its end is damage, not something to ignore.
  if (!reader.AtEnd())
    throw EDCError(DCTrailingData);
  state->Document.AfterAddObject = nullptr;
  FState = std::move(state);
}

const std::vector<TDCCustomVertex *> &TDCLoadedDiagram::Vertices() const {
  // A static empty list gives the returned reference something lasting to point to when nothing is
  // loaded.
  static const std::vector<TDCCustomVertex *> none;
  return FState ? FState->Document.Vertices() : none;
}

const std::vector<TDCCustomEdge *> &TDCLoadedDiagram::Edges() const {
  static const std::vector<TDCCustomEdge *> none;
  return FState ? FState->Document.Edges() : none;
}

void TDCLoadedDiagram::MoveInto(TDCDiagram &Target, TDCStyleLibrary &Library) {
  if (!FState)
    return;
  // Taking the state out first leaves the loaded diagram empty even when a step below throws.
  const std::unique_ptr<TState> state = std::move(FState);
  if (Target.OnAddObject) {
    Target.LoadFromBytes(state->Bytes, Library);
    return;
  }
  // The objects leave the document that read them without being destroyed; whatever has
  // not reached Target when something fails is destroyed here.
  TDCDiagram &from = state->Document;
  std::vector<TDCObject *> order = std::move(state->Order);
  from.FVertices.clear();
  from.FEdges.clear();
  from.FIndexed.clear();
  from.FCells.clear();
  // Runs on across sections: a second graph section continues where the first one stopped.
  std::size_t moved = 0;
  try {
    for (const TReadSection &section : state->Sections) {
      switch (section.Kind) {
      case TReadSection::TKind::Styles:
        // As the library reads a style stream: everything replaced, the library's events
        // handed to each style.
        if (state->Styles) {
          Library.Clear();
          Library.LibName = state->Styles->LibName;
          Library.FileVersion = state->Styles->FileVersion;
          for (auto &style : state->Styles->VertexStyles)
            Library.AddVertexStyle(std::move(style));
          for (auto &style : state->Styles->EdgeStyles)
            Library.AddEdgeStyle(std::move(style));
          // With Styles gone, a further styles section in the list changes nothing: the copy
          // already held the outcome of reading them all.
          state->Styles.reset();
        }
        break;
      case TReadSection::TKind::Graph:
        // The slot is emptied before AddLoaded takes the object. If adding throws, moved still
        // points at that empty slot, and the catch block drops it instead of deleting the object
        // twice.
        for (; moved < section.EndObject; ++moved)
          Target.AddLoaded(std::unique_ptr<TDCObject>(std::exchange(order[moved], nullptr)));
        Target.Modified = false;
        break;
      case TReadSection::TKind::Options:
        ApplyOptions(section.Options, Target);
        break;
      case TReadSection::TKind::Bitmap:
        if (Target.View)
          Target.View->SetBackground(section.Background);
        break;
      }
    }
  } catch (...) {
    // From moved onward lie the objects that Target never received; no document owns them any
    // longer, so they are destroyed here. Those already added stay in Target.
    std::vector<TDCObject *> rest(order.begin() + static_cast<std::ptrdiff_t>(moved), order.end());
    rest.erase(std::remove(rest.begin(), rest.end(), nullptr), rest.end());
    DestroyObjects(rest);
    if (Target.View)
      Target.View->Invalidate();
    throw;
  }
  if (Target.View)
    Target.View->Invalidate();
}

// ---------------------------------------------------------------------------------------
// Text form

void TDCDiagram::SaveToText(TDCTextWriter &Text, const TDCStyleLibrary &Library) const {
  Text.WriteLine(DCTextVersion);
  Text.WriteLine(Library.LibName);
  Text.WriteIntegers(
      {static_cast<std::int32_t>(FVertices.size()), static_cast<std::int32_t>(FEdges.size())});
  for (const TDCCustomVertex *vertex : FVertices) {
    Text.WriteLine(vertex->ClassName());
    vertex->SaveToText(Text);
  }
  for (const TDCCustomEdge *edge : FEdges) {
    Text.WriteLine(edge->ClassName());
    edge->SaveToText(Text);
  }
}

void TDCDiagram::SaveToTextFile(const std::string &FileName, const TDCStyleLibrary &Library) const {
  TDCTextWriter writer;
  SaveToText(writer, Library);
  writer.SaveToFile(FileName);
}

void TDCDiagram::LoadFromText(TDCTextReader &Text, TDCStyleLibrary &Library) {
  // An empty file yields an empty version word and so the format message with the file name, not a
  // stream read error.
  const std::string version = Text.AtEnd() ? std::string() : Text.ReadLine();
  if (std::find(std::begin(DCTextVersions), std::end(DCTextVersions), version) ==
      std::end(DCTextVersions))
    throw EDCError(DCInvalidTextFileFormat + Text.FileName());
  const std::string libName = Text.ReadLine();
  // Compared before the first object is created, so a mismatch leaves the diagram as it was.
  if (libName != Library.LibName)
    throw EDCError(DCLibraryMismatchMessage(libName, Library.LibName));
  std::int32_t vertexCount = 0;
  std::int32_t edgeCount = 0;
  // Also moves past the rest of the counts' line; otherwise the first class name would be read as
  // an empty string.
  Text.ReadLineOfIntegers({&vertexCount, &edgeCount});
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(vertexCount) + edgeCount; ++i) {
    std::unique_ptr<TDCObject> obj = CreateRegistered(Text.ReadLine());
    if (auto *vertex = AsVertex(obj.get()))
      vertex->LoadFromText(Text, *this, Library);
    else if (auto *edge = AsEdge(obj.get()))
      edge->LoadFromText(Text, *this, Library);
    AddLoaded(std::move(obj));
  }
}

void TDCDiagram::LoadFromTextFile(const std::string &FileName, TDCStyleLibrary &Library) {
  // Opening stays outside the try block: when it fails nothing has been added, so there is nothing
  // to repaint.
  TDCTextReader reader = TDCTextReader::FromFile(FileName);
  try {
    LoadFromText(reader, Library);
  } catch (...) {
    // Objects added before the failure remain in the diagram, so the view has to show them before
    // the error goes on.
    if (View)
      View->Invalidate();
    throw;
  }
  if (View)
    View->Invalidate();
}
