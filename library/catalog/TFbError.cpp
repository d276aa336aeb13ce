#include "TFbError.h"

#include <cctype>
#include <cstddef>

namespace {

// Reads the decimal number at text[pos], skipping blanks first; 0 when there is none
// or it does not fit.
int ReadNumber(const std::string &text, std::size_t &pos) {
  while (pos < text.size() && text[pos] == ' ')
    ++pos;
  int value = 0;
  std::size_t start = pos;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    if (value > 100000000)
      return 0;
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos > start ? value : 0;
}

} // namespace

TFbError::TFbError(const std::string &message, long errorCode, int line, int column)
    : std::runtime_error(message), FErrorCode(errorCode), FLine(line), FColumn(column) {}

TFbError::TFbError(const std::string &message, long errorCode)
    : std::runtime_error(message), FErrorCode(errorCode) {
  // Firebird ends a parser or resolver message with "At line N, column M"; the last
  // such place in the text counts.
  std::string lower = message;
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t at = lower.find("line"); at != std::string::npos;
       at = lower.find("line", at + 1)) {
    if (at > 0 && std::isalpha(static_cast<unsigned char>(message[at - 1])))
      continue;
    std::size_t pos = at + 4;
    int line = ReadNumber(message, pos);
    if (line == 0 || pos >= message.size() || message[pos] != ',')
      continue;
    ++pos;
    while (pos < message.size() && message[pos] == ' ')
      ++pos;
    if (lower.compare(pos, 6, "column") != 0)
      continue;
    pos += 6;
    int column = ReadNumber(message, pos);
    if (column == 0)
      continue;
    FLine = line;
    FColumn = column;
  }
}
