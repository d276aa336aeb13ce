/*
 * Turns a word into its TSqlKeyword and a keyword back into its text and flags. Entries is the one
 * source for all three: an entry's index is the keyword's enum value, so text and flags are plain
 * array reads. FindSqlKeyword goes the other way through a hash table of those indices, built from
 * Entries on first use and only read afterwards. Building and searching must share the same hash,
 * mask and probe step, or words that are present would not be found.
 */
#include "SqlKeywords.h"

#include <array>
#include <cstdint>

namespace {

// Text must be in upper case, because a lookup raises only the searched word before comparing.
// Flags is an OR of SqlKeywordFlags bits: AS has 1 | 2 | 32 = 35.
struct TEntry {
  std::string_view Text;
  std::uint8_t Flags;
};

using namespace SqlKeywordFlags;

// In the order of TSqlKeyword, None first.
constexpr TEntry Entries[] = {
    {"", 0},
    {"ALL", NotAnAlias | NotAValue},
    {"AND", NotAnAlias | NotAValue},
    {"ANY", NotAValue},
    {"AS", NotAnAlias | NotAValue | ArgumentWord},
    {"ASC", NotAnAlias},
    {"ASCENDING", NotAnAlias},
    {"AT", 0},
    {"AVG", Aggregate},
    {"BETWEEN", NotAnAlias | NotAValue},
    {"BOTH", ArgumentWord},
    {"BY", NotAnAlias | NotAValue},
    {"CASE", 0},
    {"CAST", KeywordArguments},
    {"CHARACTER", ArgumentWord},
    {"COLLATE", NotAnAlias},
    {"CONTAINING", NotAnAlias},
    {"COUNT", Aggregate},
    {"CROSS", NotAnAlias | NotAValue},
    {"CURRENT_CONNECTION", Context},
    {"CURRENT_DATE", Context},
    {"CURRENT_ROLE", Context},
    {"CURRENT_TIME", Context},
    {"CURRENT_TIMESTAMP", Context},
    {"CURRENT_TRANSACTION", Context},
    {"CURRENT_USER", Context},
    {"DATE", 0},
    {"DATEADD", KeywordArguments},
    {"DATEDIFF", KeywordArguments},
    {"DAY", DatePart},
    {"DEFAULT", Context},
    {"DELETING", Context},
    {"DESC", NotAnAlias},
    {"DESCENDING", NotAnAlias},
    {"DISTINCT", NotAnAlias | NotAValue},
    {"ELSE", NotAnAlias | NotAValue},
    {"END", NotAnAlias | NotAValue},
    {"ESCAPE", NotAnAlias | NotAValue | ArgumentWord},
    {"EXISTS", 0},
    {"EXTRACT", KeywordArguments},
    {"FALSE", 0},
    {"FETCH", NotAnAlias | NotAValue},
    {"FILTER", 0},
    {"FIRST", NotAnAlias},
    {"FIRST_VALUE", KeywordArguments},
    {"FOR", NotAnAlias | NotAValue | ArgumentWord},
    {"FROM", NotAnAlias | NotAValue | ArgumentWord},
    {"FULL", NotAnAlias | NotAValue},
    {"GDSCODE", Context},
    {"GROUP", NotAnAlias | NotAValue},
    {"HAVING", NotAnAlias | NotAValue},
    {"HOUR", DatePart},
    {"IN", NotAnAlias | NotAValue | ArgumentWord},
    {"INNER", NotAnAlias | NotAValue},
    {"INSERTING", Context},
    {"INTO", NotAnAlias | NotAValue},
    {"IS", NotAnAlias | NotAValue},
    {"JOIN", NotAnAlias | NotAValue},
    {"LAST", 0},
    {"LATERAL", NotAnAlias},
    {"LEADING", ArgumentWord},
    {"LEFT", NotAnAlias | NotAValue},
    {"LIKE", NotAnAlias | NotAValue},
    {"LIST", Aggregate | KeywordArguments},
    {"LOCAL", 0},
    {"LOCALTIME", Context},
    {"LOCALTIMESTAMP", Context},
    {"LOCK", NotAnAlias},
    {"LOCKED", 0},
    {"MAX", Aggregate},
    {"MILLISECOND", DatePart},
    {"MIN", Aggregate},
    {"MINUTE", DatePart},
    {"MONTH", DatePart},
    {"NATURAL", NotAnAlias | NotAValue},
    {"NEXT", NotAnAlias},
    {"NOT", NotAnAlias | NotAValue},
    {"NULL", Context},
    {"NULLS", NotAnAlias},
    {"OF", 0},
    {"OFFSET", NotAnAlias},
    {"ON", NotAnAlias | NotAValue},
    {"ONLY", NotAnAlias},
    {"OR", NotAnAlias | NotAValue},
    {"ORDER", NotAnAlias | NotAValue},
    {"OUTER", NotAnAlias},
    {"OVER", NotAnAlias},
    {"OVERLAY", KeywordArguments},
    {"PLACING", NotAnAlias | ArgumentWord},
    {"PLAN", NotAnAlias | NotAValue},
    {"POSITION", KeywordArguments},
    {"RECURSIVE", 0},
    {"RESETTING", Context},
    {"RETURNING", NotAnAlias},
    {"RIGHT", NotAnAlias | NotAValue},
    {"ROW", NotAnAlias},
    {"ROWS", NotAnAlias | NotAValue},
    {"ROW_COUNT", Context},
    {"SECOND", DatePart},
    {"SELECT", NotAnAlias | NotAValue},
    {"SET", ArgumentWord},
    {"SIMILAR", NotAnAlias | ArgumentWord},
    {"SINGULAR", 0},
    {"SKIP", NotAnAlias},
    {"SOME", NotAnAlias | NotAValue},
    {"SQLCODE", Context},
    {"SQLSTATE", Context},
    {"STARTING", NotAnAlias},
    {"SUBSTRING", KeywordArguments},
    {"SUM", Aggregate},
    {"THEN", NotAnAlias | NotAValue},
    {"TIME", 0},
    {"TIMESTAMP", 0},
    {"TIMEZONE_HOUR", DatePart},
    {"TIMEZONE_MINUTE", DatePart},
    {"TO", NotAnAlias | ArgumentWord},
    {"TRAILING", ArgumentWord},
    {"TRIM", KeywordArguments},
    {"TRUE", 0},
    {"UNION", NotAnAlias | NotAValue},
    {"UNKNOWN", Context},
    {"UPDATE", 0},
    {"UPDATING", Context},
    {"USER", Context},
    {"USING", NotAnAlias | NotAValue | ArgumentWord},
    {"VALUE", 0},
    {"WEEK", DatePart},
    {"WEEKDAY", DatePart},
    {"WHEN", NotAnAlias | NotAValue},
    {"WHERE", NotAnAlias | NotAValue},
    {"WINDOW", NotAnAlias},
    {"WITH", NotAnAlias | NotAValue | ArgumentWord},
    {"YEAR", DatePart},
    {"YEARDAY", DatePart},
    {"ZONE", 0},
};

constexpr std::size_t Count = sizeof(Entries) / sizeof(Entries[0]);
// The slots of TTable hold indices as std::uint8_t; a larger index would be cut off and lead to
// the wrong entry.
static_assert(Count < 256, "keywords are numbered in one byte");

// Longer words are turned away before hashing, so a keyword added with more than 24 characters
// would never be found unless this grows too.
constexpr std::size_t Longest = 24;
// The power of two lets & (Slots - 1) stand for the remainder. With Count below 256, at least
// three quarters of the slots stay empty, which keeps probe runs short and lets every search end.
constexpr std::size_t Slots = 1024; // a power of two, several times Count

// Only ASCII letters change, whatever the locale; other bytes, such as those of UTF-8 names, pass
// through as they are.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Case-insensitive FNV-1a of at most Longest bytes.
std::uint32_t Hash(const char *word, std::size_t length) {
  std::uint32_t h = 2166136261u;
  // Raising each byte first makes "select" and "SELECT" start at the same slot. The cast to
  // unsigned char gives bytes above 127 the same hash whether char is signed or not.
  for (std::size_t i = 0; i < length; ++i)
    h = (h ^ static_cast<unsigned char>(Upper(word[i]))) * 16777619u;
  return h;
}

// Open addressing over the keywords; 0 is an empty slot.
struct TTable {
  std::array<std::uint8_t, Slots> Slot{};
  TTable() {
    // Starts at 1 because index 0 is None, and 0 in a slot means empty.
    for (std::size_t k = 1; k < Count; ++k) {
      std::size_t i = Hash(Entries[k].Text.data(), Entries[k].Text.size()) & (Slots - 1);
      // On a collision the index goes into the next free slot, wrapping from 1023 to 0.
      while (Slot[i] != 0)
        i = (i + 1) & (Slots - 1);
      Slot[i] = static_cast<std::uint8_t>(k);
    }
  }
};

const TTable &Table() {
  // Built on the first call, so a lookup from another file's static initializer works too; the
  // language makes this initialization thread-safe.
  static const TTable table;
  return table;
}

} // namespace

