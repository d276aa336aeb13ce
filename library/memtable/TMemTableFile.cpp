// File persistence of TMemTable. The byte layout is described in
// docs/memtable-format.md; any change to it needs a new version number.
#include "FileWriting.h"
#include "PrintableText.h"
#include "TMemTable.h"
#include "TMemTableRow.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// The braces list exactly eight characters and no terminating zero, so sizeof Magic is 8 and every
// use has to give the length itself.
constexpr char Magic[8] = {'Z', 'E', 'P', 'L', 'M', 'T', 'A', 'B'};
constexpr std::uint32_t FormatVersion = 1;

// A null takes its mark alone; a value is the mark 1 followed by its payload, so a reader knows
// from the first byte whether more belongs to the value.
constexpr std::uint8_t TagNull = 0;
constexpr std::uint8_t TagValue = 1;

// Table k gives the CRC register's contribution of a byte followed by k zero bytes, so
// that eight bytes are taken in one step.
using TCrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Table 0 is the usual bytewise table: each index is shifted right eight times and the polynomial
// xored in whenever a 1 bit falls out. Index 128 becomes 1 after seven shifts, and the eighth
// makes it 0xEDB88320.
TCrcTables MakeCrcTables() {
  TCrcTables tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k)
      c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  // Each table passes the entries of the one before through one more zero byte, so the tables have
  // to be filled in ascending order.
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (std::size_t i = 0; i < 256; ++i)
      tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFFU];
  return tables;
}

