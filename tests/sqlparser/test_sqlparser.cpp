// The SELECT reader over Firebird's own syntax: every construct of the statement grammar is
// read (so that what a design cannot hold is named by its place, not refused as a syntax
// error), names follow Firebird's case rules, expressions keep their source text, and
// every error names its line and column.
#include "SqlSyntax.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tags are part of the expected shapes below, so changing one means changing those texts too.
// The switch has no default, which lets a compiler warn when a new kind is not handled; a value
// outside the enumeration gives "?".
const char *KindName(TSqlExprKind kind) {
  switch (kind) {
  case TSqlExprKind::Literal:
    return "Literal";
  case TSqlExprKind::Parameter:
    return "Param";
  case TSqlExprKind::Field:
    return "Field";
  case TSqlExprKind::Star:
    return "Star";
  case TSqlExprKind::Function:
    return "Fn";
  case TSqlExprKind::Aggregate:
    return "Agg";
  case TSqlExprKind::Unary:
    return "Unary";
  case TSqlExprKind::Binary:
    return "Bin";
  case TSqlExprKind::Compare:
    return "Cmp";
  case TSqlExprKind::Is:
    return "Is";
  case TSqlExprKind::Between:
    return "Between";
  case TSqlExprKind::In:
    return "In";
  case TSqlExprKind::Like:
    return "Like";
  case TSqlExprKind::Exists:
    return "Exists";
  case TSqlExprKind::Singular:
    return "Singular";
  case TSqlExprKind::Subquery:
    return "Sub";
  case TSqlExprKind::Not:
    return "Not";
  case TSqlExprKind::And:
    return "And";
  case TSqlExprKind::Or:
    return "Or";
  case TSqlExprKind::Paren:
    return "Paren";
  case TSqlExprKind::Case:
    return "Case";
  case TSqlExprKind::Cast:
    return "Cast";
  case TSqlExprKind::Window:
    return "Window";
  }
  return "?";
}

// The shape of an expression: fields as their folded path, leaves as written, every other
// node as Kind[operator](children), "!" for a negated one, "D" for DISTINCT, "Q" for a
// query inside.
std::string Shape(const TSqlStatement &s, std::int32_t index) {
  const TSqlExpr &e = s.Expr(index);
  std::string out;
  // The children of a field are name tokens, not expressions, so they go to NameOf and must not be
  // passed to Shape. For R.Name the two parts are joined with a dot.
  if (e.Kind == TSqlExprKind::Field) {
    for (std::int32_t i = 0; i < e.ChildCount; ++i)
      out += (i > 0 ? "." : "") + s.NameOf(s.Child(e, i));
    return out;
  }
  // A leaf gives its whole source text, so DATE '2024-01-01' or a string with its character set
  // and COLLATE stays one piece, and a parameter keeps its case.
  if (e.Kind == TSqlExprKind::Literal || e.Kind == TSqlExprKind::Parameter ||
      e.Kind == TSqlExprKind::Star)
    return std::string(s.Source(e));
  out = KindName(e.Kind);
  // The negation mark comes before the DISTINCT mark, so IS NOT DISTINCT FROM starts with "Is!D".
  if (e.Negated)
    out += "!";
  if (e.Distinct)
    out += "D";
  // Op and OpLast are the first and last token of the operator, so NOT BETWEEN appears in full and
  // in the case it was written in. A negative Op means the node has no operator, as with Case or
  // Paren.
  if (e.Op >= 0)
    out += "[" + std::string(s.Source(e.Op, e.OpLast)) + "]";
  out += "(";
  for (std::int32_t i = 0; i < e.ChildCount; ++i)
    out += (i > 0 ? "," : "") + Shape(s, s.Child(e, i));
  // The inner query is only marked, not opened. The comma depends on whether operands came before
  // it: IN with a query gives (A,Q), EXISTS gives (Q).
  if (e.Select >= 0)
    out += e.ChildCount > 0 ? ",Q" : "Q";
  return out + ")";
}

// The reference points into the statement, so the statement must outlive it. Callers keep the
// parsed statement in a variable; passing a temporary would leave the reference dangling.
const TSqlSelectTerm &FirstTerm(const TSqlStatement &s) {
  return s.Main().Terms.front();
}

