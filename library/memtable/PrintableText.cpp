// Texts made printable for a person (PrintableText.h).
#include "PrintableText.h"

#include <cstdio>

namespace {

// Rewrites a byte string in one pass so that control bytes show as escapes, while other bytes are
// copied as they are. PrintableText picks the short escapes itself and takes Hex for the remaining
// controls; QuotedPrintable puts quotes around its result with line feeds escaped too, so a name
// stays on one line.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

} // namespace

std::string PrintableText(std::string_view text, bool keepLineFeeds) {
  std::string printable;
  printable.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' && keepLineFeeds)
      printable += '\n';
    else if (c == '\n')
      printable += "\\n";
    else if (c == '\r')
      printable += "\\r";
    else if (c == '\t')
      printable += "\\t";
    else if (IsControl(c))
      printable += Hex(c);
    else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
             static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // A C1 control in UTF-8: some terminals act on it as on an escape sequence.
      printable += Hex(c) + Hex(static_cast<unsigned char>(text[i + 1]));
      // The second byte of the pair is written already: the bytes C2 85 become \xC2\x85, and the
      // loop goes on behind them.
      ++i;
    } else
      printable += static_cast<char>(c);
  }
  return printable;
}

std::string QuotedPrintable(std::string_view text) {
  return "\"" + PrintableText(text) + "\"";
}
