#pragma once
// The guard around every handler of the builder's windows. A component error raised
// inside a handler (any std::exception; what() is the text for the user) is shown in a
// message box through the messenger and ends only that action: the window stays open
// and usable. Nothing escapes into Qt's event loop.
#include "TMessenger.h"

#include <QObject>

#include <exception>
#include <string>

// Shows the text of a component error through messenger. Never throws.
void ShowComponentError(TMessenger &messenger, const std::string &text) noexcept;
// The text shown for an exception that is not a std::exception.
extern const char *const UnknownErrorText;

// Runs action; answers true when it ended normally, false when it raised an error,
// which has then been shown through messenger.
template <class TAction> bool Guarded(TMessenger &messenger, TAction &&action) noexcept {
  try {
    action();
    return true;
  } catch (const std::exception &error) {
    ShowComponentError(messenger, error.what());
  } catch (...) {
    ShowComponentError(messenger, UnknownErrorText);
  }
  return false;
}

// Connects a signal of sender to a handler of receiver that runs inside the guard. The
// handler takes the signal's first arguments (or none); messenger must outlive receiver.
//
//   ConnectGuarded(Messenger, Button2, &QPushButton::clicked, this, &TTablesPage::Button2Click);
template <class TSender, class TSignal, class TReceiver, class... TArgs>
QMetaObject::Connection ConnectGuarded(TMessenger &messenger, TSender *sender, TSignal signal,
                                       TReceiver *receiver, void (TReceiver::*handler)(TArgs...)) {
  return QObject::connect(sender, signal, receiver, [&messenger, receiver, handler](TArgs... args) {
    Guarded(messenger, [&] { (receiver->*handler)(args...); });
  });
}
