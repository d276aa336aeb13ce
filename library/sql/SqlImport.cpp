// The import is the renderer's inverse. The builder writes a statement from a value by fixed
// rules (QuerysSQL.cpp): FROM items of JOIN ... ON parts, each ON part the join's conditions
// " ( q1.F op q2.F ) " and then " AND (...)" with the conditions of the outer joins that
// closed a cycle there; in the WHERE style the inner joins as bracketed groups at the start
// of WHERE; WHERE and HAVING rows as "link before left op right after". The import reads
// those shapes back, keeping the texts the rows hold with the blanks the builder put in
// them, and reads the same constructs written by hand (other white space, comments, case,
// optional words, conditions in WHERE without the builder's brackets) into the value the
// builder would have been given. Which join style a statement is in, where the builder
// writes both the same way, is settled by rendering the value both ways and keeping the
// one that gives the statement back.
#include "SqlImport.h"

#include "QuerysCodes.h"
#include "QuerysNames.h"
#include "SqlSyntax.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using namespace QuerysCodes;

constexpr std::size_t TextRoom = 255;     // FieldString, ExpLeft, ExprRight, FieldAlias
constexpr std::size_t OperatorRoom = 40;  // Operator
constexpr std::size_t BracketRoom = 5;    // ModBefore, ModAfter
constexpr std::size_t ReferenceRoom = 31; // TAB_1, TAB_2

struct TRel {
  std::string Name;      // as the catalog holds it
  std::string Alias;     // what joins name it by: the alias as written, or the name
  std::string Match;     // what a qualifier must name: the alias's name, or the name
  std::string Qualifier; // how texts qualify its fields
  const std::vector<std::string> *Fields = nullptr;
  std::int32_t Token = 0;
  bool HasField(const std::string &field) const {
    return std::find(Fields->begin(), Fields->end(), field) != Fields->end();
  }
  std::string Shown() const { return Alias == Name ? Qualifier : Qualifier + " (" + Name + ")"; }
};

struct TFieldRef {
  int Rel = -1;
  std::string Field;
};

// A WHERE or HAVING row being read: the tokens of its parts.
struct TRowTokens {
  std::int32_t Link = -1; // AND or OR before it
  std::vector<std::int32_t> Before;
  std::vector<std::int32_t> After;
  std::int32_t Predicate = -1;
};

struct TEvent {
  enum class TKind { Open, Close, Not, Link, Row };
  TKind Kind;
  std::int32_t Index; // a token, or the predicate's node
};

std::int32_t MirroredType(std::int32_t type) {
  return type == JoinLeftOuter ? JoinRightOuter : type == JoinRightOuter ? JoinLeftOuter : type;
}

// The operator with its two sides exchanged; -1 for LIKE, which has no mirror.
std::int32_t MirroredOperator(std::int32_t op) {
  switch (op) {
  case OperatorGreater:
    return OperatorLess;
  case OperatorLess:
    return OperatorGreater;
  case OperatorGreaterEqual:
    return OperatorLessEqual;
  case OperatorLessEqual:
    return OperatorGreaterEqual;
  case OperatorLike:
    return -1;
  default:
    return op;
  }
}

