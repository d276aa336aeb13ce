// The query builder's diagram objects: the style library built at load, table vertices
// filled from a real catalog and painted as the user sees them, join edges drawn with the
// add-edge gesture, data-module vertices, and a design's diagram saved and loaded again.
#include "CanvasTestSupport.h"
#include "DCActors.h"
#include "DMRelations.h"
#include "TestSupport.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

using namespace canvastest;

namespace {

const QColor Blue(0, 0, 255);
const QColor Aqua(0, 255, 255);
const QColor White(255, 255, 255);
const QColor NotNullRed(192, 0, 0);

// ABC has its single NOT NULL column in the middle, so a mark drawn in the wrong row shows up at
// once. ORDERS has seven columns, more than a table box of the default height can list, which the
// ellipsis test relies on.
const char *const Schema = R"(
CREATE TABLE CUSTOMER (CUSTNO INTEGER NOT NULL, NAME VARCHAR(40), CITY VARCHAR(30));
CREATE TABLE ABC (A INTEGER, B INTEGER NOT NULL, C VARCHAR(10));
CREATE TABLE ORDERS (ORDERNO INTEGER NOT NULL, CUSTNO INTEGER NOT NULL, ORDERDATE DATE,
  AMOUNT NUMERIC(10,2), REMARK VARCHAR(80), SHIPPED CHAR(1), PAID CHAR(1));
)";

// The library's classes and style library, as the library's load makes them.
TDCStyleLibrary &Styles() {
  // The lambda runs on the first call in the process, and later callers get the same library
  // object. The classes are registered before the library is made. The reference is not const, so
  // a change that one test makes to the library is seen by the tests that run after it.
  static const std::unique_ptr<TDCStyleLibrary> styles = [] {
    RegisterRepresentationClasses();
    return MakeBuilderStyleLibrary();
  }();
  return *styles;
}

// Tests of the query builder's table and join objects against a real catalog. The suite shares one
// database, while each test gets its own catalog connection, scroll area and diagram box. Tests
// place vertices through the helpers below, then check their data or the pixels of a picture of
// the box.
class Representations : public testing::Test {
protected:
  // Runs once for the suite, because making a database is slow compared with connecting to it. The
  // tests read the tables and leave them as they are, so they can share the file.
  static void SetUpTestSuite() {
    Dir = std::make_unique<zepltest::TempDir>();
    Database = Dir->File("tables.fdb");
    zepltest::CopyDatabase(Database, Schema);
  }
  // The folder goes after the last test's fixture, and with it that test's catalog, has been
  // destroyed.
  static void TearDownTestSuite() { Dir.reset(); }

  void SetUp() override {
    FCatalog.ApplyDatabaseName(Database);
    FCatalog.ApplyUserName(zepltest::TestUser());
    FCatalog.ApplyPassword(zepltest::TestPassword());
    FCatalog.OpenCatalog();
    FBox = new TDCDiagramBox;
    FBox->SetColor(clWhite);
    FBox->resize(700, 400);
    // The scroll area takes ownership of the box and deletes it with itself, so the fixture has no
    // delete for FBox.
    FArea.setWidget(FBox);
    FArea.resize(720, 420);
  }

  // Locate makes the relation the current record, and CreateTableVertex reads whichever record is
  // current, so the two calls must stay in this order. The check is an EXPECT because an ASSERT
  // cannot be used in a function that returns a value.
  std::unique_ptr<TTableVertex> TableVertex(const std::string &relation, TDCPoint P) {
    EXPECT_TRUE(FCatalog.Relations.Locate("RDB$RELATION_NAME", relation)) << relation;
    return CreateTableVertex(P, FCatalog, Styles());
  }

  // The box takes over the vertex, and the returned pointer is a plain reference to it. The cast
  // holds because the object added is the TTableVertex made just above.
  TTableVertex *AddTable(const std::string &relation, TDCPoint P) {
    return static_cast<TTableVertex *>(
        FBox->AddObject(TableVertex(relation, P), TDCMode::Interactive));
  }

