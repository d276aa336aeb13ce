// The warnings about a query whose statement can be made but is likely not what the user
// means: relations joined to none of the others, texts that name an alias of no relation,
// two joins between the same relations, and joins of fields whose types cannot be compared.
#include "FbFieldTypes.h"
#include "QuerysChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using TKind = TQueryWarning::TKind;

// Fills only the relations and joins; the other parts of the query keep their defaults, and tests
// that need columns or conditions set them afterwards.
TQueryValue Query(std::vector<TQueryRelation> relations, std::vector<TQueryJoin> joins = {}) {
  TQueryValue query;
  query.Relations = std::move(relations);
  query.Joins = std::move(joins);
  return query;
}

// The join is an inner one with the single condition A = A, so it has a condition and its field
// types play no part. The name is what a warning lists to point at this join.
TQueryJoin Join(const std::string &name, const std::string &first, const std::string &second) {
  return {name, QuerysCodes::JoinInner, first, second, 0, {{"A", "A", QuerysCodes::OperatorEqual}}};
}

TEST(WarnQueryTest, RelationsOutsideTheLargestJoinedGroupAreNamed) {
  const std::vector<TQueryRelation> four = {
      {"CUSTOMER", "r0", 1}, {"ORDERS", "r1", 2}, {"PRODUCT", "r2", 3}, {"BRANCH", "r3", 4}};
  // Whole warnings are compared: the kind, the text, the aliases of the relations concerned and
  // the names of the joins concerned.
  struct TCase {
    const char *Name;
    TQueryValue Query;
    std::vector<TQueryWarning> Expected;
  };
  // With two groups of equal size, the one holding the earliest relation counts as the others: r0
  // and r1 win although the join of r2 and r3 is listed first. With no join every relation is a
  // group of one, so r0 stays and r1 is named. A join from r0 to r1 and one from r1 to r0 count as
  // the same pair, which gives one warning that lists both joins, "0" and "4".
  const TCase cases[] = {
      {"one relation", Query({four[0]}), {}},
      {"all joined", Query({four[0], four[1]}, {Join("0", "r0", "r1")}), {}},
      {"one apart",
       Query({four[0], four[1], four[2]}, {Join("0", "r1", "r0")}),
       {{TKind::Unjoined,
         "PRODUCT r2 is not joined to the other relations, so the statement gives every "
         "combination of rows",
         {"r2"},
         {}}}},
      {"two pairs: the first one is the others",
       Query(four, {Join("0", "r2", "r3"), Join("1", "r0", "r1")}),
       {{TKind::Unjoined,
         "PRODUCT r2 and BRANCH r3 are not joined to the other relations, so the statement "
         "gives every combination of rows",
         {"r2", "r3"},
         {}}}},
      {"no join at all",
       Query({four[0], four[1]}),
       {{TKind::Unjoined,
         "ORDERS r1 is not joined to the other relations, so the statement gives every "
         "combination of rows",
         {"r1"},
         {}}}},
      {"joined twice either way",
       Query({four[0], four[1]}, {Join("0", "r0", "r1"), Join("4", "r1", "r0")}),
       {{TKind::JoinedTwice,
         "CUSTOMER r0 and ORDERS r1 are joined 2 times: a row must meet the conditions of "
         "every one of them",
         {"r0", "r1"},
         {"0", "4"}}}},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(WarnQuery(c.Query), c.Expected) << c.Name;
}

TEST(WarnQueryTest, TextsThatNameAnAliasOfNoRelationAreNamed) {
  TQueryValue query = Query({{"CUSTOMER", "r0", 1}, {"ORDERS", "", 2}}, {Join("0", "r0", "r5")});
  // This replaces r5, so r5 never reaches the check. ORDERS has no alias and is therefore known by
  // its relation name, and this join must give no warning.
  query.Joins[0].Second = "ORDERS";
  query.Joins.push_back(Join("1", "r0", "r7"));
  // In the second text R0 matches r0 whatever the case, 'r4.Y' is a string and 1.5 a number, so
  // only r3 is unknown. In the third, both quoted spellings of r0 are accepted and only "Total
  // Qty" is left over.
  query.Columns = {{"r0.NAME", "r0.NAME", "", QuerysCodes::Dimension, false},
                   {"", "R0.CITY || r3.X || 'r4.Y' || ORDERS.AMOUNT * 1.5", "", 1, false},
                   {"", R"("r0".A + "R0".B + "Total Qty".C)", "", 1, false}};
  // r3 was already named for a column, but each text gets its own warning, so it is named again
  // here.
  query.Where = {{" AND ", "", "r0.NAME", "=", "r3.NAME", ""}};
  query.OrderBy = {{"r9.Z", "", "", false}};
  // The order is columns, WHERE, ORDER BY, then joins. An unquoted alias inside a text is reported
  // in upper case, r3 as R3, while a quoted one and the alias stored in a join keep their
  // spelling.
  const std::vector<std::string> expected = {
      "The column R0.CITY || r3.X || 'r4.Y' || ORDERS.AMOUNT * 1.5 names R3, which is no "
      "relation on the diagram",
      R"(The column "r0".A + "R0".B + "Total Qty".C names Total Qty, which is no relation on the diagram)",
      "The WHERE condition r3.NAME names R3, which is no relation on the diagram",
      "The ORDER BY item r9.Z names R9, which is no relation on the diagram",
      "A join names r7, which is no relation on the diagram"};
  std::vector<std::string> texts;
  for (const TQueryWarning &warning : WarnQuery(query)) {
    // The check of the kind also shows that no Unjoined warning slips in, since r0 and ORDERS are
    // joined.
    EXPECT_EQ(warning.Kind, TKind::UnknownAlias) << warning.Text;
    texts.push_back(warning.Text);
  }
  EXPECT_EQ(texts, expected);
}

} // namespace

