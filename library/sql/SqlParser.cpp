// A recursive-descent reader of Firebird's SELECT over the tokens of SqlTokens. It reads
// the whole statement grammar of Firebird 3 to 5 (CTEs, UNION, derived tables, procedures,
// every join form, PLAN, ROWS, OFFSET/FETCH, FOR UPDATE, WITH LOCK, window functions), so
// that a reader of the tree can name what it does not take by its place, instead of the
// statement failing as a syntax error. Expressions are kept as token ranges; only their
// shape is read (operators, operands, subqueries), not their types.
#include "SqlSyntax.h"

#include <algorithm>
#include <string>

namespace {

// Cuts the text into tokens once, then walks them in one forward pass, choosing each branch by
// looking at most two tokens ahead. Queries call the expression readers, and those call Query
// again for subqueries, so both share one position and one nesting count. Finished nodes go into
// the statement's arrays and are passed on as indexes; an inner node or select is stored before
// the one that holds it. Some parts, such as window definitions, plans and cast types, are checked
// only for bracket balance and leave no nodes. The first token that does not fit ends the parse
// with an exception.
constexpr int MaxDepth = 200;

// One parser serves one statement. A reading method starts with FPos on its first token and leaves
// it just past its last one, which is why FPos - 1 serves as the end of a node throughout.
class TParser {
public:
  explicit TParser(TSqlStatement &statement) : FStatement(statement) {}

  void Run() {
    // Selects are stored when they are finished, so the root comes last: in SELECT * FROM (SELECT
    // A FROM T) X the inner select gets index 0 and Root becomes 1.
    FStatement.Root = Query();
    if (IsSym(";"))
      ++FPos;
    if (Kind() != TSqlTokenKind::End)
      Fail("the end of the statement");
  }

private:
  // --- tokens ---
  const TSqlToken &Tok(std::int32_t i) const {
    // An index past the end reads the last token instead, so lookahead near the end stays in
    // bounds. This needs at least one token, and the loops that skip tokens rely on the last one
    // being of kind End to stop.
    return FStatement.Tokens[static_cast<std::size_t>(std::min<std::int32_t>(i, Last()))];
  }
  std::int32_t Last() const { return static_cast<std::int32_t>(FStatement.Tokens.size()) - 1; }
  TSqlTokenKind Kind(std::int32_t ahead = 0) const { return Tok(FPos + ahead).Kind; }
  std::string_view Text(std::int32_t ahead = 0) const {
    return TokenText(FStatement.Text, Tok(FPos + ahead));
  }
  bool IsKw(TSqlKeyword keyword, std::int32_t ahead = 0) const {
    return Tok(FPos + ahead).Keyword == keyword;
  }
  bool IsSym(std::string_view symbol, std::int32_t ahead = 0) const {
    const TSqlToken &t = Tok(FPos + ahead);
    return t.Kind == TSqlTokenKind::Symbol && t.Length == symbol.size() &&
           FStatement.Text.compare(t.Offset, t.Length, symbol) == 0;
  }
  bool HasFlag(std::uint8_t flag, std::int32_t ahead = 0) const {
    return (SqlKeywordFlagsOf(Tok(FPos + ahead).Keyword) & flag) != 0;
  }
  bool AcceptKw(TSqlKeyword keyword) {
    if (!IsKw(keyword))
      return false;
    ++FPos;
    return true;
  }
  bool AcceptSym(std::string_view symbol) {
    if (!IsSym(symbol))
      return false;
    ++FPos;
    return true;
  }
  // Returns the index of the token it consumed, so that callers can store it as a place; ExpectSym
  // and ExpectName do the same.
  std::int32_t ExpectKw(TSqlKeyword keyword) {
    if (!IsKw(keyword))
      Fail(std::string(SqlKeywordText(keyword)));
    return FPos++;
  }
  std::int32_t ExpectSym(std::string_view symbol) {
    if (!IsSym(symbol))
      Fail("\"" + std::string(symbol) + "\"");
    return FPos++;
  }
  bool IsName(std::int32_t ahead = 0) const {
    return Kind(ahead) == TSqlTokenKind::Word || Kind(ahead) == TSqlTokenKind::QuotedName;
  }
  std::int32_t ExpectName(const char *what) {
    if (!IsName())
      Fail(what);
    return FPos++;
  }

  // Reports at the current token, so a caller that wants another place must move FPos first, as
  // Balanced does. Being noreturn, it may end a switch case or a non-void method without a return.
  [[noreturn]] void Fail(const std::string &expected) const {
    const TSqlToken &t = Tok(FPos);
    std::string found;
    if (t.Kind == TSqlTokenKind::End)
      found = "the end of the statement";
    else {
      std::string_view text = TokenText(FStatement.Text, t);
      // Keeps the message short when the token is a long string literal; the cut is by bytes.
      if (text.size() > 40)
        text = text.substr(0, 40);
      found = "\"" + std::string(text) + "\"";
    }
    ThrowSqlSyntaxError(t.Line, t.Column, expected + " expected, " + found + " found");
  }

  // Nesting guard: a statement nested deeper than any real one is refused, not read into
  // a stack overflow.
  struct TDepth {
    // Counts recursive calls, not brackets. In a select list, Query, Expr and Primary take three
    // levels and each bracket pair adds two more, so 98 nested pairs reach 199 and pass, while 99
    // would need 201 and are refused. Chains such as A + B + C run in loops and cost nothing.
    explicit TDepth(TParser &parser) : Parser(parser) {
      if (++Parser.FDepth > MaxDepth) {
        const TSqlToken &t = Parser.Tok(Parser.FPos);
        ThrowSqlSyntaxError(t.Line, t.Column, "the statement is nested too deeply");
      }
    }
    ~TDepth() { --Parser.FDepth; }
    TParser &Parser;
  };

