// The Sql page's commands: Check prepares the generated statement and marks the place
// Firebird names; Preview runs it on a worker and shows the rows isql shows, formatted by
// type, up to the row limit; Cancel stops a long statement while the window stays
// responsive; closing the window stops a running preview first; Copy and the keys.
#include "BuilderSqlPage.h"
#include "BuilderSqlPagePreview.h"
#include "BuilderTestSupport.h"
#include "DCCanvas.h"
#include "FrmParamValues.h"
#include "IsqlRows.h"
#include "ModelRows.h"
#include "PreviewDatabase.h"
#include "RunSupport.h"
#include "SqlCases.h"
#include "TFbStatement.h"
#include "TestSupport.h"
#include "gRepresentations.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>

using namespace modeltest;

namespace {

// Upper bound for the waits, not an expected duration: qWaitFor returns as soon as its condition
// holds, so a generous value costs time only in a failing test.
constexpr int PreviewTimeoutMs = 60000;

struct TFetched {
  std::vector<std::vector<TFbCell>> Rows;
  TFbFetchResult Result;
};

class SqlPageFixture : public buildertest::BuilderFixture {
protected:
  explicit SqlPageFixture(bool withCatalog = true) : BuilderFixture(withCatalog) {}

  TSqlPage &Page() const { return *Find<TSqlPage>("Sql"); }
  std::string Message() const { return Page().MessageLine->text().toStdString(); }
  std::string RowsLine() const { return Page().RowsLine->text().toStdString(); }

  void Open() {
    FWindow->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
  }
  // Presses Preview and waits until the preview has ended.
  void Preview() {
    Page().PreviewBtn->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().PreviewRunning(); }, PreviewTimeoutMs));
  }
  // The grid's rows as isql's list form shows them: "CAPTION=value", with isql's
  // "<null>", "<true>" and "<false>".
  std::vector<std::vector<std::string>> GridRows() const {
    const TPreviewGridModel &grid = Page().PreviewRows();
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
      std::vector<std::string> &row = rows.emplace_back();
      for (int c = 0; c < grid.columnCount(); ++c) {
        const TFbCell &cell = grid.Cell(r, c);
        std::string text = grid.index(r, c).data().toString().toStdString();
        if (cell.Kind == TFbCellKind::Null)
          text = "<null>";
        else if (cell.Kind == TFbCellKind::Boolean)
          text = cell.Integer ? "<true>" : "<false>";
        row.push_back(grid.headerData(c, Qt::Horizontal).toString().toStdString() + "=" + text);
      }
    }
    return rows;
  }
  // Whether the editor's error indicator covers the character at line and index.
  bool Marked(int line, int index) const {
    QsciScintilla &editor = *Page().GenQuerySql;
    const long position = editor.positionFromLineIndex(line, index);
    return editor.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, TSqlPage::ErrorIndicator,
                                position) != 0;
  }
  bool AnythingMarked() const {
    QsciScintilla &editor = *Page().GenQuerySql;
    for (long position = 0; position < editor.length(); ++position)
      if (editor.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, TSqlPage::ErrorIndicator,
                               position) != 0)
        return true;
    return false;
  }
};

using zepltest::IsqlRows;

// --- Over the sample database ---

class SqlPageSample : public SqlPageFixture {};

