// Tagged value streams: encodings, reading rules and the two read errors.
#include "DCStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Going through unsigned char matters: a byte such as 0xF9 would be negative as a signed char, and
// c >> 4 would then index before the digit table. As written it gives "F9". Blanks stand only
// between bytes, so empty input gives an empty string.
std::string Hex(const std::string &Bytes) {
  static const char *digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Bytes) {
    if (!out.empty())
      out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Takes ints so that bytes above 127 can be listed without a narrowing error; the cast keeps the
// low 8 bits, so 0xFE becomes the single byte FE.
std::string Bytes(std::initializer_list<int> Values) {
  std::string s;
  for (int v : Values)
    s.push_back(static_cast<char>(v));
  return s;
}

// Runs one read over fresh data and turns the outcome into text that can be compared. Only
// EDCReadError is caught, so an exception of another type escapes and fails the test instead of
// passing as a read error.
template <class F> std::string ReadError(const std::string &Data, F Read) {
  TDCReader reader(Data);
  try {
    Read(reader);
  } catch (const EDCReadError &e) {
    return e.what();
  }
  return "no error";
}

} // namespace

TEST(DCStreams, IntegersUseTheSmallestForm) {
  struct Case {
    std::int32_t Value;
    const char *Encoded;
  };
  // The values sit on both sides of each size limit: tag 2 carries one signed byte, tag 3 two and
  // tag 4 four, low byte first. 128 already needs tag 3, because the single byte 80 means -128.
  const Case cases[] = {
      {0, "02 00"},
      {-128, "02 80"},
      {127, "02 7F"},
      {128, "03 80 00"},
      {-129, "03 7F FF"},
      {32767, "03 FF 7F"},
      {-32768, "03 00 80"},
      {32768, "04 00 80 00 00"},
      {-32769, "04 FF 7F FF FF"},
      {INT32_MIN, "04 00 00 00 80"},
      {INT32_MAX, "04 FF FF FF 7F"},
  };
  for (const auto &c : cases) {
    TDCWriter writer;
    writer.WriteInteger(c.Value);
    EXPECT_EQ(Hex(writer.Bytes()), c.Encoded) << c.Value;
    TDCReader reader(writer.Bytes());
    EXPECT_EQ(reader.ReadInteger(), c.Value);
    // Nothing may be left over: a reader that took too few bytes could still return the right
    // value for small numbers.
    EXPECT_EQ(reader.Remaining(), 0u);
  }
}

TEST(DCStreams, ReaderAcceptsEveryIntegerFormForAnyValue) {
  // 5 comes in the four-byte form although one byte would do, FE FF is -2 in two bytes and FF is
  // -1 in one. The reader goes by the tag and does not insist on the smallest form that the writer
  // picks.
  TDCReader reader(Bytes({4, 5, 0, 0, 0, 3, 0xFE, 0xFF, 2, 0xFF}));
  EXPECT_EQ(reader.ReadInteger(), 5);
  EXPECT_EQ(reader.ReadInteger(), -2);
  EXPECT_EQ(reader.ReadInteger(), -1);
}

TEST(DCStreams, ShortAndLongStrings) {
  // 255 and 256 lie on either side of the switch from a one-byte length (tag 6) to a four-byte
  // length (tag 12). 70000 is hex 11170, stored low byte first as 70 11 01 00, so it fills more
  // than two bytes of the length field.
  for (std::size_t length : {0u, 1u, 255u, 256u, 70000u}) {
    const std::string text(length, 'x');
    TDCWriter writer;
    writer.WriteString(text);
    const std::string &b = writer.Bytes();
    if (length <= 255) {
      ASSERT_EQ(b.size(), length + 2);
      EXPECT_EQ(static_cast<unsigned char>(b[0]), 6);
      EXPECT_EQ(static_cast<unsigned char>(b[1]), length);
    } else {
      ASSERT_EQ(b.size(), length + 5);
      EXPECT_EQ(static_cast<unsigned char>(b[0]), 12);
      EXPECT_EQ(Hex(b.substr(1, 4)), length == 256 ? "00 01 00 00" : "70 11 01 00");
    }
    TDCReader reader(b);
    EXPECT_EQ(reader.ReadString(), text);
  }
  // Bytes pass through unchanged, zero bytes and 8-bit characters included.
  const std::string raw("a\0\xE4\xFF", 4);
  TDCWriter writer;
  writer.WriteString(raw);
  TDCReader reader(writer.Bytes());
  EXPECT_EQ(reader.ReadString(), raw);
}