// Put together byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of p. The bytes 01 02 00 00 give 513.
std::uint32_t LoadU32(const unsigned char *p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// CRC-32 as used by zip and PNG (reflected, polynomial 0x04C11DB7).
std::uint32_t Crc32(const std::string &bytes, std::size_t length) {
  // Built on the first call and kept for later ones.
  static const TCrcTables t = MakeCrcTables();
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
  std::uint32_t crc = 0xFFFFFFFFU;
  for (; length >= 8; length -= 8, p += 8) {
    // The register is 32 bits wide, so it touches only the first four bytes of a block; the other
    // four go in as they are.
    const std::uint32_t one = LoadU32(p) ^ crc;
    const std::uint32_t two = LoadU32(p + 4);
    // The first byte of the block is followed by seven others and therefore uses table 7, the last
    // by none and uses table 0.
    crc = t[7][one & 0xFFU] ^ t[6][(one >> 8) & 0xFFU] ^ t[5][(one >> 16) & 0xFFU] ^
          t[4][one >> 24] ^ t[3][two & 0xFFU] ^ t[2][(two >> 8) & 0xFFU] ^
          t[1][(two >> 16) & 0xFFU] ^ t[0][two >> 24];
  }
  // Takes the up to seven bytes left over: 13 bytes are one step of eight and five of these.
  for (; length > 0; --length, ++p)
    crc = t[0][(crc ^ *p) & 0xFFU] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFU;
}

// Builds a file's bytes: the room grows by doubling, and every number is stored in place.
class TByteWriter {
public:
  // The room is real string length, not just reserved capacity, because Extend hands out pointers
  // into it. The size of FBytes is therefore not the number of bytes written; FUsed is.
  explicit TByteWriter(std::size_t room) { FBytes.resize(room); }

  void U8(std::uint8_t value) { *Extend(1) = static_cast<char>(value); }
  void U16(std::uint16_t value) {
    char *at = Extend(2);
    at[0] = static_cast<char>(value & 0xFFU);
    at[1] = static_cast<char>(value >> 8);
  }
  void U32(std::uint32_t value) { Put32(Extend(4), value); }
  // Writes the bare bytes. A reader cannot tell where they end, so the length has to be fixed or
  // written before them, as for field names.
  void Text(const std::string &text) {
    if (!text.empty())
      std::memcpy(Extend(text.size()), text.data(), text.size());
  }
  // Mark 1, the length and the bytes of a text value.
  void TextValue(const std::string &text) {
    // Mark, length and text are claimed in one call: a second Extend could move the buffer and
    // leave the first pointer dangling.
    char *at = Extend(5 + text.size());
    at[0] = static_cast<char>(TagValue);
    Put32(at + 1, static_cast<std::uint32_t>(text.size()));
    std::memcpy(at + 5, text.data(), text.size());
  }
  // Mark 1 and an integer value.
  void IntegerValue(std::uint32_t value) {
    char *at = Extend(5);
    at[0] = static_cast<char>(TagValue);
    Put32(at + 1, value);
  }

  std::size_t Size() const { return FUsed; }
  // Includes the unused room at the end, so it has to be read together with Size().
  const std::string &Bytes() const { return FBytes; }
  // Cuts off the unused room and gives the buffer away. FUsed is not reset, so this has to be the
  // last call on a writer.
  std::string Take() {
    FBytes.resize(FUsed);
    return std::move(FBytes);
  }

private:
  static void Put32(char *at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      at[i] = static_cast<char>((value >> (8 * i)) & 0xFFU);
  }
  // Claims the next count bytes and returns where they start; the pointer holds until the next
  // call. With 64 bytes of room and 60 used, a claim of 10 grows the room to max(128, 70) = 128
  // and returns position 60. The second operand of max matters when doubling is not enough, as
  // with an empty room or a long text.
  char *Extend(std::size_t count) {
    if (FBytes.size() - FUsed < count)
      FBytes.resize(std::max(FBytes.size() * 2, FUsed + count));
    char *at = FBytes.data() + FUsed;
    FUsed += count;
    return at;
  }

  std::string FBytes;
  std::size_t FUsed = 0;
};

// Reads the little-endian numbers of a file held in memory; every read past the end
// (of the part before the checksum) is reported as damage.
class TByteReader {
public:
  // Keeps a reference to the bytes, which must outlive the reader. The end may lie before the end
  // of the string, but not after it.
  TByteReader(const std::string &bytes, std::size_t end) : FBytes(bytes), FEnd(end) {}

  // Compares with what is left instead of adding to FPos, so a huge count read from a file cannot
  // wrap around. On failure neither the position nor start changes.
  bool Take(std::size_t count, std::size_t &start) {
    if (FEnd - FPos < count)
      return false;
    start = FPos;
    FPos += count;
    return true;
  }
  bool U8(std::uint8_t &value) {
    std::size_t at = 0;
    if (!Take(1, at))
      return false;
    value = static_cast<std::uint8_t>(FBytes[at]);
    return true;
  }
  bool U16(std::uint16_t &value) {
    std::size_t at = 0;
    if (!Take(2, at))
      return false;
    value = static_cast<std::uint16_t>(Byte(at) | (Byte(at + 1) << 8));
    return true;
  }
  bool U32(std::uint32_t &value) {
    std::size_t at = 0;
    if (!Take(4, at))
      return false;
    value = Byte(at) | (Byte(at + 1) << 8) | (Byte(at + 2) << 16) | (Byte(at + 3) << 24);
    return true;
  }
  // The length is checked before anything is copied, so an overlong one allocates nothing.
  bool Text(std::size_t length, std::string &value) {
    std::size_t at = 0;
    if (!Take(length, at))
      return false;
    value.assign(FBytes, at, length);
    return true;
  }
  bool AtEnd() const { return FPos == FEnd; }
  std::size_t Left() const { return FEnd - FPos; }

private:
  std::uint32_t Byte(std::size_t at) const {
    // The step through unsigned char keeps bytes from 0x80 up from being sign-extended, which
    // would set the higher bits of the combined number.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(FBytes[at]));
  }

  const std::string &FBytes;
  std::size_t FEnd;
  std::size_t FPos = 0;
};

// A file name as the messages show it, control characters escaped.
std::string Quoted(const std::string &fileName) {
  return QuotedPrintable(fileName);
}

} // namespace

bool TMemTable::FileExists(const std::string &fileName) {
  // With the error code overload a path that cannot be examined gives false instead of an
  // exception; a directory gives false too.
  std::error_code error;
  return std::filesystem::is_regular_file(fileName, error);
}