TSqlKeyword FindSqlKeyword(const char *word, std::size_t length) {
  // No keyword has a single letter, so one-letter names skip the hash. An empty word returns here
  // without word being read.
  if (length < 2 || length > Longest)
    return TSqlKeyword::None;
  const TTable &table = Table();
  for (std::size_t i = Hash(word, length) & (Slots - 1);; i = (i + 1) & (Slots - 1)) {
    const std::uint8_t k = table.Slot[i];
    // An empty slot ends the probe run: had the word been a keyword, it would have been stored
    // here or earlier.
    if (k == 0)
      return TSqlKeyword::None;
    const std::string_view text = Entries[k].Text;
    // Equal lengths keep text[j] within bounds below and stop a prefix from matching, as ROW
    // against ROWS.
    if (text.size() != length)
      continue;
    std::size_t j = 0;
    while (j < length && Upper(word[j]) == text[j])
      ++j;
    // The index is the enum value only while Entries and TSqlKeyword keep the same order; a new
    // keyword goes into both at the same place.
    if (j == length)
      return static_cast<TSqlKeyword>(k);
  }
}

std::string_view SqlKeywordText(TSqlKeyword keyword) {
  const auto k = static_cast<std::size_t>(keyword);
  // None gives an empty text, and so does a value past the table.
  return k < Count ? Entries[k].Text : std::string_view();
}

std::uint8_t SqlKeywordFlagsOf(TSqlKeyword keyword) {
  const auto k = static_cast<std::size_t>(keyword);
  return k < Count ? Entries[k].Flags : 0;
}