// The statement is local, but the shape is a string of its own, so nothing returned here points
// back into it.
std::string WhereShape(const std::string &sql) {
  const TSqlStatement s = ParseSelect(sql);
  return Shape(s, FirstTerm(s).WhereExpr);
}

// An unquoted name is folded to upper case, c.name to C.NAME. A quoted one keeps its case and
// spaces, and a doubled quote inside it stands for one, so "a""b" is read as a"b.
TEST(SqlParser, NamesFoldUnquotedAndKeepQuoted) {
  const TSqlStatement s =
      ParseSelect("select c.name, \"Order Details\".\"Unit Price\", \"a\"\"b\" from customer c, "
                  "\"Order Details\", \"a\"\"b\"");
  const TSqlSelectTerm &term = FirstTerm(s);
  ASSERT_EQ(term.Columns.size(), 3u);
  EXPECT_EQ(Shape(s, term.Columns[0].Expr), "C.NAME");
  EXPECT_EQ(Shape(s, term.Columns[1].Expr), "Order Details.Unit Price");
  EXPECT_EQ(Shape(s, term.Columns[2].Expr), "a\"b");
  ASSERT_EQ(term.Items.size(), 3u);
  EXPECT_EQ(s.NameOf(term.Items[0].Head.Name), "CUSTOMER");
  EXPECT_EQ(s.NameOf(term.Items[0].Head.Alias), "C");
  EXPECT_EQ(s.NameOf(term.Items[1].Head.Name), "Order Details");
  // An alias that was not written is -1 and does not fall back to the relation's name.
  EXPECT_EQ(term.Items[1].Head.Alias, -1);
  EXPECT_EQ(s.NameOf(term.Items[2].Head.Name), "a\"b");
}

// The comma inside the block comment must not split the column list, and the line comment at the
// very end has no line break to close it.
TEST(SqlParser, CommentsStringsAndAliases) {
  const TSqlStatement s = ParseSelect("SELECT /* a, b */ r0.NAME AS n, -- the name\n"
                                      "  'it''s' txt, r0.CITY \"City\"\n"
                                      "FROM CUSTOMER AS r0 -- done");
  const TSqlSelectTerm &term = FirstTerm(s);
  ASSERT_EQ(term.Columns.size(), 3u);
  EXPECT_EQ(s.NameOf(term.Columns[0].Alias), "N");
  // AsWord is the place of the word AS. It is -1 when the alias follows directly, so the two ways
  // of writing an alias can be told apart.
  EXPECT_GE(term.Columns[0].AsWord, 0);
  // Source gives the text as written, so the doubled quote in 'it''s' is not reduced to one.
  EXPECT_EQ(s.Source(s.Expr(term.Columns[1].Expr)), "'it''s'");
  EXPECT_EQ(s.NameOf(term.Columns[1].Alias), "TXT");
  EXPECT_EQ(term.Columns[1].AsWord, -1);
  EXPECT_EQ(s.NameOf(term.Columns[2].Alias), "City");
  EXPECT_EQ(s.NameOf(term.Items[0].Head.Alias), "R0");
  EXPECT_EQ(s.Token(term.From).Line, 3u);
}

