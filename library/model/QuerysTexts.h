#pragma once
// The rules every text of a query follows, whoever writes it: a design being loaded
// (QuerysFilesCheck.h) or the user at an edit (the tables' before-post handlers).
//
// No text holds a control character: a NUL would end the statement where Firebird stops
// reading it while the builder shows and returns it whole, and line breaks or escape
// sequences would change what a message box or a terminal shows. An alias is a name: a
// statement writes it as it is, so anything else (a blank, a semicolon, a reserved word
// standing bare) would change what the statement does.
#include <stdexcept>
#include <string>
#include <string_view>

class TMemTable;

// A text of a query that breaks one of the rules above. what() names the field and shows
// the text with its control characters escaped.
class EQueryTextError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

namespace QuerysTexts {

// A byte of 0 to 31 or 127.
bool HasControlCharacter(std::string_view text);

// The text as a message or a terminal may show it: every control character (bytes 0 to
// 31 and 127, and U+0080 to U+009F in UTF-8) written as \n, \r, \t or \xNN. With
// keepLineFeeds, line feeds stay as they are (a statement's own line breaks).
std::string Printable(std::string_view text, bool keepLineFeeds = false);

// Why an alias cannot stand in a statement as it is written, as the end of a sentence
// that starts with the alias ("is not a name: ..."); empty when it can: a regular
// identifier that is not a reserved word, or a delimited identifier. An empty alias
// (none) can.
std::string AliasFault(const std::string &alias);

// Whether the field is an alias field of the model's tables (TableAlias, FieldAlias).
bool IsAliasField(std::string_view fieldName);

// Raises EQueryTextError when the row being stored in the table holds a text with a
// control character or an alias that is not a name. For a table's BeforePost.
void CheckRowTexts(const TMemTable &table);

} // namespace QuerysTexts
