#pragma once
// Code values of the model's integer fields, and the one table of texts for each kind of
// code: what the statement writes, what the pages and the link dialog offer, and what the
// command-line tool prints.
#include <cstdint>
#include <span>
#include <string_view>

namespace QuerysCodes {
// VirtualJoins.JOINTYPE
constexpr std::int32_t JoinInner = 0;
constexpr std::int32_t JoinLeftOuter = 1;
constexpr std::int32_t JoinRightOuter = 2;
constexpr std::int32_t JoinFullOuter = 3;
// VirtualJoinFields.OPERATOR: = <> > < >= <= LIKE
constexpr std::int32_t OperatorEqual = 0;
constexpr std::int32_t OperatorNotEqual = 1;
constexpr std::int32_t OperatorGreater = 2;
constexpr std::int32_t OperatorLess = 3;
constexpr std::int32_t OperatorGreaterEqual = 4;
constexpr std::int32_t OperatorLessEqual = 5;
constexpr std::int32_t OperatorLike = 6;
// VirtualJoinFields.OPERATORLINK
constexpr std::int32_t LinkAnd = 0;
constexpr std::int32_t LinkOr = 1;
constexpr std::int32_t LinkAndNot = 2;
constexpr std::int32_t LinkOrNot = 3;
// VirtualUsedFields.DimAggre; any value other than Aggregation counts as a dimension.
constexpr std::int32_t Dimension = 1;
constexpr std::int32_t Aggregation = 2;
// VirtualOrderedFields.Ordering; any value other than Ascending is descending.
constexpr std::int32_t Ascending = 0;
constexpr std::int32_t Descending = 1;
} // namespace QuerysCodes

// A join type: its JOIN keyword in a statement (blanks included), its name on the Joins
// page, in the link dialog and in the command-line tool's reports.
struct TJoinTypeText {
  std::int32_t Code;
  std::string_view Keyword;
  std::string_view PageText;
  std::string_view DialogText;
  std::string_view ReportText;
};

// A join condition's operator: as a statement writes it (blanks included) and as the pages,
// the link dialog and the reports name it. The dialog does not offer LIKE.
struct TJoinOperatorText {
  std::int32_t Code;
  std::string_view Sql;
  std::string_view Text;
  bool InDialog;
};

// The link of a join condition to the one before it: as a statement writes it and as the
// pages and reports name it.
struct TJoinLinkText {
  std::int32_t Code;
  std::string_view Sql;
  std::string_view Text;
};

std::span<const TJoinTypeText> JoinTypeTexts();
std::span<const TJoinOperatorText> JoinOperatorTexts();
std::span<const TJoinLinkText> JoinLinkTexts();

// The row of a code; null for a code outside the table.
const TJoinTypeText *FindJoinType(std::int32_t code);
const TJoinOperatorText *FindJoinOperator(std::int32_t code);
const TJoinLinkText *FindJoinLink(std::int32_t code);