  // --- nodes ---
  std::int32_t Add(TSqlExpr e, std::size_t stackBase) {
    // The children of a node must lie side by side in Children, yet parsing one child appends that
    // child's own entries there. Indexes therefore wait on FStack and are copied in one go once
    // the node is complete. For F(A, G(B, C)) the fields take entries 0 to 2, G gets 3 and 4, and
    // F gets 5 and 6, holding the nodes of A and G.
    e.ChildFirst = static_cast<std::int32_t>(FStatement.Children.size());
    e.ChildCount = static_cast<std::int32_t>(FStack.size() - stackBase);
    FStatement.Children.insert(FStatement.Children.end(),
                               FStack.begin() + static_cast<std::ptrdiff_t>(stackBase),
                               FStack.end());
    // Drops just this node's entries, so what an enclosing node has gathered so far stays on the
    // stack.
    FStack.resize(stackBase);
    FStatement.Exprs.push_back(e);
    return static_cast<std::int32_t>(FStatement.Exprs.size()) - 1;
  }
  std::int32_t Leaf(TSqlExprKind kind, std::int32_t first, std::int32_t last) {
    TSqlExpr e;
    e.Kind = kind;
    e.First = first;
    e.Last = last;
    // Passing the present stack size as the base gives a node without children.
    return Add(e, FStack.size());
  }
  // A node of the one token at FPos, which it consumes.
  std::int32_t LeafHere(TSqlExprKind kind) {
    const std::int32_t token = FPos++;
    return Leaf(kind, token, token);
  }
  std::int32_t Node2(TSqlExprKind kind, std::int32_t left, std::int32_t right, std::int32_t op,
                     std::int32_t opLast) {
    TSqlExpr e;
    e.Kind = kind;
    e.First = FStatement.Expr(left).First;
    // Without a right operand, as in A IS NULL, the node ends at the last token consumed, so the
    // caller must have read the whole operator before calling.
    e.Last = right >= 0 ? FStatement.Expr(right).Last : FPos - 1;
    e.Op = op;
    e.OpLast = opLast;
    const std::size_t base = FStack.size();
    FStack.push_back(left);
    if (right >= 0)
      FStack.push_back(right);
    return Add(e, base);
  }

  // --- queries ---
  std::int32_t Query() {
    TDepth depth(*this);
    TSqlSelect sel;
    sel.Place = FPos;
    // A WITH at the start of a query opens the CTE list; the WITH of WITH LOCK is tested for only
    // after the other clauses.
    if (IsKw(TSqlKeyword::With)) {
      sel.With = FPos++;
      sel.Recursive = AcceptKw(TSqlKeyword::Recursive);
      do {
        TSqlCte cte;
        cte.Name = ExpectName("a name for the common table expression");
        if (AcceptSym("(")) {
          do
            cte.Columns.push_back(ExpectName("a column name"));
          while (AcceptSym(","));
          ExpectSym(")");
        }
        ExpectKw(TSqlKeyword::As);
        ExpectSym("(");
        cte.Select = Query();
        ExpectSym(")");
        sel.Ctes.push_back(std::move(cte));
      } while (AcceptSym(","));
    }
    sel.Terms.push_back(SelectTerm());
    while (IsKw(TSqlKeyword::Union)) {
      const std::int32_t op = FPos++;
      bool all = false;
      if (AcceptKw(TSqlKeyword::All))
        all = true;
      else
        AcceptKw(TSqlKeyword::Distinct);
      // The operator is stored on the term to its right, so Terms[0] keeps SetOp at -1. UNION and
      // UNION DISTINCT both leave SetAll false.
      TSqlSelectTerm term = SelectTerm();
      term.SetOp = op;
      term.SetAll = all;
      sel.Terms.push_back(std::move(term));
    }
    // Read after the UNION loop, so the ordering and the row limits that follow belong to the
    // whole query and not to its last term. The clauses are accepted in this order only.
    if (IsKw(TSqlKeyword::Order)) {
      sel.OrderBy = FPos++;
      ExpectKw(TSqlKeyword::By);
      do
        sel.OrderItems.push_back(OrderItem());
      while (AcceptSym(","));
    }
    if (IsKw(TSqlKeyword::Rows)) {
      sel.Rows = FPos++;
      sel.RowsValue = Value();
      if (AcceptKw(TSqlKeyword::To))
        sel.RowsTo = Value();
    }
    if (IsKw(TSqlKeyword::Offset)) {
      sel.Offset = FPos++;
      sel.OffsetValue = Value();
      if (!AcceptKw(TSqlKeyword::Rows))
        ExpectKw(TSqlKeyword::Row);
    }
    if (IsKw(TSqlKeyword::Fetch)) {
      sel.Fetch = FPos++;
      if (!AcceptKw(TSqlKeyword::First))
        ExpectKw(TSqlKeyword::Next);
      // The count may be left out, as in FETCH FIRST ROW ONLY; FetchValue then stays -1.
      if (!IsKw(TSqlKeyword::Row) && !IsKw(TSqlKeyword::Rows))
        sel.FetchValue = Value();
      if (!AcceptKw(TSqlKeyword::Rows))
        ExpectKw(TSqlKeyword::Row);
      ExpectKw(TSqlKeyword::Only);
    }
    if (IsKw(TSqlKeyword::For)) {
      sel.ForUpdate = FPos++;
      ExpectKw(TSqlKeyword::Update);
      // The column names after OF are checked for form and not kept; a reader finds them only
      // through the tokens.
      if (AcceptKw(TSqlKeyword::Of)) {
        do
          ExpectName("a column name");
        while (AcceptSym(","));
      }
    }
    // The second token is tested before anything is consumed, so a WITH that is not followed by
    // LOCK is left for the caller to accept or refuse.
    if (IsKw(TSqlKeyword::With) && IsKw(TSqlKeyword::Lock, 1)) {
      sel.WithLock = FPos;
      FPos += 2;
      if (IsKw(TSqlKeyword::Skip) && IsKw(TSqlKeyword::Locked, 1))
        FPos += 2;
    }
    sel.Last = FPos - 1;
    // The select is built in a local and stored last, because nested calls of Query append to the
    // same container while this one is still being read.
    FStatement.Selects.push_back(std::move(sel));
    return static_cast<std::int32_t>(FStatement.Selects.size()) - 1;
  }

