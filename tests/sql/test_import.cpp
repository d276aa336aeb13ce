// The import of SELECT text into a query value, against the sample and the quoted-names
// databases: every statement the builder writes comes back as a value whose statement is
// the same bytes, in both join styles; the same statements reformatted as people write
// them come back as the builder's own; every row-limit form, procedures called with
// arguments, parameters and ordering by aggregates come in with the rows isql returns for
// them kept; what a design cannot hold, a relation or field that is not there, an
// ambiguous field and a syntax error are refused with their place.
#include "DMRelations.h"
#include "IsqlRows.h"
#include "ProcedureOutputs.h"
#include "QuerysNames.h"
#include "SampleDatabase.h"
#include "ScriptedUI.h"
#include "SqlCases.h"
#include "SqlImport.h"
#include "TFbConnection.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace sqltest;
using namespace QuerysCodes;

namespace {

std::optional<TSqlProcedure> SampleProcedure(const std::string &name) {
  std::optional<TProcedureOutputs> outputs = ProcedureOutputNames(SampleConnection(), name);
  if (!outputs)
    return std::nullopt;
  return TSqlProcedure{outputs->Selectable, std::move(outputs->Names)};
}

TCachedSqlCatalog &SampleCatalog() {
  static TCachedSqlCatalog catalog(
      [](const std::string &relation) { return RelationFieldNames(SampleConnection(), relation); },
      SampleProcedure);
  return catalog;
}

TCachedSqlCatalog &QuotedCatalog() {
  static TCachedSqlCatalog catalog([](const std::string &relation) {
    return RelationFieldNames(QuotedNamesConnection(), relation);
  });
  return catalog;
}

// The statement the builder writes for a case, in the style given (-1: as the case has it).
std::string Statement(const TSqlCase &c, int whereStyle = -1) {
  TQuerysDM model;
  TScriptedMessenger messenger;
  model.SetMessenger(&messenger);
  model.OpenTables();
  TModelBuilder builder(model);
  c.Build(builder);
  if (whereStyle >= 0) {
    TStatementOptions options = model.Options;
    options.JoinsInWhere = whereStyle == 1;
    model.SetOptions(options);
  }
  messenger.Answers.assign(c.Answers.begin(), c.Answers.end());
  return model.BuildSQL();
}

std::string RoundTrip(const std::string &sql, TSqlCatalog &catalog) {
  return RenderStatement(ImportSelect(sql, catalog));
}

struct TGolden {
  const TSqlCase *Case;
  bool Quoted;
};

std::vector<TGolden> GoldenCases() {
  std::vector<TGolden> cases;
  for (const TSqlCase &c : StatementCases())
    if (c.FirebirdRefuses.empty())
      cases.push_back({&c, false});
  for (const TSqlCase &c : QuotedNameCases())
    if (c.FirebirdRefuses.empty())
      cases.push_back({&c, true});
  for (const TSqlCase &c : ParameterAndProcedureCases())
    if (c.FirebirdRefuses.empty())
      cases.push_back({&c, false});
  return cases;
}

TEST(Import, EveryGoldenStatementComesBackByteForByteInBothStyles) {
  int count = 0;
  for (const TGolden &g : GoldenCases()) {
    TSqlCatalog &catalog = g.Quoted ? QuotedCatalog() : SampleCatalog();
    for (int style : {-1, 0, 1}) {
      const std::string sql = Statement(*g.Case, style);
      if (sql.empty())
        continue;
      ++count;
      try {
        EXPECT_EQ(RoundTrip(sql, catalog), sql) << g.Case->Name << " style " << style;
      } catch (const std::exception &e) {
        ADD_FAILURE() << g.Case->Name << " style " << style << ": " << e.what() << "\n" << sql;
      }
    }
  }
  EXPECT_GT(count, 60);
}

} // namespace

