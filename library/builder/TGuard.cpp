#include "TGuard.h"

#include "TMessenger.h"

#include <exception>

const char *const UnknownErrorText = "An unexpected error ended the action.";

void ShowComponentError(const std::string &text) noexcept {
  try {
    Messenger().ShowMessage(text);
  } catch (...) {
    // The message box itself failed (no memory left): the action is over all the same.
  }
}