  // A value of FIRST, SKIP, ROWS, OFFSET and FETCH: a number, a parameter or an
  // expression in brackets (Firebird's rule for FIRST and SKIP; the others take any
  // expression, which this accepts too).
  std::int32_t Value() {
    if (Kind() == TSqlTokenKind::Number || Kind() == TSqlTokenKind::Parameter)
      return LeafHere(Kind() == TSqlTokenKind::Number ? TSqlExprKind::Literal
                                                      : TSqlExprKind::Parameter);
    return Additive();
  }

  TSqlOrderItem OrderItem() {
    TSqlOrderItem item;
    item.Expr = Expr(); // a COLLATE clause belongs to the expression
    if (IsKw(TSqlKeyword::Asc) || IsKw(TSqlKeyword::Ascending))
      item.Direction = FPos++;
    else if (IsKw(TSqlKeyword::Desc) || IsKw(TSqlKeyword::Descending)) {
      item.Direction = FPos++;
      item.Descending = true;
    }
    if (IsKw(TSqlKeyword::Nulls)) {
      item.Nulls = FPos++;
      if (!AcceptKw(TSqlKeyword::First))
        ExpectKw(TSqlKeyword::Last);
    }
    return item;
  }

  TSqlSelectTerm SelectTerm() {
    TSqlSelectTerm term;
    term.Place = ExpectKw(TSqlKeyword::Select);
    // FIRST may also be a column name. A comma or FROM right behind it settles that: SELECT FIRST,
    // A FROM T reads a column, SELECT FIRST 10 A FROM T a row limit. SKIP below follows the same
    // rule.
    if (IsKw(TSqlKeyword::First) && !IsSym(",", 1) && !IsKw(TSqlKeyword::From, 1)) {
      term.First = FPos++;
      term.FirstValue = LimitValue();
    }
    if (IsKw(TSqlKeyword::Skip) && !IsSym(",", 1) && !IsKw(TSqlKeyword::From, 1)) {
      term.Skip = FPos++;
      term.SkipValue = LimitValue();
    }
    if (IsKw(TSqlKeyword::Distinct))
      term.Distinct = FPos++;
    else if (IsKw(TSqlKeyword::All))
      term.All = FPos++;
    do
      term.Columns.push_back(Column());
    while (AcceptSym(","));
    term.From = ExpectKw(TSqlKeyword::From);
    do
      term.Items.push_back(FromItem());
    while (AcceptSym(","));
    if (IsKw(TSqlKeyword::Where)) {
      term.Where = FPos++;
      term.WhereExpr = Expr();
    }
    if (IsKw(TSqlKeyword::Group)) {
      term.GroupBy = FPos++;
      ExpectKw(TSqlKeyword::By);
      do
        term.GroupItems.push_back(Expr());
      while (AcceptSym(","));
    }
    if (IsKw(TSqlKeyword::Having)) {
      term.Having = FPos++;
      term.HavingExpr = Expr();
    }
    if (IsKw(TSqlKeyword::Window)) {
      term.Window = FPos++;
      // Only the place of WINDOW is kept. The names and definitions are passed over, so
      // expressions inside them do not appear in Exprs.
      do {
        ExpectName("a window name");
        ExpectKw(TSqlKeyword::As);
        Balanced();
      } while (AcceptSym(","));
    }
    if (IsKw(TSqlKeyword::Plan)) {
      term.Plan = FPos++;
      Plan();
    }
    return term;
  }

  // FIRST and SKIP take a number, a parameter or an expression in brackets.
  std::int32_t LimitValue() {
    if (Kind() == TSqlTokenKind::Number)
      return LeafHere(TSqlExprKind::Literal);
    if (Kind() == TSqlTokenKind::Parameter)
      return LeafHere(TSqlExprKind::Parameter);
    // Primary returns a Paren node for (1 + 2) and a Subquery node for (SELECT ...), so a reader
    // of FirstValue and SkipValue must expect both.
    if (IsSym("("))
      return Primary();
    Fail("a number, a parameter or an expression in brackets");
  }

  // PLAN [JOIN|SORT|MERGE|HASH] ( ... ): the plan is kept only as its place.
  void Plan() {
    while (Kind() == TSqlTokenKind::Word && !IsSym("("))
      ++FPos;
    Balanced();
  }

  // Skips a bracketed token range, brackets inside included.
  void Balanced() {
    // Loops instead of recursing, so it needs no depth guard however many brackets it meets. No
    // nodes are made for what it skips, so parameters in there are visible as tokens only.
    const std::int32_t open = ExpectSym("(");
    int level = 1;
    while (level > 0) {
      if (Kind() == TSqlTokenKind::End) {
        // Goes back to the opening bracket so that the error points there and not at the end of
        // the statement.
        FPos = open;
        Fail("a closing bracket for this one");
      }
      if (IsSym("("))
        ++level;
      else if (IsSym(")"))
        --level;
      ++FPos;
    }
  }