  // The entries have the form FIELD=code, where 1 stands for a NOT NULL column and -1 for one that
  // may be null, as in "B=1". The vertex must have the fields item, since the result of the lookup
  // is used directly.
  static std::vector<std::string> Lines(const TDCVertex &Vertex) {
    return Vertex.Style().FindListItem(FieldsItemName)->Lines.Lines;
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Database;
  TRelationsDM FCatalog;
  QScrollArea FArea;
  TDCDiagramBox *FBox = nullptr;
};

} // namespace

TEST(BuilderStyles, TheLibraryHoldsTheTableAndJoinStyles) {
  const TDCStyleLibrary &lib = Styles();
  EXPECT_EQ(lib.LibName, "TabellenTemplate");
  EXPECT_TRUE(lib.LibFile().empty());
  EXPECT_FALSE(lib.OnGetData || lib.OnDrawCustomEnd || lib.OnDrawCustomDrawItem);
  ASSERT_EQ(lib.VertexStyles.size(), 2u);
  ASSERT_EQ(lib.EdgeStyles.size(), 2u);
  EXPECT_EQ(lib.VertexStyles[0]->Name, "Tabelle");
  EXPECT_EQ(lib.VertexStyles[1]->Name, "DMTabelle");
  EXPECT_EQ(lib.EdgeStyles[0]->Name, "Reference");
  EXPECT_EQ(lib.EdgeStyles[1]->Name, "Join");
  // Styles are found by exact name: "tabelle" finds nothing. Vertex and edge styles are looked up
  // separately, so "Tabelle" is unknown among the edges.
  EXPECT_EQ(lib.FindVertexStyle("Tabelle"), lib.VertexStyles[0].get());
  EXPECT_EQ(lib.FindVertexStyle("tabelle"), nullptr);
  EXPECT_EQ(lib.FindEdgeStyle("Join"), lib.EdgeStyles[1].get());
  EXPECT_EQ(lib.FindEdgeStyle("Tabelle"), nullptr);

  // The values in which the two vertex styles differ. Inner is how far the inner rectangle lies
  // inside the vertex, and Reach is how far the rounded shape extends beyond it. With Inner 6, a
  // vertex at (22,52)-(177,147) has the inner rectangle (28,58)-(171,141).
  struct TLook {
    std::int32_t Inner, Reach;
    TDCColor Frame, Fill, Body;
  };
  const TLook looks[] = {{6, 3, clBlue, clWhite, clAqua}, {0, 4, clRed, clRed, clLime}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TDCVertexStyle &s = *lib.VertexStyles[i];
    const TLook &look = looks[i];
    EXPECT_EQ(s.ResizeMode, rmFree);
    EXPECT_EQ(s.Width, 155);
    EXPECT_EQ(s.Height, 95);
    EXPECT_EQ(s.AttachRule, arNearestSide);
    EXPECT_EQ(s.AttachKind, akRule);
    EXPECT_EQ(s.InnerLeft, RelCoord(look.Inner, orNear));
    EXPECT_EQ(s.InnerTop, RelCoord(look.Inner, orNear));
    EXPECT_EQ(s.InnerRight, RelCoord(-look.Inner, orFar));
    EXPECT_EQ(s.InnerBottom, RelCoord(-look.Inner, orFar));
    EXPECT_TRUE(s.DataItems.empty() && s.BitmapItems.empty() && s.Ports.empty());
    ASSERT_EQ(s.DrawItems.size(), 1u);
    const TDCDrawItem &shape = *s.DrawItems[0];
    EXPECT_EQ(shape.Name, "TabShape");
    EXPECT_EQ(shape.Shape, shRoundRect);
    EXPECT_EQ(shape.Left, RelCoord(-look.Reach, orNear));
    EXPECT_EQ(shape.Bottom, RelCoord(look.Reach, orFar));
    EXPECT_EQ(shape.Pen, (TDCPen{look.Frame, 1, psSolid, pmCopy}));
    EXPECT_EQ(shape.Brush, (TDCBrush{look.Fill, bsSolid}));
    ASSERT_EQ(s.ListItems.size(), 1u);
    const TDCListDataItem &fields = *s.ListItems[0];
    EXPECT_EQ(fields.Name, "Felder");
    EXPECT_EQ(fields.Title, "Tabellenname");
    EXPECT_EQ(fields.TitleAlign, haCenter);
    EXPECT_EQ(fields.TextIndent, 32);
    EXPECT_TRUE(fields.Ellipsis && fields.Visible && fields.Link.IsNone());
    EXPECT_EQ(fields.Lines.Count(), 0);
    EXPECT_EQ(fields.BodyBrush, (TDCBrush{look.Body, bsSolid}));
    EXPECT_EQ(fields.TitleBrush, (TDCBrush{clWhite, bsSolid}));
    EXPECT_TRUE(fields.TitleFont.Bold);
    EXPECT_EQ(fields.TitleFont.Size, 10);
    EXPECT_EQ(fields.BodyFont.Size, 8);
    EXPECT_EQ(fields.Images.Count(), 2);
  }
  for (const auto &edge : lib.EdgeStyles) {
    EXPECT_EQ(edge->LinePen, (TDCPen{clBlue, 1, psSolid, pmCopy}));
    EXPECT_EQ(edge->EndPen, (TDCPen{clBlue, 1, psSolid, pmCopy}));
    EXPECT_EQ(edge->EndBrush, (TDCBrush{clBlue, bsSolid}));
    EXPECT_EQ(edge->EndSize, 5);
    EXPECT_EQ(edge->SourceEnd, ekCircle);
    EXPECT_EQ(edge->TargetEnd, ekFilledArrow);
    EXPECT_FALSE(edge->BendsAllowed);
    EXPECT_TRUE(edge->ExtraFlag);
    EXPECT_TRUE(edge->TextBoxStyles.empty());
  }
}