namespace {

// The catalog's types of a few fields, judged by the catalog's own rule.
class TTypes final : public TQueryFieldTypes {
public:
  // The key is the relation and field name, not the alias, so WarnQuery has to turn r0 into
  // CUSTOMER before it asks.
  std::map<std::pair<std::string, std::string>, TFbFieldType> Types;
  std::optional<std::string> TypeText(const std::string &relation,
                                      const std::string &field) const override {
    const auto found = Types.find({relation, field});
    return found == Types.end() ? std::nullopt : std::optional<std::string>(found->second.Text);
  }
  // A field missing from the map counts as comparable, so an unknown type never leads to a
  // warning.
  bool Comparable(const std::string &firstRelation, const std::string &firstField,
                  const std::string &secondRelation,
                  const std::string &secondField) const override {
    const auto first = Types.find({firstRelation, firstField});
    const auto second = Types.find({secondRelation, secondField});
    return first == Types.end() || second == Types.end() ||
           FbTypesComparable(first->second, second->second);
  }
};

// Only the code and sub type vary between the fields; length and source are the same for all of
// them.
TFbFieldType Type(int code, int subType = 0) {
  TFbTypeCodes codes;
  codes.Type = code;
  codes.SubType = subType;
  codes.Length = 10;
  codes.Source = "RDB$1";
  return FbFieldType(codes);
}

TEST(WarnQueryTest, JoinConditionsOfTypesFirebirdCannotCompareAreNamedWithTheirJoin) {
  TTypes types;
  types.Types = {{{"CUSTOMER", "CUSTNO"}, Type(8)},  {{"CUSTOMER", "NOTES"}, Type(261, 1)},
                 {{"CUSTOMER", "CITY"}, Type(37)},   {{"ORDERS", "CUSTNO"}, Type(8)},
                 {{"ORDERS", "SALEDATE"}, Type(12)}, {{"ORDERS", "MEMO"}, Type(261, 1)},
                 {{"ORDERS", "SHIPPED"}, Type(35)}};
  TQueryJoin join = Join("J1", "r0", "r1");
  // Of the five conditions two are reported. INTEGER against INTEGER passes, INTEGER against DATE
  // fails, and two text blobs fail although their types are the same. The unknown field passes
  // because Comparable answers true for it.
  join.Conditions = {{"CUSTNO", "CUSTNO"},
                     {"CUSTNO", "SALEDATE"},
                     {"NOTES", "MEMO"},
                     {"CITY", "SALEDATE"}, // Firebird converts the text
                     {"CUSTNO", "UNKNOWN_FIELD"}};
  const TQueryValue query = Query({{"CUSTOMER", "r0", 1}, {"ORDERS", "r1", 2}}, {join});
  // Each bad condition gives a warning of its own, in the order of the conditions, and both carry
  // the join's name J1. The list of aliases stays empty for this kind.
  EXPECT_EQ(WarnQuery(query, &types),
            (std::vector<TQueryWarning>{
                {TKind::TypeMismatch,
                 "The join of CUSTOMER r0 and ORDERS r1 compares r0.CUSTNO (INTEGER) with "
                 "r1.SALEDATE (DATE), types that Firebird cannot compare",
                 {},
                 {"J1"}},
                {TKind::TypeMismatch,
                 "The join of CUSTOMER r0 and ORDERS r1 compares r0.NOTES (BLOB SUB_TYPE TEXT) "
                 "with r1.MEMO (BLOB SUB_TYPE TEXT), types that Firebird cannot compare",
                 {},
                 {"J1"}}}));
  // Without the catalog's types nothing is said about them.
  EXPECT_EQ(WarnQuery(query), std::vector<TQueryWarning>{});
}

} // namespace
