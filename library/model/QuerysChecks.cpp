// The consistency checks of a query that guard its statement.
#include "QuerysChecks.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

using TKind = TQueryFinding::TKind;
using TWarningKind = TQueryWarning::TKind;

// The cast matters here and below: the cctype functions are undefined for negative values, which a
// plain char can hold for bytes above 127.
bool IsNameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Digits, '_' and '$' may continue a name but not start one; ScanQualifiers relies on that
// difference to tell 1.5 from r1.NAME.
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

std::string Upper(std::string text) {
  for (char &c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "CUSTOMER r0": what the user sees in a box's title and the Tables page.
std::string Shown(const TQueryRelation &relation) {
  return relation.Alias.empty() ? relation.Name : relation.Name + " " + relation.Alias;
}

// Joins items as prose: one gives "A", two give "A and B", three give "A, B and C". The test for
// the first item comes before that for the last, so a single item gets no " and ".
std::string Listed(const std::vector<std::string> &items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}

} // namespace

namespace {

// Calls found(qualifier, begin, end) for each field reference's qualifier in text, with the
// place of its name as written (quotes included).
template <class F> void ScanQualifiers(const std::string &text, F found) {
  // The last character that was not blank, with 'a', '0' and a quote standing for a whole name,
  // number or literal. It is only ever compared with '.', to tell whether a name follows a dot.
  char before = ' ';
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'') {
      // A string literal; '' inside it is a quote.
      for (++i; i < text.size(); ++i)
        if (text[i] == '\'') {
          // In 'O''Brien' the first inner quote is followed by another, so both are skipped and
          // the literal goes on. Text such as 'r9.X' inside a literal therefore reports no
          // qualifier.
          if (i + 1 < text.size() && text[i + 1] == '\'')
            ++i;
          else
            break;
        }
      // Steps over the closing quote. For a literal that is never closed, i ends one past the
      // size, which is why the loops test with < and not for equality.
      ++i;
      before = '\'';
      continue;
    }
    if (c == '"' || IsNameStart(c)) {
      // Taken before the opening quote is passed, so the reported range covers the quotes and a
      // caller that replaces it replaces them too.
      const std::size_t begin = i;
      TQualifier name;
      name.Quoted = c == '"';
      if (name.Quoted) {
        for (++i; i < text.size(); ++i) {
          if (text[i] == '"') {
            // A doubled quote inside a quoted name stands for one: "A""B" is collected as A"B.
            if (i + 1 < text.size() && text[i + 1] == '"') {
              name.Name += '"';
              ++i;
              continue;
            }
            break;
          }
          name.Name += text[i];
        }
        ++i;
      } else {
        while (i < text.size() && IsNameChar(text[i]))
          name.Name += text[i++];
        // Bare names are folded to upper case as Firebird reads them, while quoted ones keep their
        // case. ComparedName follows the same rule, so the results of both can be compared
        // directly.
        name.Name = Upper(name.Name);
      }
      // Only a name directly followed by a dot, and not itself after one, is a qualifier: A.B.C
      // reports A alone, and a plain column or function name reports nothing.
      if (i < text.size() && text[i] == '.' && before != '.')
        found(name, begin, std::min(i, text.size()));
      before = 'a';
      continue;
    }
    // Letters were handled above, so a digit, '_' or '$' leads here. The whole run is taken with
    // its dots; otherwise the letter in 1e5 would be scanned as the start of a name.
    if (IsNameChar(c)) {
      // A number (1.5 qualifies nothing).
      while (i < text.size() && (IsNameChar(text[i]) || text[i] == '.'))
        ++i;
      before = '0';
      continue;
    }
    // Blanks leave before alone, so in "r0. NAME.X" the name after the blank still counts as
    // following a dot.
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
      before = c;
    ++i;
  }
}

} // namespace

// The qualifiers come in text order and with repeats: "r0.A + r0.B" gives R0 twice. Callers that
// want each name once must filter.
std::vector<TQualifier> QualifiersOf(const std::string &text) {
  std::vector<TQualifier> found;
  ScanQualifiers(text, [&](const TQualifier &qualifier, std::size_t, std::size_t) {
    found.push_back(qualifier);
  });
  return found;
}

