// The boxes of the diagram as the query sees them: titles that tell two boxes of one
// relation apart, double clicks on field lines that choose columns and the marks of the
// chosen ones, joins drawn from one field line to another, the zoom mode's clicks, and
// selected join lines over boxes.
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include "BuilderColumnsPage.h"
#include "DCStyles.h"

#include <QTabWidget>

#include <algorithm>
#include <string>
#include <vector>

using namespace modeltest;
using namespace tablestest;

namespace {

class BoxesTest : public TablesFixture {
protected:
  static TDCListDataItem &Fields(TDCCustomVertex *vertex) {
    return *dynamic_cast<TDCVertex &>(*vertex).Style().FindListItem(FieldsItemName);
  }

  // The middle of a field line of a table box in box pixels, found by the box's own
  // geometry at the box's zoom.
  QPoint FieldPixel(TDCCustomVertex *vertex, const std::string &field) const {
    const double scale = Box().ScaleFactor();
    const std::int32_t x = (vertex->Left + vertex->Right) / 2;
    std::vector<std::int32_t> ys;
    for (std::int32_t y = vertex->Top; y <= vertex->Bottom; ++y)
      if (TablePlaceAt(vertex, {x, y}, scale).Field == field)
        ys.push_back(y);
    EXPECT_FALSE(ys.empty()) << field;
    const std::int32_t y = ys.empty() ? vertex->Top : ys[ys.size() / 2];
    return {DCRound(x * scale), DCRound(y * scale)};
  }

  // Whether the box draws a field line marked as a chosen column.
  bool Marked(TDCCustomVertex *vertex, const std::string &field) const {
    TDCListDataItem &item = Fields(vertex);
    for (std::size_t line = 0; line < item.Lines.Lines.size(); ++line)
      if (TDCDataList::NameOf(item.Lines[line]) == field)
        return Box().OnGetLineMark &&
               Box().OnGetLineMark(dynamic_cast<TDCVertex &>(*vertex), item, line);
    ADD_FAILURE() << "no field " << field;
    return false;
  }

  TColumnsPage &ColumnsPage() const { return *Find<TColumnsPage>("Columns"); }

  // The title the box shows, as the diagram draws it.
  std::string ShownTitle(TDCCustomVertex *vertex) const {
    TDCListDataItem &item = Fields(vertex);
    return Box().OnGetListTitle ? Box().OnGetListTitle(dynamic_cast<TDCVertex &>(*vertex), item)
                                : item.Title;
  }
};

TEST_F(BoxesTest, TitlesShowTheAliasWhileARelationIsPlacedMoreThanOnce) {
  TDCCustomVertex *first = Drop("CUSTOMER", LeftPlace);
  TDCCustomVertex *orders = Drop("ORDERS", RightPlace);
  EXPECT_EQ(ShownTitle(first), "CUSTOMER");
  TDCCustomVertex *second = Drop("CUSTOMER", LowPlace);
  EXPECT_EQ(ShownTitle(first), "CUSTOMER r0");
  EXPECT_EQ(ShownTitle(orders), "ORDERS");
  EXPECT_EQ(ShownTitle(second), "CUSTOMER r2");

  // Derived when shown: the boxes and the diagram file keep the relation's name.
  EXPECT_EQ(Fields(first).Title, "CUSTOMER");
  EXPECT_EQ(Fields(second).Title, "CUSTOMER");
  const std::string bytes = Box().Diagram().SaveToBytes(buildertest::Styles());
  EXPECT_EQ(bytes.find("CUSTOMER r"), std::string::npos);

  // The second copy removed, the first one's title is plain again, and shown so.
  std::vector<TDCObject *> painted;
  Box().OnObjectPainted = [&painted](TDCObject *obj) { painted.push_back(obj); };
  Box().ClearSelection();
  Box().Select(second, false);
  Box().setFocus();
  QTest::keyClick(&Box(), Qt::Key_Delete);
  ASSERT_EQ(Box().Vertices().size(), 2u);
  EXPECT_EQ(ShownTitle(first), "CUSTOMER");
  QTRY_VERIFY(std::find(painted.begin(), painted.end(), first) != painted.end());
  Box().OnObjectPainted = nullptr;
}

TEST_F(BoxesTest, DoubleClickOnAFieldLineAddsItsColumnOnceAndTheBoxMarksIt) {
  TDCCustomVertex *r0 = Drop("CUSTOMER", LeftPlace);
  TDCCustomVertex *r1 = Drop("CUSTOMER", RightPlace);
  TMemTable &columns = FQuerys.VirtualUsedFields;
  const auto texts = [&columns] { return ViewTexts(columns, "FieldString"); };

  QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier, FieldPixel(r1, "NAME"));
  EXPECT_EQ(texts(), std::vector<std::string>{"r1.NAME"});
  EXPECT_EQ(ViewTexts(columns, "BaseField"), std::vector<std::string>{"r1.NAME"});
  EXPECT_EQ(ViewTexts(columns, "DimAggre"), std::vector<std::string>{"1"});
  // The mark is the box's own: the other box of the relation keeps NAME unmarked.
  EXPECT_TRUE(Marked(r1, "NAME"));
  EXPECT_FALSE(Marked(r0, "NAME"));
  EXPECT_FALSE(Marked(r1, "CUSTNO"));
  EXPECT_EQ(Find<QToolButton>("UndoBtn")->toolTip(), "Undo add column r1.NAME");