namespace {

// A schema: relation names with their fields, as the catalog holds them, and the arguments
// a procedure among them is called with.
struct TSchema {
  std::vector<std::string> Relations;
  TCachedSqlCatalog *Catalog;
  std::map<std::string, std::string> Arguments = {};
  const std::vector<std::string> &Fields(const std::string &relation) const {
    return *Catalog->SourceFields(relation);
  }
};

TSchema SampleSchema() {
  return {{"CUSTOMER", "ORDERS", "ORDER_LINE", "PRODUCT", "EMPLOYEE", "BRANCH", "ORDERS_OF_CITY"},
          &SampleCatalog(),
          {{"ORDERS_OF_CITY", "'Bonn', 20"}}};
}

TSchema QuotedSchema() {
  return {{"Customer", "PRODUCT", "Order Details", "USER", "ORDER", "Größe"}, &QuotedCatalog()};
}

// A model as a user builds it on the diagram: relations (some placed twice), joins between
// them with conditions on their fields, columns of fields and aggregates, conditions,
// grouping, ordering and options. canonical keeps to the links and operators that text
// written by hand comes back as (" AND ", " OR", operators without the editor's blanks).
TQueryValue RandomQuery(const TSchema &schema, std::mt19937 &rng, bool canonical) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  TQueryValue q;
  const int relations = 1 + pick(5);
  for (int i = 0; i < relations; ++i) {
    const std::string &name =
        schema.Relations[static_cast<std::size_t>(pick(static_cast<int>(schema.Relations.size())))];
    const auto arguments = schema.Arguments.find(name);
    q.Relations.push_back({name, "r" + std::to_string(i), 0,
                           arguments == schema.Arguments.end() ? "" : arguments->second});
  }
  auto field = [&](int rel) {
    const auto &fields = schema.Fields(q.Relations[static_cast<std::size_t>(rel)].Name);
    return fields[static_cast<std::size_t>(pick(static_cast<int>(fields.size())))];
  };
  auto text = [&](int rel) { return "r" + std::to_string(rel) + "." + SqlName(field(rel), 3); };
  const int joins = relations == 1 ? pick(2) : pick(relations + 1);
  for (int j = 0; j < joins; ++j) {
    TQueryJoin join;
    const int a = pick(relations);
    const int b = relations > 1 && pick(8) != 0 ? (a + 1 + pick(relations - 1)) % relations : a;
    join.First = "r" + std::to_string(a);
    join.Second = "r" + std::to_string(b);
    join.Type = pick(4);
    for (int c = 1 + pick(3); c > 0; --c) {
      TQueryJoinCondition condition;
      condition.FirstField = field(a);
      condition.Operator = pick(7);
      condition.SecondField = field(b);
      condition.Link = pick(4);
      join.Conditions.push_back(condition);
    }
    q.Joins.push_back(std::move(join));
  }
  static const std::vector<std::string> operators = {
      "    =", "   <>", "    >", "   >=", "    <", "   <=", "   like"};
  static const std::vector<std::string> plainOperators = {"=", "<>", ">", ">=", "<", "<=", "LIKE"};
  static const std::vector<std::string> links = {" AND ", " OR", "AND"};
  for (int c = pick(4); c > 0; --c) {
    const int rel = pick(relations);
    TQueryColumn column;
    if (pick(3) == 0) {
      column.Text = std::string(pick(2) == 0 ? "SUM(" : "COUNT(") + text(rel) + ")";
      column.Kind = Aggregation;
    } else {
      column.Text = text(rel);
    }
    if (pick(3) == 0)
      column.Alias = "A" + std::to_string(c);
    q.Columns.push_back(column);
  }
  auto conditions = [&](std::vector<TQueryCondition> &list, int count) {
    for (int c = 0; c < count; ++c) {
      TQueryCondition row;
      row.Link =
          canonical ? (pick(2) == 0 ? " AND " : " OR") : links[static_cast<std::size_t>(pick(3))];
      row.Left = text(pick(relations));
      const int op = pick(7);
      row.Operator = canonical ? plainOperators[static_cast<std::size_t>(op)]
                               : operators[static_cast<std::size_t>(op)];
      row.Right = op == 6 ? "'B%'" : pick(2) == 0 ? "10" : "'it''s'";
      if (pick(4) == 0) {
        row.Before = "(";
        row.After = ")";
      }
      list.push_back(row);
    }
  };
  conditions(q.Where, pick(4));
  for (const TQueryColumn &column : q.Columns) {
    if (!column.IsAggregate() && pick(2) == 0)
      q.GroupBy.push_back({column.Text, column.Alias, {}, false});
    if (pick(3) == 0)
      q.OrderBy.push_back({column.Text, column.Alias, {}, pick(2) == 0});
  }
  if (!q.GroupBy.empty()) {
    conditions(q.Having, pick(2));
    for (TQueryCondition &row : q.Having)
      row.Left = "COUNT(" + row.Left + ")";
  }
  q.Options.JoinsInWhere = pick(2) == 0;
  q.Options.Distinct = pick(5) == 0;
  if (pick(6) == 0)
    q.Options.FirstRows = pick(100);
  if (pick(8) == 0)
    q.Options.SkipRows = 1 + pick(5);
  return q;
}

// The model takes a value whole: its tables give back the same value (the joins named by
// the join counter) and the same statement.
TEST(Import, AModelTakesAValueWhole) {
  std::mt19937 rng(7);
  for (const TSchema &schema : {SampleSchema(), QuotedSchema()})
    for (int i = 0; i < 50; ++i) {
      TQueryValue value = RandomQuery(schema, rng, i % 2 == 0);
      std::vector<std::vector<std::string>> fields;
      for (std::size_t r = 0; r < value.Relations.size(); ++r) {
        value.Relations[r].VertexId = static_cast<std::int32_t>(r) + 1;
        fields.push_back(schema.Fields(value.Relations[r].Name));
      }
      TQuerysDM model;
      model.OpenTables();
      model.PutQuery(value, fields);
      TQueryValue taken = model.Query();
      for (TQueryJoin &join : taken.Joins)
        join.Name.clear();
      for (TQueryColumn &column : taken.Columns)
        column.Distinct = false;
      EXPECT_EQ(RenderStatement(taken), RenderStatement(value)) << "model " << i;
      EXPECT_EQ(taken.Relations, value.Relations);
      EXPECT_EQ(taken.Joins, value.Joins);
      EXPECT_EQ(taken.Where, value.Where);
      EXPECT_EQ(taken.Options, value.Options);
      std::size_t entries = 0;
      for (const auto &f : fields)
        entries += f.size();
      EXPECT_EQ(model.AvailableColumns().size(), entries);
    }
}

