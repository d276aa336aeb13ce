// The rules every text of a query follows (QuerysTexts.h).
#include "QuerysTexts.h"

#include "DMQuerys.h"
#include "PrintableText.h"
#include "QuerysFilesCheck.h"
#include "QuerysNames.h"

namespace QuerysTexts {

namespace {

// Takes an unsigned char because UTF-8 bytes from 0x80 up would be negative in a signed char and
// pass as below 0x20.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

// Changes ASCII letters only, whatever the locale; bytes of multibyte characters stay as they are.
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
  // The view carries its length, so a NUL inside the text is found instead of ending the scan.
  for (const char ch : text)
    if (IsControl(static_cast<unsigned char>(ch)))
      return true;
  return false;
}

std::string Printable(std::string_view text, bool keepLineFeeds) {
  return PrintableText(text, keepLineFeeds);
}

std::string AliasFault(const std::string &alias) {
  if (alias.empty())
    return {};
  if (!QuerysDesign::IsIdentifier(alias))
    return "is not a name: an alias is a letter followed by letters, digits, \"_\" and \"$\", "
           "or a name in double quotes";
  // The reserved word lookup gets upper case, so a bare select is looked up as SELECT; an alias
  // opening with a double quote skips it. The empty check above makes front() valid.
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
    // Runs before the alias rule, so an alias with a control character gets this message. The
    // first fault raises, leaving later fields unchecked.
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
