// Character sets: the code pages of texts Firebird does not convert, and the catalog and
// its connection over databases of four character sets (CharsetDatabases.h), through the
// embedded engine and through the loopback test server: names, values and conditions in
// UTF-8, and what the connection says about the character sets.
#include "CharsetDatabases.h"
#include "DMRelations.h"
#include "FbTextCodec.h"
#include "TFbError.h"
#include "TFbStatement.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <tuple>

namespace {

using zepltest::TCharsetDatabase;
using Texts = std::vector<std::string>;

TEST(TextCodec, DecodesAndEncodesTheCodePagesBytes) {
  struct TCase {
    const char *CharacterSet;
    std::string Bytes;
    std::string Utf8;
  };
  const TCase cases[] = {
      {"WIN1252",
       "M\xfcller \x80 Gr\xf6\xdf"
       "e \xd8re",
       "Müller € Größe Øre"},
      {"win_1252", "\x80", "€"},
      {"ISO8859_1", "M\xfcller \xd8re \xa4", "Müller Øre ¤"},
      {"DOS850", "M\x81ller", "Müller"},
      {"KOI8R", "\xf0\xd2\xc9\xd7\xc5\xd4", "Привет"},
      {"SJIS_0208", "\x93\xfa\x96\x7b", "日本"},
      {"UTF8",
       "Gr\xc3\xb6\xc3\x9f"
       "e",
       "Größe"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.CharacterSet);
    TFbTextCodec codec(c.CharacterSet);
    EXPECT_EQ(codec.Decode(c.Bytes), c.Utf8);
    EXPECT_EQ(codec.Encode(c.Utf8), c.Bytes);
  }
  EXPECT_EQ(TFbTextCodec("win_1252").CharacterSet(), "WIN1252");
  EXPECT_EQ(TFbTextCodec::CharacterSetName("iso8859_1"), "ISO8859_1");
}

TEST(TextCodec, BytesItCannotReadAreShownEscapedAndCharactersItCannotWriteRefused) {
  // Without a code page only UTF-8 passes; 0x81 is undefined in WIN1252.
  EXPECT_EQ(TFbTextCodec().Decode("M\xfcller, Gr\xc3\xb6\xc3\x9f"
                                  "e, \xed\xa0\x80"),
            "M\\xFCller, Größe, \\xED\\xA0\\x80");
  EXPECT_EQ(TFbTextCodec().Encode("Größe"), "Größe");
  EXPECT_EQ(TFbTextCodec("WIN1252").Decode("a\x81z"), "a\\x81z");
  // A multi-byte sequence cut off at the end.
  EXPECT_EQ(TFbTextCodec("SJIS_0208").Decode("\x93\xfa\x96"), "日\\x96");

  try {
    TFbTextCodec("ISO8859_1").Encode("5 € for Øre");
    ADD_FAILURE() << "no refusal";
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "The text \"5 € for Øre\" cannot be written in the character set "
                               "ISO8859_1: it has no \"€\".");
  }
  EXPECT_THROW(TFbTextCodec("WIN1252").Encode("M\xfcller"), std::runtime_error);

  for (const char *name : {"ISO8859_15", "LATIN9", "CYRL", "EBCDIC"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TFbTextCodec::CharacterSetName(name), "");
    try {
      TFbTextCodec codec(name);
      ADD_FAILURE() << "no refusal";
    } catch (const std::invalid_argument &error) {
      EXPECT_EQ(error.what(), TFbTextCodec::UnknownText(name));
    }
    TFbConnection connection;
    connection.SetCodePage("WIN1252");
    EXPECT_THROW(connection.SetCodePage(name), std::invalid_argument);
    EXPECT_EQ(connection.CodePage(), "WIN1252");
  }
}

// Where a database of the table is opened: by the embedded engine or through the server.
enum class TThrough { Embedded, Server };

struct TCatalogCase {
  TCharsetDatabase Database;
  TThrough Through;
};

std::string CaseName(const testing::TestParamInfo<TCatalogCase> &info) {
  return std::string(info.param.Database.Name) +
         (info.param.Through == TThrough::Server ? "ThroughTheServer" : "Embedded");
}

// Every database, or those that pass the filter, each way.
std::vector<TCatalogCase> CatalogCases(bool (*filter)(const TCharsetDatabase &) = nullptr) {
  std::vector<TCatalogCase> cases;
  for (const TThrough through : {TThrough::Embedded, TThrough::Server})
    for (const TCharsetDatabase &database : zepltest::CharsetDatabases())
      if (filter == nullptr || filter(database))
        cases.push_back({database, through});
  return cases;
}

bool WithoutCharacterSet(const TCharsetDatabase &database) {
  return database.Win1252Bytes;
}

bool OfACodePage(const TCharsetDatabase &database) {
  return std::string(database.CharacterSet) != "UTF8";
}

