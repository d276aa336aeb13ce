// The window over databases of four character sets (CharsetDatabases.h), through the
// embedded engine and through the loopback test server: the relation "Größe" dropped with
// its fields, a condition typed with non-ASCII text, Preview's rows against isql's for the
// statement OK returns, that statement in isql-fb, the status line's note, and a design
// saved and opened again.
#include "BuilderColumnsPage.h"
#include "BuilderConditionPage.h"
#include "BuilderSqlPage.h"
#include "BuilderSqlPagePreview.h"
#include "CharsetDatabases.h"
#include "test_tables_fixture.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include <filesystem>

using namespace tablestest;
using zepltest::TCharsetDatabase;

namespace {

using Texts = std::vector<std::string>;
using Rows = std::vector<Texts>;

constexpr int PreviewTimeoutMs = 60000;

enum class TThrough { Embedded, Server };

struct TWindowCase {
  TCharsetDatabase Database;
  TThrough Through;
};

std::string CaseName(const testing::TestParamInfo<TWindowCase> &info) {
  return std::string(info.param.Database.Name) +
         (info.param.Through == TThrough::Server ? "ThroughTheServer" : "Embedded");
}

std::vector<TWindowCase> WindowCases() {
  std::vector<TWindowCase> cases;
  for (const TThrough through : {TThrough::Embedded, TThrough::Server})
    for (const TCharsetDatabase &database : zepltest::CharsetDatabases())
      cases.push_back({database, through});
  return cases;
}

// Types text into widget key by key, as a keyboard with those characters does; QTest's own
// typing knows only ASCII keys.
void TypeText(QWidget *widget, const QString &text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

class CharsetWindow : public TablesFixture, public testing::WithParamInterface<TWindowCase> {
protected:
  CharsetWindow() : TablesFixture(false) {}

  void SetUp() override {
    const TWindowCase &c = GetParam();
    // The window's attachment and isql's each have a file of their own: an embedded
    // attachment, and a server, hold the file they open.
    FPath = FDir.File("charset.fdb");
    FIsqlCopy = FDir.File("isql.fdb");
    zepltest::MakeCharsetDatabase(c.Database, FPath);
    std::filesystem::copy_file(FPath, FIsqlCopy);
    std::string name = FPath;
    if (c.Through == TThrough::Server) {
      if (zepltest::TestServer().empty())
        GTEST_SKIP() << "no Firebird test server runs in " << zepltest::TestServerRoot()
                     << " (scripts/test starts one with scripts/fbserver)";
      const std::string handed = zepltest::HandToTestServer(FPath);
      ASSERT_TRUE(handed.empty()) << handed;
      name = zepltest::TestServer() + ":" + FPath;
    }
    FRelations.ApplyDatabaseName(name);
    FRelations.ApplyUserName(zepltest::TestUser());
    FRelations.ApplyPassword(zepltest::TestPassword());
    FRelations.ApplyCodePage(c.Database.CodePage);
    FRelations.OpenCatalog();
    FQuerys.SqlDialect = FRelations.MasterConnection.Dialect();
    Renew();
  }

  TColumnsPage &ColumnsPage() const { return *Find<TColumnsPage>("Columns"); }
  TConditionPage &Where() const { return *Find<TConditionPage>("Where"); }
  TSqlPage &SqlPage() const { return *Find<TSqlPage>("Sql"); }

  Texts AvailableEntries() const {
    Texts entries;
    const QAbstractItemModel &list = *ColumnsPage().AvailableColumns->model();
    for (int i = 0; i < list.rowCount(); ++i)
      entries.push_back(list.index(i, 0).data().toString().toStdString());
    return entries;
  }

  // Add Column over the entry, as a click on it and on the button do.
  void AddColumn(const std::string &entry) {
    const Texts entries = AvailableEntries();
    const auto found = std::find(entries.begin(), entries.end(), entry);
    ASSERT_NE(found, entries.end()) << entry;
    TMemGrid &list = *ColumnsPage().AvailableColumns;
    list.setCurrentIndex(list.model()->index(static_cast<int>(found - entries.begin()), 0));
    ColumnsPage().AddColumnBtn->click();
  }

  // Add, the left side chosen from its list, "=", the right side typed, Apply.
  void AddCondition(const std::string &left, const std::string &right) {
    TConditionPage &page = Where();
    page.AddBtn->click();
    const int index = page.Expression1Box->findText(QString::fromStdString(left));
    std::string offered;
    for (int i = 0; i < page.Expression1Box->count(); ++i)
      offered += " [" + page.Expression1Box->itemText(i).toStdString() + "]";
    ASSERT_GE(index, 0) << left << " among" << offered;
    page.Expression1Box->setCurrentIndex(index);
    page.OperatorBox->setCurrentIndex(page.OperatorBox->findText(QStringLiteral("    =")));
    page.Expression2Box->lineEdit()->clear();
    TypeText(page.Expression2Box->lineEdit(), QString::fromStdString(right));
    page.ApplyBtn->click();
  }

  // Preview's rows as isql's list form shows them, "CAPTION=value".
  Rows Preview() {
    SqlPage().PreviewBtn->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !SqlPage().PreviewRunning(); }, PreviewTimeoutMs));
    const TPreviewGridModel &grid = SqlPage().PreviewRows();
    Rows rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
      Texts &row = rows.emplace_back();
      for (int c = 0; c < grid.columnCount(); ++c)
        row.push_back(grid.headerData(c, Qt::Horizontal).toString().toStdString() + "=" +
                      grid.index(r, c).data().toString().toStdString());
    }
    return rows;
  }

  // isql's rows for the statement, on its own copy of the database.
  Rows IsqlRows(const std::string &sql) const {
    return zepltest::IsqlRowsIn(GetParam().Database, FIsqlCopy, sql);
  }

  zepltest::TempDir FDir;
  std::string FPath;
  std::string FIsqlCopy;
};