TEST(Import, RandomModelsComeBackByteForByte) {
  std::mt19937 rng(20270103);
  int count = 0;
  for (const TSchema &schema : {SampleSchema(), QuotedSchema()})
    for (int i = 0; i < 250; ++i) {
      const std::string sql = RenderStatement(RandomQuery(schema, rng, i % 2 == 0));
      try {
        EXPECT_EQ(RoundTrip(sql, *schema.Catalog), sql) << "model " << i;
        ++count;
      } catch (const std::exception &e) {
        ADD_FAILURE() << "model " << i << ": " << e.what() << "\n" << sql;
      }
    }
  EXPECT_EQ(count, 500);
}

} // namespace

namespace {

// The builder's statement as a person might write it. lineBreaks puts comments or a
// carriage return before line breaks (so the rows of WHERE no longer stand as the builder
// writes them, and their links are read as the condition editor stores them).
std::string Reformatted(const std::string &sql, std::mt19937 &rng, bool lineBreaks) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const std::vector<std::string> clauseWords = {
      "SELECT", "FROM", "WHERE",    "GROUP", "BY",    "HAVING", "ORDER", "DESC",
      "INNER",  "LEFT", "RIGHT",    "FULL",  "OUTER", "JOIN",   "ON",    "AND",
      "OR",     "AS",   "DISTINCT", "FIRST", "SKIP",  "CROSS"};
  // Keyword case and line breaks, token by token (strings and names untouched).
  const std::vector<TSqlToken> tokens = TokenizeSql(sql);
  std::string out;
  std::size_t at = 0;
  const bool lower = pick(2) == 0;
  for (const TSqlToken &t : tokens) {
    std::string gap = sql.substr(at, t.Offset - at);
    if (lineBreaks) {
      std::string changed;
      for (char c : gap) {
        if (c == '\n') {
          static const char *const breaks[] = {"\n", " -- note\n", " /* a\nnote */\n", "\r\n"};
          changed += breaks[pick(4)];
        } else {
          changed += c;
        }
      }
      gap = changed;
    }
    out += gap;
    std::string text = sql.substr(t.Offset, t.Length);
    if (t.Kind == TSqlTokenKind::Word && (lower || pick(3) == 0) &&
        std::find(clauseWords.begin(), clauseWords.end(), text) != clauseWords.end())
      for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out += text;
    at = t.Offset + t.Length;
  }
  out += sql.substr(at);
  // The optional words.
  if (pick(2) == 0)
    out = std::regex_replace(out, std::regex("(inner|INNER) (join|JOIN)  "), "$2 ");
  if (pick(2) == 0)
    out = std::regex_replace(out, std::regex("(LEFT|RIGHT|FULL|left|right|full) (OUTER|outer) +"),
                             "$1 ");
  if (pick(2) == 0)
    out = std::regex_replace(out, std::regex(" (as|AS) (?![^()]*\\))"), " "); // not CAST's AS
  if (pick(2) == 0)
    out = std::regex_replace(
        out,
        std::regex(
            R"(((?:FROM |from |,|JOIN  |join  |JOIN |join )(?:"(?:[^"]|"")+"|[A-Z_][A-Z0-9_$]*)) (r\d+))"),
        "$1 AS $2");
  // Quotes that no name needs: fields outside brackets, relations after FROM, "," and JOIN.
  if (pick(2) == 0) {
    std::string quoted;
    const std::regex field(R"((^|[^(\w])(r\d+)\.([A-Z][A-Z0-9_$]*)\b)");
    auto begin = std::sregex_iterator(out.begin(), out.end(), field);
    std::size_t last = 0;
    for (auto m = begin; m != std::sregex_iterator(); ++m) {
      const std::string name = (*m)[3];
      quoted += out.substr(last, static_cast<std::size_t>(m->position()) - last);
      quoted +=
          (*m)[1].str() + (*m)[2].str() + "." + (IsRegularName(name) ? "\"" + name + "\"" : name);
      last = static_cast<std::size_t>(m->position() + m->length());
    }
    out = quoted + out.substr(last);
  }
  // Brackets around a lone ON condition: none, or two pairs.
  if (pick(2) == 0)
    out = std::regex_replace(
        out, std::regex(R"(\n (ON|on)  \( (\S+ (?:=|<>|>|<|>=|<=|LIKE) \S+) \) (?=\n|,|$))"),
        pick(2) == 0 ? "\n $1 $2" : "\n $1 (($2))");
  // The row limit in one of the other forms, at the end of the statement. A generator of
  // its own keeps the other variations as they were.
  static std::mt19937 limitRng(41);
  std::smatch limit;
  if (std::regex_search(out, limit,
                        std::regex(R"(^(?:SELECT|select) (?:(?:FIRST|first) (\d+) )?)"
                                   R"((?:(?:SKIP|skip) (\d+) )?)")) &&
      limit.length() > 7) {
    const bool first = limit[1].matched;
    const int n = first ? std::stoi(limit[1].str()) : 0;
    const int m = limit[2].matched ? std::stoi(limit[2].str()) : 0;
    std::string form;
    if (limitRng() % 2 == 0 && first)
      form = m == 0 ? " ROWS " + std::to_string(n)
                    : " rows " + std::to_string(m + 1) + " to " + std::to_string(m + n);
    else
      form = (m > 0 ? " OFFSET " + std::to_string(m) + (m == 1 ? " ROW" : " ROWS") : "") +
             (first ? " FETCH NEXT " + std::to_string(n) + " ROWS ONLY" : "");
    out = out.substr(0, 7) + out.substr(static_cast<std::size_t>(limit.length())) + form;
  }
  return out;
}

