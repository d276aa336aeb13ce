#pragma once
// The one way the builder talks to the user in message boxes. Every message and every
// Yes/No question of the window, its pages, its dialogs, the query model and the modal
// run goes through the current messenger, so that a test can put a scripted one in its
// place that records each text and answers the questions. The interface is the query
// model's own: the builder window hands the model's messages on to the current one.
#include "QuerysUI.h"

#include <string>

using TMessenger = TQuerysMessenger;

// The messenger of the desktop: QMessageBox, over the active modal window when there
// is one. Needs a QApplication.
class TDialogMessenger : public TMessenger {
public:
  void ShowMessage(const std::string &text) override;
  bool AskYesNo(const std::string &text) override;
};

// The current messenger; the dialog messenger unless one was set.
TMessenger &Messenger();
// Makes messenger current (null: the dialog messenger again) and answers the one that
// was current before. The caller keeps ownership and keeps it alive while it is current.
TMessenger *SetMessenger(TMessenger *messenger);

// Makes a messenger current for the life of the object and restores the previous one.
class TMessengerScope {
public:
  explicit TMessengerScope(TMessenger &messenger) : Previous(SetMessenger(&messenger)) {}
  ~TMessengerScope() { SetMessenger(Previous); }
  TMessengerScope(const TMessengerScope &) = delete;
  TMessengerScope &operator=(const TMessengerScope &) = delete;

private:
  TMessenger *Previous;
};