// Gives the narrower FileSize of a field as long as every text to be written fits it, else the
// full Size. With FileSize 10 and Size 40, texts of up to 10 bytes declare 10, and a single one of
// 11 declares 40. ReadTableBytes accepts both sizes.
int TMemTable::DeclaredSize(const TMemField &field, int nullField) const {
  const int narrow = field.FileSize();
  if (narrow <= 0 || narrow >= field.Size())
    return field.Size();
  // This field is written as null in every row, so its stored texts need not be measured.
  if (field.Index() == nullField)
    return narrow;
  const auto index = static_cast<std::size_t>(field.Index());
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    TRow *row = FRows.Row(i);
    if (row == FPendingRow)
      continue;
    // A deferred value is still a token; its text has to be fetched before its length means
    // anything.
    if (row->Deferred != 0)
      FetchAll(*row);
    if (const auto *text = std::get_if<std::string>(&row->Values[index]))
      if (text->size() > static_cast<std::size_t>(narrow))
        return field.Size();
  }
  return narrow;
}

// Every value of the field with the index nullField is written as null; the field itself stays in
// the field list, so the bytes still match the table's fields.
std::string TMemTable::SaveToBytes(int nullField) const {
  // A first guess of the size: a mark and a number per value; texts make it grow.
  TByteWriter out(64 + FFieldList.size() * 16 + FRows.size() * (FFieldList.size() * 5 + 8));
  out.Text(std::string(Magic, sizeof Magic));
  out.U32(FormatVersion);
  out.U32(static_cast<std::uint32_t>(FFieldList.size()));
  for (const auto &field : FFieldList) {
    out.U16(static_cast<std::uint16_t>(field->FieldName().size()));
    out.Text(field->FieldName());
    out.U8(static_cast<std::uint8_t>(field->DataType()));
    out.U32(static_cast<std::uint32_t>(DeclaredSize(*field, nullField)));
  }
  // Has to equal the number of rows the loop below writes, which skips the pending row:
  // ReadTableBytes reads exactly this many and refuses bytes left over.
  out.U32(static_cast<std::uint32_t>(StoredCount()));
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    TRow *row = FRows.Row(i);
    if (row == FPendingRow)
      continue;
    if (row->Deferred != 0)
      FetchAll(*row);
    for (std::size_t f = 0; f < row->Values.size(); ++f) {
      const TMemValue &value = row->Values[f];
      if (static_cast<int>(f) == nullField) {
        out.U8(TagNull);
      } else if (const auto *text = std::get_if<std::string>(&value)) {
        out.TextValue(*text);
      } else if (const auto *number = std::get_if<std::int32_t>(&value)) {
        out.IntegerValue(static_cast<std::uint32_t>(*number));
      } else if (const auto *flag = std::get_if<bool>(&value)) {
        out.U8(TagValue);
        out.U8(*flag ? 1 : 0);
      } else {
        out.U8(TagNull);
      }
    }
  }
  // Size() is taken before U32 claims its four bytes, so the checksum covers everything before
  // itself and not its own place.
  out.U32(Crc32(out.Bytes(), out.Size()));
  return out.Take();
}

void TMemTable::SaveToFile(const std::string &fileName) const {
  const std::string out = SaveToBytes();
  // Written beside the target and renamed over it, so the old file is replaced whole
  // or, when writing fails, left as it was.
  const std::string partName = fileName + ".part";
  // Relies on Fail raising: if it returned, a failed write would go on to the rename. The error
  // comes in as a number, so removing the partial file cannot change what is reported.
  const auto refuse = [&](int error) {
    std::remove(partName.c_str());
    Fail("Cannot write file " + Quoted(fileName) + " (" + SystemErrorText(error) + ")");
  };
  if (const int error = WriteFileBytes(partName, out, false))
    refuse(error);
  std::error_code error;
  std::filesystem::rename(partName, fileName, error);
  if (error)
    refuse(error.value());
}