std::string ComparedName(const std::string &written) {
  // The size test keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (written.size() >= 2 && written.front() == '"' && written.back() == '"') {
    std::string name;
    for (std::size_t i = 1; i + 1 < written.size(); ++i) {
      name += written[i];
      // The first quote of a pair has just been added and the second is skipped, so "A""B" with
      // its outer quotes becomes A"B, as ScanQualifiers collects it.
      if (written[i] == '"')
        ++i; // a doubled quote
    }
    return name;
  }
  return Upper(written);
}

// Replaces the qualifier alias by written, which goes in as it is, so the caller quotes it where
// needed. Literals, numbers and names that are not qualifiers stay untouched because
// ScanQualifiers does not report them.
std::string RenameQualifier(const std::string &text, const std::string &alias,
                            const std::string &written) {
  const std::string compared = ComparedName(alias);
  std::string result;
  // The end of the part of text already dealt with. For "r0.A + r1.B" with r0 renamed to c, the
  // match covers 0 to 2: "c" is written, copied becomes 2, and the final append adds ".A + r1.B".
  std::size_t copied = 0;
  ScanQualifiers(text, [&](const TQualifier &qualifier, std::size_t begin, std::size_t end) {
    // Compared by folded name: alias r0 becomes R0 and matches r0, R0 and the quoted "R0", but not
    // the quoted "r0", which is a different name to Firebird.
    if (qualifier.Name != compared)
      return;
    result.append(text, copied, begin - copied).append(written);
    copied = end;
  });
  return result.append(text, copied, std::string::npos);
}