TEST(DCStreams, BooleansListsAndTheEndTest) {
  TDCWriter writer;
  writer.WriteBoolean(true);
  writer.WriteBoolean(false);
  writer.WriteListBegin();
  writer.WriteInteger(7);
  writer.WriteListEnd();
  EXPECT_EQ(Hex(writer.Bytes()), "09 08 01 02 07 00");

  // Booleans are bare tags, 09 for true and 08 for false, with no value byte after them. The list
  // is 01, its contents and 00.
  TDCReader reader(writer.Bytes());
  EXPECT_TRUE(reader.ReadBoolean());
  EXPECT_FALSE(reader.ReadBoolean());
  reader.ReadListBegin();
  EXPECT_FALSE(reader.EndOfList());
  EXPECT_EQ(reader.ReadInteger(), 7);
  EXPECT_TRUE(reader.EndOfList());
  EXPECT_TRUE(reader.EndOfList()) << "the end test does not consume the tag";
  reader.ReadListEnd();
  EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(DCStreams, ABooleanWithAnyOtherTagReadsFalseAndTheReadGoesOn) {
  // Each of the first three reads uses up just its tag byte: 05, 00 and 0C give false, and 0C does
  // not pull in a string length after it. Then 09 is true, 08 is false and 02 2A is still in place
  // to read as 42.
  TDCReader reader(Bytes({0x05, 0x00, 0x0C, 0x09, 0x08, 0x02, 0x2A}));
  EXPECT_FALSE(reader.ReadBoolean());
  EXPECT_FALSE(reader.ReadBoolean());
  EXPECT_FALSE(reader.ReadBoolean());
  EXPECT_TRUE(reader.ReadBoolean());
  EXPECT_FALSE(reader.ReadBoolean());
  EXPECT_EQ(reader.ReadInteger(), 42);
}

TEST(DCStreams, ATagOfTheWrongKindIsAnInvalidPropertyValue) {
  const std::string invalid = "Invalid property value";
  // The lambdas drop the value read; only the error text counts here.
  auto integer = [](TDCReader &r) { r.ReadInteger(); };
  auto str = [](TDCReader &r) { r.ReadString(); };
  auto listBegin = [](TDCReader &r) { r.ReadListBegin(); };
  auto listEnd = [](TDCReader &r) { r.ReadListEnd(); };
  EXPECT_EQ(ReadError(Bytes({6, 1, 'a'}), integer), invalid);
  EXPECT_EQ(ReadError(Bytes({9}), integer), invalid);
  EXPECT_EQ(ReadError(Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0}), integer), invalid) << "no 8-byte form";
  EXPECT_EQ(ReadError(Bytes({2, 1}), str), invalid);
  EXPECT_EQ(ReadError(Bytes({0}), str), invalid);
  EXPECT_EQ(ReadError(Bytes({0}), listBegin), invalid);
  EXPECT_EQ(ReadError(Bytes({1}), listEnd), invalid);
}

TEST(DCStreams, RunningOutOfDataIsAStreamReadError) {
  const std::string error = "Stream read error";
  auto integer = [](TDCReader &r) { r.ReadInteger(); };
  auto str = [](TDCReader &r) { r.ReadString(); };
  // The cuts fall at different places: before the tag, inside the number, before the length byte,
  // inside the text (three characters claimed, two present) and inside the four-byte length.
  EXPECT_EQ(ReadError("", integer), error);
  EXPECT_EQ(ReadError(Bytes({3, 1}), integer), error);
  EXPECT_EQ(ReadError(Bytes({4, 1, 2, 3}), integer), error);
  EXPECT_EQ(ReadError(Bytes({6}), str), error);
  EXPECT_EQ(ReadError(Bytes({6, 3, 'a', 'b'}), str), error);
  EXPECT_EQ(ReadError(Bytes({12, 1, 0}), str), error);
  EXPECT_EQ(ReadError("", [](TDCReader &r) { r.ReadBoolean(); }), error);
  EXPECT_EQ(ReadError("", [](TDCReader &r) { r.EndOfList(); }), error);
  EXPECT_EQ(ReadError("", [](TDCReader &r) { r.ReadListEnd(); }), error);
}

