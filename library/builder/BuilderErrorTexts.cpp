/*
 * Rewrites error texts that begin with a query table's name before passing them to another
 * messenger. UserErrorText finds the table by its prefix, then drops the prefix for file errors or
 * replaces it with a page caption, translating known phrases on the way.
 */
#include "BuilderErrorTexts.h"

#include "DMQuerys.h"

#include <utility>

namespace {

// The page whose caption names the rows of each table of the query.
const std::pair<TMemTable TQuerysDM::*, const char *> TableCaptions[] = {
    {&TQuerysDM::VirtualTables, "Tables"},          {&TQuerysDM::VirtualUsedFields, "Columns"},
    {&TQuerysDM::VirtualColumns, "Columns"},        {&TQuerysDM::VirtualJoins, "Joins"},
    {&TQuerysDM::VirtualJoinFields, "Joins"},       {&TQuerysDM::VirtualWhere, "Where"},
    {&TQuerysDM::VirtualGroupedFields, "GroupBy"},  {&TQuerysDM::VirtualHaving, "Having"},
    {&TQuerysDM::VirtualOrderedFields, "Order By"}, {&TQuerysDM::SaveTo, "Design"},
};

// The table's own words for what went wrong, and the window's.
const std::pair<const char *, const char *> Phrases[] = {
    {"Cannot perform this operation on an empty dataset", "there is no row to act on"},
    {"Cannot perform this operation on a closed dataset", "the list is not open"},
    {"Dataset not in edit or insert mode", "no row is being edited"},
    {"Cannot modify a read-only dataset", "the list cannot be changed"},
};

// The beginnings of the errors of a table's file, which name the file.
const char *const FileErrors[] = {"File ", "Cannot write file ", "Cannot open file ",
                                  "Cannot read file "};

// A text shorter than start compares unequal, so no length check is needed.
bool StartsWith(const std::string &text, const std::string &start) {
  return text.compare(0, start.size(), start) == 0;
}

} // namespace

std::string UserErrorText(const TQuerysDM &querys, const std::string &text) {
  for (const auto &[table, caption] : TableCaptions) {
    // The separator belongs to the prefix, so a table whose name merely begins another table's
    // name does not match.
    const std::string prefix = (querys.*table).Name() + ": ";
    if (!StartsWith(text, prefix))
      continue;
    const std::string rest = text.substr(prefix.size());
    // Checked before the phrases, so that file errors get no caption.
    for (const char *file : FileErrors)
      if (StartsWith(rest, file))
        return rest;
    // Only a whole match is replaced: "VirtualUsedFields: Dataset not in edit or insert mode"
    // becomes "Columns: no row is being edited". Other words are kept behind the caption.
    for (const auto &[own, shown] : Phrases)
      if (rest == own)
        return std::string(caption) + ": " + shown;
    return std::string(caption) + ": " + rest;
  }
  return text;
}

void TUserTextMessenger::ShowMessage(const std::string &text) {
  FShown.ShowMessage(UserErrorText(FQuerys, text));
}

bool TUserTextMessenger::AskYesNo(const std::string &text) {
  return FShown.AskYesNo(text);
}
