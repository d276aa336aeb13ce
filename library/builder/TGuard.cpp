#include "TGuard.h"

#include "PrintableText.h"

const char *const UnknownErrorText = "An unexpected error ended the action.";

void ShowComponentError(TMessenger &messenger, const std::string &text) noexcept {
  try {
    // An error may carry a name from outside (a file's, the server's words): its control
    // characters are shown as what they are; the message's own line breaks stay.
    messenger.ShowMessage(PrintableText(text, true));
  } catch (...) {
    // The message box itself failed (no memory left): the action is over all the same.
  }
}
