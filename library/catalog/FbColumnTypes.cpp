/*
 * Converts the raw column slots of a fetched Firebird row into values and grid cells. FbColumnKind
 * finds the table row for a column's type code, and that row's function pointers give the column
 * type, the slot size, whether a direct read is possible, and the two readers. The Value readers
 * return a plain value, while the Cell readers fill a TFbCell with a kind and display text; both
 * start from the same bytes in sqldata. Date and time readers need the client library's decoders,
 * and blob readers fetch content through read.Blobs, since the slot holds just an id. Types
 * without a reader get a fixed placeholder text.
 */
#include "FbColumnTypes.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Type codes of the Firebird 4 client, not in the Firebird 3 headers. A Firebird 4 server
// is asked to send these as text (TFbConnection), so only INT128 is read as it is; the
// others have the unknown kind should a server send them anyway.
constexpr int SqlTimestampTzEx = 32748;
constexpr int SqlTimeTzEx = 32750;
// These codes are even, as bit 0 of sqltype is the null flag. FbColumnKind clears that bit before
// comparing, so an odd code in the table would never match.
constexpr int SqlInt128 = 32752;
constexpr int SqlTimestampTz = 32754;
constexpr int SqlTimeTz = 32756;
constexpr int SqlDec16 = 32760;
constexpr int SqlDec34 = 32762;
// For CHAR and VARCHAR, sqlsubtype carries the character set; for a blob it is the blob's
// sub-type, which BlobCell tests instead.
constexpr short CharsetOctets = 1;

using TDirect = TFbStatement::TDirectRead;

// Copies the bytes instead of casting the pointer, so data needs no particular alignment. T must
// be trivially copyable, and data must hold at least sizeof(T) bytes.
template <typename T> T Load(const char *data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

} // namespace

// CHAR values arrive padded to their whole length (93 bytes for a catalog name of a few
// characters), so the blanks are skipped sixteen or eight at a time, and the last block
// that holds something else tells at once where it ends.
std::size_t FbTrimmedLength(const char *data, std::size_t length) {
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(' ');
  // Blocks are taken from the end, and the length check keeps each load from starting before data.
  // A length of 93 that is all blanks at the end goes 77, 61, 45, 29, 13, and the narrower loops
  // below finish the rest.
  while (length >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + length - 16));
    const auto others =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, blanks))) & 0xFFFFu;
    // The highest set bit is the last byte that is not a blank. With length 16 and "ABC" followed
    // by 13 blanks, others is binary 111, its bit width is 3, and the result is 16 - 16 + 3 = 3.
    if (others != 0) // bit i stands for byte i of the block
      return length - 16 + static_cast<std::size_t>(std::bit_width(others));
    length -= 16;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t Blanks = 0x2020202020202020;
    while (length >= sizeof Blanks) {
      std::uint64_t word;
      std::memcpy(&word, data + length - sizeof word, sizeof word);
      const std::uint64_t others = word ^ Blanks;
      // Each blank byte becomes zero after the XOR, so whole leading zero bytes count the trailing
      // blanks. The division drops a partial byte: '!' gives 0x01 with seven leading zero bits,
      // and 7 / 8 = 0 keeps it.
      if (others != 0) // the block's last byte is the word's highest
        return length - static_cast<std::size_t>(std::countl_zero(others)) / 8;
      length -= sizeof word;
    }
  }
  // Finishes what is shorter than a word, and does the whole job where neither block loop is
  // compiled in. A value of blanks alone ends at 0.
  while (length > 0 && data[length - 1] == ' ')
    --length;
  return length;
}

namespace {

std::string FormatDate(const std::tm &t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return text;
}

// std::tm has no fraction of a second, so it is taken from the raw time, which counts
// ten-thousandths of a second. A time of 123456 is 12.3456 seconds and gives "00:00:12.3456".
std::string FormatTime(const std::tm &t, ISC_TIME time) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%04u", t.tm_hour, t.tm_min, t.tm_sec,
                static_cast<unsigned>(time % 10000));
  return text;
}