std::vector<std::unique_ptr<TMemTable::TRow>>
TMemTable::ReadRows(const std::string &fileName) const {
  std::ifstream file(fileName, std::ios::binary | std::ios::ate);
  if (!file)
    Fail("Cannot open file " + Quoted(fileName));
  // The size is checked on the open file, before anything of it is read.
  const std::streamoff size = file.tellg();
  // tellg gives -1 when the position cannot be found.
  if (size < 0)
    Fail("Cannot read file " + Quoted(fileName));
  if (static_cast<std::uintmax_t>(size) > MaxFileSize)
    Fail("File " + Quoted(fileName) + " is larger than a table file can be (" +
         std::to_string(MaxFileSize >> 20) + " MiB)");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.seekg(0);
  file.read(bytes.data(), size);
  // A file that became shorter after its size was taken delivers fewer bytes than asked for and is
  // refused here.
  if (file.gcount() != size || file.bad())
    Fail("Cannot read file " + Quoted(fileName));
  return ParseRows(bytes, fileName);
}

namespace {

// Reads the bytes of a table file of the table whose fields are given, refusing (through
// fail, which raises) what the reader refuses, and hands the rows to sink as it reads
// them: sink.Begin(count, most) before the rows (most: as many as the bytes can hold),
// then per row sink.Row(), and per value Null(), Text(data, length), Integer(value) or
// Boolean(value).
template <class TFail, class TSink>
void ReadTableBytes(const std::string &bytes, const std::string &fileName,
                    const std::vector<std::unique_ptr<TMemField>> &fields, TFail &&fail,
                    TSink &sink) {
  if (bytes.size() < sizeof Magic || bytes.compare(0, sizeof Magic, Magic, sizeof Magic) != 0)
    fail("File " + Quoted(fileName) + " is not a table file");
  const auto damaged = [&](const std::string &what) {
    fail("File " + Quoted(fileName) + " is damaged (" + what + ")");
  };
  // Eight bytes of magic, four of version and four of checksum make 16 the least size. This is why
  // the results of the next reads can be ignored and size() - 4 cannot wrap.
  if (bytes.size() < sizeof Magic + 4 + 4)
    damaged("too short");
  TByteReader header(bytes, bytes.size());
  std::size_t skipped = 0;
  std::uint32_t version = 0;
  header.Take(sizeof Magic, skipped);
  header.U32(version);
  // Tested before the checksum, so a file of another version is reported as that and not as
  // damaged.
  if (version != FormatVersion)
    fail("File " + Quoted(fileName) + " has table file version " + std::to_string(version) +
         ", which this program cannot read");
  const std::size_t body = bytes.size() - 4;
  TByteReader stored(bytes, bytes.size());
  std::size_t crcAt = 0;
  std::uint32_t crc = 0;
  stored.Take(body, crcAt);
  stored.U32(crc);
  if (crc != Crc32(bytes, body))
    damaged("checksum mismatch");

  // Ends where the checksum begins, so no field or row can take in checksum bytes.
  TByteReader in(bytes, body);
  in.Take(sizeof Magic + 4, skipped);
  std::uint32_t fieldCount = 0;
  if (!in.U32(fieldCount))
    damaged("field list cut short");
  // Once false it stays false, and fields[i] is touched only while it is true, that is, with equal
  // counts. The list is still read to its end, so a truncated one is reported as damage and not as
  // other fields. A huge count ends at the first read that fails.
  bool sameFields = fieldCount == fields.size();
  std::vector<std::uint32_t> declared; // the text sizes the file declares, per field
  for (std::uint32_t i = 0; i < fieldCount; ++i) {
    std::uint16_t nameLength = 0;
    std::string name;
    std::uint8_t type = 0;
    std::uint32_t size = 0;
    if (!in.U16(nameLength) || !in.Text(nameLength, name) || !in.U8(type) || !in.U32(size))
      damaged("field list cut short");
    if (sameFields) {
      const TMemField &field = *fields[i];
      sameFields = field.FieldName() == name &&
                   static_cast<std::uint8_t>(field.DataType()) == type &&
                   (static_cast<std::uint32_t>(field.Size()) == size ||
                    (field.FileSize() > 0 && static_cast<std::uint32_t>(field.FileSize()) == size));
      declared.push_back(size);
    }
  }
  if (!sameFields)
    fail("File " + Quoted(fileName) + " holds a table with other fields");

  std::uint32_t rowCount = 0;
  if (!in.U32(rowCount))
    damaged("row count missing");
  // Every value takes at least its mark.
  sink.Begin(rowCount, in.Left() / std::max<std::size_t>(fields.size(), 1));
  for (std::uint32_t r = 0; r < rowCount; ++r) {
    sink.Row();
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const TMemField &field = *fields[f];
      std::uint8_t tag = 0;
      if (!in.U8(tag))
        damaged("rows cut short");
      if (tag == TagNull) {
        sink.Null();
        continue;
      }
      if (tag != TagValue)
        damaged("bad value mark");
      switch (field.DataType()) {
      case TMemFieldType::Text: {
        std::uint32_t length = 0;
        std::size_t at = 0;
        // The length is checked against the size this file declares, not the field's own: with 10
        // declared, 11 bytes are refused even if the field holds 40. Length 0 is refused because
        // an empty text is not a stored form (see IsStoredForm).
        if (!in.U32(length) || length == 0 || length > declared[f] || !in.Take(length, at))
          damaged("bad text in field '" + field.FieldName() + "'");
        sink.Text(bytes.data() + at, length);
        break;
      }
      case TMemFieldType::Integer: {
        std::uint32_t raw = 0;
        if (!in.U32(raw))
          damaged("rows cut short");
        // Undoes the cast made on writing: -1 is stored as 0xFFFFFFFF and comes back as -1.
        sink.Integer(static_cast<std::int32_t>(raw));
        break;
      }
      case TMemFieldType::Boolean: {
        std::uint8_t flag = 0;
        if (!in.U8(flag) || flag > 1)
          damaged("bad Boolean in field '" + field.FieldName() + "'");
        sink.Boolean(flag == 1);
        break;
      }
      }
    }
  }
  if (!in.AtEnd())
    damaged("unexpected bytes after the rows");
}

} // namespace