TEST_F(SqlPageSample, PreviewShowsTheRowsIsqlPrintsAndCheckNamesTheColumns) {
  // isql reads its own copy: the window's embedded attachment holds the sample file.
  zepltest::TempDir dir;
  const std::string isqlCopy = dir.File("sample.fdb");
  zepltest::CopyDatabase(isqlCopy,
                         zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));

  std::vector<sqltest::TSqlCase> cases;
  for (const sqltest::TSqlCase &c : sqltest::StatementCases())
    if (c.Name.rfind("WorkedExample", 0) == 0)
      cases.push_back(c);
  ASSERT_EQ(cases.size(), 4u);
  // A selectable procedure called with its arguments, alone and joined in both styles.
  for (const sqltest::TSqlCase &c : sqltest::ParameterAndProcedureCases())
    if (c.Name.rfind("Procedure", 0) == 0)
      cases.push_back(c);
  ASSERT_EQ(cases.size(), 7u);
  cases.push_back({"OverTheView",
                   [](sqltest::TModelBuilder &m) {
                     m.Table("CUSTOMER_SALES", "r0")
                         .Column("r0.NAME")
                         .Column("r0.ORDERS_COUNT")
                         .Column("r0.TOTAL")
                         .OrderBy("r0.TOTAL", "", QuerysCodes::Descending)
                         .OrderBy("r0.NAME");
                   },
                   ""});

  for (const sqltest::TSqlCase &c : cases) {
    SCOPED_TRACE(c.Name);
    FQuerys.Options = TStatementOptions{};
    FWindow = NewWindow();
    sqltest::TModelBuilder builder(FQuerys);
    c.Build(builder);
    ShowPage("Sql");
    const std::string sql = Page().GenQuerySql->text().toStdString();
    ASSERT_FALSE(sql.empty());
    const std::vector<std::vector<std::string>> expected = IsqlRows(isqlCopy, sql);
    ASSERT_FALSE(expected.empty());

    Page().CheckBtn->click();
    std::string names;
    for (const std::string &field : expected[0])
      names += (names.empty() ? "" : ", ") + field.substr(0, field.find('='));
    EXPECT_EQ(Message(), "Statement is valid; " + std::to_string(expected[0].size()) +
                             " output column" + (expected[0].size() == 1 ? "" : "s") + ": " +
                             names);
    EXPECT_FALSE(AnythingMarked());

    Preview();
    EXPECT_EQ(GridRows(), expected);
    EXPECT_EQ(RowsLine(),
              std::to_string(expected.size()) + (expected.size() == 1 ? " row" : " rows"));
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Page().GenQuerySql->text().toStdString(), sql);
  }
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(SqlPageSample, PreviewColumnsShowTheirWholeCaptionsAndKeepLongTextsNarrow) {
  FWindow = NewWindow();
  sqltest::TModelBuilder builder(FQuerys);
  builder.Table("CUSTOMER", "r0")
      .Column("r0.CUSTNO", "THE_NUMBER_OF_THE_CUSTOMER")
      .Column("'" + std::string(200, 'x') + "'", "X");
  ShowPage("Sql");
  Open();
  Preview();
  ASSERT_EQ(Page().PreviewRows().columnCount(), 2);
  const QHeaderView &header = *Page().PreviewGrid->horizontalHeader();
  const QFontMetrics metrics(header.font());
  EXPECT_GE(header.sectionSize(0), metrics.horizontalAdvance("THE_NUMBER_OF_THE_CUSTOMER"));
  EXPECT_LE(header.sectionSize(1), Page().PreviewGrid->viewport()->width() / 2);
}

TEST_F(SqlPageSample, CheckGivesFirebirdsRefusalAndMarksItsPlace) {
  struct TCase {
    const char *Name;
    std::function<void(sqltest::TModelBuilder &)> Build;
    const char *Message;
    const char *Place; // the text Firebird points at; none when its message names no place
  };
  const TCase cases[] = {
      {"unknown column typed into a WHERE condition",
       [](sqltest::TModelBuilder &m) {
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Where(" AND ", "", "r0.NAME", "=", "'x'")
             .Where(" AND ", "", "r0.TOWN", "=", "'Bonn'");
       },
       "Column unknown", "r0.TOWN"},
      {"unknown column after non-ASCII text on its line (Firebird counts bytes)",
       [](sqltest::TModelBuilder &m) {
         m.Table("CUSTOMER", "r0")
             .Column("r0.NAME")
             .Where(" AND ", "", "'\xc3\x84rger' || r0.TOWN", "=", "'x'");
       },
       "Column unknown", "r0.TOWN"},
      {"misspelt function in an expression column",
       [](sqltest::TModelBuilder &m) {
         m.Table("CUSTOMER", "r0").Column("r0.NAME").Column("UPPPER(r0.CITY)", "TOWN");
       },
       "Function unknown", nullptr},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    FWindow = NewWindow();
    sqltest::TModelBuilder builder(FQuerys);
    c.Build(builder);
    ShowPage("Sql");
    Page().GenQuerySql->setCursorPosition(0, 0);
    Page().CheckBtn->click();
    EXPECT_NE(Message().find(c.Message), std::string::npos) << Message();
    int line = 0, index = 0;
    Page().GenQuerySql->getCursorPosition(&line, &index);
    if (c.Place == nullptr) {
      EXPECT_FALSE(AnythingMarked());
      EXPECT_EQ(line, 0);
      EXPECT_EQ(index, 0);
    } else {
      // Firebird's "line L, column C" names where the text begins.
      const QString text = Page().GenQuerySql->text();
      const int at = static_cast<int>(text.indexOf(QString::fromUtf8(c.Place)));
      ASSERT_GE(at, 0);
      const int placeLine = static_cast<int>(text.left(at).count(QLatin1Char('\n')));
      const int placeIndex = at - static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), at) + 1);
      EXPECT_EQ(line, placeLine);
      EXPECT_EQ(index, placeIndex);
      // The whole name is marked, nothing around it.
      const int length = static_cast<int>(std::strlen(c.Place));
      EXPECT_TRUE(Marked(placeLine, placeIndex));
      EXPECT_TRUE(Marked(placeLine, placeIndex + length - 1));
      EXPECT_FALSE(Marked(placeLine, placeIndex - 1));
      EXPECT_FALSE(Marked(placeLine, placeIndex + length));
    }
    // Nothing was run.
    EXPECT_FALSE(Page().PreviewGrid->isVisibleTo(&Page()));
    EXPECT_EQ(Page().PreviewRows().rowCount(), 0);
  }
  // The mark goes with the text it was about.
  ShowPage("Joins");
  ShowPage("Sql");
  EXPECT_FALSE(AnythingMarked());
}