TEST(BuilderStyles, ThreeClassesAreRegisteredForDiagramFiles) {
  RegisterRepresentationClasses(); // again: harmless
  EXPECT_EQ(FindDiagramClass("TTableVertex"), &TTableVertex::StaticClass());
  EXPECT_EQ(FindDiagramClass("TReferenceEdge"), &TReferenceEdge::StaticClass());
  EXPECT_EQ(FindDiagramClass("TJoinEdge"), &TJoinEdge::StaticClass());
  // The data-module vertex has no entry in the registry, unlike the three classes above.
  EXPECT_EQ(FindDiagramClass("TDMTableVertex"), nullptr);
}

// ---------------------------------------------------------------------------------------

TEST_F(Representations, ATableVertexTakesTheCurrentRelationAndItsFieldsFromTheCatalog) {
  // The given point is the centre of the vertex. The style's size of 155 by 95 around (100,100)
  // gives 22 to 177 across and 52 to 147 down.
  auto vertex = TableVertex("ABC", {100, 100});
  EXPECT_EQ(vertex->ClassName(), "TTableVertex");
  EXPECT_EQ(vertex->Rect(), (TDCRect{22, 52, 177, 147}));
  const TDCDrawItem &shape = *vertex->Style().FindDrawItem(TabShapeItem);
  // CalcRect answers relative to the vertex's corner, so the result is shifted by (22,52) before
  // comparing. A reach of 3 on each side then gives 19 to 180 and 49 to 150.
  EXPECT_EQ(shape.CalcRect(vertex->Rect(), 0, 0).Offset(22, 52), (TDCRect{19, 49, 180, 150}));
  EXPECT_EQ(vertex->Style().FindListItem(FieldsItemName)->Title, "ABC");
  EXPECT_EQ(Lines(*vertex), (std::vector<std::string>{"A=-1", "B=1", "C=-1"}));
  // Filling walks the field records of the relation to their end and leaves the cursor there.
  EXPECT_TRUE(FCatalog.RelationFields.Eof());

  // The entry present beforehand shows that names are appended to the vector and that it is not
  // cleared. The names come back without their "=code" part.
  std::vector<std::string> names{"KEPT"};
  GetFieldNames(*vertex, names);
  EXPECT_EQ(names, (std::vector<std::string>{"KEPT", "A", "B", "C"}));
  // The library's own item is untouched.
  const TDCListDataItem &libraryItem =
      *Styles().FindVertexStyle(TableStyle)->FindListItem(FieldsItemName);
  EXPECT_EQ(libraryItem.Title, "Tabellenname");
  EXPECT_EQ(libraryItem.Lines.Count(), 0);

  // Any catalog serves: the vertex reads the one it is given.
  auto other = std::make_unique<TRelationsDM>();
  other->ApplyDatabaseName(Database);
  other->ApplyUserName(zepltest::TestUser());
  other->ApplyPassword(zepltest::TestPassword());
  other->OpenCatalog();
  ASSERT_TRUE(other->Relations.Locate("RDB$RELATION_NAME", std::string("CUSTOMER")));
  auto customer = CreateTableVertex({300, 300}, *other, Styles());
  // The catalog is destroyed before the lines are read, so the vertex must hold its own copy of
  // the field names and codes.
  other.reset();
  EXPECT_EQ(Lines(*customer), (std::vector<std::string>{"CUSTNO=1", "NAME=-1", "CITY=-1"}));
}

