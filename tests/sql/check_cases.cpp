// The five checks of the generation: when each refuses, with its exact text, when the
// cross-select question is asked and what each answer gives, and the models each lets
// through.
#include "SqlCases.h"

namespace sqltest {
namespace {

using namespace QuerysCodes;

const std::string NoTable = "Could not create a Sql Statement without a selected Table";
// The leading "? " marks a question, so a case that lists this text also gives an entry in
// Answers.
const std::string CrossSelect = "? Warning ! You have defined a cross select against more the one "
                                "table are you really shure that you want this ? ";
const std::string JoinWithoutFields = " There is a join with no fields, could not generate SQL. ";
// What satisfies this check is a GROUP BY item, not an ORDER BY one: the cases below show ordering
// alone refused and grouping alone let through.
const std::string HavingWithoutGroup = "You have defined a Having clause without an Order By "
                                       "Statement. This Querys will not run.";

// Three counts of the same type, so their order matters: DimAggr(1, 2, 1) reads 1 aggregate, 2
// dimensions, grouped over 1.
std::string DimAggr(int aggregates, int dimensions, int grouped) {
  return "You have defined " + std::to_string(aggregates) + " Agregates and " +
         std::to_string(dimensions) + " Dimensions. But you have only gouped over " +
         std::to_string(grouped) + " dimensions. This Querys will not run ! ";
}

} // namespace

const std::vector<TSqlCase> &CheckCases() {
  // Built on the first call and kept until the program ends, so callers may hold references to the
  // cases. The messages above are copied in at that moment, so the first call must come after this
  // file's constants are initialized.
  static const std::vector<TSqlCase> cases = {
      {"NoRelationRefusesWhateverElseIsThere",
       [](TModelBuilder &m) {
         // The model also has a dimension that is not grouped beside an aggregate, and a HAVING
         // without grouping. Only the absent relation is reported, so that check comes before the
         // others.
         m.Column("r0.NAME")
             .Aggregate("SUM(r0.CREDIT)")
             .Where(" AND ", "", "r0.CITY", "    =", "'Bonn'")
             .Having(" AND ", "", "SUM(r0.CREDIT)", "    >", "0");
       },
       "",
       {NoTable}},
      {"CrossSelectAnsweredYes",
       [](TModelBuilder &m) { m.Table("CUSTOMER", "r0").Table("ORDERS", "r1"); },
       "SELECT * \n"
       " FROM CUSTOMER r0,ORDERS r1",
       {CrossSelect},
       {true}},
      {"CrossSelectAnsweredNo",
       [](TModelBuilder &m) { m.Table("CUSTOMER", "r0").Table("ORDERS", "r1"); },
       "",
       {CrossSelect},
       {false}},
      {"NoQuestionWhenAJoinLinksTheRelations",
       [](TModelBuilder &m) {
         // Two relations and no column would raise the question, as in the two cases above; the
         // join alone is enough to prevent it.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO");
       },
       "SELECT * \n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) "},
      {"AggregateWithOneOfTwoDimensionsGrouped",
       [](TModelBuilder &m) {
         // Two dimensions stand against one GROUP BY item, and 2 is not 1.
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Column("r0.CITY")
             .Aggregate("SUM(r0.CREDIT)")
             .GroupBy("r0.NAME");
       },
       "",
       {DimAggr(1, 2, 1)}},
      {"AggregateWithBothDimensionsGrouped",
       [](TModelBuilder &m) {
         // Columns are counted by kind, not by place: the aggregate between the two dimensions
         // does not disturb the count of 2 against 2, and it keeps its place in the SELECT list.
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Aggregate("SUM(r0.CREDIT)", "CREDITS")
             .Column("r0.CITY")
             .GroupBy("r0.NAME")
             .GroupBy("r0.CITY");
       },
       "SELECT r0.NAME,SUM(r0.CREDIT) as CREDITS,r0.CITY\n"
       " FROM CUSTOMER r0\n"
       "GROUP BY r0.NAME,r0.CITY"},
      {"AggregateAloneWithoutGrouping",
       [](TModelBuilder &m) { m.Table("CUSTOMER", "r0").Aggregate("SUM(r0.CREDIT)"); },
       "SELECT SUM(r0.CREDIT)\n"
       " FROM CUSTOMER r0"},
      {"DimensionsWithoutAggregateOrGrouping",
       [](TModelBuilder &m) { m.Table("CUSTOMER", "r0").Column("r0.NAME").Column("r0.CITY"); },
       "SELECT r0.NAME,r0.CITY\n"
       " FROM CUSTOMER r0"},
      {"SameDimensionGroupedTwice",
       [](TModelBuilder &m) {
         // GROUP BY items are counted with their duplicates, so 1 dimension meets 2 items. Too
         // many items refuse just as too few do.
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Aggregate("SUM(r0.CREDIT)")
             .GroupBy("r0.NAME")
             .GroupBy("r0.NAME");
       },
       "",
       {DimAggr(1, 1, 2)}},
      {"ColumnWithoutKindCountsAsDimension",
       [](TModelBuilder &m) {
         // The 0 leaves DimAggre unset. The column still counts as a dimension, so the message
         // says 1 aggregate, 1 dimension and 0 grouped.
         m.Table("CUSTOMER", "r0").Column("r0.NAME", "", 0).Aggregate("SUM(r0.CREDIT)");
       },
       "",
       {DimAggr(1, 1, 0)}},
      {"JoinWithoutConditions",
       [](TModelBuilder &m) {
         // The condition belongs to the first join; the second is added after it and has none. One
         // complete join does not make up for another without fields.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Join("r1", "r0", JoinLeftOuter);
       },
       "",
       {JoinWithoutFields}},
      {"HavingWithoutGroupingRefusesDespiteOrdering",
       [](TModelBuilder &m) {
         // With no dimension and no GROUP BY item the counts agree at 0, so the grouping check
         // passes and the HAVING check is the one that refuses.
         m.Table("CUSTOMER", "r0")
             .Aggregate("SUM(r0.CREDIT)")
             .Having(" AND ", "", "SUM(r0.CREDIT)", "    >", "0")
             .OrderBy("SUM(r0.CREDIT)");
       },
       "",
       {HavingWithoutGroup}},
      {"HavingWithOneGroupItemAndNoOrdering",
       [](TModelBuilder &m) {
         // One dimension and one group item satisfy both checks. The statement ends in a newline
         // because each HAVING condition closes its own line.
         m.Table("CUSTOMER", "r0")
             .Column("r0.CITY")
             .Aggregate("COUNT(r0.CUSTNO)")
             .GroupBy("r0.CITY")
             .Having(" AND ", "", "COUNT(r0.CUSTNO)", "    >", "1");
       },
       "SELECT r0.CITY,COUNT(r0.CUSTNO)\n"
       " FROM CUSTOMER r0\n"
       "GROUP BY r0.CITY\n"
       "HAVING  COUNT(r0.CUSTNO)     > 1 \n"},
      // Grouping, join and HAVING are all wrong: the first check that refuses speaks.
      {"OnlyTheFirstRefusingCheckSpeaks",
       [](TModelBuilder &m) {
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Aggregate("SUM(r1.AMOUNT)")
             .Join("r0", "r1")
             .Having(" AND ", "", "SUM(r1.AMOUNT)", "    >", "0");
       },
       "",
       {DimAggr(1, 1, 0)}},
  };
  return cases;
}

} // namespace sqltest