TEST_F(SqlPageSample, RunFailuresShowFirebirdsMessageAndKeepTheRowsFetched) {
  // Prepares, but the comparison of a date with 'abc' fails when run.
  AddTable(FQuerys, "ORDERS", "r0");
  AddColumn(FQuerys, "r0.ORDERNO");
  AddCondition(FQuerys, FQuerys.VirtualWhere, "r0.ODATE", "=", "'abc'");
  ShowPage("Sql");
  const std::string before = FQuerys.BuildSQL();
  Page().CheckBtn->click();
  EXPECT_EQ(Message().rfind("Statement is valid", 0), 0u) << Message();
  Preview();
  EXPECT_NE(Message().find("conversion error"), std::string::npos) << Message();
  EXPECT_EQ(RowsLine(), "0 rows shown, the fetch stopped");
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(FQuerys.BuildSQL(), before);

  // Rows fetched before a failure stay: the third customer divides by zero.
  FWindow = NewWindow();
  sqltest::TModelBuilder(FQuerys)
      .Table("CUSTOMER", "r0")
      .Column("r0.CUSTNO")
      .Column("1/(r0.CUSTNO - 102)", "Q");
  ShowPage("Sql");
  Preview();
  EXPECT_NE(Message().find("divide by zero"), std::string::npos) << Message();
  EXPECT_EQ(GridRows(),
            (std::vector<std::vector<std::string>>{{"CUSTNO=100", "Q=0"}, {"CUSTNO=101", "Q=-1"}}));
  EXPECT_EQ(RowsLine(), "2 rows shown, the fetch stopped");
  // Firebird's lines in one line; as they came in the tooltip.
  EXPECT_EQ(Message().find('\n'), std::string::npos);
  EXPECT_NE(Page().MessageLine->toolTip().indexOf("\nInteger divide by zero"), -1);

  // The window goes on: without the failing column the statement runs.
  ASSERT_TRUE(FQuerys.VirtualUsedFields.Locate("FieldAlias", std::string("Q")));
  FQuerys.VirtualUsedFields.Delete();
  Preview();
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(Page().PreviewRows().rowCount(), 4);
}

// The user types a statement and applies it with Ctrl+Enter: the design takes it (boxes,
// line, columns, as one undo step) and the page shows the builder's statement; a
// statement the design cannot hold is named with its place, marked, and changes nothing.
TEST_F(SqlPageSample, ApplyTakesTheTypedStatementIntoTheDesign) {
  Open();
  Find<QToolButton>("TypesBtn")->setChecked(true);
  ShowPage("Sql");
  EXPECT_FALSE(Page().EditedMark->isVisible());
  Page().GenQuerySql->setText("select c.name, o.odate -- per order\n"
                              "from customer c join orders o on o.custno = c.custno\n"
                              "where c.city = 'Bonn'");
  EXPECT_TRUE(Page().Edited());
  EXPECT_FALSE(Page().EditedMark->isHidden());
  Page().GenQuerySql->setFocus();
  QTest::keyClick(Page().GenQuerySql, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().Edited(); }));
  EXPECT_EQ(Page().GenQuerySql->text().toStdString(),
            "SELECT c.NAME,o.ODATE\n FROM CUSTOMER c\n INNER JOIN  ORDERS o\n"
            " ON  ( c.CUSTNO = o.CUSTNO ) \nWHERE  c.CITY = 'Bonn' \n");
  EXPECT_TRUE(Page().EditedMark->isHidden());
  EXPECT_EQ(FQuerys.VirtualTables.RecordCount(), 2);
  EXPECT_EQ(FQuerys.VirtualJoins.RecordCount(), 1);
  const TDCDiagramBox &diagram = *Find<TDCDiagramBox>("DiagramBox");
  EXPECT_EQ(diagram.Vertices().size(), 2u);
  EXPECT_EQ(diagram.Edges().size(), 1u);
  // With the field types shown, the boxes open with room for them, as placed ones do.
  ASSERT_TRUE(diagram.OnGetLineNote);
  for (TDCCustomVertex *box : diagram.Vertices())
    EXPECT_FALSE(FitTableVertexNotes(*static_cast<TDCVertex *>(box), diagram.OnGetLineNote));
  const TQueryValue taken = FQuerys.Query();

  Page().GenQuerySql->setText("SELECT NAME FROM CUSTOMER\nUNION SELECT NAME FROM EMPLOYEE");
  Page().ApplyBtn->click();
  EXPECT_EQ(Message(), "UNION at line 2, column 1 cannot be drawn");
  EXPECT_TRUE(Marked(1, 0));
  EXPECT_TRUE(Page().Edited());
  EXPECT_EQ(FQuerys.Query(), taken);

  // The import is one step: Undo takes the whole statement back.
  Find<QToolButton>("UndoBtn")->click();
  EXPECT_EQ(FQuerys.VirtualTables.RecordCount(), 0);
}

