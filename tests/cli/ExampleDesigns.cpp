/*
 * Builds three query designs in code, saves them, and holds the statement expected of each.
 * MakeExampleDesigns opens the catalog once, makes the target folder current and runs one function
 * per design, each with a builder of its own. Within a design the relations are dropped first,
 * because the drops hand out the aliases r0, r1 and r2 that the joins, columns and conditions then
 * name; saving comes last. The builders share the open catalog by reference, and each drop moves
 * its current row. The names and statements in ExampleDesigns have to be kept in step with these
 * functions by hand.
 */
#include "ExampleDesigns.h"

#include "DMRelations.h"
#include "ModelRows.h"
#include "gDesignDocument.h"
#include "gRepresentations.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace clitest {

namespace {

using namespace modeltest;

// One design under construction: the relations dropped so far and their vertices.
class TExampleBuilder {
public:
  // Keeps a reference, so the catalog has to be open before the first Drop and outlive the
  // builder.
  explicit TExampleBuilder(TRelationsDM &catalog) : FCatalog(catalog) {}

  TDesignDocument Design;

  // A relation dropped at p, as the window's drop adds it: its vertex filled from the
  // catalog, its row with the next alias (before the current row) and its entries in the
  // available columns. Answers the vertex.
  TDCCustomVertex *Drop(const std::string &relation, TDCPoint p) {
    // Besides checking that the relation exists, Locate makes it the current row, which is what
    // FillTableVertex is then given to read.
    if (!FCatalog.Relations.Locate("RDB$RELATION_NAME", relation))
      throw std::runtime_error("The sample database has no relation " + relation);
    auto vertex = std::make_unique<TTableVertex>(p, &Design.Styles());
    FillTableVertex(*vertex, FCatalog.Relations, FCatalog.RelationFields);
    // The diagram takes over the vertex and the local pointer is empty afterwards, so the rest
    // works through the pointer AddObject returns.
    auto *added = static_cast<TDCCustomVertex *>(Design.Diagram().AddObject(std::move(vertex)));
    std::vector<std::string> fields;
    GetFieldNames(static_cast<TDCVertex &>(*added), fields);
    // The vertex's Id ties the relation's row to its box in the diagram.
    Design.Querys().AddRelation(relation, added->Id, fields);
    return added;
  }

