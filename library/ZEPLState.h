#pragma once
// The library-wide state of ZEPLDLL: created when the library is loaded and released
// when it is unloaded (ZEPLDLL.cpp). Everything runs on the host's user-interface
// thread, so nothing here is locked.
#include "DMQuerys.h"

#include <memory>
#include <string>
#include <vector>

struct TZEPLState {
  // Connection settings, handed to the catalog connection at each run. The password is
  // kept in memory only: never shown, logged or written anywhere.
  std::string DatabaseName;
  std::string UserName;
  std::string Password;

  // Set by the start functions of the exported iterations; never cleared before unload.
  bool GroupByIterating = false;
  bool OrderByIterating = false;
  bool JoinIterating = false; // shared by the joined relations and their conditions

  // The query model QuerysDM; its tables stay closed until the first run.
  std::unique_ptr<TQuerysDM> QuerysDM;

  // Every text handed to the host so far. Each stays valid and unchanged until unload.
  std::vector<std::unique_ptr<char[]>> ReturnedTexts;

  // Copies the text into a new buffer owned by the library and answers it.
  const char *ReturnText(const std::string &text);
};

// The state while the library is loaded; null before loading and after unloading, and
// when loading failed.
TZEPLState *ZEPLState();

// Load and unload run once each, from the library's start and end; a second call of
// either does nothing. Exposed for tests that link the library's code into a program.
void LoadZEPL();
void UnloadZEPL();
