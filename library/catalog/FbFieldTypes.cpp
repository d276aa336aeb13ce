/*
 * Turns the catalog's numeric description of a field into the words of a column definition and a
 * family used to judge joins. FbFieldType maps the type code through one switch, with NumberText
 * and Characters working out precision, scale and length, then adds what applies across types:
 * character set and array marks. FbTypesComparable looks at nothing but the families of two such
 * results, so the family chosen in the switch decides which joins count as possible. Described
 * builds the longer text from the finished parts.
 */
#include "FbFieldTypes.h"

namespace {

using TFamily = TFbFieldType::TFamily;

// The catalog's codes (RDB$TYPES, RDB$FIELD_TYPE).
enum : int {
  // Plain ints, so that they compare directly with the code read from the catalog. Several share a
  // name with a TFamily member, such as Date and Blob, so families are always written with
  // TFamily:: in front.
  SmallInt = 7,
  Integer = 8,
  Quad = 9,
  Float = 10,
  Date = 12,
  Time = 13,
  Char = 14,
  BigInt = 16,
  Boolean = 23,
  DecFloat16 = 24,
  DecFloat34 = 25,
  Int128 = 26,
  Double = 27,
  TimeTz = 28,
  TimestampTz = 29,
  Timestamp = 35,
  VarChar = 37,
  CString = 40,
  BlobId = 45,
  Blob = 261
};

// The digits an exact number of a storage type holds when the catalog names none.
int DefaultPrecision(int type) {
  switch (type) {
  case SmallInt:
    return 4;
  case Integer:
    return 9;
  case BigInt:
    return 18;
  case Int128:
    return 38;
  default:
    // Reached by DOUBLE PRECISION with a scale or sub-type; 15 is the number of decimal digits a
    // double is sure to hold.
    return 15;
  }
}

// A number stored as an integer (or, in dialect 1 databases, as a double) is a NUMERIC or
// DECIMAL when its sub-type says so or when it has a scale.
std::string NumberText(const TFbTypeCodes &codes, int type, const char *plain) {
  const int subType = codes.SubType.value_or(0);
  const int scale = codes.Scale.value_or(0);
  // A scale alone is enough: an INTEGER with scale -2, no sub-type and no precision becomes
  // NUMERIC(9,2). Sub-type 2 with scale 0 still gives DECIMAL(9,0).
  if (subType != 1 && subType != 2 && scale == 0)
    return plain;
  // A precision of 0 counts as none, just like null.
  const int precision = codes.Precision.value_or(0) > 0 ? *codes.Precision : DefaultPrecision(type);
  return std::string(subType == 2 ? "DECIMAL(" : "NUMERIC(") + std::to_string(precision) + "," +
         std::to_string(-scale) + ")";
}

// Prefers the catalog's character count and otherwise derives it from bytes: 80 bytes at 4 per
// character are 20. The check on perChar avoids a division by zero, and with no length at all the
// result is 0.
int Characters(const TFbTypeCodes &codes) {
  if (codes.CharLength && *codes.CharLength > 0)
    return *codes.CharLength;
  const int bytes = codes.Length.value_or(0);
  const int perChar = codes.BytesPerChar.value_or(1);
  return perChar > 0 ? bytes / perChar : bytes;
}

} // namespace

std::string TFbFieldType::Described() const {
  std::string text = Text;
  if (!CharacterSet.empty() && CharacterSet != "NONE")
    text += " CHARACTER SET " + CharacterSet;
  if (!Domain.empty())
    text += ", domain " + Domain;
  return text;
}