std::vector<std::unique_ptr<TMemTable::TRow>>
TMemTable::ParseRows(const std::string &bytes, const std::string &fileName) const {
  // Each value is built where it stays.
  struct TBuild {
    std::size_t Width;
    std::vector<std::unique_ptr<TRow>> Rows;
    // Points into the row last added. The rows lie on the heap behind their pointers, so it stays
    // valid when Rows itself grows.
    std::vector<TMemValue> *Values = nullptr;

    void Begin(std::uint32_t count, std::size_t most) {
      // The count comes from the file and may be far too large. With three fields and 300 bytes
      // left, at most 100 rows are reserved, whatever the count says.
      Rows.reserve(std::min<std::size_t>(count, most));
    }
    void Row() {
      Rows.push_back(std::make_unique<TRow>());
      Values = &Rows.back()->Values;
      Values->reserve(Width);
    }
    void Null() { Values->emplace_back(); }
    void Text(const char *data, std::size_t length) {
      Values->emplace_back(std::in_place_type<std::string>, data, length);
    }
    void Integer(std::int32_t value) { Values->emplace_back(value); }
    void Boolean(bool value) { Values->emplace_back(value); }
  };
  TBuild build{FFieldList.size(), {}};
  ReadTableBytes(
      bytes, fileName, FFieldList, [this](const std::string &message) { Fail(message); }, build);
  // A member is not moved by a plain return, and a vector of unique_ptr cannot be copied. The rows
  // still have Id 0; ReplaceWithRows numbers them.
  return std::move(build.Rows);
}

