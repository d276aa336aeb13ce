#include "TGuard.h"

const char *const UnknownErrorText = "An unexpected error ended the action.";

void ShowComponentError(TMessenger &messenger, const std::string &text) noexcept {
  try {
    messenger.ShowMessage(text);
  } catch (...) {
    // The message box itself failed (no memory left): the action is over all the same.
  }
}
