/*
 * Turns integers, strings, booleans, list marks, pens, brushes, fonts and pixels into tagged bytes
 * and reads them back. The writer appends to FBytes, whose size is the room taken so far, while
 * FUsed marks where the written bytes end; TakeBytes and SaveToFile hand out only that part. The
 * reader moves FPos through its bytes, checking the remaining length before it takes any, and
 * throws EDCReadError on a short stream or a tag that does not fit. Compound values carry no field
 * names or counts, so each Read method must take its fields in exactly the order the matching
 * Write method put them.
 */
#include "DCStreams.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// Lowest byte first whatever the machine's own byte order: 0x1234 with Count 2 becomes 34 12.
// Count must not exceed 4, the width of Value.
void PutLittleEndian(char *At, std::uint32_t Value, int Count) {
  for (int i = 0; i < Count; ++i)
    At[i] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

std::uint32_t GetLittleEndian(const std::uint8_t *P, int Count) {
  std::uint32_t value = 0;
  // The cast comes before the shift because a byte would otherwise be promoted to a signed int,
  // and a high fourth byte would be shifted into its sign bit.
  for (int i = 0; i < Count; ++i)
    value |= static_cast<std::uint32_t>(P[i]) << (8 * i);
  return value;
}

// Pictures are stored column by column, one integer (at least two bytes) per pixel.
constexpr std::size_t MinIntegerBytes = 2;

// The room a writer takes first: a builder diagram of a few boxes fits.
constexpr std::size_t FirstRoom = 4096;

// Writes the tag and the bytes of the smallest integer form of Value at At (at most five
// bytes) and answers where they end.
[[gnu::always_inline]] inline char *EncodeInteger(char *At, std::int32_t Value) {
  // The unsigned copy gives negative values their two's complement bytes: -2 is stored as vaInt8
  // followed by FE.
  const auto bits = static_cast<std::uint32_t>(Value);
  if (Value >= -128 && Value <= 127) {
    At[0] = static_cast<char>(vaInt8);
    At[1] = static_cast<char>(bits & 0xFF);
    return At + 2;
  }
  // 200 is past the one-byte range, so it lands here and takes three bytes: the tag, C8, 00.
  if (Value >= -32768 && Value <= 32767) {
    At[0] = static_cast<char>(vaInt16);
    PutLittleEndian(At + 1, bits, 2);
    return At + 3;
  }
  At[0] = static_cast<char>(vaInt32);
  PutLittleEndian(At + 1, bits, 4);
  return At + 5;
}

// Reads the integer whose tag stands at Pos of the Size bytes at Bytes and moves Pos past
// it, with ReadInteger's errors.
[[gnu::always_inline]] inline std::int32_t DecodeInteger(const std::uint8_t *Bytes,
                                                         std::size_t Size, std::size_t &Pos) {
  if (Pos == Size)
    TDCReader::RaiseStreamReadError();
  const std::uint8_t tag = Bytes[Pos];
  // The tag alone decides how many bytes follow; 0 stands for a tag that is no integer.
  const std::size_t length = tag == vaInt8 ? 1 : tag == vaInt16 ? 2 : tag == vaInt32 ? 4 : 0;
  if (length == 0)
    TDCReader::RaiseInvalidPropertyValue();
  // Pos is below Size here, so the subtraction cannot wrap. With Size 10 and Pos 7, two bytes
  // follow the tag: enough for vaInt16, too few for vaInt32.
  if (Size - Pos - 1 < length)
    TDCReader::RaiseStreamReadError();
  const std::uint8_t *p = Bytes + Pos + 1;
  // Pos moves only after both checks, so a failed read leaves it at the tag.
  Pos += 1 + length;
  // The signed casts restore the sign: a single byte FF gives -1, not 255.
  return length == 1   ? static_cast<std::int8_t>(p[0])
         : length == 2 ? static_cast<std::int16_t>(GetLittleEndian(p, 2))
                       : static_cast<std::int32_t>(GetLittleEndian(p, 4));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Writer

void TDCWriter::Grow(std::size_t Count) {
  // Doubling keeps the number of copies low over many small writes, and FUsed + Count covers one
  // write larger than that. With 4096 bytes of room, 4090 used and 10 wanted, the room becomes
  // 8192.
  FBytes.resize(std::max({FBytes.size() * 2, FUsed + Count, FirstRoom}));
}

// Cuts off the unused room before handing the bytes over; FUsed goes back to 0 so that the writer
// starts empty.
std::string TDCWriter::TakeBytes() {
  FBytes.resize(FUsed);
  FUsed = 0;
  return std::move(FBytes);
}

void TDCWriter::PutInteger(std::int32_t Value) {
  // Asks for the longest form, then sets FUsed to where the encoding really ended, so a small
  // value keeps two of the five bytes.
  char *at = Extend(5);
  FUsed = static_cast<std::size_t>(EncodeInteger(at, Value) - FBytes.data());
}

void TDCWriter::WriteInteger(std::int32_t Value) {
  PutInteger(Value);
}

void TDCWriter::WriteString(std::string_view Value) {
  char *at = nullptr;
  // Up to 255 bytes the length fits in one byte after the tag; a string of 300 takes vaLString and
  // a four-byte length instead.
  if (Value.size() <= 255) {
    at = Extend(2 + Value.size());
    at[0] = static_cast<char>(vaString);
    at[1] = static_cast<char>(Value.size());
    at += 2;
  } else {
    if (Value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw EDCError("String too long for a stream");
    at = Extend(5 + Value.size());
    at[0] = static_cast<char>(vaLString);
    PutLittleEndian(at + 1, static_cast<std::uint32_t>(Value.size()), 4);
    at += 5;
  }
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!Value.empty())
    std::memcpy(at, Value.data(), Value.size());
}

// The tag is the whole value; no byte follows it.
void TDCWriter::WriteBoolean(bool Value) {
  PutTag(Value ? vaTrue : vaFalse);
}

void TDCWriter::WriteListBegin() {
  PutTag(vaList);
}

void TDCWriter::WriteListEnd() {
  PutTag(vaNull);
}

void TDCWriter::WriteRelCoord(const TDCRelCoord &C) {
  PutInteger(C.Value);
  PutInteger(C.Percent);
  PutInteger(C.Origin);
}

void TDCWriter::WritePen(const TDCPen &Pen) {
  PutInteger(static_cast<std::int32_t>(Pen.Color));
  PutInteger(Pen.Width);
  PutInteger(Pen.Style);
}

void TDCWriter::WriteBrush(const TDCBrush &Brush) {
  PutInteger(static_cast<std::int32_t>(Brush.Color));
  PutInteger(Brush.Style);
}

void TDCWriter::WriteFont(const TDCFont &Font) {
  WriteString(Font.Name);
  PutInteger(Font.Size);
  PutInteger(static_cast<std::int32_t>(Font.Color));
  WriteBoolean(Font.Bold);
  WriteBoolean(Font.Italic);
  WriteBoolean(Font.Underline);
  WriteBoolean(Font.StrikeOut);
}

void TDCWriter::WritePixels(const TDCPicture &Picture, std::int32_t W, std::int32_t H) {
  if (W <= 0 || H <= 0)
    return;
  // Room for the largest form of every pixel at once; what is left over is given back.
  const std::size_t count = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
  // The pointer stays good through both loops because nothing in them grows FBytes.
  char *at = Extend(count * 5);
  // Checked once, so that the loop can index Pixels directly; positions outside the picture, or a
  // pixel array of another size, go through Pixel instead.
  const bool whole = Picture.Width > 0 && Picture.Height > 0 &&
                     Picture.Pixels.size() == static_cast<std::size_t>(Picture.Width) *
                                                  static_cast<std::size_t>(Picture.Height);
  for (std::int32_t x = 0; x < W; ++x)
    for (std::int32_t y = 0; y < H; ++y) {
      const TDCColor pixel = whole && x < Picture.Width && y < Picture.Height
                                 ? Picture.Pixels[static_cast<std::size_t>(y) * Picture.Width + x]
                                 : Picture.Pixel(x, y);
      at = EncodeInteger(at, static_cast<std::int32_t>(pixel));
    }
  FUsed = static_cast<std::size_t>(at - FBytes.data());
}

void TDCWriter::SaveToFile(const std::string &FileName) const {
  std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
  if (!file)
    throw EDCError("Cannot create file " + FileName);
  file.write(FBytes.data(), static_cast<std::streamsize>(FUsed));
  // Closing flushes what is still buffered, so a failed write may show only in the test after it.
  file.close();
  if (!file)
    throw EDCError("Cannot create file " + FileName);
}

// ---------------------------------------------------------------------------------------
// Reader

TDCReader::TDCReader(std::string Bytes) : FBytes(std::move(Bytes)) {}

TDCReader::TDCReader(const void *Data, std::size_t Size)
    : FBytes(static_cast<const char *>(Data), Size) {}

std::string DCReadWholeFile(const std::string &FileName) {
  // Opened at its end, so that tellg gives the size.
  std::ifstream file(FileName, std::ios::binary | std::ios::ate);
  if (!file)
    throw EDCError("Cannot open file " + FileName);
  // The size is checked on the open file, before anything of it is read.
  const std::streamoff size = file.tellg();
  if (size < 0)
    throw EDCError("Cannot open file " + FileName);
  if (static_cast<std::uintmax_t>(size) > DCMaxFileSize)
    throw EDCError("File " + FileName + " is larger than " + std::to_string(DCMaxFileSize >> 20) +
                   " MiB");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.seekg(0);
  file.read(bytes.data(), size);
  // A file that yields fewer bytes than its measured size is refused rather than returned with
  // zeros at the end.
  if (file.gcount() != size || file.bad())
    throw EDCError("Cannot open file " + FileName);
  return bytes;
}

TDCReader TDCReader::FromFile(const std::string &FileName) {
  return TDCReader(DCReadWholeFile(FileName));
}

void TDCReader::RaiseStreamReadError() {
  throw EDCReadError(DCStreamReadError);
}

void TDCReader::RaiseInvalidPropertyValue() {
  throw EDCReadError(DCInvalidPropertyValue);
}

// Checks before moving, so a failed call leaves FPos unchanged. The result points into FBytes and
// is not a copy.
const std::uint8_t *TDCReader::Take(std::size_t Count) {
  if (Count > Remaining())
    RaiseStreamReadError();
  const auto *p = reinterpret_cast<const std::uint8_t *>(FBytes.data()) + FPos;
  FPos += Count;
  return p;
}

// Looks at the tag without moving past it.
std::uint8_t TDCReader::NextTag() {
  if (Remaining() == 0)
    RaiseStreamReadError();
  return static_cast<std::uint8_t>(FBytes[FPos]);
}

std::int32_t TDCReader::ReadInteger() {
  return DecodeInteger(reinterpret_cast<const std::uint8_t *>(FBytes.data()), FBytes.size(), FPos);
}

std::string TDCReader::ReadString() {
  std::size_t length;
  switch (ReadTag()) {
  case vaString:
    length = *Take(1);
    break;
  case vaLString:
    length = GetLittleEndian(Take(4), 4);
    break;
  default:
    RaiseInvalidPropertyValue();
  }
  // Take checks the length against what is left before the string is built, so a false length
  // cannot cause a huge allocation.
  const auto *p = Take(length);
  return std::string(reinterpret_cast<const char *>(p), length);
}

bool TDCReader::ReadBoolean() {
  return ReadTag() == vaTrue;
}

void TDCReader::ReadListBegin() {
  if (ReadTag() != vaList)
    RaiseInvalidPropertyValue();
}

void TDCReader::ReadListEnd() {
  if (ReadTag() != vaNull)
    RaiseInvalidPropertyValue();
}

// The closing tag stays in place for ReadListEnd to take. Data that stops before the tag raises an
// error instead of counting as the end.
bool TDCReader::EndOfList() {
  return NextTag() == vaNull;
}

TDCRelCoord TDCReader::ReadRelCoord() {
  TDCRelCoord c;
  c.Value = ReadInteger();
  c.Percent = static_cast<std::uint8_t>(ReadInteger());
  c.Origin = static_cast<std::uint8_t>(ReadInteger());
  return c;
}

TDCPen TDCReader::ReadPen() {
  TDCPen pen;
  pen.Color = static_cast<TDCColor>(ReadInteger());
  pen.Width = ReadInteger();
  pen.Style = static_cast<std::uint8_t>(ReadInteger());
  return pen;
}

TDCBrush TDCReader::ReadBrush() {
  TDCBrush brush;
  brush.Color = static_cast<TDCColor>(ReadInteger());
  brush.Style = static_cast<std::uint8_t>(ReadInteger());
  return brush;
}

TDCFont TDCReader::ReadFont() {
  TDCFont font;
  font.Name = ReadString();
  font.Size = ReadInteger();
  font.Color = static_cast<TDCColor>(ReadInteger());
  font.Bold = ReadBoolean();
  font.Italic = ReadBoolean();
  font.Underline = ReadBoolean();
  font.StrikeOut = ReadBoolean();
  return font;
}

TDCPicture TDCReader::ReadPixels(std::int32_t W, std::int32_t H) {
  if (W < 0 || H < 0)
    RaiseInvalidPropertyValue();
  // The product is formed in 64 bits, since 70000 by 70000 would overflow 32.
  const auto count = static_cast<std::uint64_t>(W) * static_cast<std::uint64_t>(H);
  // Each pixel needs at least two bytes, so 1000 by 1000 is refused with fewer than 2,000,000
  // left, before SetSize allocates anything.
  if (count > Remaining() / MinIntegerBytes)
    RaiseStreamReadError();
  TDCPicture picture;
  picture.SetSize(W, H);
  TDCColor *pixels = picture.Pixels.data();
  const auto *bytes = reinterpret_cast<const std::uint8_t *>(FBytes.data());
  const std::size_t size = FBytes.size();
  // A local position is advanced through the loops and stored at the end, so an error among the
  // pixels leaves FPos at the first one.
  std::size_t pos = FPos;
  // Columns are the outer loop to match WritePixels, while Pixels is laid out by rows: with W 3,
  // the second integer read goes to index 3, the start of the second row.
  for (std::int32_t x = 0; x < W; ++x)
    for (std::int32_t y = 0; y < H; ++y)
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + x] =
          static_cast<TDCColor>(DecodeInteger(bytes, size, pos));
  FPos = pos;
  return picture;
}
