// Tagged value streams: the value encoding shared by style library files and diagram
// files.
//
// Every value starts with a tag byte:
//   0 end of list, 1 start of list, 2/3/4 integer of 1/2/4 bytes (signed, little-endian),
//   6 string with a 1-byte length, 12 string with a 4-byte length, 8 false, 9 true.
// Writers choose the smallest integer form and the short string form up to 255 bytes.
//
// Both reader and writer work on bytes held in memory: a file is read whole before
// parsing, and written whole after encoding. This lets the reader refuse a length that
// is larger than what is left of the stream before it allocates anything.
#pragma once

#include "DCTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The two read errors; what() is one of the texts below.
inline constexpr const char *DCInvalidPropertyValue = "Invalid property value";
inline constexpr const char *DCStreamReadError = "Stream read error";

class EDCReadError : public EDCError {
public:
  using EDCError::EDCError;
};

enum TDCValueTag : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaString = 6,
  vaFalse = 8,
  vaTrue = 9,
  vaLString = 12,
};

class TDCWriter {
public:
  void WriteInteger(std::int32_t Value);
  void WriteString(std::string_view Value);
  void WriteBoolean(bool Value);
  void WriteListBegin();
  void WriteListEnd();

  // Compound values.
  // Value, percent flag, origin.
  void WriteRelCoord(const TDCRelCoord &C);
  // Colour, width, style (the mode is not stored).
  void WritePen(const TDCPen &Pen);
  // Colour, style.
  void WriteBrush(const TDCBrush &Brush);
  // Name, size, colour, bold, italic, underline, strike-out.
  void WriteFont(const TDCFont &Font);
  // W x H integers, the pixel colours column by column; pixels outside the picture are
  // written black. The size itself is not written.
  void WritePixels(const TDCPicture &Picture, std::int32_t W, std::int32_t H);

  const std::string &Bytes() const {
    FBytes.resize(FUsed);
    return FBytes;
  }
  // The bytes written, leaving the writer empty.
  std::string TakeBytes();
  std::size_t Size() const { return FUsed; }
  // Writes the bytes to a new or truncated file; error "Cannot create file %s".
  void SaveToFile(const std::string &FileName) const;

private:
  // Count bytes at the end of the stream, to be filled in by the caller.
  char *Extend(std::size_t Count) {
    if (FBytes.size() - FUsed < Count)
      Grow(Count);
    char *at = FBytes.data() + FUsed;
    FUsed += Count;
    return at;
  }
  void Grow(std::size_t Count);
  void PutTag(std::uint8_t Tag) { *Extend(1) = static_cast<char>(Tag); }
  void PutInteger(std::int32_t Value);

  // The stream is FBytes' first FUsed bytes; the rest is room for what comes next.
  mutable std::string FBytes;
  std::size_t FUsed = 0;
};

// The largest file the kit reads (a diagram file in either form, a style library file).
// A larger one is refused before it is read.
inline constexpr std::uintmax_t DCMaxFileSize = std::uintmax_t{256} << 20;

// The whole file; error "Cannot open file %s" when it cannot be opened or read, and
// "File %s is larger than 256 MiB" when it exceeds DCMaxFileSize.
std::string DCReadWholeFile(const std::string &FileName);

class TDCReader {
public:
  explicit TDCReader(std::string Bytes);
  TDCReader(const void *Data, std::size_t Size);
  // Reads the whole file (DCReadWholeFile).
  static TDCReader FromFile(const std::string &FileName);

  // Tags 2, 3, 4; any other tag gives "Invalid property value".
  std::int32_t ReadInteger();
  // Tags 6 and 12; any other tag gives "Invalid property value".
  std::string ReadString();
  // True exactly for tag 9; any other tag byte is consumed and reads as false.
  bool ReadBoolean();
  // Requires tag 1, else "Invalid property value".
  void ReadListBegin();
  // Requires tag 0, else "Invalid property value".
  void ReadListEnd();
  // Whether the next tag is 0, without consuming it.
  bool EndOfList();
  // The next tag, not consumed.
  std::uint8_t NextTag();

  // Compound values, the counterparts of the writer's. Flag and origin of a coordinate
  // and the style of a pen or brush keep their low 8 bits.
  TDCRelCoord ReadRelCoord();
  TDCPen ReadPen();
  TDCBrush ReadBrush();
  TDCFont ReadFont();
  // A W x H picture from W x H integers, column by column. A negative size gives
  // "Invalid property value"; more pixels than the rest of the stream can hold give
  // "Stream read error" before anything is allocated.
  TDCPicture ReadPixels(std::int32_t W, std::int32_t H);

  std::size_t Position() const { return FPos; }
  std::size_t Remaining() const { return FBytes.size() - FPos; }
  bool AtEnd() const { return FPos == FBytes.size(); }

  // Every running out of data raises this.
  [[noreturn]] static void RaiseStreamReadError();
  // Every tag that does not fit raises this.
  [[noreturn]] static void RaiseInvalidPropertyValue();

private:
  std::uint8_t ReadTag() {
    if (FPos == FBytes.size())
      RaiseStreamReadError();
    return static_cast<std::uint8_t>(FBytes[FPos++]);
  }
  const std::uint8_t *Take(std::size_t Count);

  std::string FBytes;
  std::size_t FPos = 0;
};
