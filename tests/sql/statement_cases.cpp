// Statements of well-formed models over the sample database. Relations: CUSTOMER,
// ORDERS, ORDER_LINE, PRODUCT, EMPLOYEE, BRANCH; aliases r0, r1, ... as the Tables page
// gives them.
#include "SqlCases.h"

namespace sqltest {
namespace {

using namespace QuerysCodes;

// The model of the two worked examples, with the join type given.
void SalesByCustomer(TModelBuilder &m, int joinType) {
  // On takes bare field names: the first belongs to the join's first relation and the second to
  // its second, so "CUSTNO", "CUSTNO" becomes r0.CUSTNO = r1.CUSTNO. GroupBy must repeat the
  // column's alias as well as its text, because the clause writes the alias where there is one
  // (GROUP BY CUSTNAME).
  m.Table("CUSTOMER", "r0")
      .Table("ORDERS", "r1")
      .Column("r0.NAME", "CUSTNAME")
      .Column("r1.ODATE")
      .Join("r0", "r1", joinType)
      .On("CUSTNO", OperatorEqual, "CUSTNO")
      .Where(" AND ", "", "r0.CITY", "=", "'Bonn'")
      .GroupBy("r0.NAME", "CUSTNAME")
      .GroupBy("r1.ODATE")
      .OrderBy("r1.ODATE", "", Descending);
}

// Customers with their orders, and branches with their staff: two chains that share
// no relation.
void TwoChains(TModelBuilder &m) {
  // On adds to the join added last, so each On must stand directly behind its Join. The joins
  // leave r0 first in one FROM item and r2 first in the other; the cases that add a third join
  // depend on which relation comes first.
  m.Table("CUSTOMER", "r0")
      .Table("ORDERS", "r1")
      .Table("BRANCH", "r2")
      .Table("EMPLOYEE", "r3")
      .Column("r0.NAME")
      .Column("r3.NAME", "STAFF")
      .Join("r0", "r1")
      .On("CUSTNO", OperatorEqual, "CUSTNO")
      .Join("r2", "r3", JoinLeftOuter)
      .On("BRANCH", OperatorEqual, "BRANCH");
}

// Stops after the blank of the ON part, without a line break, because the next text depends on the
// case: "," when BRANCH opens an item of its own, "\n" when it is joined to this item.
const std::string CustomerOrdersHead = "SELECT r0.NAME,r3.NAME as STAFF\n"
                                       " FROM CUSTOMER r0\n"
                                       " INNER JOIN  ORDERS r1\n"
                                       " ON  ( r0.CUSTNO = r1.CUSTNO ) ";

} // namespace

const std::vector<TSqlCase> &StatementCases() {
  // Built on the first call and then shared by reference for the rest of the run. The initialisers
  // follow the field order of TSqlCase, so a case without messages still needs two empty braces
  // before its FirebirdRefuses text. Blanks and line breaks in the expected texts count, even at
  // the end of a line.
  static const std::vector<TSqlCase> cases = {
      // --- The worked examples ---
      {"WorkedExampleExplicitStyle", [](TModelBuilder &m) { SalesByCustomer(m, JoinLeftOuter); },
       "SELECT r0.NAME as CUSTNAME,r1.ODATE\n"
       " FROM CUSTOMER r0\n"
       " LEFT OUTER JOIN ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       "WHERE  r0.CITY = 'Bonn' \n"
       "\n"
       "GROUP BY CUSTNAME,r1.ODATE\n"
       "ORDER BY r1.ODATE DESC"},
      {"WorkedExampleWhereStyle",
       [](TModelBuilder &m) {
         // The join has to be an inner one for its condition to move to WHERE; an outer join stays
         // in FROM in this style too.
         SalesByCustomer(m, JoinInner);
         // With the join condition first in WHERE, the link " AND " of the CITY condition is
         // written. In the explicit style that condition comes first itself and its link is
         // dropped.
         m.JoinsInWhere();
       },
       "SELECT r0.NAME as CUSTNAME,r1.ODATE\n"
       " FROM CUSTOMER r0,ORDERS r1\n"
       "WHERE  ( ( r0.CUSTNO = r1.CUSTNO ))\n"
       " AND  r0.CITY = 'Bonn' \n"
       "\n"
       "GROUP BY CUSTNAME,r1.ODATE\n"
       "ORDER BY r1.ODATE DESC"},
      {"WorkedExampleInnerJoinExplicitStyle",
       [](TModelBuilder &m) { SalesByCustomer(m, JoinInner); },
       "SELECT r0.NAME as CUSTNAME,r1.ODATE\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       "WHERE  r0.CITY = 'Bonn' \n"
       "\n"
       "GROUP BY CUSTNAME,r1.ODATE\n"
       "ORDER BY r1.ODATE DESC"},
      {"WorkedExampleWithoutColumnsSelectsAll",
       [](TModelBuilder &m) {
         // With no column in the model the select list becomes "*". ORDER BY can still name
         // r1.ODATE, since it needs the relation in FROM and not a column of the model.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Join("r0", "r1", JoinLeftOuter)
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Where(" AND ", "", "r0.CITY", "=", "'Bonn'")
             .OrderBy("r1.ODATE", "", Descending);
       },
       "SELECT * \n"
       " FROM CUSTOMER r0\n"
       " LEFT OUTER JOIN ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       "WHERE  r0.CITY = 'Bonn' \n"
       "\n"
       "ORDER BY r1.ODATE DESC"},

      // --- Relations and the table list ---
      {"OneRelationWithoutColumnOrJoin", [](TModelBuilder &m) { m.Table("CUSTOMER", "r0"); },
       "SELECT * \n"
       " FROM CUSTOMER r0"},
      {"TwoRelationsWithoutJoinAreListedWithoutQuestion",
       [](TModelBuilder &m) { m.Table("CUSTOMER", "r0").Table("ORDERS", "r1").Column("r0.NAME"); },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0,ORDERS r1"},
      {"AliasEqualToNameExplicitStyle",
       [](TModelBuilder &m) {
         // The relation that opens the FROM item is written with its alias even though both are
         // equal (CUSTOMER CUSTOMER), while a joined one is written once, followed by a blank.
         // Both forms are valid SQL, so only the exact text tells them apart.
         m.Table("CUSTOMER", "CUSTOMER")
             .Table("ORDERS", "ORDERS")
             .Table("ORDER_LINE", "ORDER_LINE")
             .Column("CUSTOMER.NAME")
             .Join("CUSTOMER", "ORDERS")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Join("ORDERS", "ORDER_LINE", JoinLeftOuter)
             .On("ORDERNO", OperatorEqual, "ORDERNO");
       },
       "SELECT CUSTOMER.NAME\n"
       " FROM CUSTOMER CUSTOMER\n"
       " INNER JOIN  ORDERS \n"
       " ON  ( CUSTOMER.CUSTNO = ORDERS.CUSTNO ) \n"
       " LEFT OUTER JOIN ORDER_LINE \n"
       " ON  ( ORDERS.ORDERNO = ORDER_LINE.ORDERNO ) "},
      {"AliasEqualToNameWhereStyle",
       [](TModelBuilder &m) {
         // Here the plain table list writes each name once, the first one included, unlike the
         // explicit style in the case before.
         m.Table("CUSTOMER", "CUSTOMER")
             .Table("ORDERS", "ORDERS")
             .Column("CUSTOMER.NAME")
             .Join("CUSTOMER", "ORDERS")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .JoinsInWhere();
       },
       "SELECT CUSTOMER.NAME\n"
       " FROM CUSTOMER,ORDERS\n"
       "WHERE  ( ( CUSTOMER.CUSTNO = ORDERS.CUSTNO ))\n"},
      {"RelationInNoJoinJoinsTheFromList",
       [](TModelBuilder &m) {
         // PRODUCT is placed second but no join names it, so it follows the finished join item
         // after a comma. Any reordering of the Table calls that keeps r1 outside the joins should
         // be checked against this text.
         m.Table("CUSTOMER", "r0")
             .Table("PRODUCT", "r1")
             .Table("ORDERS", "r2")
             .Column("r0.NAME")
             .Column("r1.NAME", "PRODUCTNAME")
             .Join("r0", "r2")
             .On("CUSTNO", OperatorEqual, "CUSTNO");
       },
       "SELECT r0.NAME,r1.NAME as PRODUCTNAME\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r2\n"
       " ON  ( r0.CUSTNO = r2.CUSTNO ) ,PRODUCT r1"},

      // --- Joins in the explicit style ---
      {"ChainOfJoins",
       [](TModelBuilder &m) {
         // The second join starts at r1, which the first has placed, so only r2 is new and the
         // item grows by one JOIN. Each join keeps its own type.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Table("ORDER_LINE", "r2")
             .Column("r0.NAME")
             .Column("r2.QTY")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Join("r1", "r2", JoinLeftOuter)
             .On("ORDERNO", OperatorEqual, "ORDERNO");
       },
       "SELECT r0.NAME,r2.QTY\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       " LEFT OUTER JOIN ORDER_LINE r2\n"
       " ON  ( r1.ORDERNO = r2.ORDERNO ) "},
      {"SelfJoinOfARelationPlacedTwice",
       [](TModelBuilder &m) {
         // The aliases alone tell the two uses of EMPLOYEE apart: MANAGER is read from r0 and
         // EMPNO from r1. The left outer join keeps employees who have no manager.
         m.Table("EMPLOYEE", "r0")
             .Table("EMPLOYEE", "r1")
             .Column("r0.NAME")
             .Column("r1.NAME", "MANAGERNAME")
             .Join("r0", "r1", JoinLeftOuter)
             .On("MANAGER", OperatorEqual, "EMPNO");
       },
       "SELECT r0.NAME,r1.NAME as MANAGERNAME\n"
       " FROM EMPLOYEE r0\n"
       " LEFT OUTER JOIN EMPLOYEE r1\n"
       " ON  ( r0.MANAGER = r1.EMPNO ) "},
      // Earlier versions of the window stored each new join before the current one, so
      // their designs hold a chain drawn from r0 to r1 and then from r1 to r2 from its
      // end, and the statement walks it so.
      {"ChainInTheOrderTheWindowStoresIt",
       [](TModelBuilder &m) {
         // The joins are walked in stored order, not in the order of the tables, so r1 opens the
         // FROM part although r0 was placed first. The second join then finds r1 placed and brings
         // in its first relation, r0; an inner join needs no change of keyword for that, and the
         // ON part keeps its sides.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Table("ORDER_LINE", "r2")
             .Column("r0.NAME")
             .Column("r2.QTY")
             .Join("r1", "r2", JoinLeftOuter)
             .On("ORDERNO", OperatorEqual, "ORDERNO")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO");
       },
       "SELECT r0.NAME,r2.QTY\n"
       " FROM ORDERS r1\n"
       " LEFT OUTER JOIN ORDER_LINE r2\n"
       " ON  ( r1.ORDERNO = r2.ORDERNO ) \n"
       " INNER JOIN  CUSTOMER r0\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) "},
      {"JoinToAPlacedRelationSwapsLeftAndRight",
       [](TModelBuilder &m) {
         // The second join is "r2 left outer r1", but r1 is already placed, so r2 must be written
         // on the right of the keyword. LEFT becomes RIGHT, so that the rows of ORDER_LINE are
         // still the ones kept. The sides of the ON condition stay as the model has them.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Table("ORDER_LINE", "r2")
             .Column("r0.NAME")
             .Column("r2.QTY")
             .Join("r0", "r1", JoinLeftOuter)
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Join("r2", "r1", JoinLeftOuter)
             .On("ORDERNO", OperatorEqual, "ORDERNO");
       },
       "SELECT r0.NAME,r2.QTY\n"
       " FROM CUSTOMER r0\n"
       " LEFT OUTER JOIN ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       " RIGHT OUTER JOIN ORDER_LINE r2\n"
       " ON  ( r2.ORDERNO = r1.ORDERNO ) "},
      {"TwoConditionsSecondWithAndNotAndGreater",
       [](TModelBuilder &m) {
         // A condition's link is written before it, and the link of the first one (LinkAnd by
         // default) is left out. The parentheses around each comparison limit NOT to the second
         // one.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Join("r0", "r1", JoinRightOuter)
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .On("BRANCH", OperatorGreater, "BRANCH", LinkAndNot);
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0\n"
       " RIGHT OUTER JOIN ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO )  AND NOT ( r0.BRANCH > r1.BRANCH ) "},
      {"EveryOperatorAndLinkOfAJoin",
       [](TModelBuilder &m) {
         // The conditions are written in a row without further grouping, so SQL's own precedence
         // applies and AND binds tighter than OR. OperatorGreater is not used here; the case
         // before has it.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Join("r0", "r1", JoinFullOuter)
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .On("CUSTNO", OperatorNotEqual, "CUSTNO", LinkOr)
             .On("BRANCH", OperatorLess, "BRANCH", LinkOrNot)
             .On("BRANCH", OperatorGreaterEqual, "BRANCH", LinkAnd)
             .On("BRANCH", OperatorLessEqual, "BRANCH", LinkAndNot)
             .On("NAME", OperatorLike, "BRANCH", LinkOr);
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0\n"
       " FULL OUTER  JOIN ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO )  OR ( r0.CUSTNO <> r1.CUSTNO )  OR NOT"
       " ( r0.BRANCH < r1.BRANCH )  AND ( r0.BRANCH >= r1.BRANCH )  AND NOT"
       " ( r0.BRANCH <= r1.BRANCH )  OR ( r0.NAME LIKE r1.BRANCH ) "},
      {"TwoChainsAreTwoItemsOfTheFromList", TwoChains,
       CustomerOrdersHead + ",BRANCH r2\n"
                            " LEFT OUTER JOIN EMPLOYEE r3\n"
                            " ON  ( r2.BRANCH = r3.BRANCH ) "},

      // --- Joins between relations placed already: cycles and links between items ---
      {"InnerJoinClosingACycleGoesToWhere",
       [](TModelBuilder &m) {
         // When the third join is reached, r2 and r0 are both placed, so there is no relation left
         // to write after a JOIN keyword. For inner joins a condition in WHERE selects the same
         // rows as one in ON. It goes before the model's own conditions, so the link of the CITY
         // condition is written.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Table("EMPLOYEE", "r2")
             .Column("r0.NAME")
             .Column("r2.NAME", "STAFF")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Join("r1", "r2")
             .On("EMPNO", OperatorEqual, "EMPNO")
             .Join("r2", "r0")
             .On("BRANCH", OperatorEqual, "BRANCH")
             .Where(" AND ", "", "r0.CITY", "    =", "'Bonn'");
       },
       "SELECT r0.NAME,r2.NAME as STAFF\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       " INNER JOIN  EMPLOYEE r2\n"
       " ON  ( r1.EMPNO = r2.EMPNO ) \n"
       "WHERE  ( ( r2.BRANCH = r0.BRANCH ))\n"
       " AND  r0.CITY     = 'Bonn' \n"},
      {"OuterJoinClosingACycleExtendsTheLaterOnPart",
       [](TModelBuilder &m) {
         // An outer join's condition cannot go to WHERE, which would drop the rows that the join
         // fills with nulls. It is added to the ON part of whichever of its relations was placed
         // later, here r2. The extra parentheses are needed because of the OR: A AND B OR C would
         // be read as (A AND B) OR C, not as A AND (B OR C).
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Table("EMPLOYEE", "r2")
             .Column("r0.NAME")
             .Column("r2.NAME", "STAFF")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Join("r1", "r2", JoinLeftOuter)
             .On("EMPNO", OperatorEqual, "EMPNO")
             .Join("r2", "r0", JoinLeftOuter)
             .On("BRANCH", OperatorEqual, "BRANCH")
             .On("NAME", OperatorNotEqual, "NAME", LinkOr);
       },
       "SELECT r0.NAME,r2.NAME as STAFF\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       " LEFT OUTER JOIN EMPLOYEE r2\n"
       " ON  ( r1.EMPNO = r2.EMPNO )  AND ( ( r2.BRANCH = r0.BRANCH )  OR"
       " ( r2.NAME <> r0.NAME ) )"},
      {"OuterJoinToTheFirstRelationOfAnotherItemMovesThatItem",
       [](TModelBuilder &m) {
         // After this call the model has two FROM items, r0 with r1 and r2 with r3, and the next
         // join links them.
         TwoChains(m);
         // r2 opens the second item, so the whole item can be hung behind r1: the comma goes,
         // BRANCH gets its own JOIN and ON, and the join to r3 follows as it was. BRANCH has to
         // come before EMPLOYEE, whose ON part names r2.
         m.Join("r1", "r2", JoinLeftOuter).On("BRANCH", OperatorEqual, "BRANCH");
       },
       CustomerOrdersHead + "\n"
                            " LEFT OUTER JOIN BRANCH r2\n"
                            " ON  ( r1.BRANCH = r2.BRANCH ) \n"
                            " LEFT OUTER JOIN EMPLOYEE r3\n"
                            " ON  ( r2.BRANCH = r3.BRANCH ) "},
      {"OuterJoinFromTheFirstRelationOfAnotherItemSwapsLeftAndRight",
       [](TModelBuilder &m) {
         // Same two items as in the case before; only the direction of the linking join differs.
         TwoChains(m);
         // The first item stays in front, so r2 again comes in on the right of r1. Since the model
         // has r2 on the left of a left outer join, the keyword turns to RIGHT.
         m.Join("r2", "r1", JoinLeftOuter).On("BRANCH", OperatorEqual, "BRANCH");
       },
       CustomerOrdersHead + "\n"
                            " RIGHT OUTER JOIN BRANCH r2\n"
                            " ON  ( r2.BRANCH = r1.BRANCH ) \n"
                            " LEFT OUTER JOIN EMPLOYEE r3\n"
                            " ON  ( r2.BRANCH = r3.BRANCH ) "},
      {"OuterJoinIntoAnotherItemCrossJoinsItsFirstRelation",
       [](TModelBuilder &m) {
         // Here the linking join reaches r3, which is not the relation its item begins with.
         TwoChains(m);
         // EMPLOYEE already has a JOIN of its own, so the link cannot introduce it again. CROSS
         // JOIN, which takes no condition, brings r2 into the first item; the ON part of r3 can
         // then name r1 as well, and the link is added there with AND.
         m.Join("r1", "r3", JoinLeftOuter).On("EMPNO", OperatorEqual, "EMPNO");
       },
       CustomerOrdersHead + "\n"
                            " CROSS JOIN BRANCH r2\n"
                            " LEFT OUTER JOIN EMPLOYEE r3\n"
                            " ON  ( r2.BRANCH = r3.BRANCH )  AND ( ( r1.EMPNO = r3.EMPNO ) )"},
      {"OuterJoinOfARelationWithItselfGoesToWhere",
       [](TModelBuilder &m) {
         // Both sides are r0, so the join brings in no second relation and FROM has no ON part to
         // hold the condition. That leaves WHERE, even for an outer join.
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Join("r0", "r0", JoinLeftOuter)
             .On("CITY", OperatorNotEqual, "COUNTRY");
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0\n"
       "WHERE  ( ( r0.CITY <> r0.COUNTRY ))\n"},
      {"InnerJoinBetweenTwoItemsGoesToWhere",
       [](TModelBuilder &m) {
         // The same starting point as the three outer joins above, now linked by an inner one.
         TwoChains(m);
         // An inner link needs no move of the second item: the comma stays and the condition in
         // WHERE ties r1 to r3.
         m.Join("r1", "r3").On("EMPNO", OperatorEqual, "EMPNO");
       },
       CustomerOrdersHead + ",BRANCH r2\n"
                            " LEFT OUTER JOIN EMPLOYEE r3\n"
                            " ON  ( r2.BRANCH = r3.BRANCH ) \n"
                            "WHERE  ( ( r1.EMPNO = r3.EMPNO ))\n"},

      // --- Joins in the WHERE style ---
      {"WhereStyleTwoInnerJoinsThenTheConditions",
       [](TModelBuilder &m) {
         // Each join gets parentheses around all its conditions, so the OR NOT of the second join
         // cannot reach beyond it. A condition line is link, opening text, blank, left side,
         // blank, operator, blank, right side, blank, closing text. " OR", "(", "r2.QTY", "    >",
         // "10", ")" therefore gives " OR( r2.QTY     > 10 )", with five blanks before ">".
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Table("ORDER_LINE", "r2")
             .Column("r0.NAME")
             .Column("r2.QTY")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Join("r1", "r2")
             .On("ORDERNO", OperatorEqual, "ORDERNO")
             .On("ORDERNO", OperatorGreater, "LINENO", LinkOrNot)
             .Where(" AND ", "", "r0.CITY", "    =", "'Bonn'")
             .Where(" OR", "(", "r2.QTY", "    >", "10", ")")
             .JoinsInWhere();
       },
       "SELECT r0.NAME,r2.QTY\n"
       " FROM CUSTOMER r0,ORDERS r1,ORDER_LINE r2\n"
       "WHERE  ( ( r0.CUSTNO = r1.CUSTNO ))\n"
       " AND ( ( r1.ORDERNO = r2.ORDERNO ) OR NOT ( r1.ORDERNO > r2.LINENO ))\n"
       " AND  r0.CITY     = 'Bonn' \n"
       " OR( r2.QTY     > 10 )\n"},
      {"WhereStyleOuterJoinInFromInnerJoinInWhere",
       [](TModelBuilder &m) {
         // Only the inner join moves to WHERE. r0 takes part in no outer join, so it is listed by
         // itself before the item of r1 and r2, although its join was added last.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Table("ORDER_LINE", "r2")
             .Column("r0.NAME")
             .Column("r2.QTY")
             .Join("r1", "r2", JoinLeftOuter)
             .On("ORDERNO", OperatorEqual, "ORDERNO")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .JoinsInWhere();
       },
       "SELECT r0.NAME,r2.QTY\n"
       " FROM CUSTOMER r0,ORDERS r1\n"
       " LEFT OUTER JOIN ORDER_LINE r2\n"
       " ON  ( r1.ORDERNO = r2.ORDERNO ) \n"
       "WHERE  ( ( r0.CUSTNO = r1.CUSTNO ))\n"},
      {"WhereStyleTwoOuterChainsAreTwoItems",
       [](TModelBuilder &m) {
         // The relations outside every outer join come first, so PRODUCT, added last, opens the
         // list. The two outer chains follow as separate items in the order of their joins. The
         // inner join between r1 and r3 adds nothing to FROM, because both are there already.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Table("BRANCH", "r2")
             .Table("EMPLOYEE", "r3")
             .Table("PRODUCT", "r4")
             .Column("r0.NAME")
             .Column("r4.NAME", "PRODUCTNAME")
             .Join("r0", "r1", JoinLeftOuter)
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Join("r2", "r3", JoinRightOuter)
             .On("BRANCH", OperatorEqual, "BRANCH")
             .Join("r1", "r3")
             .On("EMPNO", OperatorEqual, "EMPNO")
             .JoinsInWhere();
       },
       "SELECT r0.NAME,r4.NAME as PRODUCTNAME\n"
       " FROM PRODUCT r4,CUSTOMER r0\n"
       " LEFT OUTER JOIN ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) ,BRANCH r2\n"
       " RIGHT OUTER JOIN EMPLOYEE r3\n"
       " ON  ( r2.BRANCH = r3.BRANCH ) \n"
       "WHERE  ( ( r1.EMPNO = r3.EMPNO ))\n"},
      {"WhereStyleLikeOperator",
       [](TModelBuilder &m) {
         // LIKE is a word, so it must have blanks around it to stay apart from the field names.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Join("r0", "r1")
             .On("NAME", OperatorLike, "BRANCH")
             .JoinsInWhere();
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0,ORDERS r1\n"
       "WHERE  ( ( r0.NAME LIKE r1.BRANCH ))\n"},
      {"WhereLinkWithoutBlanksAfterTheJoins",
       [](TModelBuilder &m) {
         // Links are written as given, with no blanks added around them. "AND" still stands clear
         // of its neighbours, because each condition ends with a line break and a blank precedes
         // the left side.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .Where("AND", "", "r0.CITY", "    =", "'Bonn'")
             .Where("AND", "", "r1.AMOUNT", "    >", "100")
             .JoinsInWhere();
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0,ORDERS r1\n"
       "WHERE  ( ( r0.CUSTNO = r1.CUSTNO ))\n"
       "AND r0.CITY     = 'Bonn' \n"
       "AND r1.AMOUNT     > 100 \n"},
      {"FirstWhereLinkLeftOutWithoutJoins",
       [](TModelBuilder &m) {
         // With no join condition before it, the first link is dropped, but its opening text "(("
         // is kept. One parenthesis closes in the first condition and the other in the second, so
         // the last AND applies to the bracketed OR as a whole. The parentheses have to balance
         // over all the conditions, not within each.
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Where(" AND ", "((", "r0.CITY", "    =", "'Bonn'", ")")
             .Where(" OR", "", "r0.CITY", "    =", "'Paris'", ")")
             .Where(" AND ", "", "r0.CREDIT", "   >=", "1000");
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0\n"
       "WHERE (( r0.CITY     = 'Bonn' )\n"
       " OR r0.CITY     = 'Paris' )\n"
       " AND  r0.CREDIT    >= 1000 \n"},

      // --- GROUP BY, HAVING, ORDER BY ---
      {"GroupAndOrderWriteAliasesNotExpressions",
       [](TModelBuilder &m) {
         // Both clauses take the alias when the item has one, so SUM(r1.AMOUNT) is written once,
         // in the select list. Only a descending item gets a word after it; CUSTNAME is ascending
         // and has none.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME", "CUSTNAME")
             .Aggregate("SUM(r1.AMOUNT)", "TOTAL")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .GroupBy("r0.NAME", "CUSTNAME")
             .OrderBy("SUM(r1.AMOUNT)", "TOTAL", Descending)
             .OrderBy("r0.NAME", "CUSTNAME");
       },
       "SELECT r0.NAME as CUSTNAME,SUM(r1.AMOUNT) as TOTAL\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       "GROUP BY CUSTNAME\n"
       "ORDER BY TOTAL DESC,CUSTNAME"},
      {"TwoOrderItemsSecondDescending",
       [](TModelBuilder &m) {
         // The direction belongs to a single item: DESC after r0.NAME does not affect r1.ODATE,
         // which sorts ascending.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Column("r1.ODATE")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .OrderBy("r1.ODATE")
             .OrderBy("r0.NAME", "", Descending);
       },
       "SELECT r0.NAME,r1.ODATE\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       "ORDER BY r1.ODATE,r0.NAME DESC"},
      {"HavingWithGroupingAndOrder",
       [](TModelBuilder &m) {
         // HAVING is laid out like WHERE: the first link is dropped and the second kept. Its
         // conditions repeat the expression COUNT(r1.ORDERNO), not the alias ORDERCOUNT. The empty
         // line before ORDER BY arises because a condition ends with a line break and the next
         // clause starts with one.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Aggregate("SUM(r1.AMOUNT)")
             .Aggregate("COUNT(r1.ORDERNO)", "ORDERCOUNT")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .GroupBy("r0.NAME")
             .Having(" AND ", "", "SUM(r1.AMOUNT)", "    >", "100")
             .Having(" OR", "", "COUNT(r1.ORDERNO)", "   >=", "2")
             .OrderBy("r0.NAME");
       },
       "SELECT r0.NAME,SUM(r1.AMOUNT),COUNT(r1.ORDERNO) as ORDERCOUNT\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       "GROUP BY r0.NAME\n"
       "HAVING  SUM(r1.AMOUNT)     > 100 \n"
       " OR COUNT(r1.ORDERNO)    >= 2 \n"
       "\n"
       "ORDER BY r0.NAME"},

      // --- Statements Firebird refuses, as the model asks for them ---
      {"IsNullWithTheRequiredRightExpression",
       [](TModelBuilder &m) {
         // The right side is written after any operator, so "   is null" and "0" end up as "is
         // null 0". No message is expected, so the statement is built in full and only Firebird
         // objects.
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Where(" AND ", "", "r0.PHONE", "   is null", "0");
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0\n"
       "WHERE  r0.PHONE    is null 0 \n",
       {},
       {},
       "the condition editor stores an operator only with a right expression, and the "
       "right expression is written after \"is null\""},
      {"GroupingOverOtherItemsThanTheDimensions",
       [](TModelBuilder &m) {
         // One dimension (r0.NAME) and one GROUP BY item (r0.CITY) make the counts equal, so no
         // message is shown. Firebird refuses because NAME is neither grouped nor inside an
         // aggregate.
         m.Table("CUSTOMER", "r0").Column("r0.NAME").Aggregate("SUM(r0.CREDIT)").GroupBy("r0.CITY");
       },
       "SELECT r0.NAME,SUM(r0.CREDIT)\n"
       " FROM CUSTOMER r0\n"
       "GROUP BY r0.CITY",
       {},
       {},
       "the checks count the GROUP BY items; they do not compare them with the columns"},
      {"DimensionsPartlyGroupedWithoutAggregate",
       [](TModelBuilder &m) {
         // Two dimensions stand against one GROUP BY item, so the counts differ here. With an
         // Aggregate column added, this model would no longer test the same thing.
         m.Table("CUSTOMER", "r0").Column("r0.NAME").Column("r0.CITY").GroupBy("r0.CITY");
       },
       "SELECT r0.NAME,r0.CITY\n"
       " FROM CUSTOMER r0\n"
       "GROUP BY r0.CITY",
       {},
       {},
       "without an aggregate column the grouping is not checked at all"},
      {"JoinTypeOutsideTheCodeTable",
       [](TModelBuilder &m) {
         // 7 is stored as given. The blank that starts a JOIN line belongs to the keyword, so
         // without one the line begins directly with ORDERS, while the ON part is written as
         // usual.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Join("r0", "r1", 7)
             .On("CUSTNO", OperatorEqual, "CUSTNO");
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0\n"
       "ORDERS r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) ",
       {},
       {},
       "a join type outside the code table has no keyword"},
      {"JoinOperatorOutsideTheCodeTable",
       [](TModelBuilder &m) {
         // The blanks around an operator are part of its text. With no text for 9 they are missing
         // too, and the two field names run together as r0.CUSTNOr1.CUSTNO.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS", "r1")
             .Column("r0.NAME")
             .Join("r0", "r1")
             .On("CUSTNO", 9, "CUSTNO");
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  ORDERS r1\n"
       " ON  ( r0.CUSTNOr1.CUSTNO ) ",
       {},
       {},
       "a join operator outside the code table has no text"},
      {"JoinNamingARelationNotOnTheDiagram",
       [](TModelBuilder &m) {
         // No Table call gives the alias r5, so r0 stands on both sides, in the JOIN as well as in
         // the condition. Unlike a join stored as r0 with r0, which goes to WHERE, this one is
         // still written as a JOIN.
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Join("r0", "r5")
             .On("CUSTNO", OperatorEqual, "CUSTNO");
       },
       "SELECT r0.NAME\n"
       " FROM CUSTOMER r0\n"
       " INNER JOIN  CUSTOMER r0\n"
       " ON  ( r0.CUSTNO = r0.CUSTNO ) ",
       {},
       {},
       "the missing relation's place is taken by the join's first relation"},
  };
  return cases;
}

// Statements with parameters and over a selectable procedure of the sample database
// (ORDERS_OF_CITY): the procedure is called with its arguments where FROM names it.
const std::vector<TSqlCase> &ParameterAndProcedureCases() {
  // The cases give no reason for a refusal, so Firebird must prepare each of them. ORDERS_OF_CITY
  // therefore has to accept two arguments, a text and a number, and return ORDERNO, AMOUNT and
  // CUSTNO.
  static const std::vector<TSqlCase> cases = {
      {"ParametersStayMarkersInTheStatement",
       [](TModelBuilder &m) {
         // Markers are ordinary text to the model, in a column as in the right side of a
         // condition, and one statement may hold both kinds. The CAST gives :RATE a data type of
         // its own.
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Column("r0.CREDIT * CAST(:RATE AS INTEGER)", "SHARE")
             .Where(" AND ", "", "r0.CITY", "=", ":CITY")
             .Where(" AND ", "", "r0.CREDIT", ">", "?");
       },
       "SELECT r0.NAME,r0.CREDIT * CAST(:RATE AS INTEGER) as SHARE\n"
       " FROM CUSTOMER r0\n"
       "WHERE  r0.CITY = :CITY \n"
       " AND  r0.CREDIT > ? \n"},
      {"ProcedureWithArguments",
       [](TModelBuilder &m) {
         // The arguments are stored under the alias, not the procedure's name, and written
         // unchanged between the parentheses, so the text has to bring its own quotes and commas.
         // The alias follows the closing parenthesis.
         m.Table("ORDERS_OF_CITY", "r0")
             .Arguments("r0", "'Bonn', 20")
             .Column("r0.ORDERNO")
             .Column("r0.AMOUNT")
             .OrderBy("r0.ORDERNO");
       },
       "SELECT r0.ORDERNO,r0.AMOUNT\n"
       " FROM ORDERS_OF_CITY('Bonn', 20) r0\n"
       "ORDER BY r0.ORDERNO"},
      {"ProcedureJoinedToATable",
       [](TModelBuilder &m) {
         // The procedure opens the FROM item and is joined like a table; only the argument list
         // after its name differs.
         m.Table("ORDERS_OF_CITY", "r0")
             .Table("CUSTOMER", "r1")
             .Arguments("r0", "'Bonn', 0")
             .Column("r1.NAME")
             .Column("r0.AMOUNT")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .OrderBy("r0.AMOUNT", "", Descending);
       },
       "SELECT r1.NAME,r0.AMOUNT\n"
       " FROM ORDERS_OF_CITY('Bonn', 0) r0\n"
       " INNER JOIN  CUSTOMER r1\n"
       " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
       "ORDER BY r0.AMOUNT DESC"},
      {"ProcedureJoinedInTheWhereStyle",
       [](TModelBuilder &m) {
         // Arguments and JoinsInWhere each copy the current options and change one part, so the
         // second call keeps what the first one set. Only r1 has arguments; CUSTOMER is listed
         // without parentheses.
         m.Table("CUSTOMER", "r0")
             .Table("ORDERS_OF_CITY", "r1")
             .Arguments("r1", "'Bonn', 100")
             .Column("r0.NAME")
             .Column("r1.ORDERNO")
             .Join("r0", "r1")
             .On("CUSTNO", OperatorEqual, "CUSTNO")
             .OrderBy("r0.NAME")
             .JoinsInWhere();
       },
       "SELECT r0.NAME,r1.ORDERNO\n"
       " FROM CUSTOMER r0,ORDERS_OF_CITY('Bonn', 100) r1\n"
       "WHERE  ( ( r0.CUSTNO = r1.CUSTNO ))\n"
       "\n"
       "ORDER BY r0.NAME"},
  };
  return cases;
}

} // namespace sqltest
