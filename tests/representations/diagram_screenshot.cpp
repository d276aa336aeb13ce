// Writes a picture of the builder's diagram to the file named by its argument: three
// relations of the sample database as table vertices, joined by two join edges drawn the
// way the add-edge actor draws them. Run under the offscreen platform or a display.
#include "DCCanvas.h"
#include "DMRelations.h"
#include "TestSupport.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

TDCCustomVertex *AddTable(TDCDiagramBox &Box, TRelationsDM &Catalog, const TDCStyleLibrary &Styles,
                          const char *Relation, TDCPoint P) {
  Catalog.Relations.Locate("RDB$RELATION_NAME", std::string(Relation));
  return AsVertex(Box.AddObject(CreateTableVertex(P, Catalog, Styles)));
}

void AddJoin(TDCDiagramBox &Box, const TDCStyleLibrary &Styles, TDCCustomVertex *Source,
             TDCCustomVertex *Target, TDCPoint From, TDCPoint To) {
  auto edge = CreateJoinEdge(Source, Target, From, To, Styles);
  Box.AttachEdgeEnd(edge->StartHandle(), From);
  Box.AttachEdgeEnd(edge->EndHandle(), To);
  Box.AddObject(std::move(edge));
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  try {
    RegisterRepresentationClasses();
    const std::unique_ptr<TDCStyleLibrary> styles = MakeBuilderStyleLibrary();
    zepltest::TempDir dir;
    const std::string database = dir.File("sample.fdb");
    zepltest::CreateDatabase(database,
                             zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
    TRelationsDM catalog;
    catalog.ApplyDatabaseName(database);
    catalog.ApplyUserName(zepltest::TestUser());
    catalog.ApplyPassword(zepltest::TestPassword());
    catalog.OpenCatalog();

    // The builder's canvas settings.
    TDCDiagramBox box;
    box.SetColor(clBtnShadow);
    box.resize(600, 330);
    TDCCustomVertex *customer = AddTable(box, catalog, *styles, "CUSTOMER", {110, 90});
    TDCCustomVertex *orders = AddTable(box, catalog, *styles, "ORDERS", {330, 160});
    TDCCustomVertex *lines = AddTable(box, catalog, *styles, "ORDER_LINE", {500, 250});
    AddJoin(box, *styles, customer, orders, {150, 90}, {300, 150});
    AddJoin(box, *styles, orders, lines, {370, 190}, {470, 240});
    box.Select(orders, false);

    if (!box.grab().save(QString::fromLocal8Bit(argv[1]))) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
