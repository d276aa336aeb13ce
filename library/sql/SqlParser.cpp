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

using K = TSqlKeyword;

constexpr int MaxDepth = 200;

class TParser {
public:
  explicit TParser(TSqlStatement &statement) : S(statement) {}

  void Run() {
    S.Root = Query();
    if (IsSym(";"))
      ++P;
    if (Kind() != TSqlTokenKind::End)
      Fail("the end of the statement");
  }

private:
  // --- tokens ---
  const TSqlToken &Tok(std::int32_t i) const {
    return S.Tokens[static_cast<std::size_t>(std::min<std::int32_t>(i, Last()))];
  }
  std::int32_t Last() const { return static_cast<std::int32_t>(S.Tokens.size()) - 1; }
  TSqlTokenKind Kind(std::int32_t ahead = 0) const { return Tok(P + ahead).Kind; }
  std::string_view Text(std::int32_t ahead = 0) const { return TokenText(S.Text, Tok(P + ahead)); }
  bool IsKw(TSqlKeyword keyword, std::int32_t ahead = 0) const {
    return Tok(P + ahead).Keyword == keyword;
  }
  bool IsSym(std::string_view symbol, std::int32_t ahead = 0) const {
    const TSqlToken &t = Tok(P + ahead);
    return t.Kind == TSqlTokenKind::Symbol && t.Length == symbol.size() &&
           S.Text.compare(t.Offset, t.Length, symbol) == 0;
  }
  bool HasFlag(std::uint8_t flag, std::int32_t ahead = 0) const {
    return (SqlKeywordFlagsOf(Tok(P + ahead).Keyword) & flag) != 0;
  }
  bool AcceptKw(TSqlKeyword keyword) {
    if (!IsKw(keyword))
      return false;
    ++P;
    return true;
  }
  bool AcceptSym(std::string_view symbol) {
    if (!IsSym(symbol))
      return false;
    ++P;
    return true;
  }
  std::int32_t ExpectKw(TSqlKeyword keyword) {
    if (!IsKw(keyword))
      Fail(std::string(SqlKeywordText(keyword)));
    return P++;
  }
  std::int32_t ExpectSym(std::string_view symbol) {
    if (!IsSym(symbol))
      Fail("\"" + std::string(symbol) + "\"");
    return P++;
  }
  bool IsName(std::int32_t ahead = 0) const {
    return Kind(ahead) == TSqlTokenKind::Word || Kind(ahead) == TSqlTokenKind::QuotedName;
  }
  std::int32_t ExpectName(const char *what) {
    if (!IsName())
      Fail(what);
    return P++;
  }

  [[noreturn]] void Fail(const std::string &expected) const {
    const TSqlToken &t = Tok(P);
    std::string found;
    if (t.Kind == TSqlTokenKind::End)
      found = "the end of the statement";
    else {
      std::string_view text = TokenText(S.Text, t);
      if (text.size() > 40)
        text = text.substr(0, 40);
      found = "\"" + std::string(text) + "\"";
    }
    ThrowSqlSyntaxError(t.Line, t.Column, expected + " expected, " + found + " found");
  }

  // Nesting guard: a statement nested deeper than any real one is refused, not read into
  // a stack overflow.
  struct TDepth {
    explicit TDepth(TParser &parser) : Parser(parser) {
      if (++Parser.FDepth > MaxDepth) {
        const TSqlToken &t = Parser.Tok(Parser.P);
        ThrowSqlSyntaxError(t.Line, t.Column, "the statement is nested too deeply");
      }
    }
    ~TDepth() { --Parser.FDepth; }
    TParser &Parser;
  };