  // A word that can follow a column or a table as syntax must carry NotAnAlias: without it on
  // WHERE, FROM T WHERE would take WHERE as the alias of T. Quoted names need no such test.
  bool AliasAhead(std::int32_t ahead = 0) const {
    if (Kind(ahead) == TSqlTokenKind::QuotedName)
      return true;
    return Kind(ahead) == TSqlTokenKind::Word && !HasFlag(SqlKeywordFlags::NotAnAlias, ahead);
  }

  // [AS] alias after a column or a table.
  void Alias(std::int32_t &alias, std::int32_t &asWord) {
    // After AS any word is accepted, flagged or not, since nothing but an alias can stand there.
    // Without an alias both outputs keep the -1 they came with.
    if (IsKw(TSqlKeyword::As)) {
      asWord = FPos++;
      alias = ExpectName("an alias");
    } else if (AliasAhead()) {
      alias = FPos++;
    }
  }

  TSqlColumn Column() {
    TSqlColumn column;
    column.Expr = Expr();
    Alias(column.Alias, column.AsWord);
    return column;
  }

  TSqlFromItem FromItem() {
    // Joined tables in brackets recurse through TableRef back to here without passing Query or
    // Expr, so this path needs its own guard.
    TDepth depth(*this);
    TSqlFromItem item;
    item.Head = TableRef();
    for (;;) {
      TSqlJoin join;
      // Taken before NATURAL is consumed, so the place covers the whole join phrase. For A NATURAL
      // LEFT JOIN B it is the token NATURAL, and JoinWord is the token JOIN.
      join.Place = FPos;
      if (AcceptKw(TSqlKeyword::Natural))
        join.Natural = true;
      if (IsKw(TSqlKeyword::Cross)) {
        if (join.Natural)
          Fail("JOIN");
        ++FPos;
        join.Type = TSqlJoin::TType::Cross;
      } else if (AcceptKw(TSqlKeyword::Inner)) {
        join.Type = TSqlJoin::TType::Inner;
      } else if (IsKw(TSqlKeyword::Left) || IsKw(TSqlKeyword::Right) || IsKw(TSqlKeyword::Full)) {
        join.Type = IsKw(TSqlKeyword::Left)    ? TSqlJoin::TType::Left
                    : IsKw(TSqlKeyword::Right) ? TSqlJoin::TType::Right
                                               : TSqlJoin::TType::Full;
        ++FPos;
        AcceptKw(TSqlKeyword::Outer);
      } else if (!IsKw(TSqlKeyword::Join)) {
        if (join.Natural)
          Fail("JOIN");
        // No join word follows, so the list ends and the local join is dropped. A comma ends it
        // too: SelectTerm then starts a new item.
        break;
      }
      join.JoinWord = ExpectKw(TSqlKeyword::Join);
      join.Table = TableRef();
      // CROSS and NATURAL joins take no condition; each other join must have ON or USING, so On
      // and UsingPlace are never both set.
      if (join.Type != TSqlJoin::TType::Cross && !join.Natural) {
        if (IsKw(TSqlKeyword::On)) {
          ++FPos;
          join.On = Expr();
        } else if (IsKw(TSqlKeyword::Using)) {
          join.UsingPlace = FPos++;
          ExpectSym("(");
          do
            join.Using.push_back(ExpectName("a column name"));
          while (AcceptSym(","));
          ExpectSym(")");
        } else {
          Fail("ON or USING");
        }
      }
      item.Joins.push_back(std::move(join));
    }
    return item;
  }

  TSqlTableRef TableRef() {
    TSqlTableRef ref;
    ref.First = FPos;
    const bool lateral = AcceptKw(TSqlKeyword::Lateral);
    if (IsSym("(")) {
      // One token behind the bracket decides: SELECT or WITH means a derived table, anything else
      // a joined table. In ((SELECT ...) X JOIN T ON ...) the outer bracket is therefore Nested
      // and the inner one Derived.
      if (IsKw(TSqlKeyword::Select, 1) || IsKw(TSqlKeyword::With, 1) || lateral) {
        ++FPos;
        ref.Kind = TSqlTableRef::TKind::Derived;
        ref.Select = Query();
        ExpectSym(")");
        Alias(ref.Alias, ref.AsWord);
        // A column list is looked for only behind an alias. Its names are checked and dropped, but
        // Last still covers them.
        if (ref.Alias >= 0 && AcceptSym("(")) {
          do
            ExpectName("a column name");
          while (AcceptSym(","));
          ExpectSym(")");
        }
      } else {
        ++FPos;
        ref.Kind = TSqlTableRef::TKind::Nested;
        TSqlFromItem nested = FromItem();
        ExpectSym(")");
        // Stored after the inner item is complete, so brackets nested deeper get lower indexes.
        FStatement.Nested.push_back(std::move(nested));
        ref.Nested = static_cast<std::int32_t>(FStatement.Nested.size()) - 1;
        Alias(ref.Alias, ref.AsWord);
      }
      ref.Last = FPos - 1;
      return ref;
    }
    ref.Name = ExpectName("a relation");
    if (IsSym("(")) {
      ref.Kind = TSqlTableRef::TKind::Procedure;
      ++FPos;
      if (!IsSym(")")) {
        do
          ref.Args.push_back(Expr());
        while (AcceptSym(","));
      }
      ExpectSym(")");
    }
    Alias(ref.Alias, ref.AsWord);
    ref.Last = FPos - 1;
    return ref;
  }

  // --- expressions ---
  std::int32_t Expr() {
    TDepth depth(*this);
    return Or();
  }

  // Each level from here down to Unary reads the operators that bind tighter first, and returns
  // its operand unchanged when its own operator is absent. A = 1 OR B = 2 AND NOT C = 3 becomes
  // Or(Compare, And(Compare, Not(Compare))).
  std::int32_t Or() {
    std::int32_t left = And();
    while (IsKw(TSqlKeyword::Or)) {
      const std::int32_t op = FPos++;
      left = Node2(TSqlExprKind::Or, left, And(), op, op);
    }
    return left;
  }