TEST(Import, ReformattedStatementsComeBackAsTheBuildersOwn) {
  std::mt19937 rng(31);
  int count = 0;
  auto check = [&](const std::string &sql, TSqlCatalog &catalog, bool lineBreaks,
                   const std::string &name) {
    const std::string variant = Reformatted(sql, rng, lineBreaks);
    try {
      EXPECT_EQ(RoundTrip(variant, catalog), sql) << name << "\n" << variant;
      ++count;
    } catch (const std::exception &e) {
      ADD_FAILURE() << name << ": " << e.what() << "\n" << variant;
    }
  };
  for (const TGolden &g : GoldenCases())
    for (int style : {0, 1}) {
      // A column that is an expression keeps its text as written, which the reformatting
      // changes (case, quotes, AS).
      if (g.Case->Name == "ParametersStayMarkersInTheStatement")
        continue;
      const std::string sql = Statement(*g.Case, style);
      if (!sql.empty())
        check(sql, g.Quoted ? QuotedCatalog() : SampleCatalog(), false, g.Case->Name);
    }
  for (const TSchema &schema : {SampleSchema(), QuotedSchema()})
    for (int i = 0; i < 150; ++i)
      check(RenderStatement(RandomQuery(schema, rng, true)), *schema.Catalog, true,
            "model " + std::to_string(i));
  EXPECT_GT(count, 350);
}

} // namespace

