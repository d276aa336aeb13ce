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

// A list of the model that can be read: open and not empty.
bool Readable(const TMemTable &table) {
  return table.Active() && !table.IsEmpty();
}

// The texts an item walk reports: FIELD, or FIELD=ALIAS when the item has an alias.
std::vector<std::string> ItemTexts(const std::vector<TQueryItem> &items) {
  std::vector<std::string> texts;
  texts.reserve(items.size());
  for (const TQueryItem &item : items)
    texts.push_back(item.Alias.empty() ? item.Text : item.Text + "=" + item.Alias);
  return texts;
}

using TItemWalk = TZEPLState::TItemWalk;

// Start of an item walk over the grouped or ordered items of the query, when the model's
// list is open.
ZEPL_BOOL StartWalk(TMemTable TQuerysDM::*table, TItemWalk TZEPLState::*walk,
                    std::vector<TQueryItem> TQueryValue::*items) noexcept {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr || !(model->*table).Active())
      return False;
    TItemWalk &state = ZEPLState()->*walk;
    state = {true, ItemTexts(model->Query().*items), 0};
    return True;
  } catch (...) {
    return False;
  }
}

ZEPL_BOOL WalkEnded(TMemTable TQuerysDM::*table, TItemWalk TZEPLState::*walk) noexcept {
  TZEPLState *state = ZEPLState();
  if (state == nullptr || Model() == nullptr || !Readable(Model()->*table))
    return True;
  const TItemWalk &items = state->*walk;
  return !items.Started || items.Next >= items.Texts.size() ? True : False;
}

// The current item, then the next one; past the last, the last once more. Null before the
// start function and while the model's list is closed or empty.
const char *NextItem(TMemTable TQuerysDM::*table, TItemWalk TZEPLState::*walk) noexcept {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr)
      return nullptr;
    TItemWalk &items = ZEPLState()->*walk;
    if (!items.Started || items.Texts.empty() || !Readable(model->*table))
      return nullptr;
    const std::string &text = items.Texts[std::min(items.Next, items.Texts.size() - 1)];
    items.Next = std::min(items.Next + 1, items.Texts.size());
    return ZEPLState()->ReturnText(text);
  } catch (...) {
    return nullptr;
  }
}

// The join whose conditions the condition walk reports: the current one, or the last
// once the last has passed. Null without joins or before the start function.
const TQueryJoin *CurrentJoin(const TZEPLState::TJoinWalk &walk) {
  if (!walk.Started || walk.Joins.empty())
    return nullptr;
  return &walk.Joins[std::min(walk.Join, walk.Joins.size() - 1)];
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
  try {
    if (TZEPLState *state = ZEPLState())
      state->Password.Assign(password != nullptr ? std::string_view(password) : std::string_view());
  } catch (...) {
    if (TZEPLState *state = ZEPLState())
      state->Password.Clear();
  }
}

ZEPL_BOOL ZEPL_InitGroupBy(void) {
  return StartWalk(&TQuerysDM::VirtualGroupedFields, &TZEPLState::GroupByWalk,
                   &TQueryValue::GroupBy);
}

const char *ZEPL_NextGroupByField(void) {
  return NextItem(&TQuerysDM::VirtualGroupedFields, &TZEPLState::GroupByWalk);
}

ZEPL_BOOL ZEPL_GroupByFieldsEnd(void) {
  return WalkEnded(&TQuerysDM::VirtualGroupedFields, &TZEPLState::GroupByWalk);
}

ZEPL_BOOL ZEPL_InitOrderBy(void) {
  return StartWalk(&TQuerysDM::VirtualOrderedFields, &TZEPLState::OrderByWalk,
                   &TQueryValue::OrderBy);
}

const char *ZEPL_NextOrderByField(void) {
  return NextItem(&TQuerysDM::VirtualOrderedFields, &TZEPLState::OrderByWalk);
}

ZEPL_BOOL ZEPL_OrderByFieldsEnd(void) {
  return WalkEnded(&TQuerysDM::VirtualOrderedFields, &TZEPLState::OrderByWalk);
}

ZEPL_BOOL ZEPL_InitJoinedRelations(void) {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr || !model->VirtualJoins.Active())
      return False;
    ZEPLState()->JoinWalk = {true, model->Query().Joins, 0, 0};
    return True;
  } catch (...) {
    return False;
  }
}

// TAB_2=TAB_1 of the current join; then the next join, whose conditions are then reported
// from the first. Past the last join, the last once more.
const char *ZEPL_NextJoinedRelation(void) {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr || !Readable(model->VirtualJoins))
      return nullptr;
    TZEPLState::TJoinWalk &walk = ZEPLState()->JoinWalk;
    const TQueryJoin *join = CurrentJoin(walk);
    if (join == nullptr)
      return nullptr;
    const std::string text = join->Second + "=" + join->First;
    walk.Join = std::min(walk.Join + 1, walk.Joins.size());
    walk.Condition = 0;
    return ZEPLState()->ReturnText(text);
  } catch (...) {
    return nullptr;
  }
}

ZEPL_BOOL ZEPL_JoinedRelationsEnd(void) {
  TZEPLState *state = ZEPLState();
  if (state == nullptr || Model() == nullptr || !Readable(Model()->VirtualJoins))
    return True;
  const TZEPLState::TJoinWalk &walk = state->JoinWalk;
  return !walk.Started || walk.Join >= walk.Joins.size() ? True : False;
}

// TAB_2.TAB_2FIELDNAME=TAB_1.TAB_1FIELDNAME of the current condition of the current
// join; then the next condition (past the last, the last once more). The join does not
// move.
const char *ZEPL_NextJoin(void) {
  try {
    TQuerysDM *model = Model();
    if (model == nullptr || !Readable(model->VirtualJoins) || !model->VirtualJoinFields.Active())
      return nullptr;
    TZEPLState::TJoinWalk &walk = ZEPLState()->JoinWalk;
    const TQueryJoin *join = CurrentJoin(walk);
    if (join == nullptr || join->Conditions.empty())
      return nullptr;
    const std::size_t count = join->Conditions.size();
    const TQueryJoinCondition &condition = join->Conditions[std::min(walk.Condition, count - 1)];
    const std::string text =
        join->Second + "." + condition.SecondField + "=" + join->First + "." + condition.FirstField;
    walk.Condition = std::min(walk.Condition + 1, count);
    return ZEPLState()->ReturnText(text);
  } catch (...) {
    return nullptr;
  }
}

ZEPL_BOOL ZEPL_JoinsEnd(void) {
  TZEPLState *state = ZEPLState();
  if (state == nullptr || Model() == nullptr || !Readable(Model()->VirtualJoins))
    return True;
  const TQueryJoin *join = CurrentJoin(state->JoinWalk);
  return join == nullptr || state->JoinWalk.Condition >= join->Conditions.size() ? True : False;
}

void ZEPL_SetCodePage(const char *name) {
  StoreSetting(&TZEPLState::CodePage, name);
}

void ZEPL_SetQueryText(const char *sql) {
  StoreSetting(&TZEPLState::QueryText, sql);
}

} // extern "C"
