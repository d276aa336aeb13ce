// Databases of four character sets holding the same relation with non-ASCII names and
// texts, for the tests of names, conditions and values across character sets. Each is
// made as its users make it: WIN1252, ISO8859_1 and UTF8 through a UTF8 connection, the
// database without a character set (NONE) by an old program that wrote WIN1252 bytes
// through a WIN1252 connection, so that its names are UTF-8 in the catalog and its texts
// WIN1252 bytes.
#pragma once

#include "IsqlRows.h"
#include "TestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace zepltest {

struct TCharsetDatabase {
  const char *Name;         // for the test's name
  const char *CharacterSet; // the database's default
  const char *CodePage;     // what the user names for texts without a character set
  const char *Currency;     // "€"; "£" where the character set has no euro sign
  // The connection isql reads it through, and whether the texts it sends and prints are
  // WIN1252 bytes rather than UTF-8.
  const char *IsqlCharacterSet;
  bool Win1252Bytes;
};

inline const std::vector<TCharsetDatabase> &CharsetDatabases() {
  static const std::vector<TCharsetDatabase> databases = {
      {"Win1252", "WIN1252", "", "€", "UTF8", false},
      {"Iso8859_1", "ISO8859_1", "", "£", "UTF8", false},
      {"Utf8", "UTF8", "", "€", "UTF8", false},
      {"NoneHoldingWin1252", "NONE", "WIN1252", "€", "WIN1252", true},
  };
  return databases;
}

// The WIN1252 bytes of the few characters the fixture uses, and back: written out here
// so that the fixture does not lean on the conversion under test.
inline std::string Win1252Bytes(std::string text) {
  static const std::pair<const char *, const char *> bytes[] = {
      {"ö", "\xf6"}, {"ß", "\xdf"}, {"ü", "\xfc"}, {"Ø", "\xd8"}, {"€", "\x80"}, {"£", "\xa3"}};
  for (const auto &[utf8, byte] : bytes)
    for (std::size_t at = text.find(utf8); at != std::string::npos; at = text.find(utf8, at + 1))
      text.replace(at, std::string(utf8).size(), byte);
  return text;
}

inline std::string Utf8OfWin1252(std::string text) {
  static const std::pair<const char *, const char *> bytes[] = {
      {"\xf6", "ö"}, {"\xdf", "ß"}, {"\xfc", "ü"}, {"\xd8", "Ø"}, {"\x80", "€"}, {"\xa3", "£"}};
  std::string out;
  for (const char c : text) {
    bool replaced = false;
    for (const auto &[byte, utf8] : bytes)
      if (c == byte[0]) {
        out += utf8;
        replaced = true;
      }
    if (!replaced)
      out += c;
  }
  return out;
}

// The relation "Größe" with the fields "Müller", "Øre", "€" and NOTE, and three rows.
inline std::string CharsetSchema(const TCharsetDatabase &database) {
  const std::string currency = database.Currency;
  return "CREATE TABLE \"Größe\" (\"Müller\" VARCHAR(20), \"Øre\" INTEGER, \"€\" CHAR(10),"
         " NOTE BLOB SUB_TYPE TEXT);\n"
         "INSERT INTO \"Größe\" VALUES ('Müller', 1, '" +
         currency + "', 'Müller zahlt 5 " + currency +
         "');\n"
         "INSERT INTO \"Größe\" VALUES ('Øre', 2, 'Größe', 'Øre');\n"
         "INSERT INTO \"Größe\" VALUES ('plain', 3, 'x', NULL);\n";
}

// Makes the database at path.
inline void MakeCharsetDatabase(const TCharsetDatabase &database, const std::string &path) {
  const std::string schema = CharsetSchema(database);
  if (database.Win1252Bytes)
    CreateDatabaseIn(path, Win1252Bytes(schema), database.CharacterSet, "WIN1252");
  else
    CreateDatabaseIn(path, schema, database.CharacterSet, "UTF8");
}

// The rows isql gives for the UTF-8 statement sql on the database (IsqlRows.h), in UTF-8
// and with the blanks that pad CHAR values taken off.
inline std::vector<std::vector<std::string>>
IsqlRowsIn(const TCharsetDatabase &database, const std::string &path, const std::string &sql) {
  const std::string script = "SET LIST ON;\n" + sql + ";";
  // isql lines its values up by bytes: the rows are parsed before the bytes are converted.
  std::vector<std::vector<std::string>> rows = IsqlListRows(RunIsql(
      path, database.Win1252Bytes ? Win1252Bytes(script) : script, database.IsqlCharacterSet));
  for (std::vector<std::string> &row : rows)
    for (std::string &value : row) {
      value.erase(value.find_last_not_of(' ') + 1);
      if (database.Win1252Bytes)
        value = Utf8OfWin1252(value);
    }
  return rows;
}

} // namespace zepltest
