// Feeds arbitrary text to the SELECT reader. It either refuses the text with a place
// inside it (line and column from 1, a line that exists) or reads a tree whose every node
// covers tokens of the text, each child inside its parent, and whose select and nested
// table indices are valid. A tree is then imported over the sample schema (its procedure
// ORDERS_OF_CITY too): a value it gives renders a statement that imports again into a value
// of the same statement.
#include "SqlImport.h"
#include "SqlSyntax.h"

#include <map>
#include <vector>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

void CheckTree(const TSqlStatement &s) {
  const auto tokens = static_cast<std::int32_t>(s.Tokens.size());
  Check(tokens >= 1 && s.Tokens.back().Kind == TSqlTokenKind::End);
  for (const TSqlToken &t : s.Tokens)
    Check(t.Offset + t.Length <= s.Text.size());
  for (const TSqlExpr &e : s.Exprs) {
    Check(e.First >= 0 && e.First <= e.Last && e.Last < tokens - 1);
    Check(e.ChildFirst >= 0 &&
          static_cast<std::size_t>(e.ChildFirst + e.ChildCount) <= s.Children.size());
    Check(e.Select < static_cast<std::int32_t>(s.Selects.size()));
    for (std::int32_t i = 0; i < e.ChildCount; ++i) {
      const std::int32_t child = s.Child(e, i);
      if (e.Kind == TSqlExprKind::Field) {
        Check(child >= e.First && child <= e.Last);
        continue;
      }
      Check(child >= 0 && child < static_cast<std::int32_t>(s.Exprs.size()));
      const TSqlExpr &c = s.Expr(child);
      Check(c.First >= e.First && c.Last <= e.Last);
    }
    Check(s.Source(e).size() <= s.Text.size());
  }
  Check(s.Root >= 0 && s.Root < static_cast<std::int32_t>(s.Selects.size()));
  for (const TSqlSelect &select : s.Selects) {
    Check(!select.Terms.empty());
    for (const TSqlSelectTerm &term : select.Terms) {
      Check(!term.Columns.empty() && !term.Items.empty());
      for (const TSqlFromItem &item : term.Items)
        Check(item.Head.Kind != TSqlTableRef::TKind::Nested ||
              (item.Head.Nested >= 0 &&
               item.Head.Nested < static_cast<std::int32_t>(s.Nested.size())));
    }
  }
}

// The relations of the sample database (examples/sample.sql) with their fields.
class TSampleCatalog : public TSqlCatalog {
public:
  const std::vector<std::string> *RelationFields(const std::string &relation) override {
    static const std::map<std::string, std::vector<std::string>> fields = {
        {"BRANCH", {"BRANCH", "NAME", "CITY", "OPENED"}},
        {"EMPLOYEE", {"EMPNO", "NAME", "BRANCH", "HIRED", "SALARY", "MANAGER"}},
        {"CUSTOMER", {"CUSTNO", "NAME", "CITY", "COUNTRY", "PHONE", "BRANCH", "CREDIT"}},
        {"PRODUCT", {"PRODNO", "NAME", "CATEGORY", "PRICE"}},
        {"ORDERS", {"ORDERNO", "CUSTNO", "EMPNO", "BRANCH", "ODATE", "SHIPDATE", "AMOUNT"}},
        {"ORDER_LINE", {"ORDERNO", "LINENO", "PRODNO", "QTY", "PRICE", "DISCOUNT"}},
        {"Order Details", {"ORDER", "Customer No", "Unit Price"}}};
    const auto found = fields.find(relation);
    return found == fields.end() ? nullptr : &found->second;
  }
  const TSqlProcedure *Procedure(const std::string &name) override {
    static const TSqlProcedure ordersOfCity{true, {"ORDERNO", "CUSTNO", "ODATE", "AMOUNT"}};
    static const TSqlProcedure runOnce{false, {"DONE"}};
    return name == "ORDERS_OF_CITY" ? &ordersOfCity : name == "RUN_ONCE" ? &runOnce : nullptr;
  }
};

void CheckImport(const std::string &text) {
  TSampleCatalog catalog;
  std::string rendered;
  try {
    rendered = RenderStatement(ImportSelect(text, catalog));
  } catch (const ESqlError &) {
    return;
  }
  try {
    Check(RenderStatement(ImportSelect(rendered, catalog)) == rendered);
  } catch (const ESqlError &) {
    Check(false);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  std::string text(reinterpret_cast<const char *>(Data), Size);
  try {
    const TSqlStatement statement = ParseSelect(text);
    CheckTree(statement);
    CheckImport(text);
  } catch (const ESqlError &e) {
    const auto lines = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    Check(e.Line() >= 1 && e.Line() <= lines && e.Column() >= 1);
    Check(e.Column() <= text.size() + 1);
  }
  return 0;
}