// The unscaled value as decimal text with scale digits after the point (a negative scale
// appends zeros).
std::string DecimalText(__int128 unscaled, int scale) {
  const bool negative = unscaled < 0;
  // Negating in the unsigned type also works for the lowest __int128, whose magnitude has no
  // signed counterpart.
  unsigned __int128 magnitude = negative ? 0 - static_cast<unsigned __int128>(unscaled)
                                         : static_cast<unsigned __int128>(unscaled);
  std::string digits;
  // The body runs at least once, so zero yields "0" and not an empty string.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  if (scale <= 0) {
    // Zero stays "0" instead of growing into "000". Other values are extended: 12 with scale -2
    // becomes "1200".
    if (digits != "0")
      digits.append(static_cast<std::size_t>(-scale), '0');
  } else {
    // Pads so that one digit is left before the point. For -5 with scale 2, "5" becomes "005",
    // then "0.05", and the sign is added last to give "-0.05".
    if (digits.size() <= static_cast<std::size_t>(scale))
      digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
  }
  return negative ? "-" + digits : digits;
}

// std::to_chars without a precision writes the fewest digits that read back as the same T. The
// type matters: the float 0.1 gives "0.1", but widened to double first it would show the digits of
// its rounding error.
template <typename T> std::string ShortestText(T value) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

std::string HexText(const char *data, std::size_t length) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text(length * 2, '0');
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    text[2 * i] = digits[byte >> 4];
    text[2 * i + 1] = digits[byte & 15];
  }
  return text;
}

// --- Sizes, kinds and direct reads shared by several rows ---

std::size_t OwnLength(const XSQLVAR &var) {
  return static_cast<std::size_t>(var.sqllen);
}
TFbColumnType TextType(const XSQLVAR &) {
  return TFbColumnType::Text;
}
TFbColumnType FloatType(const XSQLVAR &) {
  return TFbColumnType::Float;
}
// Must agree with ScaledValue, which returns an integer for scale 0 and a double otherwise, and
// with ScaledDirect, which allows a direct read just for the integer case.
TFbColumnType ScaledType(const XSQLVAR &var) {
  return var.sqlscale == 0 ? TFbColumnType::Integer : TFbColumnType::Float;
}
TDirect NoDirect(const XSQLVAR &) {
  return TDirect::None;
}
TDirect TextDirect(const XSQLVAR &) {
  return TDirect::Text;
}
TDirect ScaledDirect(const XSQLVAR &var) {
  return var.sqlscale == 0 ? TDirect::Integer : TDirect::None;
}

// --- Text ---

} // namespace

// The view points into the row's own buffer, so it holds only as long as that buffer is neither
// overwritten nor freed. A VARCHAR starts with a two-byte length, and its trailing blanks are kept
// because they belong to the value.
std::string_view FbTextOf(const XSQLVAR &var) {
  const char *data = var.sqldata;
  if ((var.sqltype & ~1) == SQL_VARYING)
    return {data + sizeof(ISC_SHORT), static_cast<std::size_t>(Load<ISC_SHORT>(data))};
  const auto length = static_cast<std::size_t>(var.sqllen);
  if (var.sqlsubtype == CharsetOctets) // BINARY keeps every byte
    return {data, length};
  return {data, FbTrimmedLength(data, length)};
}