namespace {

// What a design cannot hold, what is not there and what does not parse: each refused
// with its own message naming its place, as the command-line tool prints it and the
// window shows it.
TEST(Import, RefusesWithThePlace) {
  struct TCase {
    const char *Sql;
    const char *Brief;
    std::uint32_t Line;
    std::uint32_t Column;
  };
  const TCase cases[] = {
      {"SELECT NAME FROM CUSTOMER\nUNION\nSELECT NAME FROM EMPLOYEE", "UNION cannot be drawn", 2,
       1},
      {"SELECT NAME FROM CUSTOMER\n\n\nUNION ALL SELECT NAME FROM EMPLOYEE",
       "UNION ALL cannot be drawn", 4, 1},
      {"WITH C AS (SELECT * FROM CUSTOMER) SELECT * FROM C", "WITH cannot be drawn", 1, 1},
      {"SELECT * FROM (SELECT NAME FROM CUSTOMER) d", "A derived table cannot be drawn", 1, 15},
      {"SELECT * FROM CUSTOMER c JOIN SHOW_ORDERS(1) p ON p.X = c.CUSTNO",
       "Procedure SHOW_ORDERS does not exist", 1, 31},
      {"SELECT * FROM CUSTOMER(1) c", "Procedure CUSTOMER does not exist", 1, 15},
      {"SELECT * FROM RUN_ONCE", "Procedure RUN_ONCE is not selectable", 1, 15},
      {"SELECT p.ORDERNO FROM ORDERS_OF_CITY(c.CITY, 0) p", "Relation c is not in the FROM clause",
       1, 38},
      {"SELECT * FROM CUSTOMER PLAN (CUSTOMER NATURAL)", "PLAN cannot be drawn", 1, 24},
      {"SELECT * FROM CUSTOMER FOR UPDATE", "FOR UPDATE cannot be drawn", 1, 24},
      {"SELECT * FROM CUSTOMER WITH LOCK", "WITH LOCK cannot be drawn", 1, 24},
      // The row limit holds numbers, in one form.
      {"SELECT FIRST :n * FROM CUSTOMER",
       "FIRST :n cannot be drawn: a design's row limit is a whole number", 1, 8},
      {"SELECT skip (1 + 1) * FROM CUSTOMER",
       "SKIP (1 + 1) cannot be drawn: a design's row limit is a whole number", 1, 8},
      {"SELECT * FROM CUSTOMER ROWS 1 TO ?",
       "ROWS 1 TO ? cannot be drawn: a design's row limit is a whole number", 1, 24},
      {"SELECT * FROM CUSTOMER OFFSET :m ROWS FETCH NEXT 2 ROWS ONLY",
       "OFFSET :m cannot be drawn: a design's row limit is a whole number", 1, 24},
      {"SELECT * FROM CUSTOMER FETCH FIRST :n ROWS ONLY",
       "FETCH FIRST :n cannot be drawn: a design's row limit is a whole number", 1, 24},
      {"SELECT * FROM CUSTOMER ROWS 0 TO 2", "ROWS 0 TO 2 cannot be drawn: ROWS counts from 1", 1,
       24},
      {"SELECT FIRST 1 * FROM CUSTOMER ROWS 2",
       "ROWS cannot be drawn together with FIRST, SKIP, OFFSET or FETCH", 1, 32},
      {"SELECT * FROM CUSTOMER ROWS 2 OFFSET 1 ROW",
       "ROWS cannot be drawn together with FIRST, SKIP, OFFSET or FETCH", 1, 24},
      {"SELECT SKIP 1 * FROM CUSTOMER FETCH FIRST ROW ONLY",
       "FETCH cannot be drawn together with FIRST or SKIP", 1, 31},
      {"SELECT NAME FROM CUSTOMER ORDER BY NAME NULLS LAST", "NULLS LAST cannot be drawn", 1, 41},
      {"SELECT * FROM (CUSTOMER c JOIN ORDERS o ON o.CUSTNO = c.CUSTNO)",
       "A join in brackets cannot be drawn", 1, 15},
      {"SELECT * FROM CUSTOMER c JOIN ORDERS o ON o.CUSTNO = 1",
       "The join condition cannot be drawn", 1, 43},
      {"SELECT * FROM CUSTOMER WHERE EXISTS (SELECT 1 FROM ORDERS)", "EXISTS cannot be drawn", 1,
       30},
      {"SELECT NAME FROM CUSTOMERS", "Relation CUSTOMERS does not exist", 1, 18},
      {"SELECT c.NAMES FROM CUSTOMER c", "Field c.NAMES does not exist", 1, 8},
      {"SELECT x.NAME FROM CUSTOMER c", "Relation x is not in the FROM clause", 1, 8},
      {"SELECT NAME FROM CUSTOMER c, EMPLOYEE e",
       "Field NAME is ambiguous: it is in c (CUSTOMER) and e (EMPLOYEE)", 1, 8},
      {"SELECT c.NAME FROM CUSTOMER c, ORDERS c", "The name c is given to two relations", 1, 39},
      {"SELECT NAME FROM CUSTOMER WHERE",
       "syntax error: an expression expected, the end of the statement found", 1, 32},
  };
  // The sample database has only a selectable procedure: RUN_ONCE stands for an executable
  // one, which returns no rows to select from.
  TCachedSqlCatalog catalog(
      [](const std::string &relation) { return RelationFieldNames(SampleConnection(), relation); },
      [](const std::string &name) -> std::optional<TSqlProcedure> {
        if (name == "RUN_ONCE")
          return TSqlProcedure{false, {"DONE"}};
        return SampleProcedure(name);
      });
  for (const TCase &c : cases) {
    try {
      ImportSelect(c.Sql, catalog);
      ADD_FAILURE() << c.Sql << ": taken";
    } catch (const ESqlError &e) {
      EXPECT_EQ(e.Brief(), c.Brief) << c.Sql;
      EXPECT_EQ(e.Line(), c.Line) << c.Sql;
      EXPECT_EQ(e.Column(), c.Column) << c.Sql;
    }
  }
  try {
    ImportSelect("SELECT NAME FROM CUSTOMER\n\n\nUNION SELECT NAME FROM EMPLOYEE", SampleCatalog());
  } catch (const ESqlError &e) {
    EXPECT_STREQ(e.what(), "UNION at line 4, column 1 cannot be drawn");
  }
}

// The builder joins two FROM items by an outer join between them: the later item follows
// the earlier one, its first relation by CROSS JOIN (here CUSTOMER c, which a join with
// itself in WHERE placed first) and the outer join's conditions added to the ON part of the
// relation it joins (ORDER_LINE l). That statement comes back as it is.
TEST(Import, AnItemJoinedByCrossJoinComesBackInPlace) {
  const std::string sql =
      "SELECT * \n FROM ORDERS a\n FULL OUTER  JOIN ORDERS b\n ON  ( a.ORDERNO >= b.CUSTNO ) \n"
      " CROSS JOIN CUSTOMER c\n RIGHT OUTER JOIN ORDER_LINE l\n ON  ( l.ORDERNO = c.CUSTNO )  AND "
      "( ( b.ORDERNO < l.QTY ) ),ORDER_LINE m\n"
      "WHERE  ( ( c.PHONE <> c.NAME ))\n OR a.ODATE > '2020-01-01' \n";
  EXPECT_EQ(RoundTrip(sql, SampleCatalog()), sql);
  EXPECT_EQ(FirebirdRefusal(sql), "");
}

// Statements written by hand come back as the builder writes them, and Firebird returns
// the same rows for both.
TEST(Import, HandWrittenStatementsKeepTheirRows) {
  struct TCase {
    const char *Sql;
    const char *Expected;
  };
  const TCase cases[] = {
      {"select c.name, o.odate from customer c, orders o\n"
       "where c.custno = o.custno and c.city = 'Bonn' -- joined in WHERE\n"
       "order by o.odate desc",
       "SELECT c.NAME,o.ODATE\n FROM CUSTOMER c,ORDERS o\nWHERE  ( ( c.CUSTNO = o.CUSTNO ))\n"
       " AND  c.CITY = 'Bonn' \n\nORDER BY o.ODATE DESC"},
      {"SELECT c.NAME, COUNT(*) AS N FROM CUSTOMER c LEFT JOIN ORDERS o ON o.CUSTNO = c.CUSTNO "
       "GROUP BY c.NAME HAVING COUNT(*) > 0 ORDER BY 2 DESC, c.NAME",
       "SELECT c.NAME,COUNT(*) as N\n FROM CUSTOMER c\n LEFT OUTER JOIN ORDERS o\n"
       " ON  ( c.CUSTNO = o.CUSTNO ) \nGROUP BY c.NAME\nHAVING  COUNT(*) > 0 \n\nORDER BY N "
       "DESC,c.NAME"},
      {"SELECT DISTINCT NAME, QTY FROM ORDERS JOIN ORDER_LINE USING (ORDERNO) NATURAL JOIN PRODUCT",
       "SELECT DISTINCT PRODUCT.NAME,ORDER_LINE.QTY\n FROM ORDERS\n INNER JOIN  ORDER_LINE \n"
       " ON  ( ORDERS.ORDERNO = ORDER_LINE.ORDERNO ) \n INNER JOIN  PRODUCT \n"
       " ON  ( ORDER_LINE.PRODNO = PRODUCT.PRODNO )  AND ( ORDER_LINE.PRICE = PRODUCT.PRICE ) "},
      {"SELECT FIRST 3 SKIP 1 e.NAME, m.NAME AS BOSS FROM EMPLOYEE e LEFT OUTER JOIN EMPLOYEE m "
       "ON (e.MANAGER = m.EMPNO) WHERE e.SALARY BETWEEN 1000 AND 9000 OR e.NAME LIKE 'A%' "
       "ORDER BY e.NAME",
       "SELECT FIRST 3 SKIP 1 e.NAME,m.NAME as BOSS\n FROM EMPLOYEE e\n LEFT OUTER JOIN EMPLOYEE "
       "m\n"
       " ON  ( e.MANAGER = m.EMPNO ) \nWHERE  e.SALARY BETWEEN 1000 AND 9000 \n OR e.NAME LIKE "
       "'A%' \n"
       "\nORDER BY e.NAME"},
  };
  for (const TCase &c : cases) {
    const std::string sql = RoundTrip(c.Sql, SampleCatalog());
    EXPECT_EQ(sql, c.Expected) << c.Sql;
    const std::vector<std::string> rows = SampleRows(c.Sql);
    EXPECT_FALSE(rows.empty()) << c.Sql;
    EXPECT_EQ(SampleRows(sql), rows) << sql;
  }
}

} // namespace

