// The rules every text of a query follows (QuerysTexts.h).
#include "QuerysTexts.h"

#include "DMQuerys.h"
#include "QuerysFilesCheck.h"
#include "QuerysNames.h"

#include <cstdio>

namespace QuerysTexts {

namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

std::string Upper(const std::string &text) {
  std::string upper = text;
  for (char &c : upper)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

const std::string &Label(const TMemField &field) {
  return field.DisplayLabel().empty() ? field.FieldName() : field.DisplayLabel();
}

} // namespace

bool HasControlCharacter(std::string_view text) {
  for (const char ch : text)
    if (IsControl(static_cast<unsigned char>(ch)))
      return true;
  return false;
}

std::string Printable(std::string_view text, bool keepLineFeeds) {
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
      ++i;
    } else
      printable += static_cast<char>(c);
  }
  return printable;
}

std::string AliasFault(const std::string &alias) {
  if (alias.empty())
    return {};
  if (!QuerysDesign::IsIdentifier(alias))
    return "is not a name: an alias is a letter followed by letters, digits, \"_\" and \"$\", "
           "or a name in double quotes";
  if (alias.front() != '"' && IsReservedWord(Upper(alias)))
    return "is a reserved word: write it in double quotes or choose another alias";
  return {};
}

bool IsAliasField(std::string_view fieldName) {
  return fieldName == QuerysFields::TableAlias || fieldName == QuerysFields::FieldAlias;
}

void CheckRowTexts(const TMemTable &table) {
  for (int i = 0; i < table.FieldCount(); ++i) {
    const TMemField &field = table.Fields(i);
    if (field.DataType() != TMemFieldType::Text || field.IsNull())
      continue;
    const std::string text = field.AsString();
    if (HasControlCharacter(text))
      throw EQueryTextError(Label(field) + " \"" + Printable(text) +
                            "\" holds a control character, which no text of a query may hold");
    if (IsAliasField(field.FieldName())) {
      const std::string fault = AliasFault(text);
      if (!fault.empty())
        throw EQueryTextError(Label(field) + " \"" + Printable(text) + "\" " + fault);
    }
  }
}

} // namespace QuerysTexts