  std::int32_t And() {
    std::int32_t left = Not();
    while (IsKw(TSqlKeyword::And)) {
      const std::int32_t op = FPos++;
      left = Node2(TSqlExprKind::And, left, Not(), op, op);
    }
    return left;
  }

  // A prefix operator (NOT, unary minus or plus) at token op over operand.
  std::int32_t Prefixed(TSqlExprKind kind, std::int32_t op, std::int32_t operand) {
    TSqlExpr e;
    e.Kind = kind;
    e.First = op;
    e.Last = FStatement.Expr(operand).Last;
    e.Op = op;
    e.OpLast = op;
    const std::size_t base = FStack.size();
    FStack.push_back(operand);
    return Add(e, base);
  }

  std::int32_t Not() {
    if (IsKw(TSqlKeyword::Not)) {
      // NOT NOT NOT A recurses here without passing Expr, so each NOT counts as a level.
      TDepth depth(*this);
      const std::int32_t op = FPos++;
      return Prefixed(TSqlExprKind::Not, op, Not());
    }
    return Predicate();
  }

  // The whole symbol is compared, so the tokenizer has to deliver a sign such as <= as one token.
  bool IsCompareOp() const {
    if (Kind() != TSqlTokenKind::Symbol)
      return false;
    const std::string_view t = Text();
    return t == "=" || t == "<>" || t == "!=" || t == "^=" || t == "~=" || t == "<" || t == ">" ||
           t == "<=" || t == ">=" || t == "!<" || t == "!>" || t == "^<" || t == "^>" ||
           t == "~<" || t == "~>";
  }

  // Reads one operand and at most one predicate over it. Operands are read with Additive, not
  // Expr, so AND and OR are left for the levels above.
  std::int32_t Predicate() {
    std::int32_t left = Additive();
    if (IsCompareOp()) {
      const std::int32_t op = FPos++;
      // Without the bracket these words fall through to the ordinary operand. With it, the node
      // has the left operand as its single child and the query in Select; which of the three words
      // stood there can be told only from the token at Op + 1.
      if ((IsKw(TSqlKeyword::Any) || IsKw(TSqlKeyword::All) || IsKw(TSqlKeyword::Some)) &&
          IsSym("(", 1)) {
        FPos += 2; // ANY (
        TSqlExpr e;
        e.Kind = TSqlExprKind::Compare;
        e.Quantified = true;
        e.First = FStatement.Expr(left).First;
        e.Op = op;
        e.OpLast = op;
        e.Select = Query();
        ExpectSym(")");
        e.Last = FPos - 1;
        const std::size_t base = FStack.size();
        FStack.push_back(left);
        return Add(e, base);
      }
      return Node2(TSqlExprKind::Compare, left, Additive(), op, op);
    }
    if (IsKw(TSqlKeyword::Is)) {
      const std::int32_t op = FPos++;
      const bool negated = AcceptKw(TSqlKeyword::Not);
      std::int32_t right = -1;
      bool distinct = false;
      if (IsKw(TSqlKeyword::Distinct)) {
        ++FPos;
        ExpectKw(TSqlKeyword::From);
        distinct = true;
        right = Additive();
      } else if (IsKw(TSqlKeyword::Null) || IsKw(TSqlKeyword::True) || IsKw(TSqlKeyword::False) ||
                 IsKw(TSqlKeyword::Unknown)) {
        ++FPos;
      } else {
        Fail("NULL, TRUE, FALSE, UNKNOWN or DISTINCT FROM");
      }
      // The operator's range takes in the tested word. A IS NOT NULL, tokens 0 to 3, gives Op 1
      // and OpLast 3, and only the token at OpLast tells NULL from TRUE. A IS NOT DISTINCT FROM B
      // gives Op 1 and OpLast 4, just before B.
      const std::int32_t opLast = distinct ? FStatement.Expr(right).First - 1 : FPos - 1;
      const std::int32_t node = Node2(TSqlExprKind::Is, left, right, op, opLast);
      FStatement.Exprs[static_cast<std::size_t>(node)].Negated = negated;
      FStatement.Exprs[static_cast<std::size_t>(node)].Distinct = distinct;
      return node;
    }
    // Op is taken before NOT is consumed, so for A NOT IN (1, 2) it points at NOT and OpLast at
    // IN. NOT is consumed only when a predicate word follows it.
    const std::int32_t op = FPos;
    const bool negated =
        IsKw(TSqlKeyword::Not) && (IsKw(TSqlKeyword::Between, 1) || IsKw(TSqlKeyword::In, 1) ||
                                   IsKw(TSqlKeyword::Like, 1) || IsKw(TSqlKeyword::Containing, 1) ||
                                   IsKw(TSqlKeyword::Starting, 1) || IsKw(TSqlKeyword::Similar, 1));
    if (negated)
      ++FPos;
    std::int32_t node = -1;
    if (IsKw(TSqlKeyword::Between)) {
      ++FPos;
      const std::int32_t low = Additive();
      // This AND belongs to BETWEEN. In X BETWEEN 1 AND 5 AND Y = 2 the bounds stop at 1 and 5,
      // and the second AND is left for the loop in And.
      ExpectKw(TSqlKeyword::And);
      const std::int32_t high = Additive();
      TSqlExpr e;
      e.Kind = TSqlExprKind::Between;
      e.First = FStatement.Expr(left).First;
      e.Last = FStatement.Expr(high).Last;
      e.Op = op;
      e.OpLast = FStatement.Expr(low).First - 1;
      const std::size_t base = FStack.size();
      FStack.push_back(left);
      FStack.push_back(low);
      FStack.push_back(high);
      node = Add(e, base);
    } else if (IsKw(TSqlKeyword::In)) {
      ++FPos;
      TSqlExpr e;
      e.Kind = TSqlExprKind::In;
      e.First = FStatement.Expr(left).First;
      e.Op = op;
      e.OpLast = FPos - 1;
      // Child 0 is the tested value and the rest are the list, so A IN (1, 2) has three children.
      // With a subquery there is just the one child, and Select is set.
      const std::size_t base = FStack.size();
      FStack.push_back(left);
      ExpectSym("(");
      if (IsKw(TSqlKeyword::Select) || IsKw(TSqlKeyword::With)) {
        e.Select = Query();
      } else {
        do
          FStack.push_back(Expr());
        while (AcceptSym(","));
      }
      ExpectSym(")");
      e.Last = FPos - 1;
      node = Add(e, base);
    } else if (IsKw(TSqlKeyword::Like) || IsKw(TSqlKeyword::Containing) ||
               IsKw(TSqlKeyword::Starting) || IsKw(TSqlKeyword::Similar)) {
      // Both are noted before the word is consumed. All four operators share the kind Like, so a
      // reader tells them apart by the tokens from Op to OpLast.
      const bool starting = IsKw(TSqlKeyword::Starting);
      const bool similar = IsKw(TSqlKeyword::Similar);
      ++FPos;
      if (starting)
        AcceptKw(TSqlKeyword::With);
      if (similar)
        ExpectKw(TSqlKeyword::To);
      const std::int32_t opLast = FPos - 1;
      const std::int32_t pattern = Additive();
      TSqlExpr e;
      e.Kind = TSqlExprKind::Like;
      e.First = FStatement.Expr(left).First;
      e.Op = op;
      e.OpLast = opLast;
      const std::size_t base = FStack.size();
      FStack.push_back(left);
      FStack.push_back(pattern);
      // The escape character becomes a third child; ChildCount is 2 without it.
      if (AcceptKw(TSqlKeyword::Escape))
        FStack.push_back(Additive());
      e.Last = FPos - 1;
      node = Add(e, base);
    } else {
      return left;
    }
    FStatement.Exprs[static_cast<std::size_t>(node)].Negated = negated;
    return node;
  }

