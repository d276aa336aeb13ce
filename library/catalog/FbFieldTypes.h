#pragma once
// The declared type of a relation's field as the catalog describes it (RDB$FIELDS, the
// field's domain), in the words of a column definition, and whether Firebird can compare
// two fields in a join. Firebird 3 and 4/5 types alike: the catalog's type codes do not
// depend on the client library.
#include <optional>
#include <string>

// The catalog's columns of one field's domain, as read (null stays nullopt).
struct TFbTypeCodes {
  std::optional<int> Type;         // RDB$FIELD_TYPE
  std::optional<int> SubType;      // RDB$FIELD_SUB_TYPE
  std::optional<int> Length;       // RDB$FIELD_LENGTH, in bytes
  std::optional<int> Scale;        // RDB$FIELD_SCALE, zero or negative
  std::optional<int> Precision;    // RDB$FIELD_PRECISION
  std::optional<int> CharLength;   // RDB$CHARACTER_LENGTH, in characters
  std::optional<int> Dimensions;   // RDB$DIMENSIONS of an array
  std::optional<int> BytesPerChar; // RDB$BYTES_PER_CHARACTER of its character set
  std::string CharacterSet;        // RDB$CHARACTER_SET_NAME, without trailing blanks
  std::string Source;              // RDB$FIELD_SOURCE: the domain, RDB$n for none of the user's
};

struct TFbFieldType {
  // What a comparison in a join may pair: numbers with numbers, a date with a timestamp,
  // a time with a timestamp, a text with anything but a blob or an array (Firebird converts
  // the text). Blobs and arrays pair with nothing.
  enum class TFamily { Unknown, Number, Text, Date, Time, Timestamp, Boolean, Blob, Array };

  // "INTEGER", "VARCHAR(30)", "NUMERIC(12,2)", "BLOB SUB_TYPE TEXT", "DECFLOAT(34)",
  // "TIMESTAMP WITH TIME ZONE", "INTEGER[]"; "type 99" for a code this version does not know.
  std::string Text;
  // The character set of a text or text blob ("WIN1252"); empty for the others.
  std::string CharacterSet;
  // The user's domain the field is declared with; empty when it has none of its own.
  std::string Domain;
  TFamily Family = TFamily::Unknown;

  // The whole description for a tooltip: "VARCHAR(20) CHARACTER SET WIN1252, domain D_NAME"
  // (a text of character set NONE, the default of databases made without one, names none).
  std::string Described() const;
  bool operator==(const TFbFieldType &) const = default;
};

TFbFieldType FbFieldType(const TFbTypeCodes &codes);

// Whether Firebird can compare a value of a with one of b in a join condition (the
// families above). A type of the unknown family is taken to compare with anything but a
// blob or an array, so nothing unknown is ever marked.
bool FbTypesComparable(const TFbFieldType &a, const TFbFieldType &b);