// A claimed size has to be weighed against the bytes that remain before memory is reserved for it.
// The lengths below are 7F000000 hex and -1, and the picture would need 10,000,000,000 pixels,
// more than a 32-bit count can hold.
TEST(DCStreams, AbsurdLengthsAreRefusedBeforeAllocating) {
  const std::string error = "Stream read error";
  // A long string claiming 2 GB (and one whose length reads as negative) in a tiny stream.
  EXPECT_EQ(ReadError(Bytes({12, 0, 0, 0, 0x7F, 'a'}), [](TDCReader &r) { r.ReadString(); }),
            error);
  EXPECT_EQ(ReadError(Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF}), [](TDCReader &r) { r.ReadString(); }),
            error);
  // A picture of 100000 x 100000 pixels over four bytes.
  EXPECT_EQ(ReadError(Bytes({2, 1, 2, 2}), [](TDCReader &r) { r.ReadPixels(100000, 100000); }),
            error);
  // The data is empty, yet the error is not the one for running out of data: a negative size is
  // turned down before the first pixel is read.
  EXPECT_EQ(ReadError("", [](TDCReader &r) { r.ReadPixels(-1, 5); }), "Invalid property value");
}

TEST(DCStreams, CompoundValuesInTheirStoredOrder) {
  TDCWriter writer;
  writer.WriteRelCoord(RelCoord(-7, orFar, true));
  writer.WritePen({0x123456, 3, psDot, pmNotXor});
  writer.WriteBrush({clBtnFace, bsCross});
  writer.WriteFont({"Arial", 10, clRed, true, false, true, false});
  // The percent flag is stored as an integer (02 01), not as a boolean tag. Colours go through the
  // same smallest form as other integers: clRed is 255 and needs tag 3, while clBtnFace has its
  // top bit set and needs tag 4.
  EXPECT_EQ(Hex(writer.Bytes()), "02 F9 02 01 02 02 "                   // value, percent, origin
                                 "04 56 34 12 00 02 03 02 02 "          // colour, width, style
                                 "04 0F 00 00 80 02 06 "                // colour, style
                                 "06 05 41 72 69 61 6C 02 0A 03 FF 00 " // name, size, colour
                                 "09 08 09 08");                        // bold .. strike-out

  // The stream holds no field names, so the reads must follow the order of the writes exactly.
  TDCReader reader(writer.Bytes());
  EXPECT_EQ(reader.ReadRelCoord(), RelCoord(-7, orFar, true));
  const TDCPen pen = reader.ReadPen();
  EXPECT_EQ(pen.Color, 0x123456u);
  EXPECT_EQ(pen.Width, 3);
  EXPECT_EQ(pen.Style, psDot);
  // The pen was written with pmNotXor, so pmCopy can only come from the reader's own default.
  EXPECT_EQ(pen.Mode, pmCopy) << "the mode is not stored";
  EXPECT_EQ(reader.ReadBrush(), (TDCBrush{clBtnFace, bsCross}));
  EXPECT_EQ(reader.ReadFont(), (TDCFont{"Arial", 10, clRed, true, false, true, false}));
}

TEST(DCStreams, CoordinateFlagAndOriginKeepTheirLow8Bits) {
  TDCWriter writer;
  writer.WriteInteger(5);
  writer.WriteInteger(0x101);
  writer.WriteInteger(0x202);
  TDCReader reader(writer.Bytes());
  // The stored order is value, percent, origin, but the struct lists origin before percent. 0x101
  // is therefore the percent flag cut to 1, and 0x202 the origin cut to 2.
  EXPECT_EQ(reader.ReadRelCoord(), (TDCRelCoord{5, 2, 1}));
}

TEST(DCStreams, PixelsAreStoredColumnByColumn) {
  TDCPicture picture;
  // Unequal sides, together with pixel values of 10 * x + y, expose a swap of x and y: by columns
  // the stream starts 0, 1, 2, 10, while by rows it would start 0, 10, 1.
  picture.SetSize(2, 3);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 3; ++y)
      picture.SetPixel(x, y, 10 * x + y);
  TDCWriter writer;
  writer.WritePixels(picture, 2, 3);
  EXPECT_EQ(Hex(writer.Bytes()), "02 00 02 01 02 02 02 0A 02 0B 02 0C");
  TDCReader reader(writer.Bytes());
  EXPECT_EQ(reader.ReadPixels(2, 3), picture);
}
