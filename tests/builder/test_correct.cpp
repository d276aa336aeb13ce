// The builder never hands back a wrong or invalid statement without saying so: OK
// prepares what it returns, the Sql page and its preview follow every change of the
// query, and the generation's refusals on that page go to its message line.
#include "BuilderFindings.h"
#include "BuilderSqlPage.h"
#include "BuilderSqlPagePreview.h"
#include "IsqlRows.h"
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <QTableView>

using namespace modeltest;
using namespace tablestest;

namespace {

constexpr int PreviewTimeoutMs = 60000;

class CorrectTest : public TablesFixture {
protected:
  TSqlPage &Page() const { return *Find<TSqlPage>("Sql"); }
  std::string Editor() const { return Page().GenQuerySql->text().toStdString(); }
  std::string Message() const { return Page().MessageLine->text().toStdString(); }
  void PressOk() { QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton); }
  // CUSTOMER r0 and ORDERS r1 joined by their key, with r0.NAME as a column.
  void CustomersAndOrders() {
    Drop("CUSTOMER", LeftPlace);
    Drop("ORDERS", RightPlace);
    ASSERT_TRUE(DrawJoin(RightPlace, LeftPlace, [](TLinkOptionsFrm &d) { d.BitBtn1->click(); }));
    AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  }
};

// The user types a free expression that Firebird cannot read and presses OK: Firebird's
// message is shown with the question; No keeps the window open, Yes returns it.
TEST_F(CorrectTest, OkPreparesTheStatementAndAsksWhenFirebirdRefusesIt) {
  CustomersAndOrders();
  AddColumn(FQuerys, "r0.NAME ||| 'x'", "garbage", QuerysCodes::Dimension);
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "Yes" : "No");
    FScript.Answers = {answer};
    FScript.Questions.clear();
    PressOk();
    ASSERT_EQ(FScript.Questions.size(), 1u);
    const std::string &question = FScript.Questions[0];
    EXPECT_EQ(question.rfind("Firebird refuses this statement:\n\n", 0), 0u) << question;
    EXPECT_NE(question.find("Token unknown"), std::string::npos) << question;
    EXPECT_EQ(question.substr(question.size() - 19), "\n\nReturn it anyway?");
    EXPECT_EQ(FWindow->isVisible(), !answer);
    EXPECT_EQ(FWindow->ResultText().empty(), !answer);
  }
  EXPECT_NE(FWindow->ResultText().find("|||"), std::string::npos);
}

// A statement Firebird accepts closes the window without a question.
TEST_F(CorrectTest, OkReturnsAnAcceptedStatementWithoutAsking) {
  CustomersAndOrders();
  PressOk();
  EXPECT_TRUE(FScript.Questions.empty());
  EXPECT_FALSE(FWindow->isVisible());
  EXPECT_EQ(FWindow->ResultText(),
            "SELECT r0.NAME\n FROM ORDERS r1\n INNER JOIN  CUSTOMER r0\n ON  ( r1.CUSTNO = "
            "r0.CUSTNO ) ");
}

// With the Sql page shown and a preview's rows in its grid, the user deletes the ORDERS box
// on the diagram: the page shows the new statement and no rows of the old one; deleting
// the last box says why there is no statement in the message line, without a box, and the
// keys typed next reach the editor.
TEST_F(CorrectTest, SqlPageAndPreviewFollowChangesMadeWhileItShows) {
  CustomersAndOrders();
  ShowPage("Sql");
  const std::string joined = Editor();
  EXPECT_NE(joined.find("INNER JOIN"), std::string::npos) << joined;
  Page().PreviewBtn->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().PreviewRunning(); }, PreviewTimeoutMs));
  EXPECT_EQ(Page().PreviewRows().rowCount(), 4);

  const auto deleteBox = [this](TDCPoint at) {
    Box().ClearSelection();
    Box().Select(Box().ObjectAt(TitleAt(at)), false);
    Box().setFocus();
    QTest::keyClick(&Box(), Qt::Key_Delete);
  };
  deleteBox(RightPlace);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() != joined; }));
  EXPECT_EQ(Editor(), "SELECT r0.NAME\n FROM CUSTOMER r0");
  EXPECT_EQ(Page().PreviewRows().rowCount(), 0);
  EXPECT_EQ(Page().RowsLine->text(), "");

  // Undo brings the join back, on the page at once.
  Find<QToolButton>("UndoBtn")->click();
  EXPECT_EQ(Editor(), joined);

  deleteBox(RightPlace);
  deleteBox(LeftPlace);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor().empty(); }));
  EXPECT_EQ(Message(), "Could not create a Sql Statement without a selected Table");
  EXPECT_TRUE(FScript.Messages.empty());
  Page().GenQuerySql->setFocus();
  QTest::keyClicks(Page().GenQuerySql, "SELECT");
  EXPECT_EQ(Editor(), "SELECT");
}

// The user draws a second line between CUSTOMER and ORDERS, either way: the link options
// of their join open, showing its condition, and no second join or line is made.
TEST_F(CorrectTest, ALineBetweenBoxesJoinedAlreadyOpensTheirJoin) {
  CustomersAndOrders();
  for (const auto &[from, to] :
       {std::pair{LeftPlace, RightPlace}, std::pair{RightPlace, LeftPlace}}) {
    std::vector<std::string> shown;
    ASSERT_TRUE(DrawJoin(from, to, [&](TLinkOptionsFrm &dialog) {
      shown = Conditions(dialog);
      dialog.BitBtn1->click();
    }));
    EXPECT_EQ(shown, std::vector<std::string>{"CUSTNO = CUSTNO AND"});
    EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 1);
    EXPECT_EQ(Box().Edges().size(), 1u);
    EXPECT_EQ(Box().Actor(), &FWindow->EditActor());
  }
  EXPECT_TRUE(FScript.Messages.empty());
}

