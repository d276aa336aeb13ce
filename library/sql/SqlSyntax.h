#pragma once
// The syntax tree of one Firebird SELECT statement (Firebird 3 to 5), as ParseSelect reads
// it. The tree keeps what a reader of the statement needs to take it apart: the clauses and
// their places, the relations and joins of FROM, and every expression as a node over a
// range of tokens, so that its source text stays exactly as written. Nodes, selects and
// tokens live in the statement's arrays and refer to each other by index (-1 for none).
#include "SqlTokens.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

enum class TSqlExprKind : std::uint8_t {
  Literal,   // a number, string, TRUE/FALSE/UNKNOWN, NULL, DATE '...', a context variable
  Parameter, // ? or :name
  Field,     // [qualifier.]name: Names holds the path, the field last
  Star,      // * or qualifier.*
  Function,  // name(args), also a procedure or UDF call, EXTRACT, SUBSTRING, TRIM, ...
  Aggregate, // COUNT/SUM/AVG/MIN/MAX/LIST (and other aggregates): Distinct, arguments
  Unary,     // - or + before an operand
  Binary,    // + - * / ||
  Compare,   // = <> != < > <= >= (and the other spellings), Quantified for ANY/ALL/SOME
  Is,        // IS [NOT] NULL / TRUE / FALSE / UNKNOWN / DISTINCT FROM x
  Between,   // [NOT] BETWEEN a AND b
  In,        // [NOT] IN (list) or IN (select)
  Like,      // [NOT] LIKE / CONTAINING / STARTING [WITH] / SIMILAR TO [ESCAPE]
  Exists,    // EXISTS (select)
  Singular,  // SINGULAR (select)
  Subquery,  // (select) as a value
  Not,       // NOT operand
  And,
  Or,
  Paren, // ( expression ): one child
  Case,
  Cast,
  Window // an aggregate or function with OVER (...)
};

struct TSqlExpr {
  TSqlExprKind Kind = TSqlExprKind::Literal;
  bool Negated = false;  // NOT BETWEEN / NOT IN / NOT LIKE / IS NOT
  bool Distinct = false; // COUNT(DISTINCT x) / IS [NOT] DISTINCT FROM
  bool Quantified = false;
  std::int32_t First = 0; // first token of the node's text
  std::int32_t Last = 0;  // last token of the node's text
  std::int32_t Op = -1;   // the operator's or function's first token
  std::int32_t OpLast = -1;
  std::int32_t Select = -1;    // a subquery: index into TSqlStatement::Selects
  std::int32_t ChildFirst = 0; // children: TSqlStatement::Children[ChildFirst ...]
  std::int32_t ChildCount = 0; // for Field: name tokens in TSqlStatement::Children
};

// A relation, a selectable procedure or a derived table in FROM.
struct TSqlTableRef {
  enum class TKind : std::uint8_t { Relation, Procedure, Derived, Nested };
  TKind Kind = TKind::Relation;
  std::int32_t Name = -1;  // token of the relation's or procedure's name
  std::int32_t Alias = -1; // token of the alias
  std::int32_t AsWord = -1;
  std::int32_t First = 0; // its tokens, alias included
  std::int32_t Last = 0;
  std::vector<std::int32_t> Args; // a procedure's arguments (expressions)
  std::int32_t Select = -1;       // a derived table
  std::int32_t Nested = -1;       // ( joined table ): index into TSqlStatement::Nested
};

struct TSqlJoin {
  enum class TType : std::uint8_t { Inner, Left, Right, Full, Cross };
  TType Type = TType::Inner;
  bool Natural = false;
  std::int32_t Place = 0; // the join's first token (INNER, LEFT, JOIN, NATURAL, CROSS, ",")
  std::int32_t JoinWord = 0;
  TSqlTableRef Table;
  std::int32_t On = -1;            // ON condition
  std::int32_t UsingPlace = -1;    // the token USING
  std::vector<std::int32_t> Using; // name tokens of USING (...)
};

// One item of the FROM list: a table and the joins that hang on it.
struct TSqlFromItem {
  TSqlTableRef Head;
  std::vector<TSqlJoin> Joins;
};

struct TSqlColumn {
  std::int32_t Expr = -1;
  std::int32_t Alias = -1;  // alias token
  std::int32_t AsWord = -1; // the token AS
};

struct TSqlOrderItem {
  std::int32_t Expr = -1;
  bool Descending = false;
  std::int32_t Direction = -1; // ASC/ASCENDING/DESC/DESCENDING token
  std::int32_t Nulls = -1;     // NULLS FIRST/LAST: the token NULLS
};