TFbFieldType FbFieldType(const TFbTypeCodes &codes) {
  TFbFieldType result;
  // rfind with position 0 tests the prefix only. A name starting with RDB$ is not shown as a
  // domain, and an empty source leaves Domain empty.
  if (codes.Source.rfind("RDB$", 0) != 0)
    result.Domain = codes.Source;
  // Without a type code the family stays Unknown, and dimensions and character set are not looked
  // at.
  if (!codes.Type) {
    result.Text = "unknown type";
    return result;
  }
  const int type = *codes.Type;
  bool text = false;
  switch (type) {
  case SmallInt:
    result.Text = NumberText(codes, type, "SMALLINT");
    result.Family = TFamily::Number;
    break;
  case Integer:
    result.Text = NumberText(codes, type, "INTEGER");
    result.Family = TFamily::Number;
    break;
  case BigInt:
    result.Text = NumberText(codes, type, "BIGINT");
    result.Family = TFamily::Number;
    break;
  case Int128:
    result.Text = NumberText(codes, type, "INT128");
    result.Family = TFamily::Number;
    break;
  case Double:
    // DOUBLE PRECISION goes through NumberText because it may carry a scale; FLOAT and DECFLOAT
    // below take their plain names.
    result.Text = NumberText(codes, type, "DOUBLE PRECISION");
    result.Family = TFamily::Number;
    break;
  case Float:
    result.Text = "FLOAT";
    result.Family = TFamily::Number;
    break;
  case DecFloat16:
    result.Text = "DECFLOAT(16)";
    result.Family = TFamily::Number;
    break;
  case DecFloat34:
    result.Text = "DECFLOAT(34)";
    result.Family = TFamily::Number;
    break;
  case Date:
    result.Text = "DATE";
    result.Family = TFamily::Date;
    break;
  case Time:
    result.Text = "TIME";
    result.Family = TFamily::Time;
    break;
  case TimeTz:
    result.Text = "TIME WITH TIME ZONE";
    result.Family = TFamily::Time;
    break;
  case Timestamp:
    result.Text = "TIMESTAMP";
    result.Family = TFamily::Timestamp;
    break;
  case TimestampTz:
    result.Text = "TIMESTAMP WITH TIME ZONE";
    result.Family = TFamily::Timestamp;
    break;
  case Boolean:
    result.Text = "BOOLEAN";
    result.Family = TFamily::Boolean;
    break;
  case Char:
  case VarChar:
  case CString:
    result.Text = std::string(type == Char      ? "CHAR("
                              : type == VarChar ? "VARCHAR("
                                                : "CSTRING(") +
                  std::to_string(Characters(codes)) + ")";
    result.Family = TFamily::Text;
    text = true;
    break;
  case Blob: {
    const int subType = codes.SubType.value_or(0);
    result.Text = subType == 0   ? std::string("BLOB")
                  : subType == 1 ? std::string("BLOB SUB_TYPE TEXT")
                                 : "BLOB SUB_TYPE " + std::to_string(subType);
    result.Family = TFamily::Blob;
    // Only a text blob has a character set to report; other sub-types keep their number in the
    // text, as in "BLOB SUB_TYPE 5".
    text = subType == 1;
    break;
  }
  case Quad:
  case BlobId:
    result.Text = type == Quad ? "QUAD" : "BLOB_ID";
    // Puts both in the Blob family, so FbTypesComparable refuses them in a join.
    result.Family = TFamily::Blob;
    break;
  default:
    // The family stays Unknown, so a code not listed here still compares with numbers, texts and
    // dates.
    result.Text = "type " + std::to_string(type);
    break;
  }
  if (text)
    result.CharacterSet = codes.CharacterSet;
  // Comes after the switch because it extends the element type's text and replaces its family: an
  // INTEGER with one dimension becomes "INTEGER[]" in family Array, no longer Number.
  if (codes.Dimensions.value_or(0) > 0) {
    result.Text += "[]";
    result.Family = TFamily::Array;
  }
  return result;
}

bool FbTypesComparable(const TFbFieldType &a, const TFbFieldType &b) {
  const auto never = [](TFamily family) {
    return family == TFamily::Blob || family == TFamily::Array;
  };
  // Must come before the equality test below, which would otherwise let two blobs or two arrays
  // pair, and before the Unknown test, which would let a blob pair with an unknown type.
  if (never(a.Family) || never(b.Family))
    return false;
  if (a.Family == b.Family || a.Family == TFamily::Unknown || b.Family == TFamily::Unknown ||
      a.Family == TFamily::Text || b.Family == TFamily::Text)
    return true;
  const auto withTimestamp = [](TFamily one, TFamily other) {
    return other == TFamily::Timestamp && (one == TFamily::Date || one == TFamily::Time);
  };
  // Checked in both directions, so the order of a and b does not matter. A date with a time fails
  // both checks, as does a number with a boolean.
  return withTimestamp(a.Family, b.Family) || withTimestamp(b.Family, a.Family);
}
