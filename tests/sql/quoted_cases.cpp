// Statements over the quoted-names database (tests/fixtures/quoted_names.sql): relation
// and field names with blanks, mixed case, reserved words, a double quote and non-ASCII
// letters, beside the regular relation PRODUCT. Column texts are the ones the Columns
// page proposes (TQuerysDM::ColumnText); conditions the user types stay as typed.
#include "SqlCases.h"

namespace sqltest {
namespace {

using namespace QuerysCodes;

// Raw literals keep a backslash as it is, so line ends are added from here. As a std::string it
// also makes the + between literals valid, since two plain literals cannot be added. It has to
// stay above the constants that use it, because constants of one file are initialized from top to
// bottom.
const std::string NL = "\n";

// One model for several styles, so that their expected texts differ only by join type and join
// placement.
void DetailsOfCustomers(TModelBuilder &m, int joinType) {
  // Relation and field names go in bare. The quotes in the expected text are added later: by
  // ColumnText for the columns, by the generation for relations and join fields. The condition is
  // typed text and is written unchanged, so it uses CITY, a name that needs no quotes.
  m.Table("Order Details", "r0")
      .Table("Customer", "r1")
      .Field("r0", "Unit Price")
      .Field("r1", "Name")
      .Join("r0", "r1", joinType)
      .On("Customer No", OperatorEqual, "Customer No")
      .Where(" AND ", "", "r1.CITY", "=", "'Bonn'");
}

// Every kind of name, joined by every join type.
void EveryKindOfName(TModelBuilder &m) {
  // PRODUCT, TITLE and PRODNO stay bare in the result. USER, ORDER and POSITION are upper case too
  // but are quoted as reserved words; the others need quotes for a blank, mixed case or a
  // non-ASCII letter. The join of r4 names the new relation first, so its RIGHT OUTER comes out as
  // LEFT OUTER once r1 is already placed. SIZETITLE keeps the two TITLE columns apart.
  m.Table("Customer", "r0")
      .Table("Order Details", "r1")
      .Table("PRODUCT", "r2")
      .Table("USER", "r3")
      .Table("ORDER", "r4")
      .Table("Größe", "r5")
      .Field("r0", "Name")
      .Field("r2", "TITLE")
      .Field("r3", "USER")
      .Field("r4", "POSITION")
      .Field("r5", "TITLE", "SIZETITLE")
      .Join("r0", "r1", JoinLeftOuter)
      .On("Customer No", OperatorEqual, "Customer No")
      .Join("r1", "r2")
      .On("PRODNO", OperatorEqual, "PRODNO")
      .Join("r0", "r3", JoinLeftOuter)
      .On("Customer No", OperatorEqual, "Customer No")
      .Join("r4", "r1", JoinRightOuter)
      .On("ORDER", OperatorEqual, "ORDER")
      .Join("r1", "r5", JoinFullOuter)
      .On("Größe", OperatorEqual, "Größe");
}

const std::string EveryKindOfNameColumns =
    R"(SELECT r0."Name",r2.TITLE,r3."USER",r4."POSITION",r5.TITLE as SIZETITLE)" + NL;
// Holds just the join of r0 and r1. In the explicit style the inner join to PRODUCT comes between
// it and the other outer joins; in the WHERE style they follow at once. The closing newline is
// there because another join follows in both.
const std::string EveryKindOfNameOuterJoins = R"( LEFT OUTER JOIN "Order Details" r1)" + NL +
                                              R"( ON  ( r0."Customer No" = r1."Customer No" ) )" +
                                              NL;

} // namespace

const std::vector<TSqlCase> &QuotedNameCases() {
  // The last entry is the only one with a reason for Firebird to refuse. The empty comments at the
  // line ends keep a formatter from joining the lines, so that one source line stays one line of
  // SQL.
  static const std::vector<TSqlCase> cases = {
      {"QuotedInnerJoinExplicitStyle", [](TModelBuilder &m) { DetailsOfCustomers(m, JoinInner); },
       R"(SELECT r0."Unit Price",r1."Name")" + NL +                  //
           R"( FROM "Order Details" r0)" + NL +                      //
           R"( INNER JOIN  "Customer" r1)" + NL +                    //
           R"( ON  ( r0."Customer No" = r1."Customer No" ) )" + NL + //
           R"(WHERE  r1.CITY = 'Bonn' )" + NL},
      {"QuotedInnerJoinWhereStyle",
       [](TModelBuilder &m) {
         // The same model as the case above, but the join condition now opens the WHERE clause.
         // The typed condition is no longer the first there, so its link " AND " is written; in
         // the explicit style it is dropped.
         DetailsOfCustomers(m, JoinInner);
         m.JoinsInWhere();
       },
       R"(SELECT r0."Unit Price",r1."Name")" + NL +                      //
           R"( FROM "Order Details" r0,"Customer" r1)" + NL +            //
           R"(WHERE  ( ( r0."Customer No" = r1."Customer No" )))" + NL + //
           R"( AND  r1.CITY = 'Bonn' )" + NL},
      {"QuotedOuterJoinExplicitStyle",
       [](TModelBuilder &m) { DetailsOfCustomers(m, JoinRightOuter); },
       R"(SELECT r0."Unit Price",r1."Name")" + NL +                  //
           R"( FROM "Order Details" r0)" + NL +                      //
           R"( RIGHT OUTER JOIN "Customer" r1)" + NL +               //
           R"( ON  ( r0."Customer No" = r1."Customer No" ) )" + NL + //
           R"(WHERE  r1.CITY = 'Bonn' )" + NL},
      {"EveryKindOfNameExplicitStyle", EveryKindOfName,
       EveryKindOfNameColumns +                                      //
           R"( FROM "Customer" r0)" + NL +                           //
           EveryKindOfNameOuterJoins +                               //
           R"( INNER JOIN  PRODUCT r2)" + NL +                       //
           R"( ON  ( r1.PRODNO = r2.PRODNO ) )" + NL +               //
           R"( LEFT OUTER JOIN "USER" r3)" + NL +                    //
           R"( ON  ( r0."Customer No" = r3."Customer No" ) )" + NL + //
           R"( LEFT OUTER JOIN "ORDER" r4)" + NL +                   //
           R"( ON  ( r4."ORDER" = r1."ORDER" ) )" + NL +             //
           R"( FULL OUTER  JOIN "Größe" r5)" + NL +                  //
           R"( ON  ( r1."Größe" = r5."Größe" ) )"},
      {"EveryKindOfNameWhereStyle",
       [](TModelBuilder &m) {
         // Only the inner join to PRODUCT moves to WHERE. PRODUCT is then in no outer join and is
         // listed ahead of the chain that starts at "Customer", though it was added third.
         EveryKindOfName(m);
         m.JoinsInWhere();
       },
       EveryKindOfNameColumns +                                      //
           R"( FROM PRODUCT r2,"Customer" r0)" + NL +                //
           EveryKindOfNameOuterJoins +                               //
           R"( LEFT OUTER JOIN "USER" r3)" + NL +                    //
           R"( ON  ( r0."Customer No" = r3."Customer No" ) )" + NL + //
           R"( LEFT OUTER JOIN "ORDER" r4)" + NL +                   //
           R"( ON  ( r4."ORDER" = r1."ORDER" ) )" + NL +             //
           R"( FULL OUTER  JOIN "Größe" r5)" + NL +                  //
           R"( ON  ( r1."Größe" = r5."Größe" ) )" + NL +             //
           R"(WHERE  ( ( r1.PRODNO = r2.PRODNO )))" + NL},
      {"AggregatesGroupingAndOrderOverQuotedNames",
       [](TModelBuilder &m) {
         // Texts given to Aggregate, GroupBy, Having and OrderBy are expressions, so they carry
         // their quotes already; a double quote inside a name is doubled, as in "Say ""Hi""". Two
         // dimensions meet two GROUP BY items, which the grouping check needs. The two blanks
         // before "as" are the text's own last blank and the one the generation writes. ORDER BY
         // names the alias where the item has one, and the expression where it has none.
         m.Table("Customer", "r0")
             .Table("Order Details", "r1")
             .Field("r0", "Name")
             .Field("r0", "Größe")
             .Aggregate(R"(SUM ( r1."Unit Price" ) )", R"("sum_of_UNIT PRICE")")
             .Aggregate(R"(COUNT ( r1."Say ""Hi""" ) )", R"("cnt_of_SAY ""HI""")")
             .Join("r0", "r1", JoinLeftOuter)
             .On("Customer No", OperatorEqual, "Customer No")
             .GroupBy(R"(r0."Name")")
             .GroupBy(R"(r0."Größe")")
             .Having(" AND ", "", R"(SUM ( r1."Unit Price" ) )", "    >", "10")
             .OrderBy(R"(SUM ( r1."Unit Price" ) )", R"("sum_of_UNIT PRICE")", Descending)
             .OrderBy(R"(r0."Name")");
       },
       R"(SELECT r0."Name",r0."Größe",SUM ( r1."Unit Price" )  as "sum_of_UNIT PRICE",)"
       R"(COUNT ( r1."Say ""Hi""" )  as "cnt_of_SAY ""HI""")" +
           NL +                                                        //
           R"( FROM "Customer" r0)" + NL +                             //
           R"( LEFT OUTER JOIN "Order Details" r1)" + NL +             //
           R"( ON  ( r0."Customer No" = r1."Customer No" ) )" + NL +   //
           R"(GROUP BY r0."Name",r0."Größe")" + NL +                   //
           R"(HAVING  SUM ( r1."Unit Price" )      > 10 )" + NL + NL + //
           R"(ORDER BY "sum_of_UNIT PRICE" DESC,r0."Name")"},
      {"RelationsWithoutAliasQualifyByTheirQuotedNameExplicitStyle",
       [](TModelBuilder &m) {
         // With no alias the join refers to the relations by name, and the quoted name qualifies
         // the fields. The blank after "Order Details" on the join line is the separator before
         // the empty alias; the first relation of the FROM list has no such blank.
         m.Table("Customer", "")
             .Table("Order Details", "")
             .Join("Customer", "Order Details", JoinLeftOuter)
             .On("Customer No", OperatorEqual, "Customer No");
       },
       "SELECT * " + NL +                                //
           R"( FROM "Customer")" + NL +                  //
           R"( LEFT OUTER JOIN "Order Details" )" + NL + //
           R"( ON  ( "Customer"."Customer No" = "Order Details"."Customer No" ) )"},
      {"RelationsWithoutAliasQualifyByTheirQuotedNameWhereStyle",
       [](TModelBuilder &m) {
         // No alias means no blank after either name in the list. The join also keeps the
         // cross-select question away, although no column is chosen.
         m.Table("Customer", "")
             .Table("Order Details", "")
             .Join("Customer", "Order Details")
             .On("Customer No", OperatorEqual, "Customer No")
             .JoinsInWhere();
       },
       "SELECT * " + NL +                               //
           R"( FROM "Customer","Order Details")" + NL + //
           R"(WHERE  ( ( "Customer"."Customer No" = "Order Details"."Customer No" )))" + NL},
      {"DialectOneWritesNamesAsTheyAre",
       [](TModelBuilder &m) { m.Dialect(1).Table("Customer", "r0").Field("r0", "Name"); },
       "SELECT r0.Name" + NL + " FROM Customer r0",
       {},
       {},
       "a dialect-1 database holds no such names; unquoted they name CUSTOMER.NAME, which the "
       "dialect-3 test database does not have"},
  };
  return cases;
}

} // namespace sqltest