namespace {

// The rows isql prints for each statement over the sample database. isql opens the database
// with an engine of its own, so the tests' connection goes first (it opens again when next
// asked for).
std::vector<std::vector<std::vector<std::string>>>
IsqlSampleRows(const std::vector<std::string> &statements) {
  const std::string path = SampleConnection().DatabaseName();
  SampleConnection().Disconnect();
  std::vector<std::vector<std::vector<std::string>>> rows;
  for (const std::string &sql : statements)
    rows.push_back(zepltest::IsqlRows(path, sql));
  return rows;
}

// Every form of row limit Firebird reads comes into the one limit (first N rows after
// skipping M), which the builder writes as FIRST/SKIP: the same rows in the same order.
TEST(Import, EveryRowLimitBecomesFirstAndSkip) {
  struct TCase {
    std::string Sql;
    std::int32_t First;
    std::int32_t Skip;
    std::string Expected;
  };
  const std::string from = " c.CUSTNO FROM CUSTOMER c ORDER BY c.CUSTNO";
  const std::string tail = " c.CUSTNO\n FROM CUSTOMER c\nORDER BY c.CUSTNO";
  const std::vector<TCase> cases = {
      {"SELECT" + from + " ROWS 2", 2, 0, "SELECT FIRST 2" + tail},
      {"SELECT" + from + " ROWS 2 TO 3", 2, 1, "SELECT FIRST 2 SKIP 1" + tail},
      {"SELECT" + from + " rows 4 to 4", 1, 3, "SELECT FIRST 1 SKIP 3" + tail},
      {"SELECT" + from + " ROWS 3 TO 2", 0, 2, "SELECT FIRST 0 SKIP 2" + tail},
      {"SELECT" + from + " ROWS 0", 0, 0, "SELECT FIRST 0" + tail},
      {"SELECT" + from + " OFFSET 1 ROWS", -1, 1, "SELECT SKIP 1" + tail},
      {"SELECT" + from + " OFFSET 0 ROWS", -1, 0, "SELECT" + tail},
      {"SELECT" + from + " OFFSET 1 ROW FETCH NEXT 2 ROWS ONLY", 2, 1,
       "SELECT FIRST 2 SKIP 1" + tail},
      {"SELECT" + from + " FETCH FIRST ROW ONLY", 1, 0, "SELECT FIRST 1" + tail},
      {"SELECT" + from + " fetch first 0 rows only", 0, 0, "SELECT FIRST 0" + tail},
      {"SELECT FIRST (3) SKIP (1)" + from, 3, 1, "SELECT FIRST 3 SKIP 1" + tail},
      {"SELECT SKIP 2" + from, -1, 2, "SELECT SKIP 2" + tail},
      {"SELECT DISTINCT c.CITY FROM CUSTOMER c ORDER BY c.CITY ROWS 2", 2, 0,
       "SELECT FIRST 2 DISTINCT c.CITY\n FROM CUSTOMER c\nORDER BY c.CITY"},
  };
  std::vector<std::string> statements;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Sql);
    const TQueryValue value = ImportSelect(c.Sql, SampleCatalog());
    EXPECT_EQ(value.Options.FirstRows, c.First);
    EXPECT_EQ(value.Options.SkipRows, c.Skip);
    EXPECT_EQ(RenderStatement(value), c.Expected);
    EXPECT_EQ(RoundTrip(c.Expected, SampleCatalog()), c.Expected);
    statements.push_back(c.Sql);
    statements.push_back(c.Expected);
  }
  const auto rows = IsqlSampleRows(statements);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(rows[2 * i + 1], rows[2 * i]) << cases[i].Sql;
    EXPECT_EQ(rows[2 * i].empty(), cases[i].First == 0 || cases[i].Skip >= 4) << cases[i].Sql;
  }
}