namespace {

TFbValue TextValue(const TFbRead &read) {
  const std::string_view text = FbTextOf(read.Var);
  return read.Decoder ? read.Decoder->Decode(text) : std::string(text);
}

void TextCell(const TFbRead &read, TFbCell &cell) {
  const std::string_view text = FbTextOf(read.Var);
  cell.Kind = TFbCellKind::Text;
  // Bytes of character set OCTETS (BINARY, VARBINARY) as hexadecimal digits, as isql shows them.
  cell.Text = read.Var.sqlsubtype == CharsetOctets ? HexText(text.data(), text.size())
              : read.Decoder                       ? read.Decoder->Decode(text)
                                                   : std::string(text);
}

// sqllen counts the text alone, so the slot needs room for the length prefix too: a sqllen of 10
// takes 12 bytes. FbTextOf skips the same prefix.
std::size_t VaryingSize(const XSQLVAR &var) {
  return static_cast<std::size_t>(var.sqllen) + sizeof(ISC_SHORT);
}

// --- Exact numbers ---

__int128 Unscaled(const XSQLVAR &var) {
  switch (var.sqltype & ~1) {
  case SQL_SHORT:
    return Load<ISC_SHORT>(var.sqldata);
  case SQL_LONG:
    return Load<ISC_LONG>(var.sqldata);
  case SQL_INT64:
    return Load<ISC_INT64>(var.sqldata);
  default: // INT128, little-endian
    // The halves are joined as unsigned values, so the low half is not sign-extended over the high
    // one; the final cast brings the sign back.
    return static_cast<__int128>(
        (static_cast<unsigned __int128>(Load<std::uint64_t>(var.sqldata + 8)) << 64) |
        Load<std::uint64_t>(var.sqldata));
  }
}

TFbValue ScaledValue(const TFbRead &read) {
  const __int128 unscaled = Unscaled(read.Var);
  if (read.Var.sqlscale == 0)
    return static_cast<std::int64_t>(unscaled);
  // sqlscale is a power of ten, negative for decimals: 12345 with scale -2 becomes 12345 * 0.01,
  // about 123.45. As a double this can be inexact, while ScaledCell's text is exact.
  return static_cast<double>(unscaled) * std::pow(10.0, read.Var.sqlscale);
}

void ScaledCell(const TFbRead &read, TFbCell &cell) {
  const __int128 unscaled = Unscaled(read.Var);
  const int scale = read.Var.sqlscale;
  cell.Integer = static_cast<std::int64_t>(unscaled);
  // DecimalText counts digits after the point, hence the changed sign: sqlscale -2 asks for two
  // digits.
  cell.Text = DecimalText(unscaled, -scale);
  if (scale == 0) {
    cell.Kind = TFbCellKind::Integer;
    return;
  }
  cell.Kind = TFbCellKind::Decimal;
  // A Decimal cell keeps the unscaled number in Integer next to its Scale, so 123.45 is held as
  // 12345 and 2.
  cell.Scale = scale < 0 ? -scale : 0;
  cell.Float = static_cast<double>(unscaled) * std::pow(10.0, scale);
}

// INT128 and the NUMERIC and DECIMAL of more than 18 digits: exact text, since no integer
// of a cell holds them.
TFbValue Int128Value(const TFbRead &read) {
  return DecimalText(Unscaled(read.Var), -read.Var.sqlscale);
}
void Int128Cell(const TFbRead &read, TFbCell &cell) {
  // ScaledCell sets the kind, scale and exact text. Its cast to 64 bits would keep just the low
  // bits of a larger number, so Integer is set again below, to 0 when the value does not fit.
  // Float is set again because ScaledCell returns before setting it when the scale is 0.
  ScaledCell(read, cell);
  const __int128 unscaled = Unscaled(read.Var);
  const bool fits = unscaled >= std::numeric_limits<std::int64_t>::min() &&
                    unscaled <= std::numeric_limits<std::int64_t>::max();
  cell.Integer = fits ? static_cast<std::int64_t>(unscaled) : 0;
  cell.Float = static_cast<double>(unscaled) * std::pow(10.0, read.Var.sqlscale);
}

// --- BOOLEAN ---

TFbValue BooleanValue(const TFbRead &read) {
  return static_cast<std::int64_t>(Load<FB_BOOLEAN>(read.Var.sqldata) ? 1 : 0);
}
void BooleanCell(const TFbRead &read, TFbCell &cell) {
  cell.Kind = TFbCellKind::Boolean;
  cell.Integer = Load<FB_BOOLEAN>(read.Var.sqldata) ? 1 : 0;
  cell.Text = cell.Integer ? "TRUE" : "FALSE";
}

// --- Approximate numbers ---

TFbValue FloatValue(const TFbRead &read) {
  return static_cast<double>(Load<float>(read.Var.sqldata));
}
void FloatCell(const TFbRead &read, TFbCell &cell) {
  const float value = Load<float>(read.Var.sqldata);
  cell.Kind = TFbCellKind::Float;
  cell.Float = value;
  // Passes the float itself and not cell.Float, so that the text has a float's digits.
  cell.Text = ShortestText(value);
}
TFbValue DoubleValue(const TFbRead &read) {
  return Load<double>(read.Var.sqldata);
}
void DoubleCell(const TFbRead &read, TFbCell &cell) {
  cell.Kind = TFbCellKind::Float;
  cell.Float = Load<double>(read.Var.sqldata);
  cell.Text = ShortestText(cell.Float);
}

// --- Dates and times ---

TFbValue DateValue(const TFbRead &read) {
  std::tm t{};
  // The decoder takes a pointer, so the value is first copied to an aligned local; t is filled by
  // the call and holds no date before it.
  ISC_DATE date = Load<ISC_DATE>(read.Var.sqldata);
  read.Api.DecodeSqlDate(&date, &t);
  return FormatDate(t);
}
void DateCell(const TFbRead &read, TFbCell &cell) {
  cell.Kind = TFbCellKind::Date;
  // Reuses the Value reader, so grid and value show the same text. std::get throws if DateValue
  // ever returns something other than a string; the time and timestamp cells depend on their
  // readers in the same way.
  cell.Text = std::get<std::string>(DateValue(read));
}
TFbValue TimeValue(const TFbRead &read) {
  std::tm t{};
  ISC_TIME time = Load<ISC_TIME>(read.Var.sqldata);
  read.Api.DecodeSqlTime(&time, &t);
  return FormatTime(t, time);
}
void TimeCell(const TFbRead &read, TFbCell &cell) {
  cell.Kind = TFbCellKind::Time;
  cell.Text = std::get<std::string>(TimeValue(read));
}
TFbValue TimestampValue(const TFbRead &read) {
  std::tm t{};
  ISC_TIMESTAMP stamp = Load<ISC_TIMESTAMP>(read.Var.sqldata);
  read.Api.DecodeTimestamp(&stamp, &t);
  // Both parts come from one decoded tm, and the fraction from the time half of the stamp, giving
  // for example "2024-03-05 14:07:09.0250".
  return FormatDate(t) + " " + FormatTime(t, stamp.timestamp_time);
}
void TimestampCell(const TFbRead &read, TFbCell &cell) {
  cell.Kind = TFbCellKind::Timestamp;
  cell.Text = std::get<std::string>(TimestampValue(read));
}

// --- Blobs ---

TFbColumnType BlobType(const XSQLVAR &) {
  return TFbColumnType::Blob;
}
TFbValue BlobValue(const TFbRead &read) {
  // Reads the entire blob into memory before decoding, so that a character of several bytes is
  // never split. BlobCell asks for the start alone.
  const std::string whole = read.Blobs.WholeBlob(read.Var.sqldata);
  return read.Decoder ? read.Decoder->Decode(whole) : whole;
}
void BlobCell(const TFbRead &read, TFbCell &cell) {
  cell.Kind = TFbCellKind::Blob;
  cell.TextBlob = read.Var.sqlsubtype == isc_blob_text;
  read.Blobs.BlobStart(read.Var.sqldata, read.Decoder, cell);
}

// --- NULL (the type of a bare NULL or "?" in the select list) ---

TFbValue NullValue(const TFbRead &) {
  return std::monostate{};
}
// Leaves cell exactly as the caller passed it.
void NullCell(const TFbRead &, TFbCell &) {}

// --- The unknown kind: a placeholder, whatever the value ---

TFbColumnType UnknownType(const XSQLVAR &) {
  return TFbColumnType::Unknown;
}

// Text is a template argument, so each placeholder gets its own plain function that fits the
// table's pointers. A string literal cannot be such an argument, which is why the texts below are
// named arrays.
template <const char *Text> TFbValue PlaceholderValue(const TFbRead &) {
  return std::string(Text);
}
template <const char *Text> void PlaceholderCell(const TFbRead &, TFbCell &cell) {
  cell.Kind = TFbCellKind::Unknown;
  cell.Text = Text;
}
template <const char *Text> constexpr TFbColumnKind Unknown() {
  // The slot size is still given, because the client writes the value into the row even though no
  // reader looks at it.
  return {Text, UnknownType, NoDirect, OwnLength, PlaceholderValue<Text>, PlaceholderCell<Text>};
}

constexpr char ArrayText[] = "(array)";
constexpr char DecfloatText[] = "(decfloat)";
constexpr char TimeTzText[] = "(time with time zone)";
constexpr char TimestampTzText[] = "(timestamp with time zone)";
constexpr char OtherText[] = "(unknown type)";

struct TRow {
  int SqlType;
  TFbColumnKind Kind;
};

// The Type entry of a row must name what its Value reader returns: dates and INT128 are Text
// because their readers return strings, and BOOLEAN is Integer. A direct read is offered just
// where the slot needs no conversion beyond trimming or widening.
constexpr TRow Rows[] = {
    {SQL_TEXT, {nullptr, TextType, TextDirect, OwnLength, TextValue, TextCell}},
    {SQL_VARYING, {nullptr, TextType, TextDirect, VaryingSize, TextValue, TextCell}},
    {SQL_SHORT, {nullptr, ScaledType, ScaledDirect, OwnLength, ScaledValue, ScaledCell}},
    {SQL_LONG, {nullptr, ScaledType, ScaledDirect, OwnLength, ScaledValue, ScaledCell}},
    {SQL_INT64, {nullptr, ScaledType, ScaledDirect, OwnLength, ScaledValue, ScaledCell}},
    {SqlInt128, {nullptr, TextType, NoDirect, OwnLength, Int128Value, Int128Cell}},
    {SQL_BOOLEAN,
     {nullptr, [](const XSQLVAR &) { return TFbColumnType::Integer; },
      [](const XSQLVAR &) { return TDirect::Integer; }, OwnLength, BooleanValue, BooleanCell}},
    {SQL_FLOAT, {nullptr, FloatType, NoDirect, OwnLength, FloatValue, FloatCell}},
    {SQL_DOUBLE, {nullptr, FloatType, NoDirect, OwnLength, DoubleValue, DoubleCell}},
    {SQL_D_FLOAT, {nullptr, FloatType, NoDirect, OwnLength, DoubleValue, DoubleCell}},
    {SQL_TYPE_DATE, {nullptr, TextType, NoDirect, OwnLength, DateValue, DateCell}},
    {SQL_TYPE_TIME, {nullptr, TextType, NoDirect, OwnLength, TimeValue, TimeCell}},
    {SQL_TIMESTAMP, {nullptr, TextType, NoDirect, OwnLength, TimestampValue, TimestampCell}},
    {SQL_BLOB, {nullptr, BlobType, NoDirect, OwnLength, BlobValue, BlobCell}},
    {SQL_NULL, {nullptr, TextType, NoDirect, OwnLength, NullValue, NullCell}},
    {SQL_ARRAY, Unknown<ArrayText>()},
    {SqlDec16, Unknown<DecfloatText>()},
    {SqlDec34, Unknown<DecfloatText>()},
    {SqlTimeTz, Unknown<TimeTzText>()},
    {SqlTimeTzEx, Unknown<TimeTzText>()},
    {SqlTimestampTz, Unknown<TimestampTzText>()},
    {SqlTimestampTzEx, Unknown<TimestampTzText>()},
};

constexpr TFbColumnKind Other = Unknown<OtherText>();

} // namespace

// Accepts the code with or without the null flag. The result refers to a constant table and stays
// valid for the whole run; the first matching row wins, and an unmatched code gets Other, so
// callers need no check for a missing kind.
const TFbColumnKind &FbColumnKind(int sqlType) {
  sqlType &= ~1;
  for (const TRow &row : Rows)
    if (row.SqlType == sqlType)
      return row.Kind;
  return Other;
}
