#pragma once
// A messenger that plays the user at the message boxes: it records every text it is
// given and answers each question with the next scripted answer (No when none is left).
#include "TMessenger.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class TScriptedMessenger : public TMessenger {
public:
  void ShowMessage(const std::string &text) override {
    Messages.push_back(text);
    if (OnMessage)
      OnMessage(text);
  }
  bool AskYesNo(const std::string &text) override {
    Questions.push_back(text);
    if (Answers.empty())
      return false;
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
  }

  std::vector<std::string> Messages;
  std::vector<std::string> Questions;
  std::deque<bool> Answers;
  // Runs inside the message box's place, for a user who acts while a box is open.
  std::function<void(const std::string &)> OnMessage;
};