// Goes through the same reader as loading, so damaged bytes or other fields are refused there. A
// differing value only clears Same and reading goes on, so damage further on is reported rather
// than the difference.
void TMemTable::CheckBytes(const std::string &bytes, const std::string &sourceName) const {
  // Compares value by value with the stored rows as SaveToBytes writes them.
  struct TCompare {
    const TMemTable &Table;
    std::size_t Next = 0; // place in the stored rows of the row read next
    TRow *Current = nullptr;
    std::size_t Field = 0;
    bool Same = true;

    void Begin(std::uint32_t count, std::size_t) {
      Same = count == static_cast<std::uint32_t>(Table.StoredCount());
    }
    void Row() {
      Current = nullptr;
      Field = 0;
      // Steps over the pending row, which SaveToBytes does not write either, so that both sides
      // stay in step.
      while (Same && Next < Table.FRows.size() && Current == nullptr) {
        TRow *row = Table.FRows.Row(Next++);
        if (row != Table.FPendingRow)
          Current = row;
      }
      if (Current != nullptr && Current->Deferred != 0)
        Table.FetchAll(*Current);
      Same = Same && Current != nullptr;
    }
    // Returns nullptr exactly when Same is false, so callers test Same before they use the
    // pointer. While Same holds, Row has set Current.
    const TMemValue *Value() {
      if (!Same || Field >= Current->Values.size()) {
        Same = false;
        return nullptr;
      }
      return &Current->Values[Field++];
    }
    // A field written as null through nullField counts as a difference wherever the stored row
    // holds a value.
    void Null() {
      const TMemValue *value = Value();
      Same = Same && IsNullValue(*value);
    }
    void Text(const char *data, std::size_t length) {
      const TMemValue *value = Value();
      const auto *text = Same ? std::get_if<std::string>(value) : nullptr;
      Same =
          text != nullptr && text->size() == length && text->compare(0, length, data, length) == 0;
    }
    void Integer(std::int32_t number) {
      const TMemValue *value = Value();
      const auto *stored = Same ? std::get_if<std::int32_t>(value) : nullptr;
      Same = stored != nullptr && *stored == number;
    }
    void Boolean(bool flag) {
      const TMemValue *value = Value();
      const auto *stored = Same ? std::get_if<bool>(value) : nullptr;
      Same = stored != nullptr && *stored == flag;
    }
  };
  TCompare compare{*this};
  ReadTableBytes(
      bytes, sourceName, FFieldList, [this](const std::string &message) { Fail(message); },
      compare);
  if (!compare.Same)
    Fail(Quoted(sourceName) + " does not hold the rows of the table");
}

void TMemTable::LoadFromFile(const std::string &fileName) {
  CheckActive();
  // The rows are read and checked in full before the table is touched, so a refused file leaves
  // the present rows in place.
  ReplaceWithRows(ReadRows(fileName));
}

void TMemTable::LoadFromBytes(const std::string &bytes, const std::string &sourceName) {
  CheckActive();
  ReplaceWithRows(ParseRows(bytes, sourceName));
}

void TMemTable::TakeRows(TMemTable &source) {
  CheckActive();
  source.CheckActive();
  bool sameFields = source.FFieldList.size() == FFieldList.size();
  for (std::size_t i = 0; sameFields && i < FFieldList.size(); ++i) {
    const TMemField &mine = *FFieldList[i];
    const TMemField &theirs = *source.FFieldList[i];
    // Type and size must agree exactly because the values are moved over without being converted
    // again.
    sameFields = mine.FieldName() == theirs.FieldName() && mine.DataType() == theirs.DataType() &&
                 mine.Size() == theirs.Size();
  }
  if (!sameFields)
    Fail("Table " + Quoted(source.Name()) + " has other fields");
  source.DropPendingChange();
  std::vector<std::unique_ptr<TRow>> rows = source.FRows.Release();
  // Deferred values belong to the source's fetches.
  for (const auto &row : rows)
    source.FetchAll(*row);
  source.EmptyTable();
  ReplaceWithRows(std::move(rows));
}

// Common end of loading and taking over rows: the table owns them from here on, and the cursor
// goes to the first row in view.
void TMemTable::ReplaceWithRows(std::vector<std::unique_ptr<TRow>> rows) {
  DropPendingChange();
  // Fresh numbers let a detail table notice the change: FollowMaster compares the master row's Id
  // with the one it saw last, and would otherwise skip a new row with the same key.
  for (auto &row : rows)
    row->Id = FNextRowId++;
  // Comes before RebuildView, which selects from the stored rows. It also drops the key index,
  // whose pointers lead to the old rows; a linked table builds it anew while selecting.
  ReplaceRows(std::move(rows));
  RebuildView(nullptr, 0);
  // RebuildView leaves the position on the first row with Bof unset; this sets it, as First()
  // does. With an empty view SetPosition stores -1 and sets both flags.
  SetPosition(0, true, false);
  Notify(TMemChange::Data);
  Notify(TMemChange::Scroll);
  // Comes last because details take their key from the current row, which has to be settled by
  // then.
  SyncDetails();
}
