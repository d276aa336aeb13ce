/*
 * Helpers that build a sample query design and turn state into plain strings, so that a test can
 * compare results before and after an operation with simple equality. BuildSampleDesign fills a
 * model and its diagram together, storing the Ids of the new vertices and edges in the table and
 * join rows. The snapshot functions then read diagrams, join conditions or folders into vectors of
 * lines, where element order counts in a comparison.
 */
#include "DesignTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace designtest {

namespace {

std::string PointText(TDCPoint p) {
  return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
}

} // namespace

// Catches what derives from std::exception; a thrown object of another type passes through to the
// caller.
std::string ErrorOf(const std::function<void()> &action) {
  try {
    action();
  } catch (const std::exception &error) {
    return error.what();
  }
  return "no error";
}

std::vector<std::string> DiagramLines(const TDCDiagram &diagram) {
  std::vector<std::string> lines;
  // Vertices come before edges, each group in the diagram's own order, so two diagrams with equal
  // objects in a different order give different lines.
  for (const TDCCustomVertex *vertex : diagram.Vertices()) {
    const TDCRect r = vertex->Rect();
    lines.push_back(vertex->ClassName() + " " + std::to_string(vertex->Id) + " " +
                    PointText({r.Left, r.Top}) + PointText({r.Right, r.Bottom}));
  }
  for (const TDCCustomEdge *edge : diagram.Edges()) {
    std::string line = edge->ClassName() + " " + std::to_string(edge->Id) + " " +
                       std::to_string(edge->Source()->Id) + "->" +
                       std::to_string(edge->Target()->Id);
    for (const TDCHandle *point : edge->Points())
      line += " " + PointText(point->Pos());
    lines.push_back(line);
  }
  return lines;
}

void BuildSampleDesign(TQuerysDM &model, TDocumentDiagram &diagram) {
  using namespace modeltest;
  // The vertices must exist before the joins below, because AddJoinEdge looks both ends up by Id
  // and dereferences the results to place the edge.
  const std::int32_t customer = diagram.AddTableVertex({100, 100});
  const std::int32_t orders = diagram.AddTableVertex({400, 100});
  const std::int32_t items = diagram.AddTableVertex({400, 350});
  AddTable(model, "CUSTOMER", "r0", customer);
  AddTable(model, "ORDERS", "r1", orders);
  AddTable(model, "ITEMS", "r2", items);

  // The edge is created while the arguments are evaluated, so its Id is ready when AddJoin runs.
  // The condition calls name no join, so each must directly follow the join it belongs to.
  AddJoin(model, "r0", "r1", QuerysCodes::JoinInner, diagram.AddJoinEdge(customer, orders));
  AddJoinCondition(model, "CUSTNO", "CUSTNO");
  AddJoin(model, "r1", "r2", QuerysCodes::JoinLeftOuter, diagram.AddJoinEdge(orders, items));
  AddJoinCondition(model, "ORDERNO", "ORDERNO");
  AddJoinCondition(model, "SHIPDATE", "SHIPPED", QuerysCodes::OperatorLessEqual,
                   QuerysCodes::LinkOr);

  AddColumn(model, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  AddColumn(model, "r1.ORDERDATE", "ODATE", 0, "r1.ORDERDATE");
  AddColumn(model, "SUM(r2.AMOUNT)", "TOTAL", QuerysCodes::Aggregation, "r2.AMOUNT", true);

  AddCondition(model, model.VirtualWhere, "r0.NAME", "LIKE", "'A%'", " AND ");
  AddCondition(model, model.VirtualWhere, {" OR ", "(", "r1.ORDERDATE", ">", "'2020-01-01'", ")"});
  AddCondition(model, model.VirtualHaving, "SUM(r2.AMOUNT)", ">", "100");

  AddGrouped(model, "r0.NAME");
  AddGrouped(model, "r1.ORDERDATE", "ODATE");
  AddOrdered(model, "r0.NAME", "", QuerysCodes::Descending);
  AddOrdered(model, "SUM(r2.AMOUNT)", "TOTAL");

  for (const char *entry : {"r0.CUSTNO (CUSTOMER)", "r0.NAME (CUSTOMER)", "r1.CUSTNO (ORDERS)",
                            "r1.ORDERNO (ORDERS)", "r2.ORDERNO (ITEMS)", "r2.AMOUNT (ITEMS)"})
    model.AddAvailableColumn(entry);
}

// The pointers refer to members of the model, so they are valid only as long as it lives.
std::vector<TMemTable *> QueryTables(TQuerysDM &model) {
  return {&model.VirtualJoins,      &model.VirtualTables,        &model.VirtualJoinFields,
          &model.VirtualUsedFields, &model.VirtualGroupedFields, &model.VirtualOrderedFields,
          &model.VirtualWhere,      &model.VirtualHaving,        &model.VirtualColumns};
}

std::vector<std::string> ConditionsByJoin(TQuerysDM &model) {
  std::vector<std::string> lines;
  TMemTable &joins = model.VirtualJoins;
  TMemTable &conditions = model.VirtualJoinFields;
  // Moving the joins cursor selects which conditions the inner loop sees, hence the restart with
  // First for each join. Both cursors end up at Eof, so a caller relying on the current row must
  // reposition.
  for (joins.First(); !joins.Eof(); joins.Next())
    for (conditions.First(); !conditions.Eof(); conditions.Next())
      lines.push_back(joins.FieldByName("JOINNAME").AsString() + ": " +
                      conditions.FieldByName("TAB_1FIELDNAME").AsString() + " " +
                      conditions.FieldByName("OPERATOR").AsString() + " " +
                      conditions.FieldByName("TAB_2FIELDNAME").AsString() + " " +
                      conditions.FieldByName("OPERATORLINK").AsString());
  return lines;
}

std::vector<std::string> FolderNames(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no specified order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace designtest