// A plain vertex has a style without items. Filling must neither fail on the missing fields item
// nor create one, which the last check confirms.
TEST_F(Representations, WithoutAFieldsItemFillingAndFieldNamesDoNothing) {
  TDCVertex plain({100, 100});
  FillTableVertex(plain, FCatalog.Relations, FCatalog.RelationFields);
  std::vector<std::string> names;
  GetFieldNames(plain, names);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(plain.Style().HasItems());
}

TEST_F(Representations, ATableVertexShowsItsFrameTitleFieldsAndNotNullMarks) {
  AddTable("ABC", {100, 100});
  // With nothing selected, the sampled pixels belong to the vertex itself.
  FBox->ClearSelection();
  const QImage image = Picture(*FBox);

  // The rounded blue frame 3 units outside the rectangle (22,52)-(177,147).
  EXPECT_EQ(At(image, 19, 100), Blue);
  // Right and bottom edges are exclusive: the shape's rectangle ends at 180 and 150, so its last
  // painted column is 179 and its last row 149.
  EXPECT_EQ(At(image, 179, 100), Blue);
  EXPECT_EQ(At(image, 100, 49), Blue);
  EXPECT_EQ(At(image, 100, 149), Blue);
  EXPECT_EQ(At(image, 19, 49), White); // the corners are rounded
  // Between the blue frame at 19 and the list item's frame at 22 the white fill of the shape
  // shows.
  EXPECT_EQ(At(image, 20, 100), White);
  EXPECT_EQ(At(image, 22, 100), QColor(Qt::black)); // the list item's frame

  // The title, centred in its band.
  const QRect band(23, 54, 153, 17);
  ASSERT_GT(CountDark(image, band), 20);
  // The start values lie outside the band, so the first column with dark pixels replaces both.
  // After the loop they hold the outermost text columns.
  int left = 999, right = -1;
  for (int x = band.left(); x <= band.right(); ++x)
    if (CountDark(image, QRect(x, band.top(), 1, band.height())) > 0) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
  // The middle of the vertex is (22 + 177) / 2 = 99.5. The tolerance allows for the shapes of the
  // first and last letters.
  EXPECT_NEAR((left + right) / 2.0, 99.5, 3.0);

  // One line per field from the top of the aqua body; names 34 units right of the left
  // edge; the NOT NULL field B carries the mark in front of its name.
  EXPECT_GT(CountColor(image, QRect(23, 75, 153, 70), Aqua), 5000);
  // Rows are 12 units high and start at y = 75, 87 and 99. In each, the mark lies at x 24 to 33, a
  // gap follows from 35 to 54, and the name starts at 56. The last check compares two truth
  // values, so it fails both when B lacks its mark and when A or C has one.
  for (int i = 0; i < 3; ++i) {
    const int y = 73 + 12 * i + 2;
    EXPECT_GT(CountDark(image, QRect(56, y, 20, 12)), 5) << i;
    EXPECT_EQ(CountDark(image, QRect(35, y, 20, 12)), 0) << i;
    EXPECT_EQ(CountColor(image, QRect(24, y, 10, 10), NotNullRed) > 20, i == 1) << i;
  }
  // The fourth row would start at 75 + 3 * 12 = 111, and ABC has no field for it.
  EXPECT_EQ(CountDark(image, QRect(56, 111, 100, 30)), 0);
}

