#pragma once
// The words and marks of Firebird's SQL (Firebird 3 to 5), as the parser reads them.
// White space and both kinds of comment (-- to the end of the line, /* ... */) separate
// tokens and are not kept; every token remembers where it stands in the text, so errors and
// messages can name a line and a column (both counted from 1, a column in bytes).
#include "SqlKeywords.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TSqlTokenKind : std::uint8_t {
  End,        // after the last token
  Word,       // an unquoted name or keyword: letters, digits, "_", "$"
  QuotedName, // "..." with "" inside for a double quote
  String,     // '...' with '' inside, Q'<...>', X'...', N'...'; an introducer is a Word
  Number,     // 12, 1.5, .5, 1e3, 0x1F
  Parameter,  // ? or :name
  Symbol      // ( ) , . ; * + - / = < > <> != ^= ~= >= <= !< !> ^< ^> ~< ~> || [ ] :
};

struct TSqlToken {
  TSqlTokenKind Kind = TSqlTokenKind::End;
  TSqlKeyword Keyword = TSqlKeyword::None; // of a Word
  std::uint32_t Offset = 0;                // byte offset in the text
  std::uint32_t Length = 0;
  std::uint32_t Line = 1;
  std::uint32_t Column = 1;
};

// A statement that cannot be read, or read but not taken: where (line and column from 1)
// and what. Brief is the finding without its place ("UNION cannot be drawn"); what() is the
// sentence shown to the user, which names the place.
class ESqlError : public std::runtime_error {
public:
  ESqlError(std::uint32_t line, std::uint32_t column, std::string brief, const std::string &text)
      : std::runtime_error(text), FLine(line), FColumn(column), FBrief(std::move(brief)) {}
  std::uint32_t Line() const { return FLine; }
  std::uint32_t Column() const { return FColumn; }
  const std::string &Brief() const { return FBrief; }

private:
  std::uint32_t FLine;
  std::uint32_t FColumn;
  std::string FBrief;
};

// A syntax error at a place: "Syntax error at line L, column C: REASON".
[[noreturn]] void ThrowSqlSyntaxError(std::uint32_t line, std::uint32_t column,
                                      const std::string &reason);

// The tokens of a text, the End token last (at the end of the text). Throws ESqlError for
// an unterminated string, quoted name or comment, and for a byte that starts no token.
// Texts longer than 4 GiB are refused.
std::vector<TSqlToken> TokenizeSql(std::string_view text);

// The text of a token.
inline std::string_view TokenText(std::string_view text, const TSqlToken &token) {
  return text.substr(token.Offset, token.Length);
}

// Whether a Word token is the keyword given in upper case (Firebird's keywords are read
// without regard to case).
bool IsKeyword(std::string_view text, const TSqlToken &token, std::string_view upper);

// The name a Word or QuotedName token stands for, as the catalog holds it: an unquoted
// name folded to upper case, a quoted one as written without its quotes and with each
// doubled quote single.
std::string TokenName(std::string_view text, const TSqlToken &token);

// The name as Firebird reads it unquoted: letters A-Z (either case), then letters, digits,
// "_" and "$".
bool IsPlainWord(std::string_view word);