  // --- nodes ---
  std::int32_t Add(TSqlExpr e, std::size_t stackBase) {
    e.ChildFirst = static_cast<std::int32_t>(S.Children.size());
    e.ChildCount = static_cast<std::int32_t>(FStack.size() - stackBase);
    S.Children.insert(S.Children.end(), FStack.begin() + static_cast<std::ptrdiff_t>(stackBase),
                      FStack.end());
    FStack.resize(stackBase);
    S.Exprs.push_back(e);
    return static_cast<std::int32_t>(S.Exprs.size()) - 1;
  }
  std::int32_t Leaf(TSqlExprKind kind, std::int32_t first, std::int32_t last) {
    TSqlExpr e;
    e.Kind = kind;
    e.First = first;
    e.Last = last;
    return Add(e, FStack.size());
  }
  // A node of the one token at P, which it consumes.
  std::int32_t LeafHere(TSqlExprKind kind) {
    const std::int32_t token = P++;
    return Leaf(kind, token, token);
  }
  std::int32_t Node2(TSqlExprKind kind, std::int32_t left, std::int32_t right, std::int32_t op,
                     std::int32_t opLast) {
    TSqlExpr e;
    e.Kind = kind;
    e.First = S.Expr(left).First;
    e.Last = right >= 0 ? S.Expr(right).Last : P - 1;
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
    sel.Place = P;
    if (IsKw(K::With)) {
      sel.With = P++;
      sel.Recursive = AcceptKw(K::Recursive);
      do {
        TSqlCte cte;
        cte.Name = ExpectName("a name for the common table expression");
        if (AcceptSym("(")) {
          do
            cte.Columns.push_back(ExpectName("a column name"));
          while (AcceptSym(","));
          ExpectSym(")");
        }
        ExpectKw(K::As);
        ExpectSym("(");
        cte.Select = Query();
        ExpectSym(")");
        sel.Ctes.push_back(std::move(cte));
      } while (AcceptSym(","));
    }
    sel.Specs.push_back(Spec());
    while (IsKw(K::Union)) {
      const std::int32_t op = P++;
      bool all = false;
      if (AcceptKw(K::All))
        all = true;
      else
        AcceptKw(K::Distinct);
      TSqlQuerySpec spec = Spec();
      spec.SetOp = op;
      spec.SetAll = all;
      sel.Specs.push_back(std::move(spec));
    }
    if (IsKw(K::Order)) {
      sel.OrderBy = P++;
      ExpectKw(K::By);
      do
        sel.OrderItems.push_back(OrderItem());
      while (AcceptSym(","));
    }
    if (IsKw(K::Rows)) {
      sel.Rows = P++;
      sel.RowsValue = Value();
      if (AcceptKw(K::To))
        sel.RowsTo = Value();
    }
    if (IsKw(K::Offset)) {
      sel.Offset = P++;
      sel.OffsetValue = Value();
      if (!AcceptKw(K::Rows))
        ExpectKw(K::Row);
    }
    if (IsKw(K::Fetch)) {
      sel.Fetch = P++;
      if (!AcceptKw(K::First))
        ExpectKw(K::Next);
      if (!IsKw(K::Row) && !IsKw(K::Rows))
        sel.FetchValue = Value();
      if (!AcceptKw(K::Rows))
        ExpectKw(K::Row);
      ExpectKw(K::Only);
    }
    if (IsKw(K::For)) {
      sel.ForUpdate = P++;
      ExpectKw(K::Update);
      if (AcceptKw(K::Of)) {
        do
          ExpectName("a column name");
        while (AcceptSym(","));
      }
    }
    if (IsKw(K::With) && IsKw(K::Lock, 1)) {
      sel.WithLock = P;
      P += 2;
      if (IsKw(K::Skip) && IsKw(K::Locked, 1))
        P += 2;
    }
    sel.Last = P - 1;
    S.Selects.push_back(std::move(sel));
    return static_cast<std::int32_t>(S.Selects.size()) - 1;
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
    if (IsKw(K::Asc) || IsKw(K::Ascending))
      item.Direction = P++;
    else if (IsKw(K::Desc) || IsKw(K::Descending)) {
      item.Direction = P++;
      item.Descending = true;
    }
    if (IsKw(K::Nulls)) {
      item.Nulls = P++;
      if (!AcceptKw(K::First))
        ExpectKw(K::Last);
    }
    return item;
  }