class CharsetCatalog : public testing::TestWithParam<TCatalogCase> {
protected:
  void SetUp() override {
    const TCatalogCase &c = GetParam();
    FPath = FDir.File("charset.fdb");
    zepltest::MakeCharsetDatabase(c.Database, FPath);
    FName = FPath;
    if (c.Through == TThrough::Server) {
      if (zepltest::TestServer().empty())
        GTEST_SKIP() << "no Firebird test server runs in " << zepltest::TestServerRoot()
                     << " (scripts/test starts one with scripts/fbserver)";
      const std::string handed = zepltest::HandToTestServer(FPath);
      ASSERT_TRUE(handed.empty()) << handed;
      FName = zepltest::TestServer() + ":" + FPath;
    }
  }

  void Open(TRelationsDM &dm, const std::string &codePage) const {
    dm.ApplyDatabaseName(FName);
    dm.ApplyUserName(zepltest::TestUser());
    dm.ApplyPassword(zepltest::TestPassword());
    dm.ApplyCodePage(codePage);
    dm.OpenCatalog();
  }

  static Texts Column(TMemTable &table, const char *field) {
    Texts values;
    for (table.First(); !table.Eof(); table.Next())
      values.push_back(table.FieldByName(field).AsString());
    return values;
  }

  // The rows of sql, each value as text ("" for null).
  static std::vector<Texts> Rows(TFbConnection &connection, const std::string &sql) {
    TFbStatement statement(connection, sql);
    statement.Execute();
    std::vector<Texts> rows;
    while (statement.Fetch()) {
      Texts &row = rows.emplace_back();
      for (std::size_t i = 0; i < statement.ColumnCount(); ++i)
        row.push_back(statement.Cell(i).Text);
    }
    return rows;
  }

  zepltest::TempDir FDir;
  std::string FPath;
  std::string FName;
};

TEST_P(CharsetCatalog, NamesValuesAndConditionsAreUtf8) {
  const TCharsetDatabase &database = GetParam().Database;
  const std::string currency = database.Currency;
  TRelationsDM dm;
  Open(dm, database.CodePage);
  TFbConnection &connection = dm.MasterConnection;
  EXPECT_EQ(connection.DatabaseCharacterSet(), database.CharacterSet);
  EXPECT_EQ(connection.CharacterSet(), database.Win1252Bytes ? "WIN1252" : "UTF8");

  // The relation list and the fields query, whose parameter is the non-ASCII name.
  ASSERT_TRUE(dm.Relations.Locate("RDB$RELATION_NAME", std::string("Größe")));
  EXPECT_EQ(Column(dm.RelationFields, "RDB$FIELD_NAME"), (Texts{"Müller", "Øre", "€", "NOTE"}));

  // Values, a text blob among them, and conditions typed with non-ASCII text.
  const std::string select = "SELECT r0.\"Müller\", r0.\"Øre\", r0.\"€\", r0.NOTE"
                             " FROM \"Größe\" r0";
  EXPECT_EQ(Rows(connection, select + " ORDER BY r0.\"Øre\""),
            (std::vector<Texts>{{"Müller", "1", currency, "Müller zahlt 5 " + currency},
                                {"Øre", "2", "Größe", "Øre"},
                                {"plain", "3", "x", ""}}));
  for (const auto &[condition, found] : std::vector<std::pair<std::string, Texts>>{
           {"r0.\"Müller\" = 'Müller'", {"1"}},
           {"r0.\"€\" = '" + currency + "'", {"1"}},
           {"r0.\"Müller\" STARTING WITH 'Ø'", {"2"}},
           {"r0.\"€\" = 'Größe' OR r0.NOTE CONTAINING 'zahlt 5 " + currency + "'", {"1", "2"}},
           // Firebird upper-cases NONE texts only in their ASCII letters.
           {"UPPER(r0.\"Müller\") = 'MÜLLER'", database.Win1252Bytes ? Texts{} : Texts{"1"}}}) {
    SCOPED_TRACE(condition);
    Texts keys;
    for (const Texts &row :
         Rows(connection, "SELECT r0.\"Øre\" FROM \"Größe\" r0 WHERE " + condition + " ORDER BY 1"))
      keys.push_back(row[0]);
    EXPECT_EQ(keys, found);
  }
  // The names of the columns, as Check lists them.
  EXPECT_EQ(connection.Describe(select).Columns, (Texts{"Müller", "Øre", "€", "NOTE"}));

  // Firebird's refusals name the place in the UTF-8 text, counted in its bytes as the Sql
  // page counts them, and name what is unknown in UTF-8.
  const std::string unfinished =
      "SELECT r0.\"Øre\" FROM \"Größe\" r0 WHERE r0.\"Müller\" = 'Müller' +";
  const std::string unknown = "SELECT r0.\"Größe\" FROM \"Größe\" r0";
  for (const auto &[sql, place, named] :
       std::vector<std::tuple<std::string, std::size_t, std::string>>{
           {unfinished, unfinished.find('+') + 1, ""},
           {unknown, unknown.find("r0") + 1, "R0.Größe"}}) {
    SCOPED_TRACE(sql);
    try {
      connection.PrepareOnly(sql);
      ADD_FAILURE() << "no refusal";
    } catch (const TFbError &error) {
      EXPECT_EQ(error.Line(), 1);
      EXPECT_EQ(static_cast<std::size_t>(error.Column()), place) << error.what();
      EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
    }
  }
}