TEST(SqlParser, EveryJoinForm) {
  const TSqlStatement s = ParseSelect(
      "SELECT * FROM A a1 JOIN B ON a1.X = B.X INNER JOIN C c ON (c.Y = B.Y)"
      " LEFT JOIN D ON D.Z = c.Z LEFT OUTER JOIN E ON 1 = 1 RIGHT JOIN F USING (X, Y)"
      " FULL OUTER JOIN G ON G.X = F.X NATURAL JOIN H CROSS JOIN I, J NATURAL LEFT JOIN K");
  const TSqlSelectTerm &term = FirstTerm(s);
  // Only the comma starts a new item. The eight joins before it belong to A, and the one after it
  // belongs to J.
  ASSERT_EQ(term.Items.size(), 2u);
  const auto &joins = term.Items[0].Joins;
  ASSERT_EQ(joins.size(), 8u);
  using T = TSqlJoin::TType;
  // A bare JOIN and a NATURAL JOIN are inner joins, and the word OUTER changes nothing: LEFT JOIN
  // and LEFT OUTER JOIN give the same type.
  const T types[] = {T::Inner, T::Inner, T::Left, T::Left, T::Right, T::Full, T::Inner, T::Cross};
  for (std::size_t i = 0; i < joins.size(); ++i)
    EXPECT_EQ(joins[i].Type, types[i]) << i;
  EXPECT_EQ(Shape(s, joins[0].On), "Cmp[=](A1.X,B.X)");
  // Parentheses stay as a node of their own, so this shape differs from that of the first join,
  // which was written without them.
  EXPECT_EQ(Shape(s, joins[1].On), "Paren(Cmp[=](C.Y,B.Y))");
  EXPECT_EQ(joins[4].Using.size(), 2u);
  EXPECT_TRUE(joins[6].Natural);
  // A natural join has no condition, so On is -1 and must be tested before it is used as an index.
  EXPECT_EQ(joins[6].On, -1);
  EXPECT_EQ(s.NameOf(joins[7].Table.Name), "I");
  ASSERT_EQ(term.Items[1].Joins.size(), 1u);
  EXPECT_TRUE(term.Items[1].Joins[0].Natural);
  EXPECT_EQ(term.Items[1].Joins[0].Type, T::Left);
}

// Parentheses after a name make it a procedure, even when they are empty as in
// PROC_WITHOUT_ARGS(). Parentheses without a name hold either a derived table, if a SELECT
// follows, or a nested join.
TEST(SqlParser, TablesOfEveryKind) {
  const TSqlStatement s = ParseSelect(
      "SELECT * FROM SHOW_ORDERS(:cust, 3) p, (SELECT X FROM T) AS d (X), (A JOIN B ON A.X = B.X)"
      ", PROC_WITHOUT_ARGS()");
  const TSqlSelectTerm &term = FirstTerm(s);
  ASSERT_EQ(term.Items.size(), 4u);
  EXPECT_EQ(term.Items[0].Head.Kind, TSqlTableRef::TKind::Procedure);
  EXPECT_EQ(term.Items[0].Head.Args.size(), 2u);
  EXPECT_EQ(s.NameOf(term.Items[0].Head.Alias), "P");
  EXPECT_EQ(term.Items[1].Head.Kind, TSqlTableRef::TKind::Derived);
  EXPECT_EQ(s.NameOf(term.Items[1].Head.Alias), "D");
  EXPECT_EQ(term.Items[2].Head.Kind, TSqlTableRef::TKind::Nested);
  // The head holds only an index; the joined tables themselves are in the statement's Nested list.
  // A JOIN B is one entry there, with A as its start and one join.
  EXPECT_EQ(s.Nested[static_cast<std::size_t>(term.Items[2].Head.Nested)].Joins.size(), 1u);
  EXPECT_EQ(term.Items[3].Head.Kind, TSqlTableRef::TKind::Procedure);
}

