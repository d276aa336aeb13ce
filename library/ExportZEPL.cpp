// The exported functions. Each one catches everything: no exception may cross into the
// host. Texts come from TZEPLState::ReturnText and stay owned by the library.
#include "ZEPLState.h"
#include "zepl.h"

#include <algorithm>

namespace {

constexpr ZEPL_BOOL False = 0;
constexpr ZEPL_BOOL True = 1;

void StoreSetting(std::string TZEPLState::*setting, const char *text) noexcept {
  try {
    if (TZEPLState *state = ZEPLState()) {
      std::string &value = state->*setting;
      std::fill(value.begin(), value.end(), '\0'); // no copy of an old password lingers
      value.assign(text != nullptr ? text : "");
    }
  } catch (...) {
  }
}

// The model while it exists; null before load, after unload, or when loading failed.
TQuerysDM *Model() {
  TZEPLState *state = ZEPLState();
  return state != nullptr ? state->QuerysDM.get() : nullptr;
}

// Start of an iteration: the first row of an open table, and the flag set.
ZEPL_BOOL StartIteration(TMemTable TQuerysDM::*table, bool TZEPLState::*flag) noexcept {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr || !(model->*table).Active())
      return False;
    (model->*table).First();
    ZEPLState()->*flag = true;
    return True;
  } catch (...) {
    return False;
  }
}

ZEPL_BOOL AtEnd(TMemTable TQuerysDM::*table) noexcept {
  TQuerysDM *model = Model();
  return model == nullptr || (model->*table).Eof() ? True : False;
}

// A view that can be read: open and not empty.
bool Readable(const TMemTable &table) {
  return table.Active() && !table.IsEmpty();
}

// FieldString, or FieldString=FieldAlias when the item has an alias.
const char *NextItem(TMemTable TQuerysDM::*table, bool TZEPLState::*flag) noexcept {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr || !(ZEPLState()->*flag) || !Readable(model->*table))
      return nullptr;
    TMemTable &items = model->*table;
    std::string text = items.FieldByName("FieldString").AsString();
    const std::string alias = items.FieldByName("FieldAlias").AsString();
    if (!alias.empty())
      text += "=" + alias;
    items.Next();
    return ZEPLState()->ReturnText(text);
  } catch (...) {
    return nullptr;
  }
}

} // namespace

extern "C" {

void ZEPL_SetDatabaseName(const char *name) {
  StoreSetting(&TZEPLState::DatabaseName, name);
}

void ZEPL_SetUserName(const char *name) {
  StoreSetting(&TZEPLState::UserName, name);
}

void ZEPL_SetPassword(const char *password) {
  StoreSetting(&TZEPLState::Password, password);
}

ZEPL_BOOL ZEPL_InitGroupBy(void) {
  return StartIteration(&TQuerysDM::VirtualGroupedFields, &TZEPLState::GroupByIterating);
}

const char *ZEPL_NextGroupByField(void) {
  return NextItem(&TQuerysDM::VirtualGroupedFields, &TZEPLState::GroupByIterating);
}

ZEPL_BOOL ZEPL_GroupByFieldsEnd(void) {
  return AtEnd(&TQuerysDM::VirtualGroupedFields);
}

ZEPL_BOOL ZEPL_InitOrderBy(void) {
  return StartIteration(&TQuerysDM::VirtualOrderedFields, &TZEPLState::OrderByIterating);
}

const char *ZEPL_NextOrderByField(void) {
  return NextItem(&TQuerysDM::VirtualOrderedFields, &TZEPLState::OrderByIterating);
}

ZEPL_BOOL ZEPL_OrderByFieldsEnd(void) {
  return AtEnd(&TQuerysDM::VirtualOrderedFields);
}

ZEPL_BOOL ZEPL_InitJoinedRelations(void) {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr || !model->VirtualJoins.Active())
      return False;
    model->VirtualJoins.First();
    if (model->VirtualJoinFields.Active())
      model->VirtualJoinFields.First();
    ZEPLState()->JoinIterating = true;
    return True;
  } catch (...) {
    return False;
  }
}

// TAB_2=TAB_1 of the current join; then the next join, whose conditions the condition
// view then shows from the first.
const char *ZEPL_NextJoinedRelation(void) {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr || !ZEPLState()->JoinIterating || !Readable(model->VirtualJoins))
      return nullptr;
    TMemTable &joins = model->VirtualJoins;
    const std::string text =
        joins.FieldByName("TAB_2").AsString() + "=" + joins.FieldByName("TAB_1").AsString();
    joins.Next();
    return ZEPLState()->ReturnText(text);
  } catch (...) {
    return nullptr;
  }
}

ZEPL_BOOL ZEPL_JoinedRelationsEnd(void) {
  return AtEnd(&TQuerysDM::VirtualJoins);
}

// TAB_2.TAB_2FIELDNAME=TAB_1.TAB_1FIELDNAME of the current condition of the current
// join; then the next condition. The join does not move.
const char *ZEPL_NextJoin(void) {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr || !ZEPLState()->JoinIterating || !Readable(model->VirtualJoins) ||
        !Readable(model->VirtualJoinFields))
      return nullptr;
    TMemTable &joins = model->VirtualJoins;
    TMemTable &conditions = model->VirtualJoinFields;
    const std::string text = joins.FieldByName("TAB_2").AsString() + "." +
                             conditions.FieldByName("TAB_2FIELDNAME").AsString() + "=" +
                             joins.FieldByName("TAB_1").AsString() + "." +
                             conditions.FieldByName("TAB_1FIELDNAME").AsString();
    conditions.Next();
    return ZEPLState()->ReturnText(text);
  } catch (...) {
    return nullptr;
  }
}

ZEPL_BOOL ZEPL_JoinsEnd(void) {
  return AtEnd(&TQuerysDM::VirtualJoinFields);
}

} // extern "C"