// The warnings come in a fixed order: unjoined groups, unknown names, pairs joined twice, then
// types. With types null the last check is left out. A query without relations gives none here, as
// CheckQuery already refuses it.
std::vector<TQueryWarning> WarnQuery(const TQueryValue &query, const TQueryFieldTypes *types) {
  std::vector<TQueryWarning> warnings;
  const std::vector<TQueryRelation> &relations = query.Relations;
  if (relations.empty())
    return warnings;

  // Groups of relations joined with each other, by place in Relations.
  std::vector<std::size_t> group(relations.size());
  // Each relation starts as its own group; an entry that holds its own index marks the root of a
  // group.
  for (std::size_t i = 0; i < group.size(); ++i)
    group[i] = i;
  // Follows the entries to the root and shortens the path on the way: with {1, 2, 2}, root(0)
  // returns 2 and leaves {2, 2, 2}. It is a std::function because the lambda has to call itself.
  const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
    return group[i] == i ? i : group[i] = root(group[i]);
  };
  // The relations by reference (the first of each) and the names a qualifier may give
  // them (Names), looked up at once: a query of many relations is judged on every paint
  // of its diagram after a change.
  std::unordered_map<std::string, std::size_t> places;
  std::unordered_set<std::string> references;
  std::unordered_set<std::string> upperReferences;
  for (std::size_t i = 0; i < relations.size(); ++i) {
    // try_emplace keeps the entry already there, so of relations that share a reference the first
    // one stands for it.
    places.try_emplace(relations[i].Reference(), i);
    references.insert(relations[i].Reference());
    upperReferences.insert(Upper(relations[i].Reference()));
  }
  const auto place = [&](const std::string &reference) -> std::optional<std::size_t> {
    const auto found = places.find(reference);
    return found == places.end() ? std::nullopt : std::optional<std::size_t>(found->second);
  };
  // Whether a qualifier names some relation: a bare qualifier in any letter case, a
  // quoted one exactly (a builder alias r0 is read as R0 by Firebird).
  const auto namesSome = [&](const TQualifier &qualifier) {
    return upperReferences.count(qualifier.Name) > 0 ||
           (qualifier.Quoted && references.count(qualifier.Name) > 0);
  };
  // A join merges the groups of its two sides. One with a side that is not on the diagram connects
  // nothing, and that side is reported further down.
  for (const TQueryJoin &join : query.Joins) {
    const auto first = place(join.First);
    const auto second = place(join.Second);
    if (first && second)
      group[root(*first)] = root(*second);
  }
  std::map<std::size_t, std::vector<std::size_t>> groups;
  // The roots in the order their first member appears. The map sorts by root index, which depends
  // on how the joins merged, so walking it directly would make the order of warnings depend on the
  // joins.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < relations.size(); ++i) {
    auto &members = groups[root(i)];
    if (members.empty())
      order.push_back(root(i));
    members.push_back(i);
  }
  if (groups.size() > 1) {
    // The others: the largest group; of equal ones, that of the relation placed first.
    const auto firstPlaced = [&](std::size_t g) {
      // Placement is judged by the lowest VertexId in the group, not by the position in Relations,
      // which follows the stored rows.
      std::int32_t lowest = relations[groups[g].front()].VertexId;
      for (const std::size_t i : groups[g])
        lowest = std::min(lowest, relations[i].VertexId);
      return lowest;
    };
    // The largest group counts as the query proper and gets no warning; each other group gets one.
    // Three relations without a join give three groups of one, so the one with the lowest VertexId
    // is spared and two warnings follow.
    std::size_t largest = order.front();
    for (const std::size_t g : order)
      if (groups[g].size() > groups[largest].size() ||
          (groups[g].size() == groups[largest].size() && firstPlaced(g) < firstPlaced(largest)))
        largest = g;
    for (const std::size_t g : order) {
      if (g == largest)
        continue;
      TQueryWarning warning{TWarningKind::Unjoined, {}, {}, {}};
      std::vector<std::string> shown;
      for (const std::size_t i : groups[g]) {
        shown.push_back(Shown(relations[i]));
        warning.Relations.push_back(relations[i].Reference());
      }
      warning.Text = Listed(shown) + (shown.size() == 1 ? " is" : " are") +
                     " not joined to the other relations, so the statement gives every "
                     "combination of rows";
      warnings.push_back(std::move(warning));
    }
  }

  // Qualifiers of no relation.
  const auto unknown = [&](const std::string &text) {
    // Each name is listed once for a text, so "r9.A + r9.B" complains about R9 a single time.
    std::vector<std::string> names;
    for (const TQualifier &qualifier : QualifiersOf(text))
      if (!namesSome(qualifier) &&
          std::find(names.begin(), names.end(), qualifier.Name) == names.end())
        names.push_back(qualifier.Name);
    return names;
  };
  // The lines already reported, shared by the texts and the join sides below. insert tells whether
  // a line is new, so two equal columns with the same unknown name give one warning.
  std::set<std::string> told;
  const auto warnText = [&](const std::string &what, const std::string &text) {
    for (const std::string &name : unknown(text)) {
      const std::string line =
          what + " " + text + " names " + name + ", which is no relation on the diagram";
      if (told.insert(line).second)
        warnings.push_back({TWarningKind::UnknownAlias, line, {}, {}});
    }
  };
  for (const TQueryColumn &column : query.Columns)
    warnText("The column", column.Text);
  // The lists are walked through pointers so that the address can tell WHERE from HAVING when the
  // message is worded. Only the two operands are scanned.
  for (const auto *conditions : {&query.Where, &query.Having})
    for (const TQueryCondition &condition : *conditions) {
      warnText(conditions == &query.Where ? "The WHERE condition" : "The HAVING condition",
               condition.Left);
      warnText(conditions == &query.Where ? "The WHERE condition" : "The HAVING condition",
               condition.Right);
    }
  for (const TQueryItem &item : query.GroupBy)
    warnText("The GROUP BY item", item.Text);
  for (const TQueryItem &item : query.OrderBy)
    warnText("The ORDER BY item", item.Text);
  for (const TQueryJoin &join : query.Joins)
    for (const std::string *side : {&join.First, &join.Second})
      if (!place(*side)) {
        // The text does not name the join, so several joins with the same unknown side share one
        // warning, which carries the name of the first.
        TQueryWarning warning{TWarningKind::UnknownAlias,
                              "A join names " + *side + ", which is no relation on the diagram",
                              {},
                              {join.Name}};
        if (told.insert(warning.Text).second)
          warnings.push_back(std::move(warning));
      }

  // Pairs joined more than once.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> pairs;
  std::vector<std::pair<std::string, std::string>> pairOrder;
  for (const TQueryJoin &join : query.Joins) {
    // Ordering the two references makes r0 to r1 and r1 to r0 the same pair. std::minmax returns
    // references to its arguments; they stay valid because join refers to an element of query.
    const auto key = std::minmax(join.First, join.Second);
    auto &names = pairs[key];
    // An empty list means the pair is new, so pairOrder keeps the pairs in the order of their
    // first join, whatever the sorting of the map.
    if (names.empty())
      pairOrder.push_back(key);
    names.push_back(join.Name);
  }
  for (const auto &key : pairOrder) {
    const std::vector<std::string> &names = pairs[key];
    if (names.size() < 2)
      continue;
    // A side that is not on the diagram has no title to show, so its reference is written as it
    // stands.
    const auto shownOf = [&](const std::string &reference) {
      const auto at = place(reference);
      return at ? Shown(relations[*at]) : reference;
    };
    warnings.push_back({TWarningKind::JoinedTwice,
                        shownOf(key.first) + " and " + shownOf(key.second) + " are joined " +
                            std::to_string(names.size()) +
                            " times: a row must meet the conditions of every one of them",
                        {key.first, key.second},
                        names});
  }

  // Conditions that compare what Firebird cannot.
  if (types != nullptr)
    for (const TQueryJoin &join : query.Joins) {
      // Both relations are needed, since the types are looked up by their names; a join with an
      // unknown side was reported above.
      const auto first = place(join.First);
      const auto second = place(join.Second);
      if (!first || !second)
        continue;
      const TQueryRelation &one = relations[*first];
      const TQueryRelation &other = relations[*second];
      for (const TQueryJoinCondition &condition : join.Conditions) {
        // The catalog name goes to the type lookup, while the message uses the reference, which
        // tells two uses of the same table apart. Each condition that fails gives its own warning.
        if (types->Comparable(one.Name, condition.FirstField, other.Name, condition.SecondField))
          continue;
        const auto typed = [&](const TQueryRelation &relation, const std::string &field) {
          // A field whose type is not known is written without the parentheses: r0.ID rather than
          // r0.ID (INTEGER).
          const std::optional<std::string> type = types->TypeText(relation.Name, field);
          return relation.Reference() + "." + field + (type ? " (" + *type + ")" : "");
        };
        warnings.push_back({TWarningKind::TypeMismatch,
                            "The join of " + Shown(one) + " and " + Shown(other) + " compares " +
                                typed(one, condition.FirstField) + " with " +
                                typed(other, condition.SecondField) +
                                ", types that Firebird cannot compare",
                            {},
                            {join.Name}});
      }
    }
  return warnings;
}
// Findings are refusals or questions and are gathered, so one call can report several. Only a
// query without relations returns at once, as the remaining checks have nothing to judge there.
std::vector<TQueryFinding> CheckQuery(const TQueryValue &query) {
  std::vector<TQueryFinding> findings;
  if (query.Relations.empty()) {
    findings.push_back(
        {TKind::Refusal, "Could not create a Sql Statement without a selected Table"});
    return findings;
  }
  // All three must hold: no column chosen, at least two relations and no join at all. Once a
  // column is chosen, or some relations are joined, the loose ones are left to the unjoined
  // warning of WarnQuery.
  if (query.Columns.empty() && query.Relations.size() > 1 && query.Joins.empty())
    findings.push_back({TKind::Question,
                        "Warning ! You have defined a cross select against more the one table "
                        "are you really shure that you want this ? "});
  // Grouping must name exactly as many items as there are dimension columns once any
  // aggregate is selected; more items refuse as well as fewer.
  const auto aggregates = std::count_if(query.Columns.begin(), query.Columns.end(),
                                        [](const TQueryColumn &c) { return c.IsAggregate(); });
  // The size is cast to a signed type to match what count_if returns. Four columns with one
  // aggregate leave three dimensions, so GroupBy must hold three items; two or four are refused.
  // Without an aggregate the counts are not compared.
  const auto dimensions = static_cast<std::ptrdiff_t>(query.Columns.size()) - aggregates;
  const auto grouped = static_cast<std::ptrdiff_t>(query.GroupBy.size());
  if (aggregates > 0 && dimensions != grouped)
    findings.push_back({TKind::Refusal, "You have defined " + std::to_string(aggregates) +
                                            " Agregates and " + std::to_string(dimensions) +
                                            " Dimensions. But you have only gouped over " +
                                            std::to_string(grouped) +
                                            " dimensions. This Querys will not run ! "});
  // One finding covers all such joins, however many there are. The list is empty when no stored
  // condition row carried the join's name.
  if (std::any_of(query.Joins.begin(), query.Joins.end(),
                  [](const TQueryJoin &join) { return join.Conditions.empty(); }))
    findings.push_back(
        {TKind::Refusal, " There is a join with no fields, could not generate SQL. "});
  if (!query.Having.empty() && query.GroupBy.empty())
    findings.push_back({TKind::Refusal, "You have defined a Having clause without an Order By "
                                        "Statement. This Querys will not run."});
  return findings;
}