  TSqlQuerySpec Spec() {
    TSqlQuerySpec spec;
    spec.Place = ExpectKw(K::Select);
    if (IsKw(K::First) && !IsSym(",", 1) && !IsKw(K::From, 1)) {
      spec.First = P++;
      spec.FirstValue = LimitValue();
    }
    if (IsKw(K::Skip) && !IsSym(",", 1) && !IsKw(K::From, 1)) {
      spec.Skip = P++;
      spec.SkipValue = LimitValue();
    }
    if (IsKw(K::Distinct))
      spec.Distinct = P++;
    else if (IsKw(K::All))
      spec.All = P++;
    do
      spec.Columns.push_back(Column());
    while (AcceptSym(","));
    spec.From = ExpectKw(K::From);
    do
      spec.Items.push_back(FromItem());
    while (AcceptSym(","));
    if (IsKw(K::Where)) {
      spec.Where = P++;
      spec.WhereExpr = Expr();
    }
    if (IsKw(K::Group)) {
      spec.GroupBy = P++;
      ExpectKw(K::By);
      do
        spec.GroupItems.push_back(Expr());
      while (AcceptSym(","));
    }
    if (IsKw(K::Having)) {
      spec.Having = P++;
      spec.HavingExpr = Expr();
    }
    if (IsKw(K::Window)) {
      spec.Window = P++;
      do {
        ExpectName("a window name");
        ExpectKw(K::As);
        Balanced();
      } while (AcceptSym(","));
    }
    if (IsKw(K::Plan)) {
      spec.Plan = P++;
      Plan();
    }
    return spec;
  }

  // FIRST and SKIP take a number, a parameter or an expression in brackets.
  std::int32_t LimitValue() {
    if (Kind() == TSqlTokenKind::Number)
      return LeafHere(TSqlExprKind::Literal);
    if (Kind() == TSqlTokenKind::Parameter)
      return LeafHere(TSqlExprKind::Parameter);
    if (IsSym("("))
      return Primary();
    Fail("a number, a parameter or an expression in brackets");
  }

  // PLAN [JOIN|SORT|MERGE|HASH] ( ... ): the plan is kept only as its place.
  void Plan() {
    while (Kind() == TSqlTokenKind::Word && !IsSym("("))
      ++P;
    Balanced();
  }

  // Skips a bracketed token range, brackets inside included.
  void Balanced() {
    const std::int32_t open = ExpectSym("(");
    int level = 1;
    while (level > 0) {
      if (Kind() == TSqlTokenKind::End) {
        P = open;
        Fail("a closing bracket for this one");
      }
      if (IsSym("("))
        ++level;
      else if (IsSym(")"))
        --level;
      ++P;
    }
  }

  bool AliasAhead(std::int32_t ahead = 0) const {
    if (Kind(ahead) == TSqlTokenKind::QuotedName)
      return true;
    return Kind(ahead) == TSqlTokenKind::Word && !HasFlag(SqlKeywordFlags::NotAnAlias, ahead);
  }

  // [AS] alias after a column or a table.
  void Alias(std::int32_t &alias, std::int32_t &asWord) {
    if (IsKw(K::As)) {
      asWord = P++;
      alias = ExpectName("an alias");
    } else if (AliasAhead()) {
      alias = P++;
    }
  }

  TSqlColumn Column() {
    TSqlColumn column;
    column.Expr = Expr();
    Alias(column.Alias, column.AsWord);
    return column;
  }

