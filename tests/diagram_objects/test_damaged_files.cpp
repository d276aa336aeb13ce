// Damaged diagram files: every truncation and many bit flips of a valid file either load
// or fail with one of the readers' own messages; nothing else escapes and nothing crashes.
#include "DiagramFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Feeds cut and altered copies of a good diagram file to the binary and text readers and judges
// the outcome. TValidFile saves one diagram in both forms, TryLoad loads a copy and turns a reader
// error into its text, and IsReaderMessage checks that text against the accepted wordings. A
// reader message with new wording has to be added to these lists before a test can accept it. An
// empty text matches nothing here, so a caller that also accepts a successful load tests for it
// separately.
bool IsReaderMessage(const std::string &Message) {
  static const char *exact[] = {
      "File does not appear to be a valid diagram file",
      "Invalid file format",
      "Vertex Id not found",
      "Invalid property value",
      "Stream read error",
      "File does not appear to be a style library",
      "Invalid File Format",
  };
  static const char *prefixes[] = {
      "Class not registered: ",
      "Unknown section in diagram file: ",
      "Invalid file format: ",
      "Library name in file (",
  };
  for (const char *m : exact)
    if (Message == m)
      return true;
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test. The rest of such a message varies with the file.
  for (const char *p : prefixes)
    if (Message.rfind(p, 0) == 0)
      return true;
  return false;
}

// Loads into a fresh diagram and library; returns the error text, empty on success.
std::string TryLoad(const std::function<void(TDCDiagram &, TDCStyleLibrary &)> &Load) {
  // Loading can change the library as well as the diagram, so neither is shared between attempts.
  auto lib = MakeTestLibrary();
  TDCDiagram d;
  TRecordingView view;
  d.View = &view;
  // Only EDCError becomes a text; another exception type leaves this function and fails the
  // running test.
  try {
    Load(d, *lib);
  } catch (const EDCError &e) {
    return e.what();
  }
  return {};
}

// The sample of every object kind and every section.
struct TValidFile {
  std::string Binary;
  std::string Text;
  TValidFile() {
    // The readers create data objects by class name, so the class must be registered before the
    // first load.
    RegisterDataObjectClass(TTestData::StaticClass());
    auto lib = MakeTestLibrary();
    TDCDiagram d;
    TRecordingView view;
    view.Picture.SetSize(2, 2);
    d.View = &view;
    auto *a = d.AddObject(std::make_unique<TDCVertex>(TDCPoint{100, 100}, "Box", lib.get()));
    auto data = std::make_unique<TTestData>();
    data->Text = "data";
    static_cast<TDCVertex *>(a)->SetDataObject(std::move(data));
    auto *b = d.AddObject(std::make_unique<TDCCustomVertex>(TDCPoint{400, 100}));
    auto *e = static_cast<TDCEdge *>(d.AddObject(std::make_unique<TDCEdge>(
        static_cast<TDCCustomVertex *>(a), static_cast<TDCCustomVertex *>(b), TDCPoint{160, 100},
        TDCPoint{350, 100}, "Link", lib.get())));
    e->AddBend({250, 100});
    d.AddObject(std::make_unique<TDCCustomEdge>(static_cast<TDCCustomVertex *>(b),
                                                static_cast<TDCCustomVertex *>(b),
                                                TDCPoint{400, 100}, TDCPoint{400, 100}));
    d.SaveOptions = soDiagram | soStyles | soBoxOptions | soBitmap;
    TDCWriter writer;
    d.SaveToStream(writer, *lib);
    Binary = writer.Bytes();
    TDCTextWriter text;
    d.SaveToText(text, *lib);
    Text = text.Text();
  }
};

TEST(DamagedDiagramFile, TruncatedAndBitFlippedBinaryFiles) {
  const TValidFile valid;
  // The intact file has to load first; otherwise a bad sample would fail with accepted messages
  // and the loops would prove nothing.
  ASSERT_EQ(TryLoad([&](TDCDiagram &d, TDCStyleLibrary &l) {
              TDCReader r(valid.Binary);
              d.LoadFromStream(r, l);
            }),
            "");
  for (std::size_t length = 0; length < valid.Binary.size(); ++length) {
    const std::string message = TryLoad([&](TDCDiagram &d, TDCStyleLibrary &l) {
      TDCReader r(valid.Binary.substr(0, length));
      d.LoadFromStream(r, l);
    });
    // An empty message fails here, so each shortened binary file must be rejected, even with one
    // byte missing.
    EXPECT_TRUE(IsReaderMessage(message)) << "truncated at " << length << ": " << message;
  }
  for (std::size_t at = 0; at < valid.Binary.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = valid.Binary;
      // Flips one bit and keeps the other seven: bit 3 turns 0x06 into 0x0E.
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      const std::string message = TryLoad([&](TDCDiagram &d, TDCStyleLibrary &l) {
        TDCReader r(damaged);
        d.LoadFromStream(r, l);
      });
      // Success is allowed because a flip inside a text or a coordinate can still give a readable
      // file.
      EXPECT_TRUE(message.empty() || IsReaderMessage(message))
          << "bit " << bit << " of byte " << at << ": " << message;
    }
  }
}

TEST(DamagedDiagramFile, TruncatedAndAlteredTextFiles) {
  const TValidFile valid;
  const auto load = [](const std::string &Text) {
    return TryLoad([&](TDCDiagram &d, TDCStyleLibrary &l) {
      TDCTextReader r(Text, "d.dgt");
      d.LoadFromText(r, l);
    });
  };
  ASSERT_EQ(load(valid.Text), "");
  for (std::size_t length = 0; length < valid.Text.size(); ++length) {
    const std::string message = load(valid.Text.substr(0, length));
    // Unlike the binary form, a shortened text may still load, for instance when just the final
    // line end is lost.
    EXPECT_TRUE(message.empty() || IsReaderMessage(message))
        << "truncated at " << length << ": " << message;
  }
  for (std::size_t at = 0; at < valid.Text.size(); ++at) {
    // The new character may equal the old one, as '\n' does at a line end, which leaves the text
    // intact and loadable.
    for (char c : {'9', '-', 'x', ' ', '\n'}) {
      std::string damaged = valid.Text;
      damaged[at] = c;
      const std::string message = load(damaged);
      EXPECT_TRUE(message.empty() || IsReaderMessage(message))
          << "'" << c << "' at " << at << ": " << message;
    }
  }
}

} // namespace