TEST_P(CharsetCatalog, TheConnectionSaysWhatItsCharacterSetsMean) {
  const TCharsetDatabase &database = GetParam().Database;
  TRelationsDM dm;
  Open(dm, database.CodePage);
  const std::string warning = dm.MasterConnection.CharacterSetWarning();
  const std::string note = dm.MasterConnection.CharacterSetNote();
  const std::string characterSet = database.CharacterSet;
  if (characterSet == "UTF8") {
    EXPECT_EQ(warning, "");
    EXPECT_EQ(note, "");
  } else if (characterSet == "NONE") {
    EXPECT_EQ(warning, "The database has no character set (NONE): its texts are read and "
                       "written as WIN1252.");
    EXPECT_EQ(note, "The database has no character set (NONE): texts read as WIN1252");
  } else {
    EXPECT_EQ(warning, "The connection's character set UTF8 differs from the database's default "
                       "character set " +
                           characterSet + ": Firebird converts every text, and refuses text that " +
                           characterSet + " cannot hold.");
    EXPECT_EQ(note, "Character sets differ: connection UTF8, database " + characterSet);
  }
  dm.CloseCatalog();
  EXPECT_EQ(dm.MasterConnection.CharacterSetWarning(), "");
  EXPECT_EQ(dm.MasterConnection.CharacterSet(), "");
}

class CharsetCatalogWithoutCharacterSet : public CharsetCatalog {};

// A database without a character set whose code page nobody named: the names, which the
// catalog holds in UTF-8, are right; the texts are shown with their bytes escaped, and
// the connection says why.
TEST_P(CharsetCatalogWithoutCharacterSet, WithoutACodePageStrayBytesAreShownEscaped) {
  TRelationsDM dm;
  Open(dm, "");
  EXPECT_EQ(dm.MasterConnection.CharacterSet(), "UTF8");
  EXPECT_EQ(dm.MasterConnection.CharacterSetWarning(), TFbConnection::NoCharacterSetText);
  EXPECT_EQ(dm.MasterConnection.CharacterSetNote(), "The database has no character set (NONE)");
  ASSERT_TRUE(dm.Relations.Locate("RDB$RELATION_NAME", std::string("Größe")));
  EXPECT_EQ(Column(dm.RelationFields, "RDB$FIELD_NAME"), (Texts{"Müller", "Øre", "€", "NOTE"}));
  EXPECT_EQ(Rows(dm.MasterConnection,
                 "SELECT r0.\"Müller\", r0.\"€\", r0.NOTE FROM \"Größe\" r0 WHERE r0.\"Øre\" < 3"
                 " ORDER BY r0.\"Øre\""),
            (std::vector<Texts>{{"M\\xFCller", "\\x80", "M\\xFCller zahlt 5 \\x80"},
                                {"\\xD8re", "Gr\\xF6\\xDFe", "\\xD8re"}}));

  // Naming the code page afterwards reconnects and reads them right.
  dm.ApplyCodePage("win1252");
  EXPECT_FALSE(dm.MasterConnection.Connected());
  dm.OpenCatalog();
  EXPECT_EQ(
      Rows(dm.MasterConnection, "SELECT r0.\"Müller\" FROM \"Größe\" r0 WHERE r0.\"Øre\" = 1"),
      (std::vector<Texts>{{"Müller"}}));
}

class CharsetCatalogOfACodePage : public CharsetCatalog {};

// A condition with a character that the database's character set cannot hold fails with
// Firebird's message (or the code page's refusal), never finds other rows.
TEST_P(CharsetCatalogOfACodePage, ACharacterTheDatabaseCannotHoldIsRefused) {
  const TCharsetDatabase &database = GetParam().Database;
  TRelationsDM dm;
  Open(dm, database.CodePage);
  const std::string sql = "SELECT r0.\"Øre\" FROM \"Größe\" r0 WHERE r0.\"Müller\" = 'Dvořák'";
  try {
    Rows(dm.MasterConnection, sql);
    ADD_FAILURE() << "no refusal";
  } catch (const TFbError &error) {
    EXPECT_NE(std::string(error.what())
                  .find("Cannot transliterate character between character "
                        "sets"),
              std::string::npos)
        << error.what();
  } catch (const std::runtime_error &error) {
    EXPECT_EQ(std::string(error.what()),
              "The text \"" + sql +
                  "\" cannot be written in the character set WIN1252: it has no \"ř\".");
  }
}

INSTANTIATE_TEST_SUITE_P(FourCharacterSets, CharsetCatalog, testing::ValuesIn(CatalogCases()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(None, CharsetCatalogWithoutCharacterSet,
                         testing::ValuesIn(CatalogCases(WithoutCharacterSet)), CaseName);
INSTANTIATE_TEST_SUITE_P(CodePages, CharsetCatalogOfACodePage,
                         testing::ValuesIn(CatalogCases(OfACodePage)), CaseName);

} // namespace