// The user types a statement that calls the sample's procedure and limits its rows with ROWS:
// the procedure becomes a box whose fields are its output parameters, keeping its arguments,
// the limit becomes First rows, and Preview shows the two rows asked for.
TEST_F(SqlPageSample, ApplyTakesAProcedureCallAndARowLimit) {
  Open();
  ShowPage("Sql");
  Page().GenQuerySql->setText("select c.name, p.amount from orders_of_city('Bonn', 0) p\n"
                              "join customer c on c.custno = p.custno\n"
                              "order by p.amount desc rows 2");
  Page().ApplyBtn->click();
  ASSERT_FALSE(Page().Edited()) << Message();
  EXPECT_EQ(Page().GenQuerySql->text().toStdString(),
            "SELECT FIRST 2 c.NAME,p.AMOUNT\n FROM ORDERS_OF_CITY('Bonn', 0) p\n"
            " INNER JOIN  CUSTOMER c\n ON  ( p.CUSTNO = c.CUSTNO ) \nORDER BY p.AMOUNT DESC");
  const TQueryValue taken = FQuerys.Query();
  ASSERT_EQ(taken.Relations.size(), 2u);
  EXPECT_EQ(taken.Relations[0].Name, "ORDERS_OF_CITY");
  EXPECT_EQ(taken.Relations[0].Arguments, "'Bonn', 0");
  EXPECT_EQ(taken.Options.FirstRows, 2);
  const std::vector<std::string> columns = FQuerys.AvailableColumns();
  for (const char *output : {"ORDERNO", "CUSTNO", "ODATE", "AMOUNT"}) {
    const std::string entry = std::string("p.") + output + " (ORDERS_OF_CITY)";
    EXPECT_NE(std::find(columns.begin(), columns.end(), entry), columns.end()) << entry;
  }
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->Vertices().size(), 2u);
  EXPECT_EQ(Find<QSpinBox>("FirstRowsEdit")->value(), 2);
  EXPECT_EQ(Find<QSpinBox>("SkipRowsEdit")->value(), 0);
  Preview();
  EXPECT_EQ(GridRows().size(), 2u) << Message();
}

// A statement typed on one long line scrolls the editor to the right; once applied, the
// builder's statement is shown from its first column, not scrolled out of sight.
TEST_F(SqlPageSample, AnAppliedLongLineShowsTheStatementFromItsStart) {
  Open();
  ShowPage("Sql");
  QsciScintilla &editor = *Page().GenQuerySql;
  editor.setText("select c.name, c.city, c.country, c.phone, c.branch, c.credit from customer c "
                 "where c.city = 'Bonn' and c.country = 'Germany' and c.credit > 1000");
  editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  ASSERT_GT(editor.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET), 0);
  Page().ApplyBtn->click();
  ASSERT_FALSE(Page().Edited()) << Message();
  EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET), 0);
}

TEST_F(SqlPageSample, CopyPlanAndTheKeys) {
  Open();
  AddTable(FQuerys, "CUSTOMER", "r0");
  AddColumn(FQuerys, "r0.NAME");
  ShowPage("Sql");
  const QString statement = "SELECT r0.NAME\n FROM CUSTOMER r0";
  Page().GenQuerySql->setText("typed");
  QApplication::clipboard()->clear();
  // A button's key clicks it after a short animation.
  QTest::keyClick(FWindow.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Message().empty(); }));
  EXPECT_EQ(QApplication::clipboard()->text(), statement);
  EXPECT_EQ(Message(), "Statement copied to the clipboard");

  // Check with the typed text asks: not applied, discarded.
  FScript.Answers = {false, true};
  QTest::keyClick(FWindow.get(), Qt::Key_F9);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Message() != "Statement copied to the clipboard"; }));
  EXPECT_EQ(Message(), "Statement is valid; 1 output column: NAME");
  Page().PlanBtn->click();
  EXPECT_TRUE(Page().PlanText->isVisible());
  EXPECT_EQ(Page().PlanText->toPlainText(), "PLAN (R0 NATURAL)");
  Page().PlanBtn->click();
  EXPECT_FALSE(Page().PlanText->isVisible());

  QTest::keyClick(FWindow.get(), Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().RowsLine->text().isEmpty(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().PreviewRunning(); }, PreviewTimeoutMs));
  EXPECT_EQ(RowsLine(), "4 rows");
  EXPECT_TRUE(Page().PreviewGrid->isVisible());
  EXPECT_EQ(Page().PreviewGrid->editTriggers(), QAbstractItemView::NoEditTriggers);

  // Without a statement there is nothing to run; the message line says why.
  FQuerys.VirtualTables.Delete();
  Page().PreviewBtn->click();
  EXPECT_EQ(Message(), "Could not create a Sql Statement without a selected Table");
  EXPECT_FALSE(Page().PreviewRunning());
}