  std::int32_t Additive() {
    std::int32_t left = Multiplicative();
    while (IsSym("+") || IsSym("-") || IsSym("||")) {
      const std::int32_t op = FPos++;
      // Each new node takes the previous one as its left operand, so A - B - C becomes (A - B) -
      // C. Multiplicative builds its chains in the same way.
      left = Node2(TSqlExprKind::Binary, left, Multiplicative(), op, op);
    }
    return left;
  }

  std::int32_t Multiplicative() {
    std::int32_t left = Unary();
    while (IsSym("*") || IsSym("/")) {
      const std::int32_t op = FPos++;
      left = Node2(TSqlExprKind::Binary, left, Unary(), op, op);
    }
    return left;
  }

  std::int32_t Unary() {
    if (IsSym("-") || IsSym("+")) {
      // A run of signs recurses here without passing Primary, so it is counted. A sign takes just
      // the next operand: -A * B is (-A) * B.
      TDepth depth(*this);
      const std::int32_t op = FPos++;
      return Prefixed(TSqlExprKind::Unary, op, Unary());
    }
    // A suffix makes no node of its own; it only extends Last. NAME COLLATE X, tokens 0 to 2,
    // stays a Field whose one child is token 0 while Last becomes 2, so the bare name must be
    // taken from the children. Zone and subscript expressions get nodes, but no parent refers to
    // them.
    std::int32_t node = Primary();
    // value COLLATE name, value AT TIME ZONE / AT LOCAL (Firebird 4), array subscripts
    for (;;) {
      if (IsKw(TSqlKeyword::Collate)) {
        FPos += 1;
        ExpectName("a collation");
      } else if (IsKw(TSqlKeyword::At) &&
                 (IsKw(TSqlKeyword::Time, 1) || IsKw(TSqlKeyword::Local, 1))) {
        if (IsKw(TSqlKeyword::Local, 1))
          FPos += 2;
        else {
          FPos += 2;
          ExpectKw(TSqlKeyword::Zone);
          Primary();
        }
      } else if (IsSym("[")) {
        ++FPos;
        do
          Additive();
        while (AcceptSym(","));
        ExpectSym("]");
      } else {
        break;
      }
      FStatement.Exprs[static_cast<std::size_t>(node)].Last = FPos - 1;
    }
    return node;
  }

