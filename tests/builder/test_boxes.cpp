// The boxes of the diagram as the query sees them: titles that tell two boxes of one
// relation apart, double clicks on field lines that choose columns and the marks of the
// chosen ones, joins drawn from one field line to another, the zoom mode's clicks, and
// selected join lines over boxes.
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include "BuilderColumnsPage.h"
#include "DCStyles.h"

#include <QTabWidget>

using namespace modeltest;
using namespace tablestest;

namespace {

class BoxesTest : public TablesFixture {
protected:
  static TDCListDataItem &Fields(TDCCustomVertex *vertex) {
    return *dynamic_cast<TDCVertex &>(*vertex).Style().FindListItem(FieldsItemName);
  }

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

} // namespace
