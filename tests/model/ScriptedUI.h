#pragma once
// Scripted stand-ins for the builder window behind the query model: a messenger that
// records every text and answers questions from a script, and a diagram that holds
// object ids and records the model's requests.
#include "QuerysUI.h"

#include <deque>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class TScriptedMessenger : public TQuerysMessenger {
public:
  // Every text shown or asked, in order; questions are recorded with a leading "? ".
  std::vector<std::string> Texts;
  // Answers for the coming questions, first first; a question without an answer fails
  // the test that asked it by throwing.
  std::deque<bool> Answers;

  void ShowMessage(const std::string &text) override { Texts.push_back(text); }
  bool AskYesNo(const std::string &text) override {
    Texts.push_back("? " + text);
    if (Answers.empty())
      throw std::logic_error("unexpected question: " + text);
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

class TRecordingDiagram : public TQuerysDiagram {
public:
  struct TRecordedFile : TQuerysDiagramFile {
    std::string Name;
  };

  std::set<std::int32_t> Objects;    // ids of the objects on the diagram
  std::vector<std::string> Requests; // "delete <id>", "redraw", "save", "load <f>"
  bool FailDelete = false;           // DeleteObjectById raises an error

  bool DeleteObjectById(std::int32_t id) override {
    Requests.push_back("delete " + std::to_string(id));
    if (FailDelete)
      throw std::runtime_error("diagram error");
    return Objects.erase(id) > 0;
  }
  bool HasObject(std::int32_t id) const override { return Objects.count(id) != 0; }
  void Redraw() override { Requests.push_back("redraw"); }
  std::string SaveDiagram() override {
    Requests.push_back("save");
    return DiagramBytes();
  }
  // The objects on the diagram stand for those of every file.
  std::unique_ptr<TQuerysDiagramFile> ReadDiagramFile(const std::string &fileName) override {
    auto file = std::make_unique<TRecordedFile>();
    file->Name = fileName;
    file->Content = {Objects, Objects, {}, {}};
    return file;
  }
  void LoadDiagram(TQuerysDiagramFile &file) override {
    Requests.push_back("load " + static_cast<TRecordedFile &>(file).Name);
  }
  // The object ids, one per line.
  std::string DiagramBytes() override {
    std::string bytes;
    for (const std::int32_t id : Objects)
      bytes += std::to_string(id) + "\n";
    return bytes;
  }
  void RestoreDiagram(const std::string &bytes) override {
    Objects.clear();
    std::size_t from = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string::npos;
         from = end + 1, end = bytes.find('\n', from))
      Objects.insert(std::stoi(bytes.substr(from, end - from)));
  }
};