TEST_F(Representations, FieldsThatDoNotFitGiveWayToAnEllipsis) {
  AddTable("ORDERS", {100, 100});
  FBox->ClearSelection();
  const QImage image = Picture(*FBox);
  // Five rows fit, starting at 75, 87, 99, 111 and 123. A sixth would take 135 to 147 and run into
  // the frame at the bottom of the vertex.
  for (int i = 0; i < 5; ++i)
    EXPECT_GT(CountDark(image, QRect(56, 75 + 12 * i, 30, 12)), 5) << i;
  EXPECT_EQ(CountDark(image, QRect(56, 135, 60, 11)), 0);  // SHIPPED and PAID are not shown
  EXPECT_GT(CountDark(image, QRect(158, 135, 18, 11)), 2); // "..." in the corner

  // A taller vertex shows them all.
  auto *vertex = AsVertex(FBox->Vertices()[0]);
  // With the bottom at 180 the seventh row, 147 to 159, fits too, so SHIPPED and PAID appear where
  // the lower box had blank space and the dots.
  vertex->SetRect({22, 52, 177, 180});
  const QImage taller = Picture(*FBox);
  EXPECT_GT(CountDark(taller, QRect(56, 135, 60, 12)), 5);
  EXPECT_GT(CountDark(taller, QRect(56, 147, 60, 12)), 5);
}

TEST_F(Representations, AJoinDrawnFromTableToTableEndsOnTheInnerBordersWithCircleAndArrow) {
  TTableVertex *customer = AddTable("CUSTOMER", {100, 100});
  TTableVertex *abc = AddTable("ABC", {400, 100});
  TDCAddEdgeActor addEdge;
  // The actor handles the gesture and leaves the making of the edge to this callback, which
  // chooses the class and style of the new edge.
  addEdge.OnCreateEdge = [](TDCDiagramBox *, TDCCustomVertex *source, TDCCustomVertex *target,
                            TDCPoint start, TDCPoint end) -> std::unique_ptr<TDCCustomEdge> {
    return CreateJoinEdge(source, target, start, end, Styles());
  };
  FBox->SetActor(&addEdge);
  // Both ends of the drag lie well inside the vertices, 22 to 177 and 322 to 477, so the end
  // points checked below come from the attach rule and not from the mouse positions.
  Drag(*FBox, {150, 100}, {350, 100});
  ASSERT_EQ(FBox->Edges().size(), 1u);
  auto *join = dynamic_cast<TJoinEdge *>(FBox->Edges()[0]);
  ASSERT_NE(join, nullptr);
  // The two vertices took the numbers 1 and 2.
  EXPECT_EQ(join->Id, 3);
  EXPECT_EQ(join->Source(), customer);
  EXPECT_EQ(join->Target(), abc);
  // The nearest sides of the inner rectangles, 6 units inside the vertices.
  EXPECT_EQ(join->StartHandle()->Pos(), (TDCPoint{171, 100}));
  EXPECT_EQ(join->EndHandle()->Pos(), (TDCPoint{328, 100}));

  FBox->ClearSelection();
  const QImage image = Picture(*FBox);
  // All 110 pixels of the stretch are blue, so the line is unbroken and exactly horizontal.
  EXPECT_EQ(CountColor(image, QRect(190, 100, 110, 1), Blue), 110); // the line
  // The filled arrow's tip is on ABC's border (322,100), its wings 10 back.
  EXPECT_EQ(At(image, 316, 102), Blue);
  // Six units behind the tip the arrow covers 2 units off the line but not 4. At (313,99), one
  // unit off a line one pixel wide, blue can come only from the filled arrow.
  EXPECT_EQ(At(image, 316, 104), White);
  EXPECT_EQ(At(image, 313, 99), Blue);
  // The circle around CUSTOMER's border point (177,100), radius 5, shows beyond the frame.
  EXPECT_EQ(At(image, 180, 100), Blue);
  // The distances from (177,100) decide: (181,99) is about 4.1 away and inside the circle, while
  // (183,99) at about 6.1 and (181,106) at about 7.2 are outside.
  EXPECT_EQ(At(image, 181, 99), Blue);
  EXPECT_EQ(At(image, 183, 99), White);
  EXPECT_EQ(At(image, 181, 106), White);

  // A click on the selected join adds no bend: its style forbids them.
  TDCEditActor edit;
  FBox->SetActor(&edit);
  // The click is one unit below the line at y = 100 and still hits it. This first click selects
  // the join, and the second one, on a selected edge, is where a bend could be added.
  Click(*FBox, {250, 101});
  ASSERT_TRUE(join->Selected);
  Click(*FBox, {250, 101});
  // The two points are the start and the end.
  EXPECT_EQ(join->Points().size(), 2u);
}

