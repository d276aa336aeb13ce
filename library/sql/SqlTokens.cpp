/*
 * Turns SQL text into a vector of tokens in one pass from left to right, and offers helpers that
 * compare or name a token afterwards. Each turn of the main loop skips blanks and comments, notes
 * the place, then lets one scanner move the shared position past the token. Whatever passes a
 * newline must also update the line state, or later tokens and errors would report wrong places.
 * Tokens hold offsets instead of text, so the helpers need the same text that was tokenized.
 */
#include "SqlTokens.h"

#include <cstdint>
#include <limits>

namespace {

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsWordByte(unsigned char c) {
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '$';
}
bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Bytes of non-ASCII letters in UTF-8 and single-byte character sets: Firebird reads
// them as part of an unquoted name only inside quotes, but a name made of them is more
// usefully reported as one unknown name than as a stray byte.
bool IsHighByte(unsigned char c) {
  return c >= 0x80;
}

// The bytes that continue an unquoted word (high bytes included, see IsHighByte).
struct TWordBytes {
  bool Of[256] = {};
  TWordBytes() {
    for (int c = 0; c < 256; ++c)
      Of[c] =
          IsWordByte(static_cast<unsigned char>(c)) || IsHighByte(static_cast<unsigned char>(c));
  }
};
const TWordBytes WordBytes;

// Folds ASCII letters only, whatever the locale; bytes of multi-byte characters pass unchanged.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

class TTokenizer {
public:
  explicit TTokenizer(std::string_view text) : FText(text) {}

  std::vector<TSqlToken> Run() {
    std::vector<TSqlToken> tokens;
    // Dense SQL holds about one token per three bytes; room for that, so the tokens are
    // seldom moved while they grow.
    tokens.reserve(FText.size() / 3 + 4);
    for (;;) {
      SkipBlanks();
      TSqlToken token;
      // The start is noted after the blanks and before Scan, which moves FPos and may pass
      // newlines; errors inside the token thus point at its first byte.
      token.Offset = static_cast<std::uint32_t>(FPos);
      token.Line = FLine;
      token.Column = static_cast<std::uint32_t>(FPos - FLineStart + 1);
      if (FPos >= FText.size()) {
        tokens.push_back(token);
        return tokens;
      }
      // Scan either consumes at least one byte or throws, so the loop cannot stall.
      token.Kind = Scan(token);
      token.Length = static_cast<std::uint32_t>(FPos - token.Offset);
      if (token.Kind == TSqlTokenKind::Word)
        token.Keyword = FindSqlKeyword(FText.data() + token.Offset, token.Length);
      tokens.push_back(token);
    }
  }

private:
  // Gives 0 past the end, which lets callers look one or two bytes ahead without a bounds check. A
  // zero byte in the text looks the same, so tests for the end compare FPos with the size.
  unsigned char At(std::size_t pos) const {
    return pos < FText.size() ? static_cast<unsigned char>(FText[pos]) : 0;
  }