// One SELECT of a statement, a term of its UNIONs: SELECT ... [FROM ...] [WHERE ...] ...
struct TSqlSelectTerm {
  std::int32_t Place = 0;  // the token SELECT
  std::int32_t SetOp = -1; // UNION before this SELECT (none for the first)
  bool SetAll = false;     // UNION ALL
  std::int32_t First = -1; // FIRST n: the token FIRST; FirstValue its expression
  std::int32_t FirstValue = -1;
  std::int32_t Skip = -1;
  std::int32_t SkipValue = -1;
  std::int32_t Distinct = -1; // DISTINCT token
  std::int32_t All = -1;      // ALL token after SELECT
  std::vector<TSqlColumn> Columns;
  std::int32_t From = -1; // the token FROM
  std::vector<TSqlFromItem> Items;
  std::int32_t Where = -1; // WHERE token; WhereExpr its condition
  std::int32_t WhereExpr = -1;
  std::int32_t GroupBy = -1;
  std::vector<std::int32_t> GroupItems;
  std::int32_t Having = -1;
  std::int32_t HavingExpr = -1;
  std::int32_t Plan = -1;   // PLAN token
  std::int32_t Window = -1; // WINDOW token (named windows)
};

struct TSqlCte {
  std::int32_t Name = -1; // token
  std::vector<std::int32_t> Columns;
  std::int32_t Select = -1;
};

// A whole SELECT: [WITH ...] term [UNION term ...] [ORDER BY] [ROWS | OFFSET/FETCH]
// [FOR UPDATE] [WITH LOCK].
struct TSqlSelect {
  std::int32_t Place = 0; // its first token
  std::int32_t Last = 0;  // its last token
  std::int32_t With = -1; // the token WITH of the CTEs
  bool Recursive = false;
  std::vector<TSqlCte> Ctes;
  std::vector<TSqlSelectTerm> Terms; // at least one; the later ones after UNION
  std::int32_t OrderBy = -1;         // the token ORDER
  std::vector<TSqlOrderItem> OrderItems;
  std::int32_t Rows = -1; // ROWS m [TO n]: the token ROWS, m and n (-1 without TO)
  std::int32_t RowsValue = -1;
  std::int32_t RowsTo = -1;
  std::int32_t Offset = -1; // OFFSET m ROWS: the token OFFSET and m
  std::int32_t OffsetValue = -1;
  std::int32_t Fetch = -1;         // FETCH FIRST|NEXT [n] ROWS ONLY: the token FETCH and n
  std::int32_t FetchValue = -1;    // -1 when n is left out (one row)
  std::int32_t ForUpdate = -1;     // the token FOR
  std::int32_t WithLock = -1;      // the token WITH of WITH LOCK
  std::int32_t Parenthesized = -1; // "(" when the whole query expression is in brackets
};

struct TSqlStatement {
  std::string Text;
  std::deque<TSqlFromItem> Nested; // the joined tables written in brackets in FROM
  std::vector<TSqlToken> Tokens;
  std::vector<TSqlExpr> Exprs;
  std::vector<std::int32_t> Children;
  std::deque<TSqlSelect> Selects; // the statement's own select is Selects[Root]
  std::int32_t Root = -1;

  const TSqlToken &Token(std::int32_t index) const {
    return Tokens[static_cast<std::size_t>(index)];
  }
  const TSqlExpr &Expr(std::int32_t index) const { return Exprs[static_cast<std::size_t>(index)]; }
  const TSqlSelect &Select(std::int32_t index) const {
    return Selects[static_cast<std::size_t>(index)];
  }
  const TSqlSelect &Main() const { return Select(Root); }
  std::int32_t Child(const TSqlExpr &expr, std::int32_t i) const {
    return Children[static_cast<std::size_t>(expr.ChildFirst + i)];
  }
  // The source text from the first to the last token, exactly as written.
  std::string_view Source(std::int32_t first, std::int32_t last) const;
  std::string_view Source(const TSqlExpr &expr) const { return Source(expr.First, expr.Last); }
  std::string_view TextOf(std::int32_t token) const { return TokenText(Text, Token(token)); }
  // The name a Word or QuotedName token stands for (TokenName).
  std::string NameOf(std::int32_t token) const { return TokenName(Text, Token(token)); }
  bool Is(std::int32_t token, std::string_view upperKeyword) const {
    return IsKeyword(Text, Token(token), upperKeyword);
  }
};

// Reads one SELECT statement (an optional ";" may close it). Throws ESqlError with the
// place of the first token that does not fit the grammar.
TSqlStatement ParseSelect(std::string text);