TEST_F(Representations, ADesignDiagramComesBackFromItsFileWithTitlesAndLines) {
  TTableVertex *customer = AddTable("CUSTOMER", {100, 100});
  TTableVertex *orders = AddTable("ORDERS", {400, 100});
  auto *join = AsEdge(FBox->AddObject(
      CreateJoinEdge(customer, orders, {171, 100}, {328, 100}, Styles()), TDCMode::Interactive));
  const std::string file = Dir->File("design.dgr");
  FBox->SaveToFile(file, Styles());
  EXPECT_FALSE(FBox->Modified());

  TDCDiagramBox loaded;
  loaded.LoadFromFile(file, Styles());
  ASSERT_EQ(loaded.Vertices().size(), 2u);
  ASSERT_EQ(loaded.Edges().size(), 1u);
  for (std::size_t i = 0; i < 2; ++i) {
    auto *original = static_cast<TDCVertex *>(FBox->Vertices()[i]);
    // The dynamic cast shows that loading rebuilt the registered class and not just a general
    // vertex. Vertices are compared by index, so the file must also keep their order.
    auto *copy = dynamic_cast<TTableVertex *>(loaded.Vertices()[i]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Id, original->Id);
    EXPECT_EQ(copy->Rect(), original->Rect());
    EXPECT_EQ(copy->Style().FindListItem(FieldsItemName)->Title,
              original->Style().FindListItem(FieldsItemName)->Title);
    EXPECT_EQ(Lines(*copy), Lines(*original));
  }
  auto *joinCopy = dynamic_cast<TJoinEdge *>(loaded.Edges()[0]);
  ASSERT_NE(joinCopy, nullptr);
  EXPECT_EQ(joinCopy->Id, join->Id);
  // The highest number in use, 3 for the join after the two vertices, is restored along with the
  // objects.
  EXPECT_EQ(loaded.LastId(), 3);
  // The library was replaced by the styles stored in the file: the same four.
  EXPECT_EQ(Styles().VertexStyles.size(), 2u);
  EXPECT_EQ(Styles().EdgeStyles[1]->Name, "Join");
}

