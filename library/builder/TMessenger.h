#pragma once
// The one way the builder talks to the user in message boxes. Every message and every
// Yes/No question of the window, its pages, its dialogs, the query model and the modal
// run goes through one messenger, which the library's state owns and hands to the
// window (and the window to its pages and dialogs), so that a test can put a scripted
// one in its place that records each text and answers the questions. The interface is
// the query model's own: the builder window hands the model's messages on to it.
#include "QuerysUI.h"

#include <string>

using TMessenger = TQuerysMessenger;

// The messenger of the desktop: QMessageBox, over the active modal window when there
// is one. Needs a QApplication. It holds nothing.
class TDialogMessenger : public TMessenger {
public:
  void ShowMessage(const std::string &text) override;
  bool AskYesNo(const std::string &text) override;
};
