// ParseSelect over 1 MB of SELECT text (statements as the builder writes them and as people
// write them: joins of both styles, conditions, aggregates, subqueries, CASE, comments),
// against one pass of the plain tokenizer (TokenizeSql: the tokens with their places, no
// grammar) over the same text: the ratio is what reading the grammar and building the tree
// cost beyond finding the tokens. A bare scanner that only counts token ends is timed
// beside them, as the floor of any reading of the bytes.
#include "BenchRatio.h"
#include "SqlSyntax.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// A statement over n relations: a chain of joins, two columns and a condition per
// relation, grouping and ordering.
std::string Statement(int n, bool whereStyle, int seed) {
  std::string sql = "SELECT ";
  for (int i = 0; i < n; ++i) {
    const std::string r = "r" + std::to_string(i);
    sql += (i > 0 ? "," : "") + r + ".NAME," + r + ".\"Unit Price\" as P" + std::to_string(i);
    if (i % 3 == 0)
      sql += ",SUM(" + r + ".AMOUNT) as TOTAL" + std::to_string(i);
  }
  sql += "\n FROM ";
  for (int i = 0; i < n; ++i) {
    const std::string r = "r" + std::to_string(i);
    const std::string table = "TABLE_" + std::to_string((seed + i) % 97);
    if (i == 0 || whereStyle)
      sql += (i > 0 ? "," : "") + table + " " + r;
    else
      sql += std::string(i % 4 == 0 ? "\n LEFT OUTER JOIN " : "\n INNER JOIN  ") + table + " " + r +
             "\n ON  ( r" + std::to_string(i - 1) + ".ID = " + r + ".PARENT ) ";
  }
  sql += "\nWHERE ";
  for (int i = 1; i < n; ++i) {
    const std::string r = "r" + std::to_string(i);
    if (whereStyle)
      sql += std::string(i > 1 ? " AND (" : " (") + "( r" + std::to_string(i - 1) + ".ID = " + r +
             ".PARENT ))\n";
    sql += std::string(i > 1 || whereStyle ? " AND " : "") + " " + r +
           ".CITY     = 'B''onn' -- city\n";
    if (i % 5 == 0)
      sql += " OR ( " + r + ".QTY BETWEEN 1 AND 10 /* range */ AND " + r +
             ".CODE IN (SELECT CODE FROM CODES WHERE KIND = CASE WHEN " + r +
             ".N > 2 THEN 'x' ELSE 'y' END) )\n";
  }
  sql += "\nGROUP BY ";
  for (int i = 0; i < n; ++i)
    sql += (i > 0 ? ",r" : "r") + std::to_string(i) + ".NAME";
  sql += "\nHAVING  SUM(r0.AMOUNT)     > 100 \n\nORDER BY P0 DESC,r0.NAME";
  return sql;
}

const std::vector<std::string> &Megabyte() {
  static const std::vector<std::string> statements = [] {
    std::vector<std::string> all;
    std::size_t size = 0;
    for (int seed = 0; size < (1u << 20); ++seed) {
      all.push_back(Statement(5 + seed % 40, seed % 2 == 1, seed));
      size += all.back().size();
    }
    return all;
  }();
  return statements;
}

bool WordByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c >= 0x80;
}

// The floor: one pass that finds the end of every token (blanks, both comments, quoted
// texts, words and single marks) and counts them.
std::size_t PlainTokens(const std::string &text) {
  std::size_t count = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      while (i < n && text[i] != '\n')
        ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
      continue;
    }
    ++count;
    if (c == '\'' || c == '"') {
      for (++i; i < n; ++i)
        if (static_cast<unsigned char>(text[i]) == c) {
          if (i + 1 < n && static_cast<unsigned char>(text[i + 1]) == c)
            ++i;
          else
            break;
        }
      ++i;
    } else if (WordByte(c)) {
      while (i < n && WordByte(static_cast<unsigned char>(text[i])))
        ++i;
    } else {
      ++i;
    }
  }
  return count;
}

void BareScanner(benchmark::State &state) {
  const std::vector<std::string> &texts = Megabyte();
  for (auto _ : state)
    for (const std::string &text : texts)
      benchmark::DoNotOptimize(PlainTokens(text));
}
BENCHMARK(BareScanner)->Unit(benchmark::kMillisecond);

void Tokenize(benchmark::State &state) {
  const std::vector<std::string> &texts = Megabyte();
  for (auto _ : state)
    for (const std::string &text : texts)
      benchmark::DoNotOptimize(TokenizeSql(text).size());
}
BENCHMARK(Tokenize)->Unit(benchmark::kMillisecond);

void Parse(benchmark::State &state) {
  const std::vector<std::string> &texts = Megabyte();
  for (auto _ : state)
    for (const std::string &text : texts)
      benchmark::DoNotOptimize(ParseSelect(text).Exprs.size());
}
BENCHMARK(Parse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  TBenchRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  recorder.PrintRatio("sql_parse_1mb_vs_tokenizer", "Parse", "Tokenize", 3);
  return 0;
}