TEST(DataModuleVertex, ItListsTheFieldsOfTheCurrentDataSetThroughTheFilter) {
  TMemTable dataSets("DataSets");
  dataSets.AddField("Name", TMemFieldType::Text, 40);
  dataSets.Open();
  dataSets.Append();
  dataSets.FieldByName("Name").SetAsString("Kunden");
  dataSets.Post();

  TMemTable fields("DataSetFields");
  fields.AddField("DATASET", TMemFieldType::Text, 40);
  fields.AddField("FIELDNAME", TMemFieldType::Text, 40);
  fields.Open();
  for (auto [set, field] : {std::pair{"Kunden", "ID"}, {"Lager", "X"}, {"Kunden", "NAME"}}) {
    fields.Append();
    fields.FieldByName("DATASET").SetAsString(set);
    fields.FieldByName("FIELDNAME").SetAsString(field);
    fields.Post();
  }
  // The filter reads the current record of dataSets each time it is called, so the fields it lets
  // through follow that record. It holds a reference, so dataSets must outlive its use.
  fields.OnFilterRecord = [&](TMemTable &t) {
    return t.FieldByName("DATASET").AsString() == dataSets.FieldByName("Name").AsString();
  };

  auto vertex = CreateDMTableVertex({100, 100}, dataSets, fields, Styles());
  EXPECT_EQ(vertex->ClassName(), "TDMTableVertex");
  EXPECT_EQ(vertex->Rect(), (TDCRect{22, 52, 177, 147}));
  const TDCListDataItem &item = *vertex->Style().FindListItem(FieldsItemName);
  EXPECT_EQ(item.Title, "Kunden");
  // The row of "Lager" is left out. The fields table here carries no NOT NULL information, and
  // both lines get -1.
  EXPECT_EQ(item.Lines.Lines, (std::vector<std::string>{"ID=-1", "NAME=-1"}));
  // The filter applies just while the vertex is filled. Afterwards it is off again and the table
  // shows its three records.
  EXPECT_FALSE(fields.Filtered());
  EXPECT_EQ(fields.ViewCount(), 3);
}

// Boxes of the sample database, whose relations have primary keys of one and two fields.
TEST(KeyIcons, PrimaryKeyFieldsShowTheKeyInPlaceOfTheNotNullMark) {
  zepltest::TempDir dir;
  const std::string database = dir.File("sample.fdb");
  zepltest::CopyDatabase(database,
                         zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  TRelationsDM catalog;
  catalog.ApplyDatabaseName(database);
  catalog.ApplyUserName(zepltest::TestUser());
  catalog.OpenCatalog();
  QScrollArea area;
  auto *box = new TDCDiagramBox;
  box->SetColor(clWhite);
  box->resize(700, 400);
  // The area now owns the box. The catalog is declared before the area and so is destroyed after
  // the box.
  area.setWidget(box);
  ASSERT_TRUE(catalog.Relations.Locate("RDB$RELATION_NAME", std::string("ORDER_LINE")));
  TDCObject *vertex =
      box->AddObject(CreateTableVertex({100, 100}, catalog, Styles()), TDCMode::Interactive);
  box->ClearSelection();

  // The lines keep their NOT NULL codes: the key is no part of the diagram's data.
  const std::vector<std::string> lines = {"ORDERNO=1", "LINENO=1", "PRODNO=1",
                                          "QTY=1",     "PRICE=1",  "DISCOUNT=-1"};
  EXPECT_EQ(static_cast<TDCVertex *>(vertex)->Style().FindListItem(FieldsItemName)->Lines.Lines,
            lines);

  const QColor gold(212, 160, 23);
  // Reads the mark of each row from the picture, with the row positions of a box at (100,100).
  // Gold is tested first, so a key counts as a key whatever else is in the cell. The sixth row,
  // DISCOUNT, may be null and also lies beyond the five rows that fit, so its cell is empty in
  // both pictures.
  auto marks = [&](const QImage &image) {
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
      const QRect icon(24, 73 + 12 * i + 2, 10, 10);
      seen.push_back(CountColor(image, icon, gold) > 5          ? "key"
                     : CountColor(image, icon, NotNullRed) > 20 ? "not null"
                                                                : "");
    }
    return seen;
  };
  EXPECT_EQ(marks(Picture(*box)), (std::vector<std::string>{"not null", "not null", "not null",
                                                            "not null", "not null", ""}));
  // The hook belongs to the box and affects painting, not the lines. ORDERNO and LINENO together
  // form the primary key and change to the key, while PRODNO, QTY and PRICE keep the NOT NULL
  // mark.
  box->OnGetLineIcon = KeyLineIcons(catalog);
  box->update();
  EXPECT_EQ(marks(Picture(*box)),
            (std::vector<std::string>{"key", "key", "not null", "not null", "not null", ""}));
}
