#pragma once
// Texts shown to a person (a message box, a status line, a terminal) that carry a name or
// a text from outside: a file name, a catalog name, a stored value. A control character in
// them would break the line, move the cursor or start an escape sequence; it is shown
// instead as what it is.
#include <string>
#include <string_view>

// The text with every control character (bytes 0 to 31 and 127, and U+0080 to U+009F in
// UTF-8) written as \n, \r, \t or \xNN. With keepLineFeeds, line feeds stay as they are
// (a message's or a statement's own line breaks). Every other byte is kept.
std::string PrintableText(std::string_view text, bool keepLineFeeds = false);

// The text in double quotes, made printable: a name as a message shows it.
std::string QuotedPrintable(std::string_view text);