  std::int32_t Primary() {
    TDepth depth(*this);
    const std::int32_t first = FPos;
    switch (Kind()) {
    case TSqlTokenKind::Number:
    case TSqlTokenKind::String:
      return LeafHere(TSqlExprKind::Literal);
    case TSqlTokenKind::Parameter:
      return LeafHere(TSqlExprKind::Parameter);
    case TSqlTokenKind::QuotedName:
      return NameExpr();
    case TSqlTokenKind::Symbol:
      // A query in brackets becomes a Subquery without children; any other expression keeps its
      // brackets as a Paren node, so that source ranges include them.
      if (IsSym("(")) {
        ++FPos;
        if (IsKw(TSqlKeyword::Select) || IsKw(TSqlKeyword::With)) {
          TSqlExpr e;
          e.Kind = TSqlExprKind::Subquery;
          e.First = first;
          e.Select = Query();
          ExpectSym(")");
          e.Last = FPos - 1;
          return Add(e, FStack.size());
        }
        const std::int32_t inner = Expr();
        ExpectSym(")");
        TSqlExpr e;
        e.Kind = TSqlExprKind::Paren;
        e.First = first;
        e.Last = FPos - 1;
        const std::size_t base = FStack.size();
        FStack.push_back(inner);
        return Add(e, base);
      }
      if (IsSym("*"))
        return LeafHere(TSqlExprKind::Star);
      Fail("an expression");
    case TSqlTokenKind::Word:
      break;
    case TSqlTokenKind::End:
      Fail("an expression");
    }
    // Words: most are names, which no keyword test needs to see.
    if (Tok(FPos).Keyword == TSqlKeyword::None && Text()[0] != '_')
      return NameExpr();
    if (IsKw(TSqlKeyword::True) || IsKw(TSqlKeyword::False))
      return LeafHere(TSqlExprKind::Literal);
    // These words open a literal only when a string follows; otherwise they are judged by the
    // later tests.
    if ((IsKw(TSqlKeyword::Date) || IsKw(TSqlKeyword::Time) || IsKw(TSqlKeyword::Timestamp)) &&
        Kind(1) == TSqlTokenKind::String) {
      FPos += 2;
      return Leaf(TSqlExprKind::Literal, first, FPos - 1);
    }
    if (Text().size() > 1 && Text()[0] == '_' && Kind(1) == TSqlTokenKind::String) {
      FPos += 2; // _UTF8 'text'
      return Leaf(TSqlExprKind::Literal, first, FPos - 1);
    }
    // A bracket or a dot behind the word means it is not a plain context variable, so it goes on
    // to the tests below.
    if (HasFlag(SqlKeywordFlags::Context) && !IsSym("(", 1) && !IsSym(".", 1))
      return LeafHere(TSqlExprKind::Literal);
    if ((IsKw(TSqlKeyword::CurrentTime) || IsKw(TSqlKeyword::CurrentTimestamp) ||
         IsKw(TSqlKeyword::Localtime) || IsKw(TSqlKeyword::Localtimestamp)) &&
        IsSym("(", 1)) {
      ++FPos;
      Balanced();
      return Leaf(TSqlExprKind::Literal, first, FPos - 1);
    }
    if (IsKw(TSqlKeyword::Next) && IsKw(TSqlKeyword::Value, 1) && IsKw(TSqlKeyword::For, 2)) {
      FPos += 3;
      ExpectName("a sequence");
      // Made by Leaf, so Op stays -1 and there are no children. Code that reads Function nodes
      // must not take Op as given.
      return Leaf(TSqlExprKind::Function, first, FPos - 1);
    }
    if (IsKw(TSqlKeyword::Case))
      return Case();
    if (IsKw(TSqlKeyword::Cast) && IsSym("(", 1))
      return Cast();
    if ((IsKw(TSqlKeyword::Exists) || IsKw(TSqlKeyword::Singular)) && IsSym("(", 1)) {
      TSqlExpr e;
      e.Kind = IsKw(TSqlKeyword::Exists) ? TSqlExprKind::Exists : TSqlExprKind::Singular;
      e.First = first;
      e.Op = first;
      e.OpLast = first;
      FPos += 2;
      e.Select = Query();
      ExpectSym(")");
      e.Last = FPos - 1;
      return Add(e, FStack.size());
    }
    if (HasFlag(SqlKeywordFlags::Aggregate) && IsSym("(", 1))
      return Aggregate();
    // Reports a misplaced keyword at its own place instead of reading it as a field. A bracket
    // behind it lets it through as a function name.
    if (HasFlag(SqlKeywordFlags::NotAValue) && !IsSym("(", 1))
      Fail("an expression");
    return NameExpr();
  }

  // A name: a field (qualified or not), qualifier.*, or a function call.
  std::int32_t NameExpr() {
    const std::int32_t first = FPos;
    const std::size_t base = FStack.size();
    // For a name the stack holds token indexes, not expression indexes. T.A, tokens 0 to 2,
    // becomes a Field with the children 0 and 2; code that walks children must check for Field
    // first.
    FStack.push_back(FPos++);
    while (IsSym(".")) {
      ++FPos;
      if (IsSym("*")) {
        // qualifier.*: its names are read from its text, not kept as children
        FStack.resize(base);
        TSqlExpr e;
        e.Kind = TSqlExprKind::Star;
        e.First = first;
        e.Last = FPos++;
        return Add(e, base);
      }
      FStack.push_back(ExpectName("a name"));
    }
    if (IsSym("(")) {
      // The name parts are taken off before the arguments are read, or they would be mixed with
      // the argument nodes.
      FStack.resize(base);
      return Function(first);
    }
    TSqlExpr e;
    e.Kind = TSqlExprKind::Field;
    e.First = first;
    e.Last = FPos - 1;
    return Add(e, base);
  }

  // name(args); for the functions that separate arguments with words too (EXTRACT(YEAR
  // FROM d), TRIM(LEADING 'x' FROM s), ...) the words are taken as separators and date
  // parts as values.
  std::int32_t Function(std::int32_t first) {
    // FPos stands on the opening bracket, so -1 looks at the last part of the name. For P.F(X), Op
    // is the token P and OpLast the token F.
    const bool keywordArgs = HasFlag(SqlKeywordFlags::KeywordArguments, -1);
    TSqlExpr e;
    e.Kind = TSqlExprKind::Function;
    e.First = first;
    e.Op = first;
    e.OpLast = FPos - 1;
    ExpectSym("(");
    const std::size_t base = FStack.size();
    if (!IsSym(")")) {
      if (keywordArgs) {
        while (!IsSym(")")) {
          if (Kind() == TSqlTokenKind::End)
            Fail("\")\"");
          if (AcceptSym(","))
            continue;
          // Flagged words are passed over without a node, so the children are the values alone.
          // What the words said, such as the part asked of EXTRACT, must be read from the node's
          // tokens. Each pass consumes a token or fails, so the loop ends.
          if (HasFlag(SqlKeywordFlags::ArgumentWord) ||
              (HasFlag(SqlKeywordFlags::DatePart) && !IsSym("(", 1))) {
            ++FPos;
            continue;
          }
          FStack.push_back(Additive());
        }
      } else {
        do
          FStack.push_back(Expr());
        while (AcceptSym(","));
      }
    }
    ExpectSym(")");
    e.Last = FPos - 1;
    const std::int32_t node = Add(e, base);
    return Over(node);
  }

