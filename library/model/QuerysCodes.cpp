/*
 * Pairs the stored integer codes of join types, condition operators and condition links with their
 * texts. Callers get a whole table as a span or one row by its code; both point into constants
 * that live as long as the program, so nothing is copied or freed.
 */
#include "QuerysCodes.h"

namespace {

// The link dialog's right outer join has two blanks.
constexpr TJoinTypeText JoinTypes[] = {
    {QuerysCodes::JoinInner, " INNER JOIN  ", "Inner", "Inner", "INNER"},
    {QuerysCodes::JoinLeftOuter, " LEFT OUTER JOIN ", "Left Outer", "Left Outer", "LEFT OUTER"},
    {QuerysCodes::JoinRightOuter, " RIGHT OUTER JOIN ", "Right Outer", "Right  Outer",
     "RIGHT OUTER"},
    {QuerysCodes::JoinFullOuter, " FULL OUTER  JOIN ", "Full Outer", "Full Outer", "FULL OUTER"},
};

constexpr TJoinOperatorText Operators[] = {
    {QuerysCodes::OperatorEqual, " = ", "=", true},
    {QuerysCodes::OperatorNotEqual, " <> ", "<>", true},
    {QuerysCodes::OperatorGreater, " > ", ">", true},
    {QuerysCodes::OperatorLess, " < ", "<", true},
    {QuerysCodes::OperatorGreaterEqual, " >= ", ">=", true},
    {QuerysCodes::OperatorLessEqual, " <= ", "<=", true},
    {QuerysCodes::OperatorLike, " LIKE ", "LIKE", false},
};

// Unlike the operators, these texts have no trailing blank: whatever is written after " AND" must
// bring its own.
constexpr TJoinLinkText Links[] = {
    {QuerysCodes::LinkAnd, " AND", "AND"},
    {QuerysCodes::LinkOr, " OR", "OR"},
    {QuerysCodes::LinkAndNot, " AND NOT", "AND NOT"},
    {QuerysCodes::LinkOrNot, " OR NOT", "OR NOT"},
};

// Matches on Code, not on position, so rows can be reordered without breaking a lookup; of two
// rows with one code the first wins. Among the operators, 6 finds LIKE and 7 gives null.
template <typename T, std::size_t N> const T *Find(const T (&rows)[N], std::int32_t code) {
  for (const T &row : rows)
    if (row.Code == code)
      return &row;
  return nullptr;
}

} // namespace

std::span<const TJoinTypeText> JoinTypeTexts() {
  return JoinTypes;
}
std::span<const TJoinOperatorText> JoinOperatorTexts() {
  return Operators;
}
std::span<const TJoinLinkText> JoinLinkTexts() {
  return Links;
}

const TJoinTypeText *FindJoinType(std::int32_t code) {
  return Find(JoinTypes, code);
}
const TJoinOperatorText *FindJoinOperator(std::int32_t code) {
  return Find(Operators, code);
}
const TJoinLinkText *FindJoinLink(std::int32_t code) {
  return Find(Links, code);
}