// The user presses the title of a box, anywhere on it, after drawing a join from title to
// title (its line selected or not): the box is selected, so Delete removes the box, not
// the join.
TEST_F(CorrectTest, APressOnABoxsTitleSelectsTheBox) {
  CustomersAndOrders();
  ASSERT_EQ(Box().Edges().size(), 1u);
  TDCCustomEdge *edge = Box().Edges()[0];
  for (const bool edgeSelected : {false, true})
    for (TDCCustomVertex *vertex : Box().Vertices()) {
      for (std::int32_t x = vertex->Left + 1; x < vertex->Right; ++x)
        for (std::int32_t y = vertex->Top + 1; y < vertex->Bottom; ++y) {
          const TDCPoint p{x, y};
          if (!TablePlaceAt(vertex, p, Box().ScaleFactor()).OnTitle)
            continue;
          Box().ClearSelection();
          if (edgeSelected)
            Box().Select(edge, false);
          QTest::mousePress(&Box(), Qt::LeftButton, Qt::NoModifier, Pixel(p));
          QTest::mouseRelease(&Box(), Qt::LeftButton, Qt::NoModifier, Pixel(p));
          ASSERT_EQ(Box().Selection().size(), 1u) << x << "," << y;
          ASSERT_EQ(Box().Selection()[0], vertex)
              << x << "," << y << (edgeSelected ? " line selected" : "");
        }
    }
}

// The user places ORDER_LINE and PRODUCT, picks a column and joins nothing: the Sql page
// and the diagram say that PRODUCT is not joined, and OK asks before it returns the
// statement that pairs every line with every product (20 rows, as isql counts them);
// once the join is drawn OK returns the 5 rows of the key without a question.
TEST_F(CorrectTest, ARelationWithoutAJoinIsNamedAndOkAsksBeforeReturningTheProduct) {
  zepltest::TempDir dir;
  const std::string isqlCopy = dir.File("sample.fdb");
  zepltest::CopyDatabase(isqlCopy,
                         zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  Drop("ORDER_LINE", LeftPlace);
  TDCCustomVertex *product = Drop("PRODUCT", RightPlace);
  AddColumn(FQuerys, "r1.NAME", "", QuerysCodes::Dimension, "r1.NAME");
  const std::string unjoined = "PRODUCT r1 is not joined to the other relations, so the "
                               "statement gives every combination of rows";
  ShowPage("Sql");
  EXPECT_EQ(Message(), unjoined);
  const TFindingMarks &marks = *Find<TFindingMarks>("FindingMarks");
  EXPECT_EQ(marks.Marks(), (std::vector<TFindingMarks::TMark>{{product->Id, "not joined"}}));

  FScript.Answers = {false};
  PressOk();
  EXPECT_EQ(FScript.Questions, std::vector<std::string>{unjoined + ": return it anyway?"});
  EXPECT_TRUE(FWindow->isVisible());
  FScript.Answers = {true};
  PressOk();
  EXPECT_FALSE(FWindow->isVisible());
  EXPECT_EQ(zepltest::IsqlRows(isqlCopy, FWindow->ResultText()).size(), 20u);

  FWindow->open();
  ShowPage("Tables");
  FScript.Questions.clear();
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &d) { d.BitBtn1->click(); }));
  EXPECT_TRUE(marks.Marks().empty());
  PressOk();
  EXPECT_TRUE(FScript.Questions.empty());
  EXPECT_FALSE(FWindow->isVisible());
  EXPECT_EQ(zepltest::IsqlRows(isqlCopy, FWindow->ResultText()).size(), 5u);
}

// The user joins ORDERS to CUSTOMER by entering ODATE = CUSTNO in the link dialog (a DATE
// with an INTEGER): the Sql page names the pair with their types, the join's line is
// marked, and OK asks before it returns the statement; with the key's CUSTNO = CUSTNO
// nothing is said.
TEST_F(CorrectTest, AJoinOfFieldsWhoseTypesCannotBeComparedIsNamedAndOkAsks) {
  Drop("CUSTOMER", LeftPlace);
  Drop("ORDERS", RightPlace);
  ASSERT_TRUE(DrawJoin(RightPlace, LeftPlace, [](TLinkOptionsFrm &d) {
    d.EnterConditions({{"ODATE", "CUSTNO"}});
    d.BitBtn1->click();
  }));
  AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  const std::string mismatch = "The join of ORDERS r1 and CUSTOMER r0 compares r1.ODATE (DATE) "
                               "with r0.CUSTNO (INTEGER), types that Firebird cannot compare";
  ShowPage("Sql");
  EXPECT_EQ(Message(), mismatch);
  const TFindingMarks &marks = *Find<TFindingMarks>("FindingMarks");
  ASSERT_EQ(Box().Edges().size(), 1u);
  EXPECT_EQ(marks.Marks(), (std::vector<TFindingMarks::TMark>{{Box().Edges()[0]->Id, ""}}));
  FScript.Answers = {false};
  PressOk();
  EXPECT_EQ(FScript.Questions, std::vector<std::string>{mismatch + ": return it anyway?"});
  EXPECT_TRUE(FWindow->isVisible());

  FQuerys.VirtualJoins.First();
  FQuerys.SetJoinConditions({{"CUSTNO", "CUSTNO"}});
  EXPECT_TRUE(marks.Marks().empty());
  FScript.Questions.clear();
  PressOk();
  EXPECT_TRUE(FScript.Questions.empty());
  EXPECT_FALSE(FWindow->isVisible());
}

} // namespace