std::string Upper(std::string text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

class TImporter {
public:
  TImporter(const TSqlStatement &statement, TSqlCatalog &catalog, int dialect)
      : FStatement(statement), FCatalog(catalog), FDialect(dialect) {}

  TQueryValue Run() {
    const TSqlSelect &select = FStatement.Main();
    RefuseWhatCannotBeDrawn(select);
    const TSqlSelectTerm &term = select.Terms.front();
    FValue.SqlDialect = FDialect;
    ReadOptions(select, term);
    for (const TSqlFromItem &item : term.Items) {
      AddRelation(item.Head);
      for (const TSqlJoin &join : item.Joins)
        AddRelation(join.Table);
    }
    for (const TSqlFromItem &item : term.Items) {
      CheckArguments(item.Head);
      for (const TSqlJoin &join : item.Joins)
        CheckArguments(join.Table);
    }
    ReadColumns(term);
    CheckFields(term.WhereExpr, false);
    CheckFields(term.HavingExpr, true);
    for (std::int32_t item : term.GroupItems)
      CheckFields(item, true);
    for (const TSqlOrderItem &item : select.OrderItems)
      CheckFields(item.Expr, true);
    for (const TSqlFromItem &item : term.Items)
      ReadJoins(item);
    ReadWhere(term);
    ReadHaving(term);
    for (std::int32_t item : term.GroupItems)
      FValue.GroupBy.push_back(Item(item));
    for (const TSqlOrderItem &order : select.OrderItems) {
      TQueryItem item = Item(order.Expr);
      item.Descending = order.Descending;
      FValue.OrderBy.push_back(std::move(item));
    }
    return ChooseStyle();
  }

private:
  // --- refusals ---
  [[noreturn]] void Refuse(std::int32_t token, const std::string &subject,
                           const std::string &complaint) const {
    const TSqlToken &t = FStatement.Token(token);
    throw ESqlError(t.Line, t.Column, subject + " " + complaint,
                    subject + " at line " + std::to_string(t.Line) + ", column " +
                        std::to_string(t.Column) + " " + complaint);
  }
  [[noreturn]] void CannotDraw(std::int32_t token, const std::string &subject) const {
    Refuse(token, subject, "cannot be drawn");
  }
  void TooLong(std::int32_t token, const std::string &text, std::size_t room,
               const char *what) const {
    if (text.size() > room)
      Refuse(token, what,
             "cannot be drawn: it is longer than the " + std::to_string(room) +
                 " characters a design holds");
  }

  // The constructs of the statement that a design has no place for, the first in the
  // text refused.
  void RefuseWhatCannotBeDrawn(const TSqlSelect &select) const {
    struct TFound {
      std::int32_t Token;
      std::string Subject;
      std::string Complaint;
    };
    std::vector<TFound> found;
    auto add = [&](std::int32_t token, std::string subject,
                   std::string complaint = "cannot be drawn") {
      if (token >= 0)
        found.push_back({token, std::move(subject), std::move(complaint)});
    };
    add(select.With, "WITH");
    for (std::size_t i = 1; i < select.Terms.size(); ++i)
      add(select.Terms[i].SetOp, select.Terms[i].SetAll ? "UNION ALL" : "UNION");
    add(select.ForUpdate, "FOR UPDATE");
    add(select.WithLock, "WITH LOCK");
    for (const TSqlOrderItem &item : select.OrderItems)
      if (item.Nulls >= 0)
        add(item.Nulls, Upper(std::string(FStatement.Source(item.Nulls, item.Nulls + 1))));
    const TSqlSelectTerm &term = select.Terms.front();
    add(term.Plan, "PLAN");
    add(term.Window, "WINDOW");
    // The row limit is a number of rows to skip and one to return: a parameter or an
    // expression has no place in it. Firebird takes one form of limit per statement.
    auto limit = [&](std::int32_t token, std::int32_t value) {
      if (token >= 0 && value >= 0 && !IsCount(value))
        add(token,
            Upper(std::string(FStatement.TextOf(token))) + " " +
                std::string(FStatement.Source(token + 1, FStatement.Expr(value).Last)),
            "cannot be drawn: a design's row limit is a whole number");
    };
    limit(term.First, term.FirstValue);
    limit(term.Skip, term.SkipValue);
    limit(select.Rows, select.RowsValue);
    limit(select.Rows, select.RowsTo);
    limit(select.Offset, select.OffsetValue);
    limit(select.Fetch, select.FetchValue);
    const bool firstOrSkip = term.First >= 0 || term.Skip >= 0;
    if (firstOrSkip || select.Offset >= 0 || select.Fetch >= 0)
      add(select.Rows, "ROWS", "cannot be drawn together with FIRST, SKIP, OFFSET or FETCH");
    if (firstOrSkip) {
      add(select.Offset, "OFFSET", "cannot be drawn together with FIRST or SKIP");
      add(select.Fetch, "FETCH", "cannot be drawn together with FIRST or SKIP");
    }
    if (select.Rows >= 0 && select.RowsTo >= 0 && IsCount(select.RowsValue) &&
        Count(select.RowsValue) == 0)
      add(select.Rows,
          "ROWS 0 TO " + std::string(FStatement.Source(FStatement.Expr(select.RowsTo))),
          "cannot be drawn: ROWS counts from 1");
    auto table = [&](const TSqlTableRef &ref) {
      switch (ref.Kind) {
      case TSqlTableRef::TKind::Derived:
        add(ref.First, "A derived table");
        break;
      case TSqlTableRef::TKind::Nested:
        add(ref.First, "A join in brackets");
        break;
      case TSqlTableRef::TKind::Procedure:
      case TSqlTableRef::TKind::Relation:
        break;
      }
    };
    for (const TSqlFromItem &item : term.Items) {
      table(item.Head);
      for (const TSqlJoin &join : item.Joins)
        table(join.Table);
    }
    if (found.empty())
      return;
    const auto first = std::min_element(
        found.begin(), found.end(), [](const auto &a, const auto &b) { return a.Token < b.Token; });
    Refuse(first->Token, first->Subject, first->Complaint);
  }

  // A row-limit value the options hold: a whole number, in brackets or not.
  bool IsCount(std::int32_t expr) const {
    const TSqlExpr &e = FStatement.Expr(Unbracketed(expr));
    if (e.Kind != TSqlExprKind::Literal || e.First != e.Last ||
        FStatement.Token(e.First).Kind != TSqlTokenKind::Number)
      return false;
    const std::string_view text = FStatement.TextOf(e.First);
    return text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  std::int32_t Count(std::int32_t expr) const {
    return std::stoi(std::string(FStatement.Source(FStatement.Expr(Unbracketed(expr)))));
  }
  std::int32_t Unbracketed(std::int32_t expr) const {
    while (FStatement.Expr(expr).Kind == TSqlExprKind::Paren)
      expr = FStatement.Child(FStatement.Expr(expr), 0);
    return expr;
  }

  // DISTINCT and the row limit. ROWS m returns the first m rows, ROWS m TO n rows m to n
  // (none when n < m); OFFSET m skips m rows, and FETCH returns n, or one without n.
  void ReadOptions(const TSqlSelect &select, const TSqlSelectTerm &term) {
    FValue.Options.Distinct = term.Distinct >= 0;
    if (term.First >= 0)
      FLimitTokens.emplace_back(term.First, FStatement.Expr(term.FirstValue).Last);
    if (term.Skip >= 0)
      FLimitTokens.emplace_back(term.Skip, FStatement.Expr(term.SkipValue).Last);
    // ROWS, OFFSET and FETCH end the statement (what may follow them is refused).
    for (std::int32_t clause : {select.Rows, select.Offset, select.Fetch})
      if (clause >= 0) {
        FLimitTokens.emplace_back(clause, select.Last);
        break;
      }
    if (term.First >= 0)
      FValue.Options.FirstRows = Count(term.FirstValue);
    if (term.Skip >= 0)
      FValue.Options.SkipRows = Count(term.SkipValue);
    if (select.Rows >= 0) {
      const std::int32_t m = Count(select.RowsValue);
      if (select.RowsTo < 0) {
        FValue.Options.FirstRows = m;
      } else {
        const std::int32_t n = Count(select.RowsTo);
        FValue.Options.SkipRows = m - 1;
        FValue.Options.FirstRows = std::max(0, n - m + 1);
      }
    }
    if (select.Offset >= 0)
      FValue.Options.SkipRows = Count(select.OffsetValue);
    if (select.Fetch >= 0)
      FValue.Options.FirstRows = select.FetchValue >= 0 ? Count(select.FetchValue) : 1;
  }

  // --- relations and fields ---
  // An alias or column alias as the value keeps it: a quoted one whose quotes are needless
  // without them, anything else as written.
  std::string AliasText(std::int32_t token) const {
    if (token < 0)
      return {};
    if (FStatement.Token(token).Kind == TSqlTokenKind::QuotedName) {
      const std::string name = FStatement.NameOf(token);
      if (IsRegularName(name))
        return name;
    }
    return std::string(FStatement.TextOf(token));
  }

  // A selectable procedure's fields are its output parameters; one without input
  // arguments may be named as a table is.
  void AddRelation(const TSqlTableRef &ref) {
    TRel rel;
    rel.Token = ref.Name;
    rel.Name = FStatement.NameOf(ref.Name);
    const bool called = ref.Kind == TSqlTableRef::TKind::Procedure;
    rel.Fields = called ? nullptr : FCatalog.RelationFields(rel.Name);
    if (rel.Fields == nullptr) {
      const TSqlProcedure *procedure = FCatalog.Procedure(rel.Name);
      const std::string written = std::string(FStatement.TextOf(ref.Name));
      if (procedure == nullptr && called)
        Refuse(ref.Name, "Procedure " + written, "does not exist");
      if (procedure == nullptr)
        Refuse(ref.Name, "Relation " + written, "does not exist");
      if (!procedure->Selectable || procedure->Outputs.empty())
        Refuse(ref.Name, "Procedure " + written, "is not selectable");
      rel.Fields = &procedure->Outputs;
    }
    if (ref.Alias >= 0) {
      rel.Alias = AliasText(ref.Alias);
      rel.Match = FStatement.NameOf(ref.Alias);
      rel.Qualifier = rel.Alias;
      TooLong(ref.Alias, rel.Alias, ReferenceRoom, "The alias");
    } else {
      rel.Alias = rel.Name;
      rel.Match = rel.Name;
      rel.Qualifier = SqlName(rel.Name, FDialect);
      TooLong(ref.Name, rel.Name, ReferenceRoom, "The relation's name");
    }
    if (!FRelOfMatch.emplace(rel.Match, static_cast<int>(FRels.size())).second)
      Refuse(ref.Alias >= 0 ? ref.Alias : ref.Name, "The name " + rel.Qualifier,
             "is given to two relations");
    FRelOfRef.emplace(rel.Alias, static_cast<int>(FRels.size()));
    // A relation written without an alias has none in the value either (its Reference is
    // its name), as the builder writes such a relation without one.
    FValue.Relations.push_back(
        {rel.Name, ref.Alias >= 0 ? rel.Alias : std::string(), 0, ArgumentsText(ref)});
    FRels.push_back(std::move(rel));
  }

  // A procedure's arguments as the relation keeps them: the text between the brackets as
  // written when it stands on one line without comments, else the arguments' texts joined
  // by ", ".
  std::string ArgumentsText(const TSqlTableRef &ref) const {
    if (ref.Args.empty())
      return {};
    const std::int32_t open = ref.Name + 1;
    const std::int32_t close = FStatement.Expr(ref.Args.back()).Last + 1;
    std::string text = FStatement.Text.substr(EndOf(open), StartOf(close) - EndOf(open));
    bool plain = true;
    for (std::int32_t t = open; t < close && plain; ++t)
      for (std::size_t i = EndOf(t); i < StartOf(t + 1) && plain; ++i)
        plain = FStatement.Text[i] == ' ';
    if (!plain) {
      text.clear();
      for (std::int32_t arg : ref.Args)
        text += (text.empty() ? "" : ", ") + std::string(FStatement.Source(FStatement.Expr(arg)));
    }
    TooLong(open, text, TextRoom, "The arguments");
    return text;
  }

  // The fields an argument names are those of the relations of FROM.
  void CheckArguments(const TSqlTableRef &ref) const {
    for (std::int32_t arg : ref.Args)
      CheckFields(arg, false);
  }

  int FindRel(std::int32_t qualifier) const { return RelOfMatch(FStatement.NameOf(qualifier)); }

  int RelOfMatch(const std::string &match) const {
    const auto found = FRelOfMatch.find(match);
    return found == FRelOfMatch.end() ? -1 : found->second;
  }

  // The relation and field of a field reference; refused when the relation or the field
  // is not there, or when an unqualified field is in more than one relation.
  TFieldRef Resolve(std::int32_t expr) const {
    const TSqlExpr &e = FStatement.Expr(expr);
    TFieldRef ref;
    if (e.ChildCount > 2)
      Refuse(e.First, "The name " + std::string(FStatement.Source(e)), "cannot be drawn");
    const std::int32_t fieldToken = FStatement.Child(e, e.ChildCount - 1);
    ref.Field = FStatement.NameOf(fieldToken);
    if (e.ChildCount == 2) {
      const std::int32_t qualifier = FStatement.Child(e, 0);
      ref.Rel = FindRel(qualifier);
      if (ref.Rel < 0)
        Refuse(qualifier, "Relation " + std::string(FStatement.TextOf(qualifier)),
               "is not in the FROM clause");
      if (!FRels[static_cast<std::size_t>(ref.Rel)].HasField(ref.Field))
        Refuse(e.First, "Field " + std::string(FStatement.Source(e)), "does not exist");
      return ref;
    }
    std::vector<int> having;
    for (std::size_t i = 0; i < FRels.size(); ++i)
      if (FRels[i].HasField(ref.Field))
        having.push_back(static_cast<int>(i));
    if (having.empty())
      Refuse(e.First, "Field " + std::string(FStatement.Source(e)), "does not exist");
    if (having.size() > 1) {
      std::string where;
      for (std::size_t i = 0; i < having.size(); ++i)
        where += (i == 0                   ? ""
                  : i + 1 == having.size() ? " and "
                                           : ", ") +
                 FRels[static_cast<std::size_t>(having[i])].Shown();
      Refuse(e.First, "Field " + std::string(FStatement.Source(e)),
             "is ambiguous: it is in " + where);
    }
    ref.Rel = having.front();
    return ref;
  }

  bool IsColumnAlias(const TSqlExpr &e) const {
    if (e.Kind != TSqlExprKind::Field || e.ChildCount != 1)
      return false;
    return ColumnOfAlias(FStatement.NameOf(FStatement.Child(e, 0))) >= 0;
  }

  int ColumnOfAlias(const std::string &name) const {
    for (std::size_t i = 0; i < FColumnAliases.size(); ++i)
      if (!FColumnAliases[i].empty() && FColumnAliases[i] == name)
        return static_cast<int>(i);
    return -1;
  }

  // Checks every field reference of an expression (not those of its subqueries, which
  // name relations of their own).
  void CheckFields(std::int32_t expr, bool aliases) const {
    if (expr < 0)
      return;
    std::vector<std::int32_t> work{expr};
    while (!work.empty()) {
      const TSqlExpr &e = FStatement.Expr(work.back());
      work.pop_back();
      if (e.Kind == TSqlExprKind::Field) {
        if (!(aliases && IsColumnAlias(e)))
          Resolve(static_cast<std::int32_t>(&e - FStatement.Exprs.data()));
        continue;
      }
      for (std::int32_t i = 0; i < e.ChildCount; ++i)
        work.push_back(FStatement.Child(e, i));
    }
  }

  bool HasAggregate(std::int32_t expr) const {
    std::vector<std::int32_t> work{expr};
    while (!work.empty()) {
      const TSqlExpr &e = FStatement.Expr(work.back());
      work.pop_back();
      if (e.Kind == TSqlExprKind::Aggregate)
        return true;
      if (e.Kind == TSqlExprKind::Field)
        continue;
      for (std::int32_t i = 0; i < e.ChildCount; ++i)
        work.push_back(FStatement.Child(e, i));
    }
    return false;
  }

  std::string FieldText(const TFieldRef &ref) const {
    return FRels[static_cast<std::size_t>(ref.Rel)].Qualifier + "." + SqlName(ref.Field, FDialect);
  }

  // An expression's text: a plain field as the Columns page writes it (qualifier "." name,
  // quoted only where needed), anything else exactly as written.
  std::string ExprText(std::int32_t expr) const {
    const TSqlExpr &e = FStatement.Expr(expr);
    if (e.Kind == TSqlExprKind::Field && !IsColumnAlias(e))
      return FieldText(Resolve(expr));
    return std::string(FStatement.Source(e));
  }

  // --- columns ---
  void AddFieldColumns(int rel) {
    for (const std::string &field : *FRels[static_cast<std::size_t>(rel)].Fields) {
      TQueryColumn column;
      column.Text = FieldText({rel, field});
      column.BaseField = column.Text;
      FValue.Columns.push_back(std::move(column));
      FColumnAliases.emplace_back();
    }
  }

  void ReadColumns(const TSqlSelectTerm &term) {
    for (const TSqlColumn &c : term.Columns) {
      const TSqlExpr &e = FStatement.Expr(c.Expr);
      if (e.Kind == TSqlExprKind::Star) {
        if (e.First == e.Last) {
          if (term.Columns.size() == 1)
            return; // SELECT *
          for (std::size_t rel = 0; rel < FRels.size(); ++rel)
            AddFieldColumns(static_cast<int>(rel));
        } else {
          const int rel = FindRel(e.First);
          if (rel < 0)
            Refuse(e.First, "Relation " + std::string(FStatement.TextOf(e.First)),
                   "is not in the FROM clause");
          AddFieldColumns(rel);
        }
        continue;
      }
      CheckFields(c.Expr, false);
      TQueryColumn column;
      column.Text = ExprText(c.Expr) + TrailingBlanks(e.Last, c.Alias >= 0);
      column.Alias = AliasText(c.Alias);
      column.Kind = HasAggregate(c.Expr) ? Aggregation : Dimension;
      // The aggregation dialog marks an aggregate over distinct values so.
      column.Distinct = e.Kind == TSqlExprKind::Aggregate && e.Distinct;
      if (e.Kind == TSqlExprKind::Field)
        column.BaseField = column.Text;
      else if (e.Kind == TSqlExprKind::Aggregate && e.ChildCount == 1 &&
               FStatement.Expr(FStatement.Child(e, 0)).Kind == TSqlExprKind::Field)
        column.BaseField = ExprText(FStatement.Child(e, 0));
      TooLong(e.First, column.Text, TextRoom, "The column");
      TooLong(c.Alias >= 0 ? c.Alias : e.First, column.Alias, TextRoom, "The alias");
      FValue.Columns.push_back(std::move(column));
      FColumnAliases.push_back(c.Alias >= 0 ? FStatement.NameOf(c.Alias) : std::string());
    }
  }

  // A GROUP BY or ORDER BY item: a column's position or alias stands for that column.
  TQueryItem Item(std::int32_t expr) const {
    const TSqlExpr &e = FStatement.Expr(expr);
    TQueryItem item;
    int column = -1;
    if (e.Kind == TSqlExprKind::Literal && IsCount(expr)) {
      const std::int32_t n = Count(expr);
      if (n < 1 || static_cast<std::size_t>(n) > FValue.Columns.size())
        Refuse(e.First, "Position " + std::to_string(n), "names no column");
      column = n - 1;
    } else if (e.Kind == TSqlExprKind::Field && e.ChildCount == 1) {
      column = ColumnOfAlias(FStatement.NameOf(FStatement.Child(e, 0)));
    }
    if (column >= 0) {
      const TQueryColumn &c = FValue.Columns[static_cast<std::size_t>(column)];
      item.Text = c.Text;
      item.Alias = c.Alias;
      item.BaseField = c.BaseField;
      return item;
    }
    item.Text = ExprText(expr);
    TooLong(e.First, item.Text, TextRoom, "The item");
    for (const TQueryColumn &c : FValue.Columns)
      if (c.Text == item.Text) {
        item.BaseField = c.BaseField;
        break;
      }
    if (item.BaseField.empty() && e.Kind == TSqlExprKind::Field)
      item.BaseField = item.Text;
    return item;
  }

  // --- chains of AND and OR ---
  // The operands of a chain of AND and OR (either, mixed, without brackets) in the order
  // written, each with the AND or OR token before it (-1 for the first). Brackets and NOT
  // end the chain.
  std::vector<std::pair<std::int32_t, std::int32_t>> Chain(std::int32_t expr) const {
    std::vector<std::pair<std::int32_t, std::int32_t>> operands;
    std::vector<std::pair<std::int32_t, std::int32_t>> work{{-1, expr}};
    while (!work.empty()) {
      const auto [link, node] = work.back();
      work.pop_back();
      const TSqlExpr &e = FStatement.Expr(node);
      if (e.Kind == TSqlExprKind::And || e.Kind == TSqlExprKind::Or) {
        work.emplace_back(e.Op, FStatement.Child(e, 1));
        work.emplace_back(link, FStatement.Child(e, 0));
      } else {
        operands.emplace_back(link, node);
      }
    }
    return operands;
  }

  // The blanks a column's text ends with, as the builder writes them: those before the
  // "," or the line break after it, one fewer before its alias (the builder writes " as ").
  std::string TrailingBlanks(std::int32_t last, bool beforeAlias) const {
    std::size_t n = 0;
    for (std::size_t i = EndOf(last); i < FStatement.Text.size() && FStatement.Text[i] == ' '; ++i)
      ++n;
    const std::size_t next = EndOf(last) + n;
    if (beforeAlias)
      n = n > 0 ? n - 1 : 0;
    else if (next >= FStatement.Text.size() ||
             (FStatement.Text[next] != '\n' && FStatement.Text[next] != ','))
      n = 0;
    return std::string(n, ' ');
  }

  // A join condition: q1.F1 op q2.F2 with two fields; the operator code, or -1.
  std::int32_t JoinOperator(const TSqlExpr &e) const {
    if (e.Kind == TSqlExprKind::Like && !e.Negated && e.ChildCount == 2 && e.Op == e.OpLast &&
        FStatement.Is(e.Op, "LIKE"))
      return OperatorLike;
    if (e.Kind != TSqlExprKind::Compare || e.Quantified)
      return -1;
    const std::string_view op = FStatement.TextOf(e.Op);
    if (op == "=")
      return OperatorEqual;
    if (op == "<>" || op == "!=" || op == "^=" || op == "~=")
      return OperatorNotEqual;
    if (op == ">")
      return OperatorGreater;
    if (op == "<")
      return OperatorLess;
    if (op == ">=" || op == "!<" || op == "^<" || op == "~<")
      return OperatorGreaterEqual;
    if (op == "<=" || op == "!>" || op == "^>" || op == "~>")
      return OperatorLessEqual;
    return -1;
  }

  struct TCondition {
    int First = -1; // relation of the left field
    int Second = -1;
    TQueryJoinCondition Condition;
    std::int32_t Token = 0;
  };

  // A comparison of two fields of two relations (or of one, for a join of a relation with
  // itself), in at most one pair of brackets; false when the expression is none.
  bool AsCondition(std::int32_t expr, TCondition &out) const {
    const TSqlExpr *e = &FStatement.Expr(expr);
    if (e->Kind == TSqlExprKind::Paren)
      e = &FStatement.Expr(FStatement.Child(*e, 0));
    const std::int32_t op = JoinOperator(*e);
    if (op < 0)
      return false;
    const TSqlExpr &left = FStatement.Expr(FStatement.Child(*e, 0));
    const TSqlExpr &right = FStatement.Expr(FStatement.Child(*e, 1));
    if (left.Kind != TSqlExprKind::Field || right.Kind != TSqlExprKind::Field)
      return false;
    const TFieldRef a = Resolve(FStatement.Child(*e, 0));
    const TFieldRef b = Resolve(FStatement.Child(*e, 1));
    out.First = a.Rel;
    out.Second = b.Rel;
    out.Condition.FirstField = a.Field;
    out.Condition.SecondField = b.Field;
    out.Condition.Operator = op;
    out.Token = e->First;
    return true;
  }

  // The conditions of a chain written as a join's are: "( c ) link ( c ) ...", the links
  // AND, OR, AND NOT and OR NOT. False when a part is something else.
  bool AsConditions(std::int32_t expr, std::vector<TCondition> &out) const {
    for (const auto &[link, operand] : Chain(expr)) {
      const TSqlExpr &e = FStatement.Expr(operand);
      const bool negated = e.Kind == TSqlExprKind::Not;
      TCondition condition;
      if (!AsCondition(negated ? FStatement.Child(e, 0) : operand, condition))
        return false;
      const bool orLink = link >= 0 && FStatement.Is(link, "OR");
      condition.Condition.Link =
          negated ? (orLink ? LinkOrNot : LinkAndNot) : (orLink ? LinkOr : LinkAnd);
      out.push_back(condition);
    }
    return true;
  }

  // The join of the conditions' two relations, first as the first condition names them;
  // a condition naming them the other way round has its operator mirrored.
  bool MakeJoin(std::vector<TCondition> conditions, std::int32_t type, TQueryJoin &join, int first,
                int second) const {
    join.Type = type;
    join.First = FRels[static_cast<std::size_t>(first)].Alias;
    join.Second = FRels[static_cast<std::size_t>(second)].Alias;
    for (TCondition &c : conditions) {
      if (c.First == second && c.Second == first && first != second) {
        const std::int32_t mirrored = MirroredOperator(c.Condition.Operator);
        if (mirrored < 0)
          return false;
        std::swap(c.Condition.FirstField, c.Condition.SecondField);
        c.Condition.Operator = mirrored;
      } else if (c.First != first || c.Second != second) {
        return false;
      }
      join.Conditions.push_back(c.Condition);
    }
    return true;
  }

  int RelOf(const TSqlTableRef &ref) const {
    return RelOfMatch(ref.Alias >= 0 ? FStatement.NameOf(ref.Alias) : FStatement.NameOf(ref.Name));
  }

  static std::int32_t TypeCode(TSqlJoin::TType type) {
    switch (type) {
    case TSqlJoin::TType::Left:
      return JoinLeftOuter;
    case TSqlJoin::TType::Right:
      return JoinRightOuter;
    case TSqlJoin::TType::Full:
      return JoinFullOuter;
    default:
      return JoinInner;
    }
  }

  // USING (names) and NATURAL: equal fields of the joined relation and the one relation
  // placed before it that has them.
  std::vector<TCondition> SharedFieldConditions(const TSqlJoin &join, int table,
                                                const std::vector<int> &placed) const {
    std::vector<std::string> names;
    if (join.Natural) {
      for (const std::string &field : *FRels[static_cast<std::size_t>(table)].Fields)
        for (int rel : placed)
          if (FRels[static_cast<std::size_t>(rel)].HasField(field)) {
            names.push_back(field);
            break;
          }
    } else {
      for (std::int32_t token : join.Using)
        names.push_back(FStatement.NameOf(token));
    }
    const std::int32_t place = join.Natural ? join.Place : join.UsingPlace;
    const std::string subject = join.Natural ? "NATURAL JOIN" : "USING";
    int other = -1;
    std::vector<TCondition> conditions;
    for (const std::string &name : names) {
      if (!FRels[static_cast<std::size_t>(table)].HasField(name))
        Refuse(place, "Field " + name,
               "does not exist in " + FRels[static_cast<std::size_t>(table)].Shown());
      for (int rel : placed)
        if (FRels[static_cast<std::size_t>(rel)].HasField(name)) {
          if (other >= 0 && other != rel)
            CannotDraw(place, subject + " over fields of several relations");
          other = rel;
        }
      if (other < 0)
        Refuse(place, "Field " + name, "is in no relation before the join");
      TCondition c;
      c.First = other;
      c.Second = table;
      c.Condition.FirstField = name;
      c.Condition.SecondField = name;
      c.Token = place;
      conditions.push_back(c);
    }
    if (conditions.empty())
      CannotDraw(place, subject + " without a shared field");
    return conditions;
  }

  // The builder writes CROSS JOIN for the first relation of an item that it moved behind
  // another one (when an outer join joined a relation of each): the join after it, which
  // placed a relation beside it, began that item.
  void StartCrossedItem(const TQueryJoin &join) {
    if (FCrossed >= 0 && (join.First == Ref(FCrossed) || join.Second == Ref(FCrossed)))
      FItemStarts.push_back({FCrossed, FFromJoins.size(), false});
    FCrossed = -1;
  }

  void ReadJoins(const TSqlFromItem &item) {
    FCrossed = -1;
    std::vector<int> placed{RelOf(item.Head)};
    FItemStarts.push_back({placed.front(), FFromJoins.size(), item.Joins.empty()});
    for (const TSqlJoin &join : item.Joins) {
      const int table = RelOf(join.Table);
      if (join.Type == TSqlJoin::TType::Cross) {
        // A CROSS JOIN holds no condition: its relation stands on its own, as the FROM
        // list writes a relation that no join places; an outer join later in the item may
        // join it to the relations before it.
        placed.push_back(table);
        FCrossed = table;
        continue;
      }
      const std::int32_t type = TypeCode(join.Type);
      TQueryJoin value;
      if (join.On < 0) {
        std::vector<TCondition> conditions = SharedFieldConditions(join, table, placed);
        const int other = conditions.front().First;
        MakeJoin(std::move(conditions), type, value, other, table);
        StartCrossedItem(value);
        AddFromJoin(std::move(value), {table});
        FHasExplicitInner = FHasExplicitInner || type == JoinInner;
        placed.push_back(table);
        continue;
      }
      placed.push_back(table);
      // The join's own conditions, then " AND (...)" groups of joins that close a cycle.
      std::int32_t on = join.On;
      for (;;) {
        const TSqlExpr &e = FStatement.Expr(on);
        if (e.Kind == TSqlExprKind::Paren &&
            JoinOperator(FStatement.Expr(FStatement.Child(e, 0))) < 0 &&
            FStatement.Expr(FStatement.Child(e, 0)).Kind != TSqlExprKind::Not)
          on = FStatement.Child(e, 0); // brackets around the whole ON condition
        else
          break;
      }
      std::vector<TCondition> own;
      std::vector<std::vector<TCondition>> closing;
      for (const auto &[link, operand] : Chain(on)) {
        const TSqlExpr &e = FStatement.Expr(operand);
        const bool andLink = link < 0 || FStatement.Is(link, "AND");
        std::vector<TCondition> group;
        if (!own.empty() && andLink && e.Kind == TSqlExprKind::Paren &&
            JoinOperator(FStatement.Expr(FStatement.Child(e, 0))) < 0 &&
            AsConditions(FStatement.Child(e, 0), group)) {
          closing.push_back(std::move(group));
          continue;
        }
        if (!closing.empty())
          CannotDraw(FStatement.Expr(operand).First, "The join condition");
        const bool negated = e.Kind == TSqlExprKind::Not;
        TCondition condition;
        if (!AsCondition(negated ? FStatement.Child(e, 0) : operand, condition))
          CannotDraw(e.First, "The join condition");
        const bool orLink = link >= 0 && FStatement.Is(link, "OR");
        condition.Condition.Link =
            negated ? (orLink ? LinkOrNot : LinkAndNot) : (orLink ? LinkOr : LinkAnd);
        own.push_back(condition);
      }
      const TCondition &lead = own.front();
      int first = lead.First;
      int second = lead.Second;
      std::int32_t joinType = type;
      if (second != table && first == table) {
        joinType = MirroredType(type);
      } else if (second != table) {
        CannotDraw(lead.Token, "The join condition");
      }
      const int other = first == table ? second : first;
      if (std::find(placed.begin(), placed.end(), other) == placed.end())
        CannotDraw(lead.Token, "The join condition");
      if (!MakeJoin(own, joinType, value, first, second))
        CannotDraw(lead.Token, "The join condition");
      StartCrossedItem(value);
      AddFromJoin(std::move(value), {table});
      FHasExplicitInner = FHasExplicitInner || type == JoinInner;
      for (std::vector<TCondition> &group : closing) {
        TQueryJoin more;
        const int a = group.front().First;
        const int b = group.front().Second;
        const std::int32_t token = group.front().Token;
        for (int rel : {a, b})
          if (std::find(placed.begin(), placed.end(), rel) == placed.end())
            CannotDraw(token, "The join condition");
        if (!MakeJoin(std::move(group), JoinLeftOuter, more, a, b))
          CannotDraw(token, "The join condition");
        AddFromJoin(std::move(more), {});
      }
    }
  }

  // --- WHERE and HAVING ---
  void Events(std::int32_t expr, std::vector<TEvent> &out) const {
    const TSqlExpr &e = FStatement.Expr(expr);
    switch (e.Kind) {
    case TSqlExprKind::And:
    case TSqlExprKind::Or:
      for (const auto &[link, operand] : Chain(expr)) {
        if (link >= 0)
          out.push_back({TEvent::TKind::Link, link});
        Events(operand, out);
      }
      return;
    case TSqlExprKind::Paren:
      out.push_back({TEvent::TKind::Open, e.First});
      Events(FStatement.Child(e, 0), out);
      out.push_back({TEvent::TKind::Close, e.Last});
      return;
    case TSqlExprKind::Not:
      out.push_back({TEvent::TKind::Not, e.Op});
      Events(FStatement.Child(e, 0), out);
      return;
    case TSqlExprKind::Compare:
    case TSqlExprKind::Is:
    case TSqlExprKind::Between:
    case TSqlExprKind::In:
    case TSqlExprKind::Like:
      out.push_back({TEvent::TKind::Row, expr});
      return;
    case TSqlExprKind::Exists:
      CannotDraw(e.First, "EXISTS");
    case TSqlExprKind::Singular:
      CannotDraw(e.First, "SINGULAR");
    default:
      CannotDraw(e.First, "A condition without a comparison");
    }
  }

  std::vector<TRowTokens>
  Rows(const std::vector<std::pair<std::int32_t, std::int32_t>> &operands) const {
    std::vector<TEvent> events;
    for (const auto &[link, operand] : operands) {
      if (link >= 0)
        events.push_back({TEvent::TKind::Link, link});
      Events(operand, events);
    }
    std::vector<TRowTokens> rows;
    TRowTokens pending;
    for (const TEvent &event : events) {
      switch (event.Kind) {
      case TEvent::TKind::Link:
        pending.Link = event.Index;
        break;
      case TEvent::TKind::Open:
      case TEvent::TKind::Not:
        pending.Before.push_back(event.Index);
        break;
      case TEvent::TKind::Row:
        pending.Predicate = event.Index;
        rows.push_back(std::move(pending));
        pending = {};
        break;
      case TEvent::TKind::Close:
        rows.back().After.push_back(event.Index);
        break;
      }
    }
    return rows;
  }

  std::size_t EndOf(std::int32_t token) const {
    return FStatement.Token(token).Offset + FStatement.Token(token).Length;
  }
  std::size_t StartOf(std::int32_t token) const { return FStatement.Token(token).Offset; }

  // The text between two tokens is blanks only (no line break, no comment).
  bool BlanksBetween(std::int32_t a, std::int32_t b) const {
    for (std::size_t i = EndOf(a); i < StartOf(b); ++i)
      if (FStatement.Text[i] != ' ')
        return false;
    return true;
  }

  // Tokens as one text: as written when only blanks stand between them, else joined with
  // a blank after a word and none after a bracket.
  std::string Joined(const std::vector<std::int32_t> &tokens) const {
    if (tokens.empty())
      return {};
    bool asWritten = true;
    for (std::size_t i = 1; i < tokens.size(); ++i)
      asWritten =
          asWritten && tokens[i] == tokens[i - 1] + 1 && BlanksBetween(tokens[i - 1], tokens[i]);
    if (asWritten)
      return std::string(FStatement.Source(tokens.front(), tokens.back()));
    std::string text;
    for (std::int32_t token : tokens) {
      if (!text.empty() && (FStatement.Token(token).Kind == TSqlTokenKind::Word ||
                            FStatement.Token(token - 1).Kind == TSqlTokenKind::Word))
        text += ' ';
      text += FStatement.TextOf(token);
    }
    return text;
  }

  std::string Spaced(std::int32_t first, std::int32_t last) const {
    std::vector<std::int32_t> tokens;
    for (std::int32_t t = first; t <= last; ++t)
      tokens.push_back(t);
    bool asWritten = true;
    for (std::size_t i = 1; i < tokens.size(); ++i)
      asWritten = asWritten && BlanksBetween(tokens[i - 1], tokens[i]);
    if (asWritten)
      return std::string(FStatement.Source(first, last));
    std::string text;
    for (std::int32_t token : tokens)
      text += (text.empty() ? "" : " ") + std::string(FStatement.TextOf(token));
    return text;
  }

  // The text of an operand of a condition: a plain field as the Columns page writes it.
  std::string OperandText(std::int32_t expr, bool aliases) const {
    const TSqlExpr &e = FStatement.Expr(expr);
    if (e.Kind == TSqlExprKind::Field && !(aliases && IsColumnAlias(e)))
      return FieldText(Resolve(expr));
    return std::string(FStatement.Source(e));
  }

  // A condition row: left, operator and right of the predicate; the operator keeps the
  // blanks the condition editor puts before it when only blanks stand there.
  TQueryCondition Condition(const TRowTokens &row, std::size_t previousEnd, bool aliases) const {
    const TSqlExpr &p = FStatement.Expr(row.Predicate);
    TQueryCondition c;
    const std::int32_t left = FStatement.Child(p, 0);
    c.Left = OperandText(left, aliases);
    std::int32_t opFirst = p.Op;
    std::int32_t opLast = p.OpLast;
    std::int32_t rightFirst = -1;
    std::int32_t rightLast = p.Last;
    switch (p.Kind) {
    case TSqlExprKind::Compare:
      if (p.Quantified)
        rightFirst = p.Op + 1;
      else
        c.Right = OperandText(FStatement.Child(p, 1), aliases);
      break;
    case TSqlExprKind::Is:
      if (p.Distinct) {
        c.Right = OperandText(FStatement.Child(p, 1), aliases);
      } else {
        opLast = p.Last - 1; // IS [NOT], then NULL / TRUE / FALSE / UNKNOWN on the right
        rightFirst = p.Last;
      }
      break;
    default: // BETWEEN, IN, LIKE and their kin: everything after the operator
      rightFirst = opLast + 1;
      break;
    }
    if (rightFirst >= 0)
      c.Right = std::string(FStatement.Source(rightFirst, rightLast));
    c.Operator = Spaced(opFirst, opLast);
    const std::int32_t leftLast = FStatement.Expr(left).Last;
    if (BlanksBetween(leftLast, opFirst) && StartOf(opFirst) > EndOf(leftLast))
      c.Operator.insert(0, StartOf(opFirst) - EndOf(leftLast) - 1, ' ');
    c.Before = Joined(row.Before);
    c.After = Joined(row.After);
    const std::int32_t first =
        row.Before.empty() ? FStatement.Expr(left).First : row.Before.front();
    c.Link = LinkText(row.Link, previousEnd, StartOf(first), !row.Before.empty());
    TooLong(p.First, c.Left, TextRoom, "The expression");
    TooLong(p.First, c.Right, TextRoom, "The expression");
    TooLong(opFirst, c.Operator, OperatorRoom, "The operator");
    if (!row.Before.empty())
      TooLong(row.Before.front(), c.Before, BracketRoom, "The brackets");
    if (!row.After.empty())
      TooLong(row.After.front(), c.After, BracketRoom, "The brackets");
    return c;
  }

  // The link of a row. The builder writes a row after the one before on a line of its own
  // that starts with the link as stored ("AND", " OR", " AND " ...), then the brackets,
  // or a blank and the left expression; a link so written keeps its blanks. Any other
  // AND is " AND " and any other OR " OR", as the condition editor stores them.
  std::string LinkText(std::int32_t link, std::size_t previousEnd, std::size_t rowStart,
                       bool brackets) const {
    if (link < 0)
      return " AND ";
    const bool isOr = FStatement.Is(link, "OR");
    const std::string standard = isOr ? " OR" : " AND ";
    if (previousEnd > rowStart)
      return standard;
    const std::string gap = FStatement.Text.substr(previousEnd, rowStart - previousEnd);
    const std::size_t lineBreak = gap.find('\n');
    if (lineBreak == std::string::npos || gap.find('\n', lineBreak + 1) != std::string::npos)
      return standard;
    for (std::size_t i = 0; i < lineBreak; ++i)
      if (gap[i] != ' ')
        return standard;
    std::string text = gap.substr(lineBreak + 1);
    std::string word;
    for (char c : text)
      if (c != ' ')
        word += c;
    if (Upper(word) != Upper(std::string(FStatement.TextOf(link))))
      return standard;
    if (!brackets) {
      if (text.empty() || text.back() != ' ')
        return standard;
      text.pop_back();
    }
    return Upper(text);
  }

  std::vector<TQueryCondition>
  ConditionsOf(const std::vector<std::pair<std::int32_t, std::int32_t>> &operands,
               std::size_t previousEnd, bool aliases) const {
    std::vector<TQueryCondition> conditions;
    for (const TRowTokens &row : Rows(operands)) {
      conditions.push_back(Condition(row, previousEnd, aliases));
      previousEnd =
          EndOf(row.After.empty() ? FStatement.Expr(row.Predicate).Last : row.After.back());
    }
    return conditions;
  }

  // A bracketed group of join conditions as the WHERE style writes an inner join.
  bool AsWhereJoin(std::int32_t expr, TQueryJoin &join) const {
    const TSqlExpr &e = FStatement.Expr(expr);
    if (e.Kind != TSqlExprKind::Paren)
      return false;
    std::vector<TCondition> conditions;
    const std::int32_t inner = FStatement.Child(e, 0);
    const TSqlExpr &i = FStatement.Expr(inner);
    if (i.Kind == TSqlExprKind::Compare || i.Kind == TSqlExprKind::Like)
      return false; // "( a = b )" alone is a row in brackets, not the builder's "( ( a = b ))"
    if (!AsConditions(inner, conditions))
      return false;
    const int first = conditions.front().First;
    const int second = conditions.front().Second;
    return MakeJoin(std::move(conditions), JoinInner, join, first, second);
  }

  void ReadWhere(const TSqlSelectTerm &term) {
    if (term.WhereExpr < 0)
      return;
    auto operands = Chain(term.WhereExpr);
    std::size_t start = 0;
    std::size_t previousEnd = EndOf(term.Where);
    // The builder's inner joins: bracketed groups of conditions at the start, ANDed.
    while (start < operands.size() && (start == 0 || FStatement.Is(operands[start].first, "AND"))) {
      TQueryJoin join;
      if (!AsWhereJoin(operands[start].second, join))
        break;
      FWhereJoins.push_back(std::move(join));
      previousEnd = EndOf(FStatement.Expr(operands[start].second).Last);
      ++start;
    }
    operands.erase(operands.begin(), operands.begin() + static_cast<std::ptrdiff_t>(start));
    // Written by hand: comparisons of two relations' fields ANDed with the rest are joins.
    const bool allAnd = std::all_of(operands.begin(), operands.end(), [&](const auto &o) {
      return o.first < 0 || FStatement.Is(o.first, "AND");
    });
    if (start == 0 && allAnd && FRels.size() > 1) {
      std::vector<std::pair<std::int32_t, std::int32_t>> rest;
      for (const auto &operand : operands) {
        TCondition c;
        if (AsCondition(operand.second, c) && c.First != c.Second) {
          AddWhereCondition(c);
          continue;
        }
        rest.push_back(operand);
      }
      if (!FWhereJoins.empty()) {
        if (!rest.empty())
          rest.front().first = -1;
        operands = std::move(rest);
      }
    }
    FValue.Where = ConditionsOf(operands, previousEnd, false);
  }

  void AddWhereCondition(const TCondition &c) {
    for (TQueryJoin &join : FWhereJoins) {
      const std::string &a = FRels[static_cast<std::size_t>(c.First)].Alias;
      const std::string &b = FRels[static_cast<std::size_t>(c.Second)].Alias;
      if ((join.First == a && join.Second == b) || (join.First == b && join.Second == a)) {
        TQueryJoin extra;
        const int first = join.First == a ? c.First : c.Second;
        const int second = join.First == a ? c.Second : c.First;
        if (MakeJoin({c}, JoinInner, extra, first, second)) {
          join.Conditions.push_back(extra.Conditions.front());
          return;
        }
      }
    }
    TQueryJoin join;
    MakeJoin({c}, JoinInner, join, c.First, c.Second);
    FWhereJoins.push_back(std::move(join));
  }

  void ReadHaving(const TSqlSelectTerm &term) {
    if (term.HavingExpr < 0)
      return;
    FValue.Having = ConditionsOf(Chain(term.HavingExpr), EndOf(term.Having), true);
  }

  // A join of FROM and the relations it places there (the head of its item too, for the
  // first join of an item).
  void AddFromJoin(TQueryJoin join, std::vector<int> places) {
    if (FItemStarts.back().FirstJoin == FFromJoins.size())
      places.push_back(FItemStarts.back().Head);
    FFromJoins.push_back(std::move(join));
    FPlaces.push_back(std::move(places));
  }

  // The join with its relations exchanged: each condition read from the other side, the
  // type keeping the same side's unmatched rows. False (and nothing changed) for LIKE.
  static bool Swap(TQueryJoin &join) {
    TQueryJoin swapped = join;
    std::swap(swapped.First, swapped.Second);
    swapped.Type = MirroredType(join.Type);
    for (TQueryJoinCondition &c : swapped.Conditions) {
      c.Operator = MirroredOperator(c.Operator);
      if (c.Operator < 0)
        return false;
      std::swap(c.FirstField, c.SecondField);
    }
    join = std::move(swapped);
    return true;
  }

  const std::string &Ref(int rel) const { return FRels[static_cast<std::size_t>(rel)].Alias; }

  bool IsSelfJoinOf(const TQueryJoin &join, int rel) const {
    return join.First == Ref(rel) && join.Second == Ref(rel);
  }

  int RelOfRef(const std::string &ref) const {
    const auto found = FRelOfRef.find(ref);
    return found == FRelOfRef.end() ? -1 : found->second;
  }

  // The WHERE style: the inner joins of WHERE are written first, in their order, wherever
  // they stand among the joins; FROM lists the relations of no outer join, then the items
  // of the outer joins, each starting with its first join's first relation. A relation
  // that starts an item without that (alone after the first item of joins, or one the
  // item's first join was drawn towards) was placed there by an outer join with itself,
  // whose conditions WHERE writes after the inner joins.
  std::vector<TQueryJoin> WhereStyleJoins() const {
    std::vector<TQueryJoin> from = FFromJoins;
    std::vector<bool> creator(FWhereJoins.size(), false);
    std::vector<std::vector<TQueryJoin>> before(from.size() + 1);
    bool joinsSeen = false;
    for (const TItemStart &start : FItemStarts) {
      const bool placedByFirst =
          !start.Standalone && from[start.FirstJoin].First == Ref(start.Head);
      const bool listed = start.Standalone && !joinsSeen;
      joinsSeen = joinsSeen || !start.Standalone;
      if (placedByFirst || listed)
        continue;
      // The last such group: WHERE writes the outer joins after the inner ones.
      bool found = false;
      for (std::size_t w = FWhereJoins.size(); w-- > 0 && !found;)
        if (!creator[w] && IsSelfJoinOf(FWhereJoins[w], start.Head)) {
          creator[w] = true;
          found = true;
          TQueryJoin self = FWhereJoins[w];
          self.Type = JoinLeftOuter;
          before[start.FirstJoin].push_back(std::move(self));
        }
      if (!found && !start.Standalone)
        Swap(from[start.FirstJoin]);
    }
    std::vector<TQueryJoin> joins;
    for (std::size_t slot = 0; slot <= from.size(); ++slot) {
      for (TQueryJoin &join : before[slot])
        joins.push_back(std::move(join));
      if (slot < from.size())
        joins.push_back(std::move(from[slot]));
    }
    for (std::size_t w = 0; w < FWhereJoins.size(); ++w)
      if (!creator[w])
        joins.push_back(FWhereJoins[w]);
    return joins;
  }

  // The explicit style: a WHERE condition group is written where the join stood when both
  // its relations were placed, in the order of WHERE; a relation that starts an item of
  // FROM without its first join placing it (a relation alone between items, or one the
  // item's first join was drawn towards) was placed by a join with itself, which then
  // stands where its item begins.
  std::vector<TQueryJoin> ExplicitStyleJoins() const {
    std::vector<TQueryJoin> from = FFromJoins;
    const std::size_t n = from.size();
    std::vector<std::size_t> placedAt(FRels.size(), n);
    for (std::size_t i = 0; i < n; ++i)
      for (int rel : FPlaces[i])
        placedAt[static_cast<std::size_t>(rel)] =
            std::min(placedAt[static_cast<std::size_t>(rel)], i + 1);
    std::vector<bool> creator(FWhereJoins.size(), false);
    for (const TItemStart &start : FItemStarts) {
      const bool placedByFirst =
          !start.Standalone && from[start.FirstJoin].First == Ref(start.Head);
      if (placedByFirst)
        continue;
      bool found = false;
      for (std::size_t w = 0; w < FWhereJoins.size() && !found; ++w)
        if (!creator[w] && IsSelfJoinOf(FWhereJoins[w], start.Head)) {
          creator[w] = true;
          found = true;
          placedAt[static_cast<std::size_t>(start.Head)] = start.FirstJoin;
        }
      if (!found && !start.Standalone)
        Swap(from[start.FirstJoin]);
    }
    std::vector<std::vector<const TQueryJoin *>> before(n + 1);
    std::size_t cursor = 0;
    std::size_t itemOf = 0;
    for (std::size_t w = 0; w < FWhereJoins.size(); ++w) {
      const TQueryJoin &join = FWhereJoins[w];
      std::size_t slot = cursor;
      if (creator[w]) {
        slot = std::max(cursor, placedAt[static_cast<std::size_t>(RelOfRef(join.First))]);
      } else {
        for (const std::string *ref : {&join.First, &join.Second}) {
          const int rel = RelOfRef(*ref);
          slot = std::max(slot, rel >= 0 ? placedAt[static_cast<std::size_t>(rel)] : n);
        }
      }
      (void)itemOf;
      cursor = slot;
      before[slot].push_back(&join);
    }
    std::vector<TQueryJoin> joins;
    joins.reserve(n + FWhereJoins.size());
    for (std::size_t slot = 0; slot <= n; ++slot) {
      for (const TQueryJoin *join : before[slot])
        joins.push_back(*join);
      if (slot < n)
        joins.push_back(std::move(from[slot]));
    }
    return joins;
  }

  // The style the statement is written in: the one whose statement is the text, else the
  // explicit style when FROM holds an inner join, the WHERE style when it holds none.
  TQueryValue ChooseStyle() {
    TQueryValue explicitStyle = FValue;
    explicitStyle.Joins = ExplicitStyleJoins();
    explicitStyle.Options.JoinsInWhere = false;
    TQueryValue whereStyle = FValue;
    whereStyle.Joins = WhereStyleJoins();
    whereStyle.Options.JoinsInWhere = true;
    TQueryValue &first = FHasExplicitInner ? explicitStyle : whereStyle;
    TQueryValue &second = FHasExplicitInner ? whereStyle : explicitStyle;
    const std::string firstText = RenderStatement(first);
    if (firstText == FStatement.Text)
      return std::move(first);
    const std::string secondText = RenderStatement(second);
    if (secondText == FStatement.Text)
      return std::move(second);
    // Written otherwise than the builder writes: the style whose statement has the same
    // words in the same order, the row limit left out (it may stand in another form).
    const std::vector<std::string> words = Words(FStatement.Text, FStatement.Tokens, FLimitTokens);
    auto unlimitedWords = [](TQueryValue value) {
      value.Options.FirstRows = -1;
      value.Options.SkipRows = 0;
      const std::string text = RenderStatement(value);
      return Words(text, TokenizeSql(text), {});
    };
    if (unlimitedWords(first) != words && unlimitedWords(second) == words)
      return std::move(second);
    return std::move(first);
  }

  // The words of a statement (its text and tokens) as they count for its meaning: keywords
  // and unquoted names in upper case, names in needless quotes as unquoted, without the
  // optional INNER, OUTER and AS, without brackets (which may stand around a lone
  // condition or not) and the closing ";", and without the tokens of the ranges left out.
  static std::vector<std::string>
  Words(const std::string &text, const std::vector<TSqlToken> &tokens,
        const std::vector<std::pair<std::int32_t, std::int32_t>> &leftOut) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const TSqlToken &t = tokens[i];
      if (t.Kind == TSqlTokenKind::End)
        break;
      const auto index = static_cast<std::int32_t>(i);
      if (std::any_of(leftOut.begin(), leftOut.end(), [&](const auto &range) {
            return index >= range.first && index <= range.second;
          }))
        continue;
      if (t.Keyword == TSqlKeyword::Inner || t.Keyword == TSqlKeyword::Outer ||
          t.Keyword == TSqlKeyword::As)
        continue;
      std::string word = std::string(TokenText(text, t));
      if (word == "(" || word == ")" || word == ";")
        continue;
      if (t.Kind == TSqlTokenKind::Word ||
          (t.Kind == TSqlTokenKind::QuotedName && IsRegularName(TokenName(text, t))))
        word = TokenName(text, t);
      words.push_back(std::move(word));
    }
    return words;
  }

  const TSqlStatement &FStatement;
  TSqlCatalog &FCatalog;
  const int FDialect;
  std::vector<TRel> FRels;
  std::unordered_map<std::string, int> FRelOfMatch;                // by the name a qualifier gives
  std::unordered_map<std::string, int> FRelOfRef;                  // by what joins call it
  std::vector<std::string> FColumnAliases;                         // per column, the alias's name
  std::vector<std::pair<std::int32_t, std::int32_t>> FLimitTokens; // the row limit's tokens
  struct TItemStart {
    int Head;              // the relation the item begins with
    std::size_t FirstJoin; // its first join among FFromJoins (the next item's, when alone)
    bool Standalone;       // an item of one relation and no join
  };
  std::vector<TItemStart> FItemStarts;
  int FCrossed = -1; // the relation of the CROSS JOIN just read, until the next join
  std::vector<TQueryJoin> FFromJoins;
  std::vector<std::vector<int>> FPlaces; // per join of FFromJoins: the relations it places
  std::vector<TQueryJoin> FWhereJoins;
  bool FHasExplicitInner = false;
  TQueryValue FValue;
};

} // namespace

TQueryValue ImportSelect(const std::string &sql, TSqlCatalog &catalog, int sqlDialect) {
  const TSqlStatement statement = ParseSelect(sql);
  return TImporter(statement, catalog, sqlDialect).Run();
}