  // Takes the position of the newline itself; the next byte becomes column 1.
  void NewLineAt(std::size_t pos) {
    ++FLine;
    FLineStart = pos + 1;
  }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      const unsigned char c = At(FPos);
      if (c == '\n') {
        NewLineAt(FPos);
        ++FPos;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++FPos;
      } else if (c == '-' && At(FPos + 1) == '-') {
        // Stops before the newline, which the next turn of the outer loop counts.
        while (FPos < FText.size() && At(FPos) != '\n')
          ++FPos;
      } else if (c == '/' && At(FPos + 1) == '*') {
        // Saved because newlines inside the comment change FLine and FLineStart, while the error
        // must name the opening.
        const std::uint32_t line = FLine;
        const auto column = static_cast<std::uint32_t>(FPos - FLineStart + 1);
        FPos += 2;
        for (;;) {
          if (FPos >= FText.size())
            ThrowSqlSyntaxError(line, column, "the comment is not closed");
          if (At(FPos) == '*' && At(FPos + 1) == '/') {
            FPos += 2;
            break;
          }
          if (At(FPos) == '\n')
            NewLineAt(FPos);
          ++FPos;
        }
      } else {
        return;
      }
    }
  }

  // Reads up to the closing quote; a doubled quote stands for one.
  void Quoted(const TSqlToken &token, char quote, const char *what) {
    ++FPos;
    for (;;) {
      if (FPos >= FText.size())
        ThrowSqlSyntaxError(token.Line, token.Column, std::string(what) + " is not closed");
      const unsigned char c = At(FPos);
      if (c == static_cast<unsigned char>(quote)) {
        if (At(FPos + 1) == static_cast<unsigned char>(quote)) {
          FPos += 2;
          continue;
        }
        ++FPos;
        return;
      }
      if (c == '\n')
        NewLineAt(FPos);
      ++FPos;
    }
  }

  // Q'<...>': the character after the quote opens, its partner (or itself) then a quote
  // closes; nothing inside is doubled.
  void AlternativeQuoted(const TSqlToken &token) {
    // Passes the letter and the quote, which leaves FPos on the chosen delimiter.
    FPos += 2;
    const unsigned char open = At(FPos);
    if (FPos >= FText.size() || open == '\'' || open == ' ' || open == '\t' || open == '\n')
      ThrowSqlSyntaxError(token.Line, token.Column, "the string is not closed");
    unsigned char close = open;
    switch (open) {
    case '(':
      close = ')';
      break;
    case '[':
      close = ']';
      break;
    case '{':
      close = '}';
      break;
    case '<':
      close = '>';
      break;
    default:
      break;
    }
    ++FPos;
    for (;;) {
      if (FPos >= FText.size())
        ThrowSqlSyntaxError(token.Line, token.Column, "the string is not closed");
      // Both bytes must match: in Q'[a]b]' the first bracket is followed by b and is content, the
      // second by a quote and closes.
      if (At(FPos) == close && At(FPos + 1) == '\'') {
        FPos += 2;
        return;
      }
      if (At(FPos) == '\n')
        NewLineAt(FPos);
      ++FPos;
    }
  }

  void Digits() {
    while (IsDigit(At(FPos)))
      ++FPos;
  }

  void Number() {
    // Needs a hex digit after the x; "0x" alone gives the number 0 and then the word x.
    if (At(FPos) == '0' && (At(FPos + 1) == 'x' || At(FPos + 1) == 'X') &&
        IsHexDigit(At(FPos + 2))) {
      FPos += 2;
      while (IsHexDigit(At(FPos)))
        ++FPos;
      return;
    }
    Digits();
    // The dot joins the number before a digit or before a byte that cannot continue a word. In
    // "1.e5" it does neither, so the tokens are 1, the dot and e5.
    if (At(FPos) == '.' && IsDigit(At(FPos + 1))) {
      ++FPos;
      Digits();
    } else if (At(FPos) == '.' && !IsWordByte(At(FPos + 1))) {
      ++FPos; // "1." is a number
    }
    if ((At(FPos) == 'e' || At(FPos) == 'E') &&
        (IsDigit(At(FPos + 1)) ||
         ((At(FPos + 1) == '+' || At(FPos + 1) == '-') && IsDigit(At(FPos + 2))))) {
      // Skips the e and the sign or first digit; Digits takes the rest. Without a digit the e is
      // left to start a word.
      FPos += 2;
      Digits();
    }
  }

  TSqlTokenKind Scan(const TSqlToken &token) {
    const unsigned char c = At(FPos);
    // The prefixed strings are tested before words, since their prefix is itself a letter and
    // would be read as a name.
    if ((c == 'q' || c == 'Q') && At(FPos + 1) == '\'') {
      AlternativeQuoted(token);
      return TSqlTokenKind::String;
    }
    if ((c == 'x' || c == 'X' || c == 'n' || c == 'N') && At(FPos + 1) == '\'') {
      ++FPos;
      Quoted(token, '\'', "the string");
      return TSqlTokenKind::String;
    }
    if (IsLetter(c) || IsHighByte(c)) {
      const char *p = FText.data() + FPos + 1;
      const char *end = FText.data() + FText.size();
      while (p < end && WordBytes.Of[static_cast<unsigned char>(*p)])
        ++p;
      FPos = static_cast<std::size_t>(p - FText.data());
      return TSqlTokenKind::Word;
    }
    // Only the introducer becomes the Word; the string after it is a token of its own. A lone
    // underscore falls through to the error.
    if (c == '_' && (IsLetter(At(FPos + 1)) || IsDigit(At(FPos + 1)))) {
      // A character set introducer: _UTF8'...'
      while (IsWordByte(At(FPos)))
        ++FPos;
      return TSqlTokenKind::Word;
    }
    // Tested before the switch, which would take the dot of ".5" as a Symbol.
    if (IsDigit(c) || (c == '.' && IsDigit(At(FPos + 1)))) {
      Number();
      return TSqlTokenKind::Number;
    }
    switch (c) {
    case '\'':
      Quoted(token, '\'', "the string");
      return TSqlTokenKind::String;
    case '"':
      Quoted(token, '"', "the quoted name");
      // Just two bytes read means nothing stood between the quotes.
      if (token.Offset + 2 == FPos)
        ThrowSqlSyntaxError(token.Line, token.Column, "a quoted name is empty");
      return TSqlTokenKind::QuotedName;
    case '?':
      ++FPos;
      return TSqlTokenKind::Parameter;
    case ':':
      if (IsLetter(At(FPos + 1)) || At(FPos + 1) == '"') {
        ++FPos;
        if (At(FPos) == '"') {
          TSqlToken inner = token;
          Quoted(inner, '"', "the quoted name");
        } else {
          while (IsWordByte(At(FPos)))
            ++FPos;
        }
        return TSqlTokenKind::Parameter;
      }
      ++FPos;
      return TSqlTokenKind::Symbol;
    case '<':
      ++FPos;
      if (At(FPos) == '>' || At(FPos) == '=')
        ++FPos;
      return TSqlTokenKind::Symbol;
    case '>':
      ++FPos;
      if (At(FPos) == '=')
        ++FPos;
      return TSqlTokenKind::Symbol;
    case '!':
    case '^':
    case '~':
      // These marks are tokens only as the first half of a pair; alone they reach the error below.
      if (At(FPos + 1) == '=' || At(FPos + 1) == '<' || At(FPos + 1) == '>') {
        FPos += 2;
        return TSqlTokenKind::Symbol;
      }
      break;
    case '|':
      if (At(FPos + 1) == '|') {
        FPos += 2;
        return TSqlTokenKind::Symbol;
      }
      break;
    // A minus or slash that opens a comment never gets here, as SkipBlanks has consumed it.
    case '(':
    case ')':
    case ',':
    case '.':
    case ';':
    case '*':
    case '+':
    case '-':
    case '/':
    case '=':
    case '[':
    case ']':
      ++FPos;
      return TSqlTokenKind::Symbol;
    default:
      break;
    }
    std::string shown;
    if (c >= 0x20 && c < 0x7F)
      shown = std::string("\"") + static_cast<char>(c) + "\"";
    else {
      // One hex digit per half byte: 27 gives 1 and B, shown as "byte 0x1B".
      static const char hex[] = "0123456789ABCDEF";
      shown = std::string("byte 0x") + hex[c >> 4] + hex[c & 15];
    }
    ThrowSqlSyntaxError(token.Line, token.Column, shown + " is not part of Firebird's SQL");
  }

  std::string_view FText;
  std::size_t FPos = 0;
  // Offset of the first byte of the current line; a column is FPos minus this, plus 1.
  std::size_t FLineStart = 0;
  std::uint32_t FLine = 1;
};

} // namespace