  TSqlFromItem FromItem() {
    TDepth depth(*this);
    TSqlFromItem item;
    item.Head = TableRef();
    for (;;) {
      TSqlJoin join;
      join.Place = P;
      if (AcceptKw(K::Natural))
        join.Natural = true;
      if (IsKw(K::Cross)) {
        if (join.Natural)
          Fail("JOIN");
        ++P;
        join.Type = TSqlJoin::TType::Cross;
      } else if (AcceptKw(K::Inner)) {
        join.Type = TSqlJoin::TType::Inner;
      } else if (IsKw(K::Left) || IsKw(K::Right) || IsKw(K::Full)) {
        join.Type = IsKw(K::Left)    ? TSqlJoin::TType::Left
                    : IsKw(K::Right) ? TSqlJoin::TType::Right
                                     : TSqlJoin::TType::Full;
        ++P;
        AcceptKw(K::Outer);
      } else if (!IsKw(K::Join)) {
        if (join.Natural)
          Fail("JOIN");
        break;
      }
      join.JoinWord = ExpectKw(K::Join);
      join.Table = TableRef();
      if (join.Type != TSqlJoin::TType::Cross && !join.Natural) {
        if (IsKw(K::On)) {
          ++P;
          join.On = Expr();
        } else if (IsKw(K::Using)) {
          join.UsingPlace = P++;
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
    ref.First = P;
    const bool lateral = AcceptKw(K::Lateral);
    if (IsSym("(")) {
      if (IsKw(K::Select, 1) || IsKw(K::With, 1) || lateral) {
        ++P;
        ref.Kind = TSqlTableRef::TKind::Derived;
        ref.Select = Query();
        ExpectSym(")");
        Alias(ref.Alias, ref.AsWord);
        if (ref.Alias >= 0 && AcceptSym("(")) {
          do
            ExpectName("a column name");
          while (AcceptSym(","));
          ExpectSym(")");
        }
      } else {
        ++P;
        ref.Kind = TSqlTableRef::TKind::Nested;
        TSqlFromItem nested = FromItem();
        ExpectSym(")");
        S.Nested.push_back(std::move(nested));
        ref.Nested = static_cast<std::int32_t>(S.Nested.size()) - 1;
        Alias(ref.Alias, ref.AsWord);
      }
      ref.Last = P - 1;
      return ref;
    }
    ref.Name = ExpectName("a relation");
    if (IsSym("(")) {
      ref.Kind = TSqlTableRef::TKind::Procedure;
      ++P;
      if (!IsSym(")")) {
        do
          ref.Args.push_back(Expr());
        while (AcceptSym(","));
      }
      ExpectSym(")");
    }
    Alias(ref.Alias, ref.AsWord);
    ref.Last = P - 1;
    return ref;
  }

  // --- expressions ---
  std::int32_t Expr() {
    TDepth depth(*this);
    return Or();
  }

  std::int32_t Or() {
    std::int32_t left = And();
    while (IsKw(K::Or)) {
      const std::int32_t op = P++;
      left = Node2(TSqlExprKind::Or, left, And(), op, op);
    }
    return left;
  }

  std::int32_t And() {
    std::int32_t left = Not();
    while (IsKw(K::And)) {
      const std::int32_t op = P++;
      left = Node2(TSqlExprKind::And, left, Not(), op, op);
    }
    return left;
  }

  // A prefix operator (NOT, unary minus or plus) at token op over operand.
  std::int32_t Prefixed(TSqlExprKind kind, std::int32_t op, std::int32_t operand) {
    TSqlExpr e;
    e.Kind = kind;
    e.First = op;
    e.Last = S.Expr(operand).Last;
    e.Op = op;
    e.OpLast = op;
    const std::size_t base = FStack.size();
    FStack.push_back(operand);
    return Add(e, base);
  }

  std::int32_t Not() {
    if (IsKw(K::Not)) {
      TDepth depth(*this);
      const std::int32_t op = P++;
      return Prefixed(TSqlExprKind::Not, op, Not());
    }
    return Predicate();
  }

  bool IsCompareOp() const {
    if (Kind() != TSqlTokenKind::Symbol)
      return false;
    const std::string_view t = Text();
    return t == "=" || t == "<>" || t == "!=" || t == "^=" || t == "~=" || t == "<" || t == ">" ||
           t == "<=" || t == ">=" || t == "!<" || t == "!>" || t == "^<" || t == "^>" ||
           t == "~<" || t == "~>";
  }

  std::int32_t Predicate() {
    std::int32_t left = Additive();
    if (IsCompareOp()) {
      const std::int32_t op = P++;
      if ((IsKw(K::Any) || IsKw(K::All) || IsKw(K::Some)) && IsSym("(", 1)) {
        P += 2; // ANY (
        TSqlExpr e;
        e.Kind = TSqlExprKind::Compare;
        e.Quantified = true;
        e.First = S.Expr(left).First;
        e.Op = op;
        e.OpLast = op;
        e.Select = Query();
        ExpectSym(")");
        e.Last = P - 1;
        const std::size_t base = FStack.size();
        FStack.push_back(left);
        return Add(e, base);
      }
      return Node2(TSqlExprKind::Compare, left, Additive(), op, op);
    }
    if (IsKw(K::Is)) {
      const std::int32_t op = P++;
      const bool negated = AcceptKw(K::Not);
      std::int32_t right = -1;
      bool distinct = false;
      if (IsKw(K::Distinct)) {
        ++P;
        ExpectKw(K::From);
        distinct = true;
        right = Additive();
      } else if (IsKw(K::Null) || IsKw(K::True) || IsKw(K::False) || IsKw(K::Unknown)) {
        ++P;
      } else {
        Fail("NULL, TRUE, FALSE, UNKNOWN or DISTINCT FROM");
      }
      const std::int32_t opLast = distinct ? S.Expr(right).First - 1 : P - 1;
      const std::int32_t node = Node2(TSqlExprKind::Is, left, right, op, opLast);
      S.Exprs[static_cast<std::size_t>(node)].Negated = negated;
      S.Exprs[static_cast<std::size_t>(node)].Distinct = distinct;
      return node;
    }
    const std::int32_t op = P;
    const bool negated =
        IsKw(K::Not) && (IsKw(K::Between, 1) || IsKw(K::In, 1) || IsKw(K::Like, 1) ||
                         IsKw(K::Containing, 1) || IsKw(K::Starting, 1) || IsKw(K::Similar, 1));
    if (negated)
      ++P;
    std::int32_t node = -1;
    if (IsKw(K::Between)) {
      ++P;
      const std::int32_t low = Additive();
      ExpectKw(K::And);
      const std::int32_t high = Additive();
      TSqlExpr e;
      e.Kind = TSqlExprKind::Between;
      e.First = S.Expr(left).First;
      e.Last = S.Expr(high).Last;
      e.Op = op;
      e.OpLast = S.Expr(low).First - 1;
      const std::size_t base = FStack.size();
      FStack.push_back(left);
      FStack.push_back(low);
      FStack.push_back(high);
      node = Add(e, base);
    } else if (IsKw(K::In)) {
      ++P;
      TSqlExpr e;
      e.Kind = TSqlExprKind::In;
      e.First = S.Expr(left).First;
      e.Op = op;
      e.OpLast = P - 1;
      const std::size_t base = FStack.size();
      FStack.push_back(left);
      ExpectSym("(");
      if (IsKw(K::Select) || IsKw(K::With)) {
        e.Select = Query();
      } else {
        do
          FStack.push_back(Expr());
        while (AcceptSym(","));
      }
      ExpectSym(")");
      e.Last = P - 1;
      node = Add(e, base);
    } else if (IsKw(K::Like) || IsKw(K::Containing) || IsKw(K::Starting) || IsKw(K::Similar)) {
      const bool starting = IsKw(K::Starting);
      const bool similar = IsKw(K::Similar);
      ++P;
      if (starting)
        AcceptKw(K::With);
      if (similar)
        ExpectKw(K::To);
      const std::int32_t opLast = P - 1;
      const std::int32_t pattern = Additive();
      TSqlExpr e;
      e.Kind = TSqlExprKind::Like;
      e.First = S.Expr(left).First;
      e.Op = op;
      e.OpLast = opLast;
      const std::size_t base = FStack.size();
      FStack.push_back(left);
      FStack.push_back(pattern);
      if (AcceptKw(K::Escape))
        FStack.push_back(Additive());
      e.Last = P - 1;
      node = Add(e, base);
    } else {
      return left;
    }
    S.Exprs[static_cast<std::size_t>(node)].Negated = negated;
    return node;
  }

  std::int32_t Additive() {
    std::int32_t left = Multiplicative();
    while (IsSym("+") || IsSym("-") || IsSym("||")) {
      const std::int32_t op = P++;
      left = Node2(TSqlExprKind::Binary, left, Multiplicative(), op, op);
    }
    return left;
  }

  std::int32_t Multiplicative() {
    std::int32_t left = Unary();
    while (IsSym("*") || IsSym("/")) {
      const std::int32_t op = P++;
      left = Node2(TSqlExprKind::Binary, left, Unary(), op, op);
    }
    return left;
  }

  std::int32_t Unary() {
    if (IsSym("-") || IsSym("+")) {
      TDepth depth(*this);
      const std::int32_t op = P++;
      return Prefixed(TSqlExprKind::Unary, op, Unary());
    }
    std::int32_t node = Primary();
    // value COLLATE name, value AT TIME ZONE / AT LOCAL (Firebird 4), array subscripts
    for (;;) {
      if (IsKw(K::Collate)) {
        P += 1;
        ExpectName("a collation");
      } else if (IsKw(K::At) && (IsKw(K::Time, 1) || IsKw(K::Local, 1))) {
        if (IsKw(K::Local, 1))
          P += 2;
        else {
          P += 2;
          ExpectKw(K::Zone);
          Primary();
        }
      } else if (IsSym("[")) {
        ++P;
        do
          Additive();
        while (AcceptSym(","));
        ExpectSym("]");
      } else {
        break;
      }
      S.Exprs[static_cast<std::size_t>(node)].Last = P - 1;
    }
    return node;
  }

  std::int32_t Primary() {
    TDepth depth(*this);
    const std::int32_t first = P;
    switch (Kind()) {
    case TSqlTokenKind::Number:
    case TSqlTokenKind::String:
      return LeafHere(TSqlExprKind::Literal);
    case TSqlTokenKind::Parameter:
      return LeafHere(TSqlExprKind::Parameter);
    case TSqlTokenKind::QuotedName:
      return NameExpr();
    case TSqlTokenKind::Symbol:
      if (IsSym("(")) {
        ++P;
        if (IsKw(K::Select) || IsKw(K::With)) {
          TSqlExpr e;
          e.Kind = TSqlExprKind::Subquery;
          e.First = first;
          e.Select = Query();
          ExpectSym(")");
          e.Last = P - 1;
          return Add(e, FStack.size());
        }
        const std::int32_t inner = Expr();
        ExpectSym(")");
        TSqlExpr e;
        e.Kind = TSqlExprKind::Paren;
        e.First = first;
        e.Last = P - 1;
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
    if (Tok(P).Keyword == K::None && Text()[0] != '_')
      return NameExpr();
    if (IsKw(K::True) || IsKw(K::False))
      return LeafHere(TSqlExprKind::Literal);
    if ((IsKw(K::Date) || IsKw(K::Time) || IsKw(K::Timestamp)) &&
        Kind(1) == TSqlTokenKind::String) {
      P += 2;
      return Leaf(TSqlExprKind::Literal, first, P - 1);
    }
    if (Text().size() > 1 && Text()[0] == '_' && Kind(1) == TSqlTokenKind::String) {
      P += 2; // _UTF8 'text'
      return Leaf(TSqlExprKind::Literal, first, P - 1);
    }
    if (HasFlag(SqlKeywordFlags::Context) && !IsSym("(", 1) && !IsSym(".", 1))
      return LeafHere(TSqlExprKind::Literal);
    if ((IsKw(K::CurrentTime) || IsKw(K::CurrentTimestamp) || IsKw(K::Localtime) ||
         IsKw(K::Localtimestamp)) &&
        IsSym("(", 1)) {
      ++P;
      Balanced();
      return Leaf(TSqlExprKind::Literal, first, P - 1);
    }
    if (IsKw(K::Next) && IsKw(K::Value, 1) && IsKw(K::For, 2)) {
      P += 3;
      ExpectName("a sequence");
      return Leaf(TSqlExprKind::Function, first, P - 1);
    }
    if (IsKw(K::Case))
      return Case();
    if (IsKw(K::Cast) && IsSym("(", 1))
      return Cast();
    if ((IsKw(K::Exists) || IsKw(K::Singular)) && IsSym("(", 1)) {
      TSqlExpr e;
      e.Kind = IsKw(K::Exists) ? TSqlExprKind::Exists : TSqlExprKind::Singular;
      e.First = first;
      e.Op = first;
      e.OpLast = first;
      P += 2;
      e.Select = Query();
      ExpectSym(")");
      e.Last = P - 1;
      return Add(e, FStack.size());
    }
    if (HasFlag(SqlKeywordFlags::Aggregate) && IsSym("(", 1))
      return Aggregate();
    if (HasFlag(SqlKeywordFlags::NotAValue) && !IsSym("(", 1))
      Fail("an expression");
    return NameExpr();
  }

  // A name: a field (qualified or not), qualifier.*, or a function call.
  std::int32_t NameExpr() {
    const std::int32_t first = P;
    const std::size_t base = FStack.size();
    FStack.push_back(P++);
    while (IsSym(".")) {
      ++P;
      if (IsSym("*")) {
        // qualifier.*: its names are read from its text, not kept as children
        FStack.resize(base);
        TSqlExpr e;
        e.Kind = TSqlExprKind::Star;
        e.First = first;
        e.Last = P++;
        return Add(e, base);
      }
      FStack.push_back(ExpectName("a name"));
    }
    if (IsSym("(")) {
      FStack.resize(base);
      return Function(first);
    }
    TSqlExpr e;
    e.Kind = TSqlExprKind::Field;
    e.First = first;
    e.Last = P - 1;
    return Add(e, base);
  }

  // name(args); for the functions that separate arguments with words too (EXTRACT(YEAR
  // FROM d), TRIM(LEADING 'x' FROM s), ...) the words are taken as separators and date
  // parts as values.
  std::int32_t Function(std::int32_t first) {
    const bool keywordArgs = HasFlag(SqlKeywordFlags::KeywordArguments, -1);
    TSqlExpr e;
    e.Kind = TSqlExprKind::Function;
    e.First = first;
    e.Op = first;
    e.OpLast = P - 1;
    ExpectSym("(");
    const std::size_t base = FStack.size();
    if (!IsSym(")")) {
      if (keywordArgs) {
        while (!IsSym(")")) {
          if (Kind() == TSqlTokenKind::End)
            Fail("\")\"");
          if (AcceptSym(","))
            continue;
          if (HasFlag(SqlKeywordFlags::ArgumentWord) ||
              (HasFlag(SqlKeywordFlags::DatePart) && !IsSym("(", 1))) {
            ++P;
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
    e.Last = P - 1;
    const std::int32_t node = Add(e, base);
    return Over(node);
  }

  // OVER (...) or OVER name after an aggregate or a function makes it a window function.
  std::int32_t Over(std::int32_t node) {
    if (!IsKw(K::Over))
      return node;
    ++P;
    if (IsSym("("))
      Balanced();
    else
      ExpectName("a window");
    TSqlExpr &e = S.Exprs[static_cast<std::size_t>(node)];
    e.Kind = TSqlExprKind::Window;
    e.Last = P - 1;
    return node;
  }

  std::int32_t Aggregate() {
    TSqlExpr e;
    e.Kind = TSqlExprKind::Aggregate;
    e.First = P;
    e.Op = P;
    e.OpLast = P;
    P += 2;
    const std::size_t base = FStack.size();
    if (IsSym("*")) {
      FStack.push_back(LeafHere(TSqlExprKind::Star));
    } else {
      if (IsKw(K::Distinct)) {
        e.Distinct = true;
        ++P;
      } else {
        AcceptKw(K::All);
      }
      do
        FStack.push_back(Expr());
      while (AcceptSym(","));
    }
    ExpectSym(")");
    e.Last = P - 1;
    const std::int32_t node = Add(e, base);
    // FILTER (WHERE ...) of Firebird 5.
    if (IsKw(K::Filter) && IsSym("(", 1)) {
      ++P;
      Balanced();
      S.Exprs[static_cast<std::size_t>(node)].Last = P - 1;
    }
    return Over(node);
  }

  std::int32_t Case() {
    TSqlExpr e;
    e.Kind = TSqlExprKind::Case;
    e.First = P++;
    const std::size_t base = FStack.size();
    if (!IsKw(K::When))
      FStack.push_back(Expr());
    if (!IsKw(K::When))
      Fail("WHEN");
    while (AcceptKw(K::When)) {
      FStack.push_back(Expr());
      ExpectKw(K::Then);
      FStack.push_back(Expr());
    }
    if (AcceptKw(K::Else))
      FStack.push_back(Expr());
    ExpectKw(K::End);
    e.Last = P - 1;
    return Add(e, base);
  }

  std::int32_t Cast() {
    TSqlExpr e;
    e.Kind = TSqlExprKind::Cast;
    e.First = P;
    P += 2;
    const std::size_t base = FStack.size();
    FStack.push_back(Expr());
    ExpectKw(K::As);
    // The type: words, numbers, brackets and dots up to the closing bracket.
    int level = 0;
    if (IsSym(")"))
      Fail("a data type");
    while (level > 0 || !IsSym(")")) {
      if (Kind() == TSqlTokenKind::End)
        Fail("\")\"");
      if (IsSym("("))
        ++level;
      else if (IsSym(")"))
        --level;
      ++P;
    }
    ++P;
    e.Last = P - 1;
    return Add(e, base);
  }

  TSqlStatement &S;
  std::int32_t P = 0;
  int FDepth = 0;
  std::vector<std::int32_t> FStack;
};

} // namespace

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
  statement.Tokens = TokenizeSql(statement.Text);
  statement.Exprs.reserve(statement.Tokens.size() / 2 + 4);
  statement.Children.reserve(statement.Tokens.size() / 2 + 4);
  TParser(statement).Run();
  return statement;
}