// --- Over a database of generated rows ---

class SqlPageRows : public SqlPageFixture {
protected:
  SqlPageRows() : SqlPageFixture(false) {
    FWindow.reset();
    FRelations.ApplyDatabaseName(Database);
    FRelations.ApplyUserName(zepltest::TestUser());
    FRelations.ApplyPassword(zepltest::TestPassword());
    FRelations.OpenCatalog();
    FWindow = NewWindow();
  }

  static void SetUpTestSuite() {
    Dir = std::make_unique<zepltest::TempDir>();
    Database = Dir->File("rows.fdb");
    zepltest::CopyPreviewDatabase(Database);
  }
  static void TearDownTestSuite() { Dir.reset(); }

  // A self-join of BIG whose condition no pair meets: it runs for far longer than any
  // test waits.
  void BuildLongSelfJoin() {
    AddTable(FQuerys, "BIG", "r0");
    AddTable(FQuerys, "BIG", "r1");
    AddJoin(FQuerys, "r0", "r1");
    AddJoinCondition(FQuerys, "N", "N", QuerysCodes::OperatorNotEqual);
    AddColumn(FQuerys, "r0.N");
    AddCondition(FQuerys, FQuerys.VirtualWhere, "r0.N + r1.N", "=", "-1");
  }

  // Runs sql on the window's catalog connection as the preview's worker does, up to limit
  // rows.
  TFetched Fetch(const std::string &sql, std::size_t limit) {
    TFbStatement statement(FRelations.MasterConnection, sql);
    statement.Execute();
    TFetched fetched;
    fetched.Result = statement.FetchCells(
        limit, [&](std::vector<TFbCell> &&row) { fetched.Rows.push_back(std::move(row)); });
    return fetched;
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Database;
};

// The cells fetched carry each value's kind and exact display text; the grid shows that
// text, a blob's size where its bytes are not text, and a greyed "null".
TEST_F(SqlPageRows, ValuesAreFormattedByTheirType) {
  TFetched fetched = Fetch("SELECT * FROM V ORDER BY ID", 10);
  ASSERT_EQ(fetched.Rows.size(), 3u);
  EXPECT_FALSE(fetched.Result.MoreAvailable);
  const std::vector<std::string> first = {"1",
                                          "AB",
                                          "x  ",
                                          "-7",
                                          "12.50",
                                          "-123456789012.3456",
                                          "-0.005",
                                          "0.25",
                                          "1.5",
                                          "-9000000000000000000",
                                          "2024-05-01",
                                          "13:45:07.1234",
                                          "2024-05-01 13:45:00.0000",
                                          "TRUE",
                                          "short note",
                                          ""};
  const std::vector<TFbCell> &row = fetched.Rows[0];
  ASSERT_EQ(row.size(), first.size());
  const TFbCellKind kinds[] = {
      TFbCellKind::Integer,   TFbCellKind::Text,    TFbCellKind::Text,    TFbCellKind::Integer,
      TFbCellKind::Decimal,   TFbCellKind::Decimal, TFbCellKind::Decimal, TFbCellKind::Float,
      TFbCellKind::Float,     TFbCellKind::Integer, TFbCellKind::Date,    TFbCellKind::Time,
      TFbCellKind::Timestamp, TFbCellKind::Boolean, TFbCellKind::Blob,    TFbCellKind::Blob};
  for (std::size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(row[i].Text, first[i]) << i;
    EXPECT_EQ(row[i].Kind, kinds[i]) << i;
  }
  EXPECT_EQ(row[4].Integer, 1250);
  EXPECT_EQ(row[4].Scale, 2);
  EXPECT_EQ(row[6].Scale, 3);
  EXPECT_TRUE(row[14].TextBlob);
  EXPECT_EQ(row[14].BlobSize, 10u);
  EXPECT_FALSE(row[14].Truncated);
  EXPECT_FALSE(row[15].TextBlob);
  EXPECT_EQ(row[15].BlobSize, 3u);
  // Every column of the second row is NULL but its ID.
  for (std::size_t i = 1; i < fetched.Rows[1].size(); ++i)
    EXPECT_EQ(fetched.Rows[1][i].Kind, TFbCellKind::Null) << i;
  // A long text blob: its size in bytes, its first 1,000 characters, none cut in half.
  const TFbCell &memo = fetched.Rows[2][14];
  EXPECT_EQ(memo.BlobSize, 2400u);
  EXPECT_TRUE(memo.Truncated);
  EXPECT_EQ(memo.Text.size(), 2000u);
  EXPECT_EQ(memo.Text.substr(0, 2), "\xc3\xa4");

  AddTable(FQuerys, "V", "r0");
  AddOrdered(FQuerys, "r0.ID");
  ShowPage("Sql");
  Page().PreviewBtn->click();
  QAbstractItemModelTester tester(const_cast<TPreviewGridModel *>(&Page().PreviewRows()),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().PreviewRunning(); }, PreviewTimeoutMs));
  const TPreviewGridModel &grid = Page().PreviewRows();
  ASSERT_EQ(grid.rowCount(), 3);
  ASSERT_EQ(grid.columnCount(), static_cast<int>(first.size()));
  const auto text = [&](int row, int column) {
    return grid.index(row, column).data().toString().toStdString();
  };
  // The cells' texts; a binary blob by its size.
  std::vector<std::string> shown = first;
  shown[15] = "(blob, 3 bytes)";
  for (int c = 0; c < grid.columnCount(); ++c)
    EXPECT_EQ(text(0, c), shown[static_cast<std::size_t>(c)]) << c;
  EXPECT_EQ(grid.headerData(4, Qt::Horizontal).toString(), "N2");
  EXPECT_EQ(grid.index(0, 14).data(Qt::ToolTipRole).toString(), "(blob, 10 bytes)");
  EXPECT_TRUE(grid.index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  // NULL: a greyed "null".
  for (int c = 1; c < grid.columnCount(); ++c) {
    EXPECT_EQ(text(1, c), "null") << c;
    EXPECT_EQ(grid.index(1, c).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
  }
  EXPECT_FALSE(grid.index(0, 1).data(Qt::ForegroundRole).isValid());
}

// A fetch takes exactly the limit and tells whether more rows follow; the page shows the
// rows fetched and says so.
TEST_F(SqlPageRows, RowLimitFetchesExactlyTheLimit) {
  struct TCase {
    int Limit;
    int Rows;
    bool More;
    const char *Line; // the page's rows line; none for a limit the page refuses (0)
  };
  const TCase cases[] = {{200, 200, true, "200 rows shown, more available"},
                         {1, 1, true, "1 row shown, more available"},
                         {9999, 9999, true, "9999 rows shown, more available"},
                         {10000, 10000, false, "10000 rows"},
                         {20000, 10000, false, "10000 rows"},
                         {0, 0, true, nullptr}};
  for (const TCase &c : cases) {
    const TFetched fetched =
        Fetch("SELECT N FROM TENK ORDER BY N", static_cast<std::size_t>(c.Limit));
    EXPECT_EQ(fetched.Result.Rows, static_cast<std::size_t>(c.Rows)) << c.Limit;
    EXPECT_EQ(fetched.Rows.size(), static_cast<std::size_t>(c.Rows)) << c.Limit;
    EXPECT_EQ(fetched.Result.MoreAvailable, c.More) << c.Limit;
    if (!fetched.Rows.empty()) {
      EXPECT_EQ(fetched.Rows.back()[0].Text, std::to_string(c.Rows - 1)) << c.Limit;
    }
  }

  AddTable(FQuerys, "TENK", "r0");
  AddOrdered(FQuerys, "r0.N");
  ShowPage("Sql");
  EXPECT_EQ(Page().RowLimitEdit->value(), 200);
  for (const TCase &c : cases) {
    if (c.Line == nullptr)
      continue;
    Page().RowLimitEdit->setValue(c.Limit);
    Preview();
    const TPreviewGridModel &grid = Page().PreviewRows();
    EXPECT_EQ(grid.rowCount(), c.Rows) << c.Limit;
    EXPECT_EQ(RowsLine(), c.Line);
    EXPECT_EQ(grid.index(grid.rowCount() - 1, 0).data().toString(), QString::number(c.Rows - 1));
    EXPECT_EQ(grid.index(0, 1).data().toString(), "pad"); // CHAR(200) without its padding
  }
}

TEST_F(SqlPageRows, CancelStopsALongStatementWhileTheWindowStaysResponsive) {
  Open();
  BuildLongSelfJoin();
  ShowPage("Sql");
  // An event-loop probe: served every few milliseconds while the window is free.
  int served = 0;
  QTimer probe;
  probe.setInterval(5);
  QObject::connect(&probe, &QTimer::timeout, [&] { ++served; });
  probe.start();

  Page().PreviewBtn->click();
  ASSERT_TRUE(Page().PreviewRunning());
  EXPECT_TRUE(Page().BusyBar->isVisible());
  EXPECT_TRUE(Page().CancelBtn->isVisible());
  // Served while the statement runs, and the busy line counts the time.
  ASSERT_TRUE(QTest::qWaitFor([&] { return served >= 40; }, PreviewTimeoutMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Page().ElapsedLabel->text() != "Running 0.0 s"; },
                              PreviewTimeoutMs));
  EXPECT_TRUE(Page().PreviewRunning());

  // A second Preview and a Check are refused while it runs.
  Page().PreviewBtn->click();
  EXPECT_EQ(Message(), "A preview is already running");
  Page().CheckBtn->click();
  EXPECT_EQ(Message(), "A preview is running: cancel it or wait until it ends before checking");

  const int servedBeforeCancel = served;
  const auto pressed = std::chrono::steady_clock::now();
  Page().CancelBtn->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().PreviewRunning(); }, PreviewTimeoutMs));
  const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - pressed);
  RecordProperty("cancel_ms", std::to_string(latency.count()));
  EXPECT_GT(served, servedBeforeCancel);
  EXPECT_NE(Message().find("cancelled"), std::string::npos) << Message();
  EXPECT_EQ(RowsLine(), "0 rows shown, the fetch stopped");
  EXPECT_FALSE(Page().BusyBar->isVisible());
  EXPECT_FALSE(Page().CancelBtn->isVisible());

  // A following Preview works: without the WHERE condition every other pair matches.
  FQuerys.VirtualWhere.First();
  FQuerys.VirtualWhere.Delete();
  Preview();
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(RowsLine(), "200 rows shown, more available");
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(SqlPageRows, ClosingTheWindowStopsARunningPreviewFirst) {
  struct TCase {
    const char *Name;
    std::function<void(TZEPBuilderFrm &)> Close;
    int Result;
  };
  const TCase cases[] = {
      {"Abort", [](TZEPBuilderFrm &w) { w.findChild<QPushButton *>("BitBtn2")->click(); }, mrAbort},
      {"OK", [](TZEPBuilderFrm &w) { w.findChild<QPushButton *>("BitBtn1")->click(); }, mrOk},
      {"close box",
       [this](TZEPBuilderFrm &w) {
         FScript.Answers = {true}; // discard the query
         w.close();
       },
       mrCancel},
      {"another page",
       [](TZEPBuilderFrm &w) {
         auto *pages = w.findChild<QTabWidget *>("SqlPageControl");
         pages->setCurrentIndex(0);
       },
       mrNone},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    FWindow = NewWindow();
    Open();
    BuildLongSelfJoin();
    ShowPage("Sql");
    Page().PreviewBtn->click();
    ASSERT_TRUE(Page().PreviewRunning());
    c.Close(*FWindow);
    // Stopped before the window let go: the catalog may close at once.
    EXPECT_FALSE(Page().PreviewRunning());
    EXPECT_NE(Message().find("cancelled"), std::string::npos) << Message();
    EXPECT_EQ(FWindow->result(), c.Result);
    EXPECT_EQ(FWindow->isVisible(), c.Result == mrNone);
    FWindow->hide();
  }
  FWindow.reset();
  FRelations.CloseCatalog();
  EXPECT_FALSE(FRelations.MasterConnection.Connected());
}

} // namespace