void ThrowSqlSyntaxError(std::uint32_t line, std::uint32_t column, const std::string &reason) {
  throw ESqlError(line, column, "syntax error: " + reason,
                  "Syntax error at line " + std::to_string(line) + ", column " +
                      std::to_string(column) + ": " + reason);
}

std::vector<TSqlToken> TokenizeSql(std::string_view text) {
  // Offsets and columns are 32 bits wide. The longest accepted text has 4294967294 bytes, so even
  // the End token's column, one more than its offset, still fits.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max())
    ThrowSqlSyntaxError(1, 1, "the statement is too long");
  return TTokenizer(text).Run();
}

bool IsKeyword(std::string_view text, const TSqlToken &token, std::string_view upper) {
  // Equal lengths keep the loop below inside both texts. Only the token's side is folded, so a
  // lower-case letter in upper never matches.
  if (token.Kind != TSqlTokenKind::Word || token.Length != upper.size())
    return false;
  const char *p = text.data() + token.Offset;
  for (std::size_t i = 0; i < upper.size(); ++i)
    if (Upper(p[i]) != upper[i])
      return false;
  return true;
}

std::string TokenName(std::string_view text, const TSqlToken &token) {
  const std::string_view raw = TokenText(text, token);
  std::string name;
  if (token.Kind == TSqlTokenKind::QuotedName) {
    name.reserve(raw.size());
    // Runs between the outer quotes. At a doubled quote it copies the first and skips the second:
    // "a""b" gives a"b.
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
      name += raw[i];
      if (raw[i] == '"')
        ++i;
    }
    return name;
  }
  name.resize(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i)
    name[i] = Upper(raw[i]);
  return name;
}

// Stricter than the tokenizer, whose words may hold high bytes. Keywords are not excluded, so
// SELECT passes.
bool IsPlainWord(std::string_view word) {
  if (word.empty() || !IsLetter(static_cast<unsigned char>(word[0])))
    return false;
  for (char c : word)
    if (!IsWordByte(static_cast<unsigned char>(c)))
      return false;
  return true;
}
