#pragma once
// The texts of component errors in the words of the builder window. The query model's
// tables raise errors that begin with the table's name ("VirtualUsedFields: ..."), which
// the user never sees anywhere in the window: the window shows them under the caption of
// the page that shows the table ("Columns: ..."), and an error about a file without the
// table's name, since the file's name already says which one it is. Every other text,
// among them every fixed text of the builder, is shown as it is.
#include "TMessenger.h"

#include <string>

class TQuerysDM;

// text as the user is shown it.
std::string UserErrorText(const TQuerysDM &querys, const std::string &text);

// A messenger that shows every message in the user's words (UserErrorText) through
// another messenger and hands questions on unchanged. Both querys and shown must outlive
// it.
class TUserTextMessenger : public TMessenger {
public:
  TUserTextMessenger(const TQuerysDM &querys, TMessenger &shown) : FQuerys(querys), FShown(shown) {}
  void ShowMessage(const std::string &text) override;
  bool AskYesNo(const std::string &text) override;

private:
  const TQuerysDM &FQuerys;
  TMessenger &FShown;
};
