#pragma once
// The words Firebird's SELECT gives a meaning, found once per token by the tokenizer so
// that the parser compares numbers, not texts. A word that is none of them (most names)
// is TSqlKeyword::None. Flags group the words by the places where they matter.
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class TSqlKeyword : std::uint8_t {
  None,
  All,
  And,
  Any,
  As,
  Asc,
  Ascending,
  At,
  Avg,
  Between,
  Both,
  By,
  Case,
  Cast,
  Character,
  Collate,
  Containing,
  Count,
  Cross,
  CurrentConnection,
  CurrentDate,
  CurrentRole,
  CurrentTime,
  CurrentTimestamp,
  CurrentTransaction,
  CurrentUser,
  Date,
  Dateadd,
  Datediff,
  Day,
  Default,
  Deleting,
  Desc,
  Descending,
  Distinct,
  Else,
  End,
  Escape,
  Exists,
  Extract,
  False,
  Fetch,
  Filter,
  First,
  FirstValue,
  For,
  From,
  Full,
  Gdscode,
  Group,
  Having,
  Hour,
  In,
  Inner,
  Inserting,
  Into,
  Is,
  Join,
  Last,
  Lateral,
  Leading,
  Left,
  Like,
  List,
  Local,
  Localtime,
  Localtimestamp,
  Lock,
  Locked,
  Max,
  Millisecond,
  Min,
  Minute,
  Month,
  Natural,
  Next,
  Not,
  Null,
  Nulls,
  Of,
  Offset,
  On,
  Only,
  Or,
  Order,
  Outer,
  Over,
  Overlay,
  Placing,
  Plan,
  Position,
  Recursive,
  Resetting,
  Returning,
  Right,
  Row,
  Rows,
  RowCount,
  Second,
  Select,
  Set,
  Similar,
  Singular,
  Skip,
  Some,
  Sqlcode,
  Sqlstate,
  Starting,
  Substring,
  Sum,
  Then,
  Time,
  Timestamp,
  TimezoneHour,
  TimezoneMinute,
  To,
  Trailing,
  Trim,
  True,
  Union,
  Unknown,
  Update,
  Updating,
  User,
  Using,
  Value,
  Week,
  Weekday,
  When,
  Where,
  Window,
  With,
  Year,
  Yearday,
  Zone,
};

namespace SqlKeywordFlags {
// A word that ends an expression or a table where an alias could stand.
constexpr std::uint8_t NotAnAlias = 1;
// A reserved word that cannot name a field or start a value without brackets.
constexpr std::uint8_t NotAValue = 2;
// A context variable or a value word (CURRENT_DATE, NULL, ...).
constexpr std::uint8_t Context = 4;
// COUNT, SUM, AVG, MIN, MAX, LIST.
constexpr std::uint8_t Aggregate = 8;
// A function whose arguments are separated by words as well as commas (EXTRACT, TRIM, ...).
constexpr std::uint8_t KeywordArguments = 16;
// A word that separates such arguments (FROM, FOR, IN, ...).
constexpr std::uint8_t ArgumentWord = 32;
// A part of a date or time (YEAR, DAY, ...).
constexpr std::uint8_t DatePart = 64;
} // namespace SqlKeywordFlags

// The keyword a word is (in any case); None when it is no keyword.
TSqlKeyword FindSqlKeyword(const char *word, std::size_t length);
// The keyword in upper case.
std::string_view SqlKeywordText(TSqlKeyword keyword);
std::uint8_t SqlKeywordFlagsOf(TSqlKeyword keyword);
