#pragma once
// The library-wide state of ZEPLDLL: created when the library is loaded and released
// when it is unloaded (ZEPLDLL.cpp). Everything runs on the host's user-interface
// thread, so nothing here is locked.
#include "DMQuerys.h"
#include "TMessenger.h"
#include "TSecret.h"

#include <memory>
#include <string>
#include <vector>

class TDCStyleLibrary;
class TRelationsDM;

struct TZEPLState {
  TZEPLState();
  ~TZEPLState();
  TZEPLState(const TZEPLState &) = delete;
  TZEPLState &operator=(const TZEPLState &) = delete;

  // Connection settings, handed to the catalog connection at each run. The password is
  // kept in memory only, in one locked buffer left out of core dumps and wiped when it is
  // replaced and at unload (TSecret.h): never shown, logged or written anywhere. The
  // connection's copy of it is wiped when each run ends.
  std::string DatabaseName;
  std::string UserName;
  TSecret Password;
  // The code page of texts without a character set, as the host named it ("" for none).
  std::string CodePage;
  // The statement the next run opens with (ZEPL_SetQueryText); the run takes it.
  std::string QueryText;

  // The walks of the exported iterations. A start function takes what its walk reports
  // from the query (TakeQuery) and starts it at the first entry; a run's start ends every
  // walk, so that a next-function of a later run answers null until its start function
  // ran.
  struct TItemWalk {
    bool Started = false;
    std::vector<std::string> Texts; // FIELD, or FIELD=ALIAS
    std::size_t Next = 0;
  };
  struct TJoinWalk {
    bool Started = false; // shared by the joined relations and their conditions
    std::vector<TQueryJoin> Joins;
    std::size_t Join = 0;      // the current join; Joins.size() once the last has passed
    std::size_t Condition = 0; // the current condition of the current join
  };
  TItemWalk GroupByWalk;
  TItemWalk OrderByWalk;
  TJoinWalk JoinWalk;
  void EndWalks() {
    GroupByWalk = {};
    OrderByWalk = {};
    JoinWalk = {};
  }

  // The catalog module RelationsDM, disconnected between runs.
  std::unique_ptr<TRelationsDM> RelationsDM;
  // The query model QuerysDM; its tables stay closed until the first run.
  std::unique_ptr<TQuerysDM> QuerysDM;
  // The builder's style library (gStyles.h): plain values only, so that it can be
  // destroyed after the host has destroyed its QApplication.
  std::unique_ptr<TDCStyleLibrary> Styles;

  // The messenger of the runs: the dialog messenger, or the one put in its place.
  TMessenger &Messenger() const;
  // Puts messenger in place of the dialog messenger (null: the dialog messenger again)
  // and answers the one set before. The caller keeps it alive while it is set.
  TMessenger *SetMessenger(TMessenger *messenger);

  // Every text handed to the host so far. Each stays valid and unchanged until unload.
  std::vector<std::unique_ptr<char[]>> ReturnedTexts;

  // Copies the text into a new buffer owned by the library and answers it.
  const char *ReturnText(const std::string &text);

private:
  mutable TDialogMessenger FDialogMessenger;
  TMessenger *FMessenger = nullptr;
};

// The state while the library is loaded; null before loading and after unloading, and
// when loading failed.
TZEPLState *ZEPLState();

// Load and unload run once each, from the library's start and end; a second call of
// either does nothing. Exposed for tests that link the library's code into a program.
void LoadZEPL();
void UnloadZEPL();