  // OVER (...) or OVER name after an aggregate or a function makes it a window function.
  std::int32_t Over(std::int32_t node) {
    if (!IsKw(TSqlKeyword::Over))
      return node;
    ++FPos;
    if (IsSym("("))
      Balanced();
    else
      ExpectName("a window");
    // The node is changed in place, so its index, children and Op stay as they were. The reference
    // is taken only now, after the last step that could fail, and no node is added while it is
    // held.
    TSqlExpr &e = FStatement.Exprs[static_cast<std::size_t>(node)];
    e.Kind = TSqlExprKind::Window;
    e.Last = FPos - 1;
    return node;
  }

  std::int32_t Aggregate() {
    TSqlExpr e;
    e.Kind = TSqlExprKind::Aggregate;
    e.First = FPos;
    e.Op = FPos;
    e.OpLast = FPos;
    // Steps over the name and the bracket, which Primary has already tested for.
    FPos += 2;
    const std::size_t base = FStack.size();
    if (IsSym("*")) {
      FStack.push_back(LeafHere(TSqlExprKind::Star));
    } else {
      if (IsKw(TSqlKeyword::Distinct)) {
        e.Distinct = true;
        ++FPos;
      } else {
        AcceptKw(TSqlKeyword::All);
      }
      do
        FStack.push_back(Expr());
      while (AcceptSym(","));
    }
    ExpectSym(")");
    e.Last = FPos - 1;
    const std::int32_t node = Add(e, base);
    // FILTER (WHERE ...) of Firebird 5.
    if (IsKw(TSqlKeyword::Filter) && IsSym("(", 1)) {
      ++FPos;
      Balanced();
      FStatement.Exprs[static_cast<std::size_t>(node)].Last = FPos - 1;
    }
    return Over(node);
  }

  std::int32_t Case() {
    TSqlExpr e;
    e.Kind = TSqlExprKind::Case;
    e.First = FPos++;
    const std::size_t base = FStack.size();
    // Children are the optional operand, the WHEN and THEN pairs, then the optional ELSE. The
    // count alone is ambiguous: CASE X WHEN 1 THEN 2 END and CASE WHEN A THEN B ELSE C END both
    // have three. The token at First + 1 being WHEN marks the form without an operand.
    if (!IsKw(TSqlKeyword::When))
      FStack.push_back(Expr());
    if (!IsKw(TSqlKeyword::When))
      Fail("WHEN");
    while (AcceptKw(TSqlKeyword::When)) {
      FStack.push_back(Expr());
      ExpectKw(TSqlKeyword::Then);
      FStack.push_back(Expr());
    }
    if (AcceptKw(TSqlKeyword::Else))
      FStack.push_back(Expr());
    ExpectKw(TSqlKeyword::End);
    e.Last = FPos - 1;
    return Add(e, base);
  }

  std::int32_t Cast() {
    TSqlExpr e;
    e.Kind = TSqlExprKind::Cast;
    e.First = FPos;
    FPos += 2;
    const std::size_t base = FStack.size();
    FStack.push_back(Expr());
    ExpectKw(TSqlKeyword::As);
    // The type: words, numbers, brackets and dots up to the closing bracket.
    int level = 0;
    if (IsSym(")"))
      Fail("a data type");
    // The type's own brackets raise the level, so in CAST(A AS NUMERIC(9, 2)) the first closing
    // bracket does not end the loop. The type is not stored: it runs from two tokens past the
    // child's Last to one before the node's Last.
    while (level > 0 || !IsSym(")")) {
      if (Kind() == TSqlTokenKind::End)
        Fail("\")\"");
      if (IsSym("("))
        ++level;
      else if (IsSym(")"))
        --level;
      ++FPos;
    }
    ++FPos;
    e.Last = FPos - 1;
    return Add(e, base);
  }

  TSqlStatement &FStatement;
  std::int32_t FPos = 0;
  int FDepth = 0;
  // Children of the nodes still being read, the outermost node's first. Each reader notes the size
  // as its base and returns with the stack back at that size.
  std::vector<std::int32_t> FStack;
};

} // namespace

// The view points into Text, so it is valid only while the statement lives and its text is
// unchanged. Spaces and comments between the two tokens are included.
std::string_view TSqlStatement::Source(std::int32_t first, std::int32_t last) const {
  if (first > last)
    return {};
  const TSqlToken &a = Token(first);
  const TSqlToken &b = Token(last);
  return std::string_view(Text).substr(a.Offset, b.Offset + b.Length - a.Offset);
}

TSqlStatement ParseSelect(std::string text) {
  TSqlStatement statement;
  statement.Text = std::move(text);
  // Tokens hold offsets into the text, so it must be in its final place in the statement before it
  // is cut up, and must not be edited afterwards.
  statement.Tokens = TokenizeSql(statement.Text);
  // A first guess to save reallocations, not a limit: 100 tokens reserve 54 entries. The arrays
  // may still grow, which is why the parser holds indexes and not references across calls.
  statement.Exprs.reserve(statement.Tokens.size() / 2 + 4);
  statement.Children.reserve(statement.Tokens.size() / 2 + 4);
  TParser(statement).Run();
  return statement;
}
