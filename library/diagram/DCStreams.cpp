#include "DCStreams.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

void PutLittleEndian(std::string &Bytes, std::uint32_t Value, int Count) {
  for (int i = 0; i < Count; ++i)
    Bytes.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
}

std::uint32_t GetLittleEndian(const std::uint8_t *P, int Count) {
  std::uint32_t value = 0;
  for (int i = 0; i < Count; ++i)
    value |= static_cast<std::uint32_t>(P[i]) << (8 * i);
  return value;
}

// Pictures are stored column by column, one integer (at least two bytes) per pixel.
constexpr std::size_t MinIntegerBytes = 2;

} // namespace

// ---------------------------------------------------------------------------------------
// Writer

void TDCWriter::WriteInteger(std::int32_t Value) {
  if (Value >= -128 && Value <= 127) {
    FBytes.push_back(static_cast<char>(vaInt8));
    PutLittleEndian(FBytes, static_cast<std::uint32_t>(Value), 1);
  } else if (Value >= -32768 && Value <= 32767) {
    FBytes.push_back(static_cast<char>(vaInt16));
    PutLittleEndian(FBytes, static_cast<std::uint32_t>(Value), 2);
  } else {
    FBytes.push_back(static_cast<char>(vaInt32));
    PutLittleEndian(FBytes, static_cast<std::uint32_t>(Value), 4);
  }
}

void TDCWriter::WriteString(std::string_view Value) {
  if (Value.size() <= 255) {
    FBytes.push_back(static_cast<char>(vaString));
    FBytes.push_back(static_cast<char>(Value.size()));
  } else {
    if (Value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw EDCError("String too long for a stream");
    FBytes.push_back(static_cast<char>(vaLString));
    PutLittleEndian(FBytes, static_cast<std::uint32_t>(Value.size()), 4);
  }
  FBytes.append(Value);
}

void TDCWriter::WriteBoolean(bool Value) {
  FBytes.push_back(static_cast<char>(Value ? vaTrue : vaFalse));
}

void TDCWriter::WriteListBegin() {
  FBytes.push_back(static_cast<char>(vaList));
}

void TDCWriter::WriteListEnd() {
  FBytes.push_back(static_cast<char>(vaNull));
}

void TDCWriter::WriteRelCoord(const TDCRelCoord &C) {
  WriteInteger(C.Value);
  WriteInteger(C.Percent);
  WriteInteger(C.Origin);
}

void TDCWriter::WritePen(const TDCPen &Pen) {
  WriteInteger(static_cast<std::int32_t>(Pen.Color));
  WriteInteger(Pen.Width);
  WriteInteger(Pen.Style);
}

void TDCWriter::WriteBrush(const TDCBrush &Brush) {
  WriteInteger(static_cast<std::int32_t>(Brush.Color));
  WriteInteger(Brush.Style);
}

void TDCWriter::WriteFont(const TDCFont &Font) {
  WriteString(Font.Name);
  WriteInteger(Font.Size);
  WriteInteger(static_cast<std::int32_t>(Font.Color));
  WriteBoolean(Font.Bold);
  WriteBoolean(Font.Italic);
  WriteBoolean(Font.Underline);
  WriteBoolean(Font.StrikeOut);
}

void TDCWriter::WritePixels(const TDCPicture &Picture, std::int32_t W, std::int32_t H) {
  for (std::int32_t x = 0; x < W; ++x)
    for (std::int32_t y = 0; y < H; ++y)
      WriteInteger(static_cast<std::int32_t>(Picture.Pixel(x, y)));
}

void TDCWriter::SaveToFile(const std::string &FileName) const {
  std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
  if (!file)
    throw EDCError("Cannot create file " + FileName);
  file.write(FBytes.data(), static_cast<std::streamsize>(FBytes.size()));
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

const std::uint8_t *TDCReader::Take(std::size_t Count) {
  if (Count > Remaining())
    RaiseStreamReadError();
  const auto *p = reinterpret_cast<const std::uint8_t *>(FBytes.data()) + FPos;
  FPos += Count;
  return p;
}

std::uint8_t TDCReader::ReadTag() {
  return *Take(1);
}

std::uint8_t TDCReader::NextTag() {
  if (Remaining() == 0)
    RaiseStreamReadError();
  return static_cast<std::uint8_t>(FBytes[FPos]);
}

std::int32_t TDCReader::ReadInteger() {
  switch (ReadTag()) {
  case vaInt8:
    return static_cast<std::int8_t>(*Take(1));
  case vaInt16:
    return static_cast<std::int16_t>(GetLittleEndian(Take(2), 2));
  case vaInt32:
    return static_cast<std::int32_t>(GetLittleEndian(Take(4), 4));
  default:
    RaiseInvalidPropertyValue();
  }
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
  const auto count = static_cast<std::uint64_t>(W) * static_cast<std::uint64_t>(H);
  if (count > Remaining() / MinIntegerBytes)
    RaiseStreamReadError();
  TDCPicture picture;
  picture.SetSize(W, H);
  for (std::int32_t x = 0; x < W; ++x)
    for (std::int32_t y = 0; y < H; ++y)
      picture.SetPixel(x, y, static_cast<TDCColor>(ReadInteger()));
  return picture;
}