// --- Parameters ---

// Presses Preview; user acts in the parameter dialog, which must close. Answers whether
// the dialog opened.
bool PreviewWithParams(TSqlPage &page, const std::function<void(TParamValuesFrm &)> &user) {
  const bool opened =
      buildertest::InModalDialog<TParamValuesFrm>([&page] { page.PreviewBtn->click(); }, user);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !page.PreviewRunning(); }, PreviewTimeoutMs));
  return opened;
}

// A procedure's argument is a parameter: Check lists it, Preview asks for its value and
// binds it, and the rows are those isql gives for the call with the value written in.
TEST_F(SqlPageSample, AProcedureArgumentThatIsAParameterIsAskedForAndBound) {
  zepltest::TempDir dir;
  const std::string isqlCopy = dir.File("sample.fdb");
  zepltest::CopyDatabase(isqlCopy,
                         zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  FWindow = NewWindow();
  sqltest::TModelBuilder builder(FQuerys);
  builder.Table("ORDERS_OF_CITY", "r0")
      .Arguments("r0", ":CITY, 0")
      .Column("r0.ORDERNO")
      .Column("r0.AMOUNT")
      .OrderBy("r0.ORDERNO");
  ShowPage("Sql");
  const std::string sql = Page().GenQuerySql->text().toStdString();
  EXPECT_EQ(sql, "SELECT r0.ORDERNO,r0.AMOUNT\n"
                 " FROM ORDERS_OF_CITY(:CITY, 0) r0\n"
                 "ORDER BY r0.ORDERNO");
  Page().CheckBtn->click();
  EXPECT_EQ(Message(), "Statement is valid; 2 output columns: ORDERNO, AMOUNT; "
                       "1 parameter: :CITY");
  const std::vector<std::vector<std::string>> expected =
      IsqlRows(isqlCopy, "SELECT r0.ORDERNO,r0.AMOUNT FROM ORDERS_OF_CITY('Bonn', 0) r0 "
                         "ORDER BY r0.ORDERNO");
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_TRUE(PreviewWithParams(Page(), [](TParamValuesFrm &dialog) {
    ASSERT_EQ(dialog.ValueEdits.size(), 1u);
    dialog.ValueEdits[0]->setText("Bonn");
    dialog.OkBtn->click();
  }));
  EXPECT_EQ(GridRows(), expected);
  EXPECT_EQ(Page().GenQuerySql->text().toStdString(), sql);
}

// A procedure argument of the wrong type: Check passes (Firebird converts the text only when
// the call runs), Preview shows Firebird's conversion error, and the design and its
// statement stay as they were.
TEST_F(SqlPageSample, AProcedureArgumentOfTheWrongTypeIsNamedByPreviewAndNothingIsLost) {
  FWindow = NewWindow();
  sqltest::TModelBuilder builder(FQuerys);
  builder.Table("ORDERS_OF_CITY", "r0").Arguments("r0", "'Bonn', 'many'").Column("r0.ORDERNO");
  ShowPage("Sql");
  const std::string sql = Page().GenQuerySql->text().toStdString();
  EXPECT_EQ(sql, "SELECT r0.ORDERNO\n FROM ORDERS_OF_CITY('Bonn', 'many') r0");
  Preview();
  EXPECT_NE(Message().find("conversion error"), std::string::npos) << Message();
  EXPECT_EQ(FQuerys.BuildSQL(), sql);
  EXPECT_EQ(FQuerys.Query().Relations.front().Arguments, "'Bonn', 'many'");
}

// A condition names a parameter and a "?": Check lists both, Preview asks for their
// values and binds them (the statement keeps its markers), a value left out is named and
// the dialog stays, the values come back at the next Preview, Abort runs nothing, a value
// Firebird cannot convert is told and kept, and NULL binds NULL.
TEST_F(SqlPageSample, PreviewAsksForTheParametersAndBindsThem) {
  FWindow = NewWindow();
  sqltest::TModelBuilder builder(FQuerys);
  builder.Table("CUSTOMER", "r0")
      .Column("r0.NAME")
      .Column("r0.CITY")
      .Where(" AND ", "", "r0.CITY", "=", ":city")
      .Where(" AND ", "", "r0.CREDIT", ">", "?")
      .OrderBy("r0.NAME");
  ShowPage("Sql");
  Open();
  const std::string sql = Page().GenQuerySql->text().toStdString();
  ASSERT_NE(sql.find("r0.CITY = :city"), std::string::npos) << sql;
  ASSERT_NE(sql.find("r0.CREDIT > ?"), std::string::npos) << sql;

  Page().CheckBtn->click();
  EXPECT_EQ(Message(), "Statement is valid; 2 output columns: NAME, CITY; "
                       "2 parameters: :CITY, ?1");

  EXPECT_TRUE(PreviewWithParams(Page(), [&](TParamValuesFrm &dialog) {
    ASSERT_EQ(dialog.ValueEdits.size(), 2u);
    dialog.ValueEdits[0]->setText("Bonn");
    dialog.OkBtn->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(FScript.Messages,
              std::vector<std::string>{"The parameter ?1 has no value: enter one or tick NULL"});
    dialog.ValueEdits[1]->setText("10000");
    dialog.OkBtn->click();
  }));
  EXPECT_EQ(GridRows(), (std::vector<std::vector<std::string>>{{"NAME=Miller GmbH", "CITY=Bonn"}}));
  EXPECT_EQ(Page().GenQuerySql->text().toStdString(), sql);

  // The values come back; Abort runs nothing and the rows stay.
  EXPECT_TRUE(PreviewWithParams(Page(), [](TParamValuesFrm &dialog) {
    EXPECT_EQ(dialog.ValueEdits[0]->text(), "Bonn");
    EXPECT_EQ(dialog.ValueEdits[1]->text(), "10000");
    dialog.AbortBtn->click();
  }));
  EXPECT_EQ(GridRows().size(), 1u);

  EXPECT_TRUE(PreviewWithParams(Page(), [](TParamValuesFrm &dialog) {
    dialog.ValueEdits[1]->setText("much");
    dialog.OkBtn->click();
  }));
  EXPECT_NE(Message().find("conversion error"), std::string::npos) << Message();
  EXPECT_NE(Message().find("Firebird refused the parameter values"), std::string::npos)
      << Message();
  EXPECT_EQ(FQuerys.BuildSQL(), sql);

  EXPECT_TRUE(PreviewWithParams(Page(), [](TParamValuesFrm &dialog) {
    EXPECT_EQ(dialog.ValueEdits[1]->text(), "much");
    dialog.ValueEdits[1]->setText("1000");
    dialog.OkBtn->click();
  }));
  EXPECT_EQ(GridRows(), (std::vector<std::vector<std::string>>{{"NAME=Miller GmbH", "CITY=Bonn"},
                                                               {"NAME=Rossi Srl", "CITY=Bonn"}}));
  EXPECT_EQ(Message(), "");

  EXPECT_TRUE(PreviewWithParams(Page(), [](TParamValuesFrm &dialog) {
    dialog.NullBoxes[0]->click();
    EXPECT_FALSE(dialog.ValueEdits[0]->isEnabled());
    dialog.OkBtn->click();
  }));
  EXPECT_TRUE(GridRows().empty());
  EXPECT_EQ(RowsLine(), "0 rows");
  EXPECT_EQ(FScript.Messages.size(), 1u);
}