  // A join drawn from source to target and confirmed with its conditions.
  void Link(TDCCustomVertex *source, TDCCustomVertex *target, const std::string &tab1,
            const std::string &tab2, int joinType,
            const std::vector<std::pair<std::string, std::string>> &conditions) {
    // The edge runs between the centres of the two boxes: Left 100 and Right 200 give x 150.
    const TDCRect s = source->Rect();
    const TDCRect t = target->Rect();
    // The edge comes before the join's row because AddJoin stores the Id that the diagram gave it.
    TDCObject *edge = Design.Diagram().AddObject(std::make_unique<TJoinEdge>(
        source, target, TDCPoint{(s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2},
        TDCPoint{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2}, &Design.Styles()));
    AddJoin(Design.Querys(), tab1, tab2, joinType, edge->Id);
    // AddJoinCondition is not told which join it serves, so the conditions have to follow directly
    // on their own AddJoin.
    for (const auto &[first, second] : conditions)
      AddJoinCondition(Design.Querys(), first, second);
  }

  void Save(const std::string &baseName) { Design.Save(baseName); }

private:
  TRelationsDM &FCatalog;
};

// Rows go in before the current one, as the editors of earlier versions added them, so
// rows are added last first: the committed designs keep that order and its positions.

void CustomerOrders(TRelationsDM &catalog) {
  TExampleBuilder b(catalog);
  TQuerysDM &q = b.Design.Querys();
  TDCCustomVertex *customer = b.Drop("CUSTOMER", {150, 150});
  TDCCustomVertex *orders = b.Drop("ORDERS", {450, 150});
  b.Link(customer, orders, "r0", "r1", QuerysCodes::JoinLeftOuter, {{"CUSTNO", "CUSTNO"}});
  // ODATE goes in first and NAME then lands before it, which gives "SELECT r0.NAME as
  // CUSTNAME,r1.ODATE".
  AddColumn(q, "r1.ODATE", "", QuerysCodes::Dimension, "r1.ODATE");
  AddColumn(q, "r0.NAME", "CUSTNAME", QuerysCodes::Dimension, "r0.NAME");
  AddCondition(q, q.VirtualWhere, "r0.CITY", "=", "'Bonn'", " AND ");
  AddGrouped(q, "r1.ODATE");
  AddGrouped(q, "r0.NAME", "CUSTNAME");
  AddOrdered(q, "r1.ODATE", "", QuerysCodes::Descending);
  b.Save("customer-orders");
}

void ProductSales(TRelationsDM &catalog) {
  TExampleBuilder b(catalog);
  TQuerysDM &q = b.Design.Querys();
  TDCCustomVertex *orders = b.Drop("ORDERS", {150, 150});
  TDCCustomVertex *lines = b.Drop("ORDER_LINE", {450, 150});
  TDCCustomVertex *product = b.Drop("PRODUCT", {750, 150});
  // The join to PRODUCT is added first so that it comes second in FROM, after ORDER_LINE r1, which
  // its condition refers to.
  b.Link(lines, product, "r1", "r2", QuerysCodes::JoinLeftOuter, {{"PRODNO", "PRODNO"}});
  b.Link(orders, lines, "r0", "r1", QuerysCodes::JoinInner, {{"ORDERNO", "ORDERNO"}});
  AddColumn(q, "SUM(r1.QTY)", "QTY_SOLD", QuerysCodes::Aggregation, "r1.QTY");
  AddColumn(q, "COUNT(DISTINCT r0.ORDERNO)", "ORDER_COUNT", QuerysCodes::Aggregation, "r0.ORDERNO");
  AddColumn(q, "r2.NAME", "PRODNAME", QuerysCodes::Dimension, "r2.NAME");
  AddGrouped(q, "r2.NAME", "PRODNAME");
  AddCondition(q, q.VirtualHaving, "SUM(r1.QTY)", ">", "2", " AND ");
  AddOrdered(q, "SUM(r1.QTY)", "QTY_SOLD", QuerysCodes::Descending);
  b.Save("product-sales");
}

void EmployeeManagers(TRelationsDM &catalog) {
  TExampleBuilder b(catalog);
  TQuerysDM &q = b.Design.Querys();
  TDCCustomVertex *employee = b.Drop("EMPLOYEE", {150, 150});
  // A second drop of the same relation gets an alias of its own, r1, and that makes the self join
  // possible.
  TDCCustomVertex *manager = b.Drop("EMPLOYEE", {450, 150});
  b.Link(employee, manager, "r0", "r1", QuerysCodes::JoinLeftOuter, {{"MANAGER", "EMPNO"}});
  AddColumn(q, "r1.NAME", "MANAGER_NAME", QuerysCodes::Dimension, "r1.NAME");
  AddColumn(q, "r0.NAME", "EMPLOYEE_NAME", QuerysCodes::Dimension, "r0.NAME");
  AddOrdered(q, "r0.NAME", "EMPLOYEE_NAME");
  b.Save("employee-managers");
}

// The current folder for the span of the saves, so that the index names the files
// relative to their own folder.
class TCurrentFolder {
public:
  // The old folder is read before the change. The current folder belongs to the whole process, so
  // relative paths used elsewhere shift too while this object lives.
  explicit TCurrentFolder(const std::string &folder) : FPrevious(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // Runs as well when a design function throws, so a caller that catches the exception is back in
  // its own folder.
  ~TCurrentFolder() { std::filesystem::current_path(FPrevious); }

private:
  std::filesystem::path FPrevious;
};

} // namespace

const std::vector<TExampleDesign> &ExampleDesigns() {
  // Tests compare these texts byte for byte, so the double blank after INNER JOIN and the blanks
  // before line ends count. They also pick designs by position: 0 is customer-orders, 2 is
  // employee-managers.
  static const std::vector<TExampleDesign> designs = {
      {"customer-orders", "SELECT r0.NAME as CUSTNAME,r1.ODATE\n"
                          " FROM CUSTOMER r0\n"
                          " LEFT OUTER JOIN ORDERS r1\n"
                          " ON  ( r0.CUSTNO = r1.CUSTNO ) \n"
                          "WHERE  r0.CITY = 'Bonn' \n"
                          "\n"
                          "GROUP BY CUSTNAME,r1.ODATE\n"
                          "ORDER BY r1.ODATE DESC"},
      {"product-sales",
       "SELECT r2.NAME as PRODNAME,COUNT(DISTINCT r0.ORDERNO) as ORDER_COUNT,SUM(r1.QTY) as "
       "QTY_SOLD\n"
       " FROM ORDERS r0\n"
       " INNER JOIN  ORDER_LINE r1\n"
       " ON  ( r0.ORDERNO = r1.ORDERNO ) \n"
       " LEFT OUTER JOIN PRODUCT r2\n"
       " ON  ( r1.PRODNO = r2.PRODNO ) \n"
       "GROUP BY PRODNAME\n"
       "HAVING  SUM(r1.QTY) > 2 \n"
       "\n"
       "ORDER BY QTY_SOLD DESC"},
      {"employee-managers", "SELECT r0.NAME as EMPLOYEE_NAME,r1.NAME as MANAGER_NAME\n"
                            " FROM EMPLOYEE r0\n"
                            " LEFT OUTER JOIN EMPLOYEE r1\n"
                            " ON  ( r0.MANAGER = r1.EMPNO ) \n"
                            "ORDER BY EMPLOYEE_NAME"},
  };
  return designs;
}

void MakeExampleDesigns(const std::string &databasePath, const std::string &folder) {
  TRelationsDM catalog;
  catalog.ApplyDatabaseName(databasePath);
  catalog.ApplyUserName("SYSDBA");
  catalog.ApplyPassword("");
  // Opened while the caller's folder is still current, so a relative databasePath means what the
  // caller meant.
  catalog.OpenCatalog();
  const std::string absoluteFolder = std::filesystem::absolute(folder).string();
  // Needs its name: an unnamed temporary would restore the old folder before the first save.
  const TCurrentFolder inFolder(absoluteFolder);
  CustomerOrders(catalog);
  ProductSales(catalog);
  EmployeeManagers(catalog);
  catalog.CloseCatalog();
}

} // namespace clitest