  // Once only, as Add Column: the second double click (and Add Column itself) adds
  // nothing and makes the column current.
  QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier, FieldPixel(r0, "CITY"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"r1.NAME", "r0.CITY"}));
  QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier, FieldPixel(r1, "NAME"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"r1.NAME", "r0.CITY"}));
  EXPECT_EQ(columns.FieldByName("FieldString").AsString(), "r1.NAME");
  ColumnsPage().AvailableColumns->setCurrentIndex(
      ColumnsPage().AvailableColumns->model()->index(0, 0)); // r0.CUSTNO
  ColumnsPage().AddColumnBtn->click();
  QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier, FieldPixel(r0, "CUSTNO"));
  EXPECT_EQ(columns.RecordCount(), 3);

  // Not on a field line: the title, the empty diagram.
  QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier,
                     {(r0->Left + r0->Right) / 2, r0->Top + 8});
  QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier, {LeftPlace.X, 380});
  EXPECT_EQ(columns.RecordCount(), 3);

  // Zoomed in, the line under the pointer is still the one chosen.
  Box().SetScale(200);
  QTest::mouseDClick(&Box(), Qt::LeftButton, Qt::NoModifier, FieldPixel(r0, "COUNTRY"));
  Box().SetScale(100);
  EXPECT_TRUE(Marked(r0, "COUNTRY"));
  EXPECT_EQ(columns.RecordCount(), 4);

  // A column removed on the Columns page loses its mark, and the box shows it.
  std::vector<TDCObject *> painted;
  QApplication::processEvents();
  Box().OnObjectPainted = [&painted](TDCObject *obj) { painted.push_back(obj); };
  ASSERT_TRUE(columns.Locate("FieldString", std::string("r1.NAME")));
  ColumnsPage().RemoveColumn->click();
  EXPECT_FALSE(Marked(r1, "NAME"));
  EXPECT_TRUE(Marked(r0, "CITY"));
  QApplication::processEvents();
  EXPECT_TRUE(std::find(painted.begin(), painted.end(), r1) != painted.end());
  Box().OnObjectPainted = nullptr;
  EXPECT_TRUE(FScript.Messages.empty()) << FScript.Messages.front();
}

// A line drawn in add-link mode from a field line of one box to a field line of another
// opens the link options dialog with that pair entered, over what the relations' keys
// propose; from or to a title the keys' pairs come as before. The join is made as for
// any drawn line.
TEST_F(BoxesTest, ALineFromFieldLineToFieldLineEntersThatPairOverTheKeys) {
  struct TCase {
    std::string From, FromField; // no field: the line starts on the box's title
    std::string To, ToField;
    int Scale;
    std::vector<std::string> Entered;
  };
  const TCase cases[] = {
      // The key of ORDERS to CUSTOMER would propose CUSTNO = CUSTNO.
      {"ORDERS", "EMPNO", "CUSTOMER", "CUSTNO", 100, {"EMPNO = CUSTNO AND"}},
      {"CUSTOMER", "CITY", "BRANCH", "CITY", 100, {"CITY = CITY AND"}},
      {"ORDERS", "CUSTNO", "CUSTOMER", "CUSTNO", 100, {"CUSTNO = CUSTNO AND"}},
      {"CUSTOMER", "NAME", "PRODUCT", "CATEGORY", 100, {"NAME = CATEGORY AND"}},
      {"EMPLOYEE", "NAME", "BRANCH", "NAME", 200, {"NAME = NAME AND"}}, // zoomed in
      {"CUSTOMER", "", "ORDERS", "BRANCH", 100, {"CUSTNO = CUSTNO AND"}},
      {"CUSTOMER", "CITY", "ORDERS", "", 100, {"CUSTNO = CUSTNO AND"}},
      {"CUSTOMER", "", "PRODUCT", "NAME", 100, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.From + "." + c.FromField + " -> " + c.To + "." + c.ToField);
    Renew();
    TDCCustomVertex *from = Drop(c.From, LeftPlace);
    TDCCustomVertex *to = Drop(c.To, RightPlace);
    Box().SetScale(c.Scale);
    const auto at = [&](TDCCustomVertex *vertex, TDCPoint place, const std::string &field) {
      const QPoint pixel = field.empty() ? Pixel(TitleAt(place)) : FieldPixel(vertex, field);
      return TDCPoint{pixel.x(), pixel.y()};
    };
    const TDCPoint start = at(from, LeftPlace, c.FromField);
    const TDCPoint end = at(to, RightPlace, c.ToField);
    QTest::mouseClick(Find<QToolButton>("AddLnkBtn"), Qt::LeftButton);
    ASSERT_TRUE(DrawLine(start, end, [&](TLinkOptionsFrm &dialog) {
      EXPECT_EQ(Conditions(dialog), c.Entered);
      EXPECT_FALSE(dialog.KeyCombo->isVisible());
      if (c.Entered.empty())
        AddLinkCondition(dialog, "NAME");
      dialog.BitBtn1->click();
    }));
    // The join is the one any drawn line makes: its row, its condition, its edge.
    EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 1);
    EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 1);
    ASSERT_EQ(Box().Edges().size(), 1u);
    EXPECT_EQ(FQuerys.VirtualJoins.FieldByName("ASSOCEDGE").AsInteger(), Box().Edges()[0]->Id);
    EXPECT_EQ(Find<QToolButton>("UndoBtn")->toolTip(), "Undo join r0 and r1");
    const std::string sql = FQuerys.BuildSQL();
    if (!c.FromField.empty() && !c.ToField.empty()) {
      EXPECT_NE(sql.find("r0." + c.FromField + " = r1." + c.ToField), std::string::npos) << sql;
    }
    EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(sql)) << sql;
    EXPECT_TRUE(FScript.Messages.empty()) << FScript.Messages.front();
  }
}

} // namespace