// DISTINCT aggregates, LIST with a separator, procedures called with arguments, parameters,
// and ORDER BY over aggregates, aliases and positions, as people write them: each comes back
// as the builder writes it, that text comes back as it is, and (where no parameter waits for
// a value) isql returns the same rows for both. The builder's own statements of these
// kinds are the golden cases of the round trips above.
TEST(Import, StatementsOfDailyWorkKeepTheirRows) {
  struct TCase {
    const char *Sql;
    const char *Expected;
    bool Runs;                    // has no parameter
    const char *Golden = nullptr; // the golden case of the same query, built on the diagram
  };
  const TCase cases[] = {
      {"select c.city, count(distinct o.custno) as buyers, sum(o.amount) from customer c\n"
       "join orders o on o.custno = c.custno group by c.city order by 3 desc, buyers",
       "SELECT c.CITY,count(distinct o.custno) as buyers,sum(o.amount)\n FROM CUSTOMER c\n"
       " INNER JOIN  ORDERS o\n ON  ( c.CUSTNO = o.CUSTNO ) \nGROUP BY c.CITY\n"
       "ORDER BY sum(o.amount) DESC,buyers",
       true},
      {"SELECT COUNT ( DISTINCT o.CUSTNO )  as cnt_of_CUSTNO, AVG(DISTINCT o.AMOUNT) FROM ORDERS o",
       "SELECT COUNT ( DISTINCT o.CUSTNO )  as cnt_of_CUSTNO,AVG(DISTINCT o.AMOUNT)\n FROM ORDERS "
       "o",
       true},
      {"select cast(list(distinct c.city, '; it''s ') as varchar(100)) as cities from customer c",
       "SELECT cast(list(distinct c.city, '; it''s ') as varchar(100)) as cities\n"
       " FROM CUSTOMER c",
       true},
      // isql shows a LIST's blob by its id: the statement is prepared only.
      {"SELECT LIST ( DISTINCT r0.CITY, '; it''s ' )  as list_of_CITY FROM CUSTOMER r0",
       "SELECT LIST ( DISTINCT r0.CITY, '; it''s ' )  as list_of_CITY\n FROM CUSTOMER r0", false},
      {"SELECT DISTINCT c.COUNTRY, COUNT(*) FROM CUSTOMER c GROUP BY c.COUNTRY ORDER BY 2 DESC, 1",
       "SELECT DISTINCT c.COUNTRY,COUNT(*)\n FROM CUSTOMER c\nGROUP BY c.COUNTRY\n"
       "ORDER BY COUNT(*) DESC,c.COUNTRY",
       true},
      {"select p.orderno, p.amount from orders_of_city('Bonn', 20) p order by p.orderno",
       "SELECT p.ORDERNO,p.AMOUNT\n FROM ORDERS_OF_CITY('Bonn', 20) p\nORDER BY p.ORDERNO", true,
       "ProcedureWithArguments"},
      // The text between the brackets stays as written on one line...
      {"SELECT c.NAME, p.AMOUNT FROM ORDERS_OF_CITY ( 'Bonn',0 ) AS p\n"
       "JOIN CUSTOMER c ON c.CUSTNO = p.CUSTNO ORDER BY p.AMOUNT DESC",
       "SELECT c.NAME,p.AMOUNT\n FROM ORDERS_OF_CITY( 'Bonn',0 ) p\n INNER JOIN  CUSTOMER c\n"
       " ON  ( p.CUSTNO = c.CUSTNO ) \nORDER BY p.AMOUNT DESC",
       true, "ProcedureJoinedToATable"},
      // ... and over lines and comments it is the arguments' texts.
      {"SELECT c.NAME, p.ORDERNO FROM CUSTOMER c, ORDERS_OF_CITY('Bonn', -- the city\n"
       "  100) p WHERE c.CUSTNO = p.CUSTNO ORDER BY c.NAME",
       "SELECT c.NAME,p.ORDERNO\n FROM CUSTOMER c,ORDERS_OF_CITY('Bonn', 100) p\n"
       "WHERE  ( ( c.CUSTNO = p.CUSTNO ))\n\nORDER BY c.NAME",
       true, "ProcedureJoinedInTheWhereStyle"},
      {"SELECT ORDERNO FROM ORDERS_OF_CITY(:CITY, ?) WHERE AMOUNT > :AMOUNT",
       "SELECT ORDERS_OF_CITY.ORDERNO\n FROM ORDERS_OF_CITY(:CITY, ?)\n"
       "WHERE  ORDERS_OF_CITY.AMOUNT > :AMOUNT \n",
       false},
      {"select c.name, c.credit * cast(:rate as integer) as share from customer c\n"
       "where c.city = :city and c.credit > ? order by share",
       "SELECT c.NAME,c.credit * cast(:rate as integer) as share\n FROM CUSTOMER c\n"
       "WHERE  c.CITY = :city \n"
       " AND  c.CREDIT > ? \n\nORDER BY share",
       false},
  };
  std::vector<std::string> statements;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Sql);
    const std::string written = RoundTrip(c.Sql, SampleCatalog());
    EXPECT_EQ(written, c.Expected);
    EXPECT_EQ(RoundTrip(written, SampleCatalog()), written);
    EXPECT_EQ(FirebirdRefusal(written), "");
    if (c.Runs) {
      statements.push_back(c.Sql);
      statements.push_back(written);
    }
    if (c.Golden != nullptr)
      for (const TSqlCase &golden : ParameterAndProcedureCases())
        if (golden.Name == c.Golden) {
          statements.push_back(c.Sql);
          statements.push_back(Statement(golden));
        }
  }
  EXPECT_EQ(statements.size(), 2 * (7 + 3));
  const auto rows = IsqlSampleRows(statements);
  for (std::size_t i = 0; i < rows.size(); i += 2) {
    EXPECT_FALSE(rows[i].empty()) << statements[i];
    EXPECT_EQ(rows[i + 1], rows[i]) << statements[i + 1];
  }

  // An aggregate over distinct values is marked so in its column, and the mark reaches the
  // model; a procedure keeps its arguments, its fields are its output parameters.
  const TQueryValue aggregates = ImportSelect(cases[1].Sql, SampleCatalog());
  ASSERT_EQ(aggregates.Columns.size(), 2U);
  EXPECT_TRUE(aggregates.Columns[0].Distinct && aggregates.Columns[1].Distinct);
  EXPECT_EQ(aggregates.Columns[0].BaseField, "o.CUSTNO");
  EXPECT_FALSE(ImportSelect(cases[2].Sql, SampleCatalog()).Columns[0].Distinct);
  TQuerysDM model;
  model.OpenTables();
  model.PutQuery(aggregates, {*SampleCatalog().SourceFields("ORDERS")});
  EXPECT_EQ(model.Query().Columns, aggregates.Columns);
  const TQueryValue procedure = ImportSelect(cases[6].Sql, SampleCatalog());
  ASSERT_EQ(procedure.Relations.size(), 2U);
  EXPECT_EQ(procedure.Relations[0].Arguments, " 'Bonn',0 ");
  EXPECT_EQ(procedure.Relations[1].Arguments, "");
  EXPECT_EQ(*SampleCatalog().SourceFields("ORDERS_OF_CITY"),
            (std::vector<std::string>{"ORDERNO", "CUSTNO", "ODATE", "AMOUNT"}));
}

} // namespace