// Each row gives a WHERE text and the full shape of its tree, so precedence, grouping and the
// order of operands are checked together.
TEST(SqlParser, PredicatesOfEveryKind) {
  struct TCase {
    const char *Where;
    const char *Shape;
  };
  // AND binds tighter than OR, and a chain of ANDs nests to the left. The AND inside BETWEEN
  // belongs to BETWEEN: its shape has three operands. ANY, ALL and SOME leave no mark in the
  // shape, and their query hangs on the comparison itself as Q, while a plain subquery is an
  // operand of its own, Sub(Q). Words such as YEAR, FROM, LEADING and DAY are no operands, so
  // EXTRACT(YEAR FROM d) has only D. Both forms of CASE list their parts flat, in the order
  // written.
  const TCase cases[] = {
      {"a = 1 AND b <> 2 OR NOT c >= 3",
       "Or[OR](And[AND](Cmp[=](A,1),Cmp[<>](B,2)),Not[NOT](Cmp[>=](C,3)))"},
      {"a BETWEEN 1 AND 2 AND b NOT BETWEEN x.y AND 3",
       "And[AND](Between[BETWEEN](A,1,2),Between![NOT BETWEEN](B,X.Y,3))"},
      {"a IN (1, 2) OR a NOT IN (SELECT b FROM t)", "Or[OR](In[IN](A,1,2),In![NOT IN](A,Q))"},
      {"a LIKE 'x%' ESCAPE '\\' AND a NOT CONTAINING 'y' AND a STARTING WITH 'z' AND a STARTING "
       "'w'",
       "And[AND](And[AND](And[AND](Like[LIKE](A,'x%','\\'),Like![NOT "
       "CONTAINING](A,'y')),Like[STARTING WITH](A,'z')),Like[STARTING](A,'w'))"},
      {"a SIMILAR TO '[0-9]+'", "Like[SIMILAR TO](A,'[0-9]+')"},
      {"a IS NULL AND b IS NOT NULL AND c IS DISTINCT FROM d AND e IS NOT DISTINCT FROM 1",
       "And[AND](And[AND](And[AND](Is[IS NULL](A),Is![IS NOT NULL](B)),IsD[IS DISTINCT "
       "FROM](C,D)),Is!D[IS NOT DISTINCT FROM](E,1))"},
      {"b IS TRUE", "Is[IS TRUE](B)"},
      {"EXISTS (SELECT 1 FROM t) AND SINGULAR (SELECT 1 FROM u)",
       "And[AND](Exists[EXISTS](Q),Singular[SINGULAR](Q))"},
      {"a > ANY (SELECT b FROM t) AND a = ALL (SELECT c FROM u) AND a < SOME (SELECT 1 FROM v)",
       "And[AND](And[AND](Cmp[>](A,Q),Cmp[=](A,Q)),Cmp[<](A,Q))"},
      {"((a = 1) OR (b = 2)) AND c = (SELECT MAX(x) FROM t)",
       "And[AND](Paren(Or[OR](Paren(Cmp[=](A,1)),Paren(Cmp[=](B,2)))),Cmp[=](C,Sub(Q)))"},
      {"a + b * -c || 'x' = :p AND d != ? AND e ^= 1 AND f ~= 2 AND g !< 3",
       "And[AND](And[AND](And[AND](And[AND](Cmp[=](Bin[||](Bin[+](A,Bin[*](B,Unary[-](C))),'x'),:p)"
       ",Cmp[!=](D,?)),Cmp[^=](E,1)),Cmp[~=](F,2)),Cmp[!<](G,3))"},
      {"CASE WHEN a = 1 THEN 'x' ELSE 'y' END = 'x' AND CASE a WHEN 1 THEN 2 END = 2",
       "And[AND](Cmp[=](Case(Cmp[=](A,1),'x','y'),'x'),Cmp[=](Case(A,1,2),2))"},
      {"CAST(a AS VARCHAR(10) CHARACTER SET UTF8) = 'x' AND EXTRACT(YEAR FROM d) = 2024",
       "And[AND](Cmp[=](Cast(A),'x'),Cmp[=](Fn[EXTRACT](D),2024))"},
      {"SUBSTRING(s FROM 1 FOR 2) = 'ab' AND TRIM(LEADING '0' FROM s) = '1' AND "
       "DATEADD(1 DAY TO d) > CURRENT_DATE AND POSITION('a' IN s) > 0",
       "And[AND](And[AND](And[AND](Cmp[=](Fn[SUBSTRING](S,1,2),'ab'),Cmp[=](Fn[TRIM]('0',S),'1')),"
       "Cmp[>](Fn[DATEADD](1,D),CURRENT_DATE)),Cmp[>](Fn[POSITION]('a',S),0))"},
      {"d = DATE '2024-01-01' AND s = _UTF8 'x' COLLATE UNICODE_CI AND n = 1.5e3 AND h = 0x1F AND "
       "q = q'{it's}'",
       "And[AND](And[AND](And[AND](And[AND](Cmp[=](D,DATE '2024-01-01'),Cmp[=](S,_UTF8 'x' COLLATE "
       "UNICODE_CI)),Cmp[=](N,1.5e3)),Cmp[=](H,0x1F)),Cmp[=](Q,q'{it's}'))"},
      {"PKG.FN(a) = 1 AND UPPER(r.\"Name\") = 'X'",
       "And[AND](Cmp[=](Fn[PKG.FN](A),1),Cmp[=](Fn[UPPER](R.Name),'X'))"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(WhereShape(std::string("SELECT * FROM T WHERE ") + c.Where), c.Shape) << c.Where;
}

// The statement mixes aggregates, a window function, positions and sort options, so each column,
// group item and sort item is checked at its index in the list.
TEST(SqlParser, AggregatesGroupHavingAndOrder) {
  const TSqlStatement s = ParseSelect(
      "SELECT r0.NAME, COUNT(*), COUNT(DISTINCT r1.X), SUM(r1.AMOUNT) AS TOTAL, LIST(r1.N, ';'),"
      " AVG(ALL r1.X), ROW_NUMBER() OVER (PARTITION BY r0.NAME ORDER BY r1.X)"
      " FROM CUSTOMER r0 JOIN ORDERS r1 ON r0.CUSTNO = r1.CUSTNO"
      " GROUP BY r0.NAME, 2 HAVING SUM(r1.AMOUNT) > 100"
      " ORDER BY TOTAL DESC, 1, UPPER(r0.NAME) ASC NULLS LAST, r0.NAME COLLATE UNICODE DESCENDING");
  const TSqlSelectTerm &term = FirstTerm(s);
  ASSERT_EQ(term.Columns.size(), 7u);
  // The star is a leaf inside the call, so it shows as the argument; COUNT(*) is not a call
  // without arguments.
  EXPECT_EQ(Shape(s, term.Columns[1].Expr), "Agg[COUNT](*)");
  EXPECT_EQ(Shape(s, term.Columns[2].Expr), "AggD[COUNT](R1.X)");
  EXPECT_EQ(Shape(s, term.Columns[4].Expr), "Agg[LIST](R1.N,';')");
  // ALL is the default for an aggregate and leaves no mark, whereas DISTINCT in the third column
  // gives the "D".
  EXPECT_EQ(Shape(s, term.Columns[5].Expr), "Agg[AVG](R1.X)");
  EXPECT_EQ(s.Expr(term.Columns[6].Expr).Kind, TSqlExprKind::Window);
  // The window is checked by its source text, which must run from the function's name to the
  // parenthesis that closes OVER.
  EXPECT_EQ(s.Source(s.Expr(term.Columns[6].Expr)),
            "ROW_NUMBER() OVER (PARTITION BY r0.NAME ORDER BY r1.X)");
  EXPECT_EQ(term.GroupItems.size(), 2u);
  EXPECT_EQ(Shape(s, term.HavingExpr), "Cmp[>](Agg[SUM](R1.AMOUNT),100)");
  const auto &order = s.Main().OrderItems;
  ASSERT_EQ(order.size(), 4u);
  EXPECT_TRUE(order[0].Descending);
  // A position such as ORDER BY 1 is read as an ordinary number literal; the reader does not look
  // up the column it points to.
  EXPECT_EQ(Shape(s, order[1].Expr), "1");
  // ASC and no direction both give false, so Descending alone does not tell whether ASC was
  // written.
  EXPECT_FALSE(order[2].Descending);
  // Nulls is the place of the NULLS clause, not a flag, so 0 or more means that it was written.
  EXPECT_GE(order[2].Nulls, 0);
  EXPECT_TRUE(order[3].Descending);
  // COLLATE belongs to the sort expression, but DESCENDING does not and must not appear in its
  // source text.
  EXPECT_EQ(s.Source(s.Expr(order[3].Expr)), "r0.NAME COLLATE UNICODE");
}

TEST(SqlParser, StatementLevelConstructsKeepTheirPlaces) {
  const TSqlStatement s =
      ParseSelect("WITH RECURSIVE tree (ID, PARENT) AS (\n"
                  "  SELECT ID, PARENT FROM NODES WHERE PARENT IS NULL\n"
                  "  UNION ALL\n"
                  "  SELECT n.ID, n.PARENT FROM NODES n JOIN tree t ON n.PARENT = t.ID)\n"
                  "SELECT FIRST 10 SKIP (:s) DISTINCT ID FROM tree\n"
                  "PLAN (tree NATURAL)\n"
                  "UNION\n"
                  "SELECT ALL ID FROM NODES\n"
                  "ORDER BY 1\n"
                  "ROWS 1 TO 5\n"
                  "FOR UPDATE OF ID\n"
                  "WITH LOCK;");
  const TSqlSelect &main = s.Main();
  EXPECT_GE(main.With, 0);
  EXPECT_TRUE(main.Recursive);
  ASSERT_EQ(main.Ctes.size(), 1u);
  // A common table expression holds the index of its query, which the statement keeps. The two
  // terms are the SELECTs on either side of UNION ALL.
  EXPECT_EQ(s.Select(main.Ctes[0].Select).Terms.size(), 2u);
  ASSERT_EQ(main.Terms.size(), 2u);
  const TSqlSelectTerm &first = main.Terms[0];
  EXPECT_EQ(Shape(s, first.FirstValue), "10");
  // SKIP takes its value in parentheses, and they stay in the tree as a Paren node.
  EXPECT_EQ(Shape(s, first.SkipValue), "Paren(:s)");
  EXPECT_GE(first.Distinct, 0);
  EXPECT_EQ(s.Token(first.Plan).Line, 6u);
  // The set operator is kept with the term that follows it, so UNION is found at the second term.
  const TSqlToken &unionWord = s.Token(main.Terms[1].SetOp);
  EXPECT_EQ(unionWord.Line, 7u);
  EXPECT_EQ(unionWord.Column, 1u);
  // SetAll belongs to UNION ALL and All to SELECT ALL. Here only the second was written, so the
  // two must not be mixed up.
  EXPECT_FALSE(main.Terms[1].SetAll);
  EXPECT_GE(main.Terms[1].All, 0);
  EXPECT_EQ(s.Token(main.Rows).Line, 10u);
  EXPECT_EQ(Shape(s, main.RowsValue), "1");
  EXPECT_EQ(Shape(s, main.RowsTo), "5");
  EXPECT_EQ(s.Token(main.ForUpdate).Line, 11u);
  EXPECT_EQ(s.Token(main.WithLock).Line, 12u);

  const TSqlStatement fetch =
      ParseSelect("SELECT A FROM T ORDER BY A OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY");
  EXPECT_GE(fetch.Main().Offset, 0);
  EXPECT_EQ(Shape(fetch, fetch.Main().OffsetValue), "10");
  EXPECT_GE(fetch.Main().Fetch, 0);
  EXPECT_EQ(Shape(fetch, fetch.Main().FetchValue), "5");
  const TSqlStatement fetchFirst = ParseSelect("SELECT A FROM T FETCH FIRST ROW ONLY");
  EXPECT_GE(fetchFirst.Main().Fetch, 0);
  // FETCH FIRST ROW ONLY gives no count. Fetch then shows that the clause is there while
  // FetchValue is -1, so the clause must be looked for through Fetch and not through its value.
  EXPECT_EQ(fetchFirst.Main().FetchValue, -1);
  // ROWS with a single number has no upper bound, and RowsTo is -1.
  EXPECT_EQ(ParseSelect("SELECT A FROM T ROWS 3").Main().RowsTo, -1);
}

TEST(SqlParser, KeywordsReadInAnyCaseAndNonReservedWordsAsNames) {
  // FIRST followed by a comma is a column and not the row limit, TYPE serves as an alias, and ROWS
  // after a dot is a field. TABLE is reserved and can be a relation's name only in quotes.
  const TSqlStatement s =
      ParseSelect("sElEcT first, skip, name type FrOm \"TABLE\" t wHeRe t.rows is null");
  const TSqlSelectTerm &term = FirstTerm(s);
  EXPECT_EQ(term.First, -1);
  ASSERT_EQ(term.Columns.size(), 3u);
  EXPECT_EQ(Shape(s, term.Columns[0].Expr), "FIRST");
  EXPECT_EQ(s.NameOf(term.Columns[2].Alias), "TYPE");
  EXPECT_EQ(s.NameOf(term.Items[0].Head.Name), "TABLE");
  // The name is folded to upper case, but the operator keeps the lower case of the source.
  EXPECT_EQ(Shape(s, term.WhereExpr), "Is[is null](T.ROWS)");
}

TEST(SqlParser, ErrorsNameLineAndColumn) {
  // Line and column are checked twice, as numbers from the exception and inside its message, so
  // the two have to agree.
  struct TCase {
    const char *Sql;
    std::uint32_t Line;
    std::uint32_t Column;
    const char *Text;
  };
  // Columns count from 1 and start again on each line. An error at the end points one past the
  // last character: "SELECT a FROM" has 13, so the column is 14. An unclosed string, name or
  // comment is reported where it opens, not where the text ends. In "t t2 t3" the word t2 is taken
  // as the alias, so t3 is the first word that does not fit.
  const TCase cases[] = {
      {"SELECT a FROM", 1, 14,
       "Syntax error at line 1, column 14: a relation expected, the end of the statement found"},
      {"SELECT a,\n  FROM t", 2, 3,
       "Syntax error at line 2, column 3: an expression expected, \"FROM\" found"},
      {"SELECT a FROM t\nWHERE a = 'open", 2, 11,
       "Syntax error at line 2, column 11: the string is not closed"},
      {"SELECT \"a FROM t", 1, 8,
       "Syntax error at line 1, column 8: the quoted name is not closed"},
      {"SELECT a /* note\n FROM t", 1, 10,
       "Syntax error at line 1, column 10: the comment is not closed"},
      {"SELECT a FROM t JOIN u", 1, 23,
       "Syntax error at line 1, column 23: ON or USING expected, the end of the statement found"},
      {"SELECT a FROM t WHERE (a = 1", 1, 29,
       "Syntax error at line 1, column 29: \")\" expected, the end of the statement found"},
      {"SELECT a FROM t t2 t3", 1, 20,
       "Syntax error at line 1, column 20: the end of the statement expected, \"t3\" found"},
      {"SELECT a FROM t WHERE a # 1", 1, 25,
       "Syntax error at line 1, column 25: \"#\" is not part of Firebird's SQL"},
      {"SELECT \"\" FROM t", 1, 8, "Syntax error at line 1, column 8: a quoted name is empty"},
      {"UPDATE t SET a = 1", 1, 1,
       "Syntax error at line 1, column 1: SELECT expected, \"UPDATE\" found"},
      {"SELECT a FROM t; SELECT", 1, 18,
       "Syntax error at line 1, column 18: the end of the statement expected, \"SELECT\" found"},
  };
  for (const TCase &c : cases) {
    try {
      ParseSelect(c.Sql);
      // This is reached only when ParseSelect returns. An exception of another type is not caught
      // below and fails the test too.
      ADD_FAILURE() << c.Sql << ": no error";
    } catch (const ESqlError &e) {
      EXPECT_EQ(e.Line(), c.Line) << c.Sql;
      EXPECT_EQ(e.Column(), c.Column) << c.Sql;
      EXPECT_EQ(std::string(e.what()), c.Text) << c.Sql;
    }
  }
}

TEST(SqlParser, DeepNestingIsRefusedNotOverflowed) {
  // The parentheses are balanced, so the statement is refused for its depth and not for a missing
  // one. The refusal has to be an ESqlError, because running out of stack would end the whole
  // program instead of this test.
  const std::string deep =
      "SELECT a FROM t WHERE " + std::string(5000, '(') + "a = 1" + std::string(5000, ')');
  EXPECT_THROW(ParseSelect(deep), ESqlError);
  // A long chain of ORs is not nesting and must still be read, so the depth limit may not count
  // its 20000 terms. Only the root is looked at afterwards; Shape would call itself once for every
  // level of the tree.
  std::string longChain = "SELECT a FROM t WHERE a = 0";
  for (int i = 0; i < 20000; ++i)
    longChain += " OR a = 1";
  const TSqlStatement s = ParseSelect(longChain);
  EXPECT_EQ(s.Expr(FirstTerm(s).WhereExpr).Kind, TSqlExprKind::Or);
}

} // namespace
