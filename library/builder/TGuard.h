#pragma once
// The guard around every handler of the builder's windows. A component error raised
// inside a handler (any std::exception; what() is the text for the user) is shown in a
// message box through the current messenger and ends only that action: the window stays
// open and usable. Nothing escapes into Qt's event loop.
#include <exception>
#include <string>

// Shows the text of a component error through the current messenger. Never throws.
void ShowComponentError(const std::string &text) noexcept;
// The text shown for an exception that is not a std::exception.
extern const char *const UnknownErrorText;

// Runs action; answers true when it ended normally, false when it raised an error,
// which has then been shown.
template <class TAction> bool Guarded(TAction &&action) noexcept {
  try {
    action();
    return true;
  } catch (const std::exception &error) {
    ShowComponentError(error.what());
  } catch (...) {
    ShowComponentError(UnknownErrorText);
  }
  return false;
}