namespace {

// The catalog's reader of procedures over a database of its own kinds: a selectable
// procedure is read with its outputs in order, an executable one is refused by the import
// as not selectable, and one of a package is none of the database's procedures.
TEST(Import, TheCatalogTellsProceduresApart) {
  zepltest::TempDir dir;
  const std::string path = dir.File("procedures.fdb");
  zepltest::CopyDatabase(path, "SET TERM ^ ;\n"
                               "CREATE PROCEDURE PAIRS RETURNS (B INTEGER, A INTEGER) AS\n"
                               "BEGIN B = 2; A = 1; SUSPEND; END^\n"
                               "CREATE PROCEDURE RUN_ONCE (X INTEGER) RETURNS (DONE INTEGER) AS\n"
                               "BEGIN DONE = X; END^\n"
                               "CREATE PACKAGE TOOLS AS BEGIN\n"
                               "  PROCEDURE INNER_ROWS RETURNS (N INTEGER); END^\n"
                               "CREATE PACKAGE BODY TOOLS AS BEGIN\n"
                               "  PROCEDURE INNER_ROWS RETURNS (N INTEGER) AS\n"
                               "  BEGIN N = 1; SUSPEND; END END^\n"
                               "SET TERM ; ^\n");
  TFbConnection connection;
  connection.SetDatabaseName(path);
  connection.SetUserName(zepltest::TestUser());
  connection.Connect();
  const std::optional<TProcedureOutputs> pairs = ProcedureOutputNames(connection, "PAIRS");
  ASSERT_TRUE(pairs.has_value());
  EXPECT_TRUE(pairs->Selectable);
  EXPECT_EQ(pairs->Names, (std::vector<std::string>{"B", "A"}));
  const std::optional<TProcedureOutputs> once = ProcedureOutputNames(connection, "RUN_ONCE");
  ASSERT_TRUE(once.has_value());
  EXPECT_FALSE(once->Selectable);
  EXPECT_FALSE(ProcedureOutputNames(connection, "INNER_ROWS").has_value());
  EXPECT_FALSE(ProcedureOutputNames(connection, "NOWHERE").has_value());

  TCachedSqlCatalog catalog(
      [&](const std::string &relation) { return RelationFieldNames(connection, relation); },
      [&](const std::string &name) -> std::optional<TSqlProcedure> {
        std::optional<TProcedureOutputs> outputs = ProcedureOutputNames(connection, name);
        if (!outputs)
          return std::nullopt;
        return TSqlProcedure{outputs->Selectable, std::move(outputs->Names)};
      });
  EXPECT_EQ(RoundTrip("SELECT * FROM PAIRS", catalog), "SELECT * \n FROM PAIRS");
  EXPECT_EQ(RoundTrip("SELECT p.* FROM PAIRS() p", catalog), "SELECT p.B,p.A\n FROM PAIRS p");
  for (const auto &[sql, message] : std::vector<std::pair<std::string, std::string>>{
           {"SELECT * FROM RUN_ONCE(1)",
            "Procedure RUN_ONCE at line 1, column 15 is not selectable"},
           {"SELECT * FROM INNER_ROWS",
            "Relation INNER_ROWS at line 1, column 15 does not exist"}}) {
    try {
      ImportSelect(sql, catalog);
      ADD_FAILURE() << sql << ": taken";
    } catch (const ESqlError &e) {
      EXPECT_STREQ(e.what(), message.c_str());
    }
  }
}

} // namespace