TEST_P(CharsetWindow, NamesConditionsPreviewStatementAndDesignAreUtf8) {
  const TCharsetDatabase &database = GetParam().Database;
  const std::string currency = database.Currency;

  // The catalog's names in the Tables page, the box and the available columns.
  Tables().LocateEdit->clear();
  TypeText(Tables().LocateEdit, QStringLiteral("grö"));
  EXPECT_EQ(FRelations.Relations.FieldByName("RDB$RELATION_NAME").AsString(), "Größe");
  Drop("Größe", LeftPlace);
  const Texts entries = AvailableEntries();
  for (const char *entry : {"r0.Müller (Größe)", "r0.Øre (Größe)", "r0.€ (Größe)"})
    EXPECT_NE(std::find(entries.begin(), entries.end(), entry), entries.end()) << entry;

  ShowPage("Columns");
  AddColumn("r0.Müller (Größe)");
  AddColumn("r0.€ (Größe)");
  ShowPage("Where");
  AddCondition("r0.\"€\"", "'" + currency + "'");
  ShowPage("Sql");
  const std::string sql = SqlPage().GenQuerySql->text().toStdString();
  const std::string expected = "SELECT r0.\"Müller\",r0.\"€\"\n"
                               " FROM \"Größe\" r0\n"
                               "WHERE  r0.\"€\"     = '" +
                               currency + "' \n";
  EXPECT_EQ(sql, expected);

  // Preview finds the row Firebird finds, and shows it as isql does.
  const Rows rows = Preview();
  EXPECT_EQ(rows, (Rows{{"Müller=Müller", "€=" + currency}}));
  EXPECT_EQ(rows, IsqlRows(sql));

  // The status line's note, its whole text in the tip.
  const QLabel &note = *Find<QLabel>("CharsetNote");
  const std::string characterSet = database.CharacterSet;
  EXPECT_EQ(note.isVisibleTo(FWindow.get()), characterSet != "UTF8");
  EXPECT_EQ(note.toolTip().toStdString(), FRelations.MasterConnection.CharacterSetWarning());

  // OK returns the statement, in UTF-8, and isql reads it as the window did.
  QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
  EXPECT_EQ(FWindow->result(), mrOk);
  EXPECT_EQ(FWindow->ResultText(), expected);
  EXPECT_TRUE(FScript.Messages.empty()) << FScript.Messages.front();
}

TEST_P(CharsetWindow, ADesignSavedOverTheDatabaseOpensAgainTheSame) {
  const std::string currency = GetParam().Database.Currency;
  Drop("Größe", LeftPlace);
  ShowPage("Columns");
  AddColumn("r0.Øre (Größe)");
  ShowPage("Where");
  AddCondition("r0.\"Müller\"", "'Müller'");
  ShowPage("Sql");
  const std::string sql = SqlPage().GenQuerySql->text().toStdString();
  EXPECT_EQ(IsqlRows(sql), (Rows{{"Øre=1"}}));

  const std::string base = FDir.File("größe-design");
  FWindow->SetDesignFileDialogs([&](QWidget *) { return std::optional<std::string>(base); },
                                [&](QWidget *) { return std::optional<std::string>(base); });
  FWindow->SpeedButton3Click();
  EXPECT_EQ(Status(), "Saved größe-design.qrb");
  // The relation's name is stored as the catalog gives it, in UTF-8.
  EXPECT_NE(zepltest::ReadFile(base + ".tbl").find("Größe"), std::string::npos);

  Renew();
  FWindow->SetDesignFileDialogs([&](QWidget *) { return std::optional<std::string>(base); },
                                [&](QWidget *) { return std::optional<std::string>(base); });
  FWindow->SpeedButton2Click();
  EXPECT_EQ(Status(), "Opened größe-design.qrb");
  ShowPage("Sql");
  EXPECT_EQ(SqlPage().GenQuerySql->text().toStdString(), sql);
  EXPECT_EQ(Preview(), (Rows{{"Øre=1"}}));
  EXPECT_TRUE(FScript.Messages.empty()) << FScript.Messages.front();
}

INSTANTIATE_TEST_SUITE_P(FourCharacterSets, CharsetWindow, testing::ValuesIn(WindowCases()),
                         CaseName);

} // namespace
