// Library load and unload: the library-wide state lives from the library's start to its
// end, whether a host loads it with dlopen or a program is linked with it.
//
// Load order: the diagram kit (decimal separator, class registries), then the query
// builder's own classes and style library, then the two modules, the catalog module
// RelationsDM before the query model QuerysDM. Unload releases them in reverse. The
// state owns all of them; nothing library-wide lives outside it.
//
// The state is built from code run here, not from other units' namespace-scope
// objects, whose construction order across units is not fixed.
#include "ZEPLState.h"

#include "DCStyleLib.h"
#include "DMRelations.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <algorithm>
#include <cstring>

namespace {

std::unique_ptr<TZEPLState> State;

// The modules: RelationsDM (catalog) first, then QuerysDM.
void CreateModules(TZEPLState &state) {
  state.RelationsDM = std::make_unique<TRelationsDM>();
  state.QuerysDM = std::make_unique<TQuerysDM>();
}

// Disconnects and destroys RelationsDM, then closes and destroys QuerysDM.
void DestroyModules(TZEPLState &state) {
  state.RelationsDM.reset();
  if (state.QuerysDM) {
    try {
      state.QuerysDM->CloseTables();
    } catch (...) {
      // Closing writes no file outside the design commands; the model goes regardless.
    }
    state.QuerysDM.reset();
  }
}

void Wipe(std::string &text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
  text.shrink_to_fit();
}

// Runs the library's start when it is loaded and its end when it is unloaded.
struct TLibraryLifetime {
  TLibraryLifetime() {
    try {
      LoadZEPL();
    } catch (...) {
      // A library that could not start answers as one with closed tables.
      State.reset();
    }
  }
  ~TLibraryLifetime() {
    try {
      UnloadZEPL();
    } catch (...) {
    }
  }
};

TLibraryLifetime Lifetime;

} // namespace

TZEPLState::TZEPLState() = default;

TZEPLState::~TZEPLState() = default;

TMessenger &TZEPLState::Messenger() const {
  return FMessenger != nullptr ? *FMessenger : FDialogMessenger;
}

TMessenger *TZEPLState::SetMessenger(TMessenger *messenger) {
  TMessenger *previous = FMessenger;
  FMessenger = messenger;
  return previous;
}

const char *TZEPLState::ReturnText(const std::string &text) {
  auto buffer = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(buffer.get(), text.data(), text.size());
  buffer[text.size()] = '\0';
  ReturnedTexts.push_back(std::move(buffer));
  return ReturnedTexts.back().get();
}

TZEPLState *ZEPLState() {
  return State.get();
}

void LoadZEPL() {
  if (State)
    return;
  // The diagram kit's class registries are ready before any code runs (function-local
  // statics); the builder's classes and style library come next, then the modules.
  RegisterRepresentationClasses();
  auto state = std::make_unique<TZEPLState>();
  state->Styles = MakeBuilderStyleLibrary();
  CreateModules(*state);
  State = std::move(state);
}

void UnloadZEPL() {
  if (!State)
    return;
  DestroyModules(*State);
  Wipe(State->DatabaseName);
  Wipe(State->UserName);
  State->Password.Clear();
  State->ReturnedTexts.clear();
  State.reset();
}
