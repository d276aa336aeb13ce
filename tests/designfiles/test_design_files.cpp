// Query design files: a design saved and loaded through real files and a real diagram
// document, the numbers new joins and aliases continue from, and the refusal of missing,
// damaged and foreign files with the state each leaves.
#include "DCStreams.h"
#include "DesignTestSupport.h"
#include "QuerysFiles.h"
#include "gStyles.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using namespace designtest;
namespace fs = std::filesystem;

namespace {

// Kept in alphabetical order because it is compared directly with the folder listing. The options
// file .opt is left out, since a design with default options does not write one.
const std::vector<std::string> DesignExtensions = {".cln", ".dgr", ".grp", ".hav", ".jnf", ".jni",
                                                   ".ord", ".qrb", ".tbl", ".usf", ".whr"};

using TSnapshot = modeltest::TModelSnapshot;

// The result is indexed by table in the order QueryTables gives. Tests read entries by number (1
// relations, 2 join conditions, 8 available columns), so a change of that order moves those
// indexes too.
TSnapshot Snapshot(TQuerysDM &model) {
  return modeltest::Snapshot(model, QueryTables(model));
}

// Replaces the whole file. Binary mode keeps the bytes exactly as given, which matters for
// contents with NUL bytes or a deliberately broken checksum.
void WriteBytes(const std::string &fileName, const std::string &bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Gives each test its own temporary folder and its own saving workspace, so files and counters of
// one test cannot reach another.
class DesignFiles : public ::testing::Test {
protected:
  // Runs once before the first test of this fixture, not before each one. The plain TEST cases
  // further down do not get it, and they build no diagram.
  static void SetUpTestSuite() { RegisterRepresentationClasses(); }

  zepltest::TempDir FDir;
  // Initialised from FDir, so it must stay declared after it. The path has no extension: saving
  // and loading add .qrb, .tbl and the others themselves.
  std::string FBase = FDir.File("report");
  TWorkspace FSaved;

  // The sample design saved under Base.
  void SaveSample() {
    BuildSampleDesign(FSaved.Model, FSaved.Diagram);
    FSaved.Model.SaveQuery(FBase);
  }

  // After a refused or failed operation: no table left in file mode, the index closed.
  static void ExpectNormalMode(TQuerysDM &model) {
    // The index table SaveTo is checked apart from this loop because its resting state is the
    // opposite one: the query tables stay open, the index stays closed. The table name goes into
    // the message to tell which one failed.
    for (TMemTable *table : QueryTables(model)) {
      EXPECT_TRUE(table->Active()) << table->Name();
      EXPECT_FALSE(table->Persistent()) << table->Name();
    }
    EXPECT_FALSE(model.SaveTo.Active());
    EXPECT_FALSE(model.SaveTo.Persistent());
  }
};

TEST_F(DesignFiles, SavedDesignLoadsIntoAFreshWindowWithEveryRowTheDiagramAndTheSameSql) {
  BuildSampleDesign(FSaved.Model, FSaved.Diagram);
  const std::string sql = FSaved.Model.BuildSQL();
  // Every clause is present, so the comparison after loading covers them all.
  for (const char *part : {"SUM(r2.AMOUNT) as TOTAL", "r1.SHIPDATE <= r2.SHIPPED", "'A%'",
                           "GROUP BY", "HAVING", "ORDER BY"})
    ASSERT_NE(sql.find(part), std::string::npos) << part << " in\n" << sql;
  // Taken before the save because saving empties and rereads the tables. The same snapshot then
  // serves twice, for the saving model and for the loaded one.
  const TSnapshot before = Snapshot(FSaved.Model);
  const std::vector<std::string> conditions = ConditionsByJoin(FSaved.Model);
  // Spelled out instead of merely compared with the loaded model, so conditions that were already
  // missing before the save would be noticed. Each line starts with the name of the join that owns
  // the condition.
  ASSERT_EQ(conditions,
            (std::vector<std::string>{"1: ORDERNO 0 ORDERNO 0", "1: SHIPDATE 5 SHIPPED 1",
                                      "0: CUSTNO 0 CUSTNO 0"}));

  FSaved.Model.SaveQuery(FBase);

  std::vector<std::string> expectedFiles;
  for (const std::string &extension : DesignExtensions)
    expectedFiles.push_back("report" + extension);
  // The listing must match exactly, so a temporary file left behind by the save fails here just as
  // a missing file does.
  EXPECT_EQ(FolderNames(FDir.Path()), expectedFiles);
  // The saving model holds its rows again, read back from the files, in normal mode.
  EXPECT_EQ(Snapshot(FSaved.Model), before);
  ExpectNormalMode(FSaved.Model);

  TWorkspace loaded;
  loaded.Model.LoadQuery(FBase);

  const TSnapshot after = Snapshot(loaded.Model);
  EXPECT_EQ(after, before);
  // Fixed counts guard the comparison above: two snapshots that had both lost their rows would
  // still be equal.
  EXPECT_EQ(after[1].size(), 3U); // relations
  EXPECT_EQ(after[2].size(), 3U); // join conditions of both joins
  EXPECT_EQ(after[8].size(), 6U); // available columns
  EXPECT_EQ(ConditionsByJoin(loaded.Model), conditions);
  EXPECT_EQ(loaded.Model.BuildSQL(), sql);
  ExpectNormalMode(loaded.Model);

  EXPECT_EQ(DiagramLines(loaded.Diagram.Document), DiagramLines(FSaved.Diagram.Document));
  // The stored Ids name the loaded objects again.
  TMemTable &tables = loaded.Model.VirtualTables;
  // The row's id is looked up in the loading window's own document, so this fails if a load stores
  // ids that do not belong to the objects it created there. The null check must stop the test
  // before the pointer is used.
  for (tables.First(); !tables.Eof(); tables.Next()) {
    TDCObject *vertex =
        loaded.Diagram.Document.FindObject(tables.FieldByName("TableVertexN").AsInteger());
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->ClassName(), "TTableVertex");
  }
  TMemTable &joins = loaded.Model.VirtualJoins;
  for (joins.First(); !joins.Eof(); joins.Next()) {
    TDCObject *edge =
        loaded.Diagram.Document.FindObject(joins.FieldByName("ASSOCEDGE").AsInteger());
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->ClassName(), "TJoinEdge");
  }
}

TEST_F(DesignFiles, RestrictedViewsStillStoreEveryRowAndStayRestricted) {
  BuildSampleDesign(FSaved.Model, FSaved.Diagram);
  // Taken while all rows are still visible; the two calls that follow narrow the views to one row
  // each.
  const TSnapshot all = Snapshot(FSaved.Model);
  FSaved.Model.ShowAggregations();
  FSaved.Model.ShowOuterJoins();
  ASSERT_EQ(FSaved.Model.VirtualUsedFields.RecordCount(), 1);
  ASSERT_EQ(FSaved.Model.VirtualJoins.RecordCount(), 1);

  FSaved.Model.SaveQuery(FBase);
  // The save has to reach past the filter to store hidden rows and then put the filter back, so
  // the view must again show a single row.
  EXPECT_TRUE(FSaved.Model.VirtualUsedFields.Filtered());
  EXPECT_EQ(FSaved.Model.VirtualUsedFields.RecordCount(), 1);
  EXPECT_EQ(FSaved.Model.VirtualJoins.RecordCount(), 1);

  TWorkspace loaded;
  loaded.Model.LoadQuery(FBase);
  // Equal to the unrestricted snapshot although the saving views showed one row each: what is
  // stored does not depend on what is displayed.
  EXPECT_EQ(Snapshot(loaded.Model), all);
}

TEST_F(DesignFiles, UnstoredEditsAreSavedAndClosedTablesAreSavedEmpty) {
  SaveSample();
  // As the window leaves it after a save.
  FSaved.Model.VirtualColumns.Close();
  // The edit is left open with no Post, so the save itself has to store the pending row. Without
  // that step the file would keep the old condition.
  FSaved.Model.VirtualWhere.Edit();
  FSaved.Model.VirtualWhere.FieldByName("ExprRight").SetAsString("'B%'");

  FSaved.Model.SaveQuery(FBase);

  TWorkspace loaded;
  loaded.Model.LoadQuery(FBase);
  // The first save wrote the sample's six columns, so zero here means that the closed table's file
  // was overwritten with an empty one and not left as it was.
  EXPECT_EQ(loaded.Model.VirtualColumns.RecordCount(), 0);
  EXPECT_EQ(modeltest::ViewTexts(loaded.Model.VirtualWhere, "ExprRight"),
            modeltest::ViewTexts(FSaved.Model.VirtualWhere, "ExprRight"));
  // Pins the text itself. The comparison before it would also hold if both models had lost the
  // edit.
  EXPECT_EQ(loaded.Model.VirtualWhere.FieldByName("ExprRight").AsString(), "'B%'");
}

TEST_F(DesignFiles, LoadingReplacesTheModelAddsToTheDiagramAndContinuesTheCounters) {
  // Joins named 5 and 6 (a condition of a join that is gone is refused: see the hostile
  // designs).
  FSaved.Model.JoinCounter = 5;
  SaveSample();
  // The alias r10 sorts before r2 as text but is the largest as a number, so the next alias is 11
  // only if the digits are compared as numbers.
  modeltest::AddTable(FSaved.Model, "EXTRA", "r10", FSaved.Diagram.AddTableVertex({700, 100}));
  FSaved.Model.SaveQuery(FBase);

  // A window that already shows a relation, at the start of a load's counters.
  TWorkspace fresh;
  // This box is in the window before the load. It shows the difference between the two halves of a
  // load: model rows are replaced, diagram objects are added.
  const std::int32_t own = fresh.Diagram.AddTableVertex({50, 50});
  modeltest::AddTable(fresh.Model, "OWN", "r0", own);
  EXPECT_EQ(fresh.Model.NextAliasNumber(), 1);
  fresh.Model.LoadQuery(FBase);

  // OWN is gone from the model, while its box still counts in the diagram below.
  EXPECT_EQ(modeltest::ViewTexts(fresh.Model.VirtualTables, "TableName"),
            (std::vector<std::string>{"EXTRA", "ITEMS", "ORDERS", "CUSTOMER"}));
  // Five boxes: the window's own one, the three of the sample design and the one for EXTRA. No
  // edge existed before, so both edges come from the loaded joins.
  EXPECT_EQ(fresh.Diagram.Document.Vertices().size(), 5U);
  EXPECT_EQ(fresh.Diagram.Document.Edges().size(), 2U);
  // The largest loaded alias is r10, which gives 11. The loaded joins are named 5 and 6, which
  // gives 7 for the join counter.
  EXPECT_EQ(fresh.Model.NextAliasNumber(), 11);
  EXPECT_EQ(fresh.Model.JoinCounter, 7);
  // A new join starts with no conditions of its own instead of sharing a loaded one's.
  EXPECT_EQ(modeltest::AddJoin(fresh.Model, "r0", "r1"), "7");
  EXPECT_TRUE(fresh.Model.VirtualJoinFields.IsEmpty());

  // The counter never goes back.
  TWorkspace later;
  later.Model.JoinCounter = 40;
  later.Model.LoadQuery(FBase);
  // The loaded joins 5 and 6 would ask for 7, but the larger value already reached stands.
  EXPECT_EQ(later.Model.JoinCounter, 40);
}

TEST(DesignAliases, NextAliasNumberFollowsTheLargestLoadedAlias) {
  // An alias counts only when it is a lowercase r followed by nothing but digits, and the result
  // is the largest such number plus one. So R7, r, r1a and rr3 are ignored and give 0, while r004
  // counts as 4 and gives 5. A number too large for 32 bits ends at 2147483647 instead of wrapping
  // round.
  const struct {
    std::vector<std::string> Aliases;
    std::int32_t Next;
  } cases[] = {
      {{}, 0},
      {{"r0"}, 1},
      {{"r2", "r0", "r1"}, 3},
      {{"r9", "r10"}, 11},
      {{"x5", "R7", "r", "r1a", "rr3", ""}, 0},
      {{"CUSTOMER", "r004"}, 5},
      {{"r99999999999"}, 2147483647},
  };
  // Each case uses a new model, since aliases left over from the case before would raise the
  // result. No diagram is needed, because the number comes from the table rows alone.
  for (const auto &c : cases) {
    TQuerysDM model;
    model.OpenTables();
    for (const std::string &alias : c.Aliases)
      modeltest::AddTable(model, "T", alias);
    EXPECT_EQ(model.NextAliasNumber(), c.Next) << ::testing::PrintToString(c.Aliases);
  }
}

TEST_F(DesignFiles, AMissingTableFileOpensItsTableEmpty) {
  SaveSample();
  // A missing table file counts as a table without rows, unlike a missing diagram or options file,
  // which makes the load refuse the design. Joins without conditions are therefore accepted, as
  // the two joins below show.
  fs::remove(FBase + ".whr");
  fs::remove(FBase + ".jnf");

  TWorkspace loaded;
  loaded.Model.LoadQuery(FBase);
  EXPECT_EQ(loaded.Model.VirtualWhere.RecordCount(), 0);
  // Counts stored rows and not visible ones: the view shows just the conditions of the current
  // join, so an empty view would not prove that the table is empty.
  EXPECT_EQ(loaded.Model.VirtualJoinFields.StoredCount(), 0);
  EXPECT_EQ(loaded.Model.VirtualHaving.RecordCount(), 1);
  EXPECT_EQ(loaded.Model.VirtualJoins.RecordCount(), 2);
  ExpectNormalMode(loaded.Model);
}

TEST_F(DesignFiles, TheIndexNamesTheFilesWhereTheyWereSaved) {
  SaveSample();
  fs::create_directory(FDir.File("moved"));
  // Only the index is copied. The new folder holds no table files, so the rows and boxes can come
  // only from the full paths stored in the index.
  fs::copy_file(FBase + ".qrb", FDir.File("moved/report.qrb"));

  TWorkspace loaded;
  loaded.Model.LoadQuery(FDir.File("moved/report"));
  EXPECT_EQ(loaded.Model.VirtualTables.RecordCount(), 3);
  EXPECT_EQ(loaded.Diagram.Document.Vertices().size(), 3U);
}

// Each refused load leaves the model and the diagram as they were.
// One value of a table file changed, the file written again with a sound checksum: damage
// that only the design's own rules can find.
void EditTableFile(const TMemTable &like, const std::string &fileName,
                   const std::function<void(TMemTable &)> &edit) {
  // Takes its layout from the given table, because a table file is refused by a table with other
  // fields. The model's own table is not touched. The file is written back after each call, even
  // when the edit only reads.
  TMemTable copy(like.Name());
  for (int i = 0; i < like.FieldCount(); ++i)
    copy.AddFieldLike(like.Fields(i));
  copy.Open();
  copy.LoadFromFile(fileName);
  edit(copy);
  copy.SaveToFile(fileName);
}

// Rows count from 0 here but from 1 in the messages, so row 1 is reported as "row 2". Passing
// std::monostate clears the field, which a load reports as empty.
void SetValue(const TMemTable &like, const std::string &fileName, int row, const char *field,
              const TMemValue &value) {
  EditTableFile(like, fileName, [&](TMemTable &table) {
    table.MoveTo(row);
    table.Edit();
    table.FieldByName(field).SetValue(value);
    table.Post();
  });
}

// Reads through the same helper, so the file is also written again with its rows unchanged. Tests
// need this for ids and names that are assigned while the design is built and then quoted in the
// expected messages.
std::string ValueText(const TMemTable &like, const std::string &fileName, int row,
                      const char *field) {
  std::string text;
  EditTableFile(like, fileName, [&](TMemTable &table) {
    table.MoveTo(row);
    text = table.FieldByName(field).AsString();
  });
  return text;
}

// Every kind of damage a load refuses, each in an otherwise sound saved design, with the
// message that names the file (and the row): nothing of the model or the diagram changes.
// Statement options other than the defaults go into one more file that the index names;
// they come back with a load, and the statement with them.
TEST_F(DesignFiles, OptionsOtherThanTheDefaultsAreOneMoreFileAndComeBack) {
  BuildSampleDesign(FSaved.Model, FSaved.Diagram);
  TStatementOptions options;
  options.JoinsInWhere = true;
  options.Distinct = true;
  options.FirstRows = 10;
  options.SkipRows = 5;
  // Arguments are keyed by relation alias. This value holds quotes and a comma, so it also checks
  // that the text is stored as one piece and not split.
  options.Arguments["r0"] = "'Bonn', 20";
  FSaved.Model.SetOptions(options);
  const std::string sql = FSaved.Model.BuildSQL();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // also fixes the order FIRST, SKIP, DISTINCT.
  ASSERT_EQ(sql.rfind("SELECT FIRST 10 SKIP 5 DISTINCT ", 0), 0U) << sql;
  FSaved.Model.SaveQuery(FBase);

  std::vector<std::string> expectedFiles;
  for (const std::string &extension : DesignExtensions)
    expectedFiles.push_back("report" + extension);
  // Position 6 lies between .jni and .ord, which keeps the expected list in alphabetical order.
  expectedFiles.insert(expectedFiles.begin() + 6, "report.opt");
  EXPECT_EQ(FolderNames(FDir.Path()), expectedFiles);

  TWorkspace loaded;
  loaded.Model.LoadQuery(FBase);
  EXPECT_EQ(loaded.Model.Options, options);
  EXPECT_EQ(loaded.Model.BuildSQL(), sql);

  // A design without an options file opens with the defaults, whatever was set before.
  TWorkspace plain;
  // Loaded into the workspace that still holds the options set above, so the defaults must be put
  // back by the load and cannot simply be there from the start.
  BuildSampleDesign(plain.Model, plain.Diagram);
  plain.Model.SaveQuery(FDir.File("plain"));
  loaded.Model.LoadQuery(FDir.File("plain"));
  EXPECT_TRUE(loaded.Model.Options.IsDefault());

  // The index names the options file; without it the design is refused.
  fs::remove(FBase + ".opt");
  TWorkspace refused;
  EXPECT_EQ(ErrorOf([&] { refused.Model.LoadQuery(FBase); }),
            "Options file \"" + FBase + ".opt\" not found (named by design index \"" + FBase +
                ".qrb\")");
}

TEST(DesignOptions, TheReaderRefusesWhatItCannotTake) {
  // Builds the image of an options file in memory, with a valid checksum and the layout the reader
  // expects. The bad rows therefore get past the file checks and reach the rules for single
  // options.
  const auto bytes = [](std::vector<std::pair<std::string, std::string>> rows) {
    TMemTable table("StatementOptions");
    table.AddField("Name", TMemFieldType::Text, 63, true);
    table.AddField("Value", TMemFieldType::Text, 255);
    table.Open();
    for (const auto &[name, value] : rows) {
      table.Append();
      table.FieldByName("Name").SetAsString(name);
      table.FieldByName("Value").SetAsString(value);
      table.Post();
    }
    return table.SaveToBytes();
  };
  // Used in messages only: the reader is given the bytes directly, and no file of this name is
  // written.
  const std::string file = "d.opt";
  const auto error = [&](const std::string &of) {
    return ErrorOf([&] { QuerysDesign::ReadOptions(of, file); });
  };
  TStatementOptions all;
  all.JoinsInWhere = all.Distinct = true;
  // Zero is the lowest number the reader accepts, so it has to survive the round trip as a given
  // value.
  all.FirstRows = 0;
  all.SkipRows = 7;
  all.Arguments = {{"r0", "'Bonn', 20"}, {"p", ":CITY"}};
  EXPECT_EQ(QuerysDesign::ReadOptions(QuerysDesign::OptionsBytes(all), file), all);
  EXPECT_TRUE(QuerysDesign::ReadOptions(QuerysDesign::OptionsBytes({}), file).IsDefault());
  const std::string row1 = "Options file \"d.opt\", row 1: ";
  EXPECT_EQ(error(bytes({{"Unknown", "1"}})),
            row1 + "the option \"Unknown\" is not known to this program");
  EXPECT_EQ(error(bytes({{"Distinct", "yes"}})),
            row1 + "the option \"Distinct\" is true or false, not \"yes\"");
  EXPECT_EQ(error(bytes({{"FirstRows", "-3"}})),
            row1 + "the option \"FirstRows\" takes a whole number of at least 0, not \"-3\"");
  EXPECT_EQ(error(bytes({{"Arguments r0", ""}})),
            row1 + "the option \"Arguments r0\" holds no arguments");
  // The second row repeats the same value and is still refused: a repeated name is an error even
  // when the rows agree, and the message points at the repetition.
  EXPECT_EQ(error(bytes({{"SkipRows", "2"}, {"SkipRows", "2"}})),
            "Options file \"d.opt\", row 2: the option \"SkipRows\" is given twice");
  std::string damaged = QuerysDesign::OptionsBytes(all);
  // Flips one bit in the middle. The length stays the same, so it is the checksum that has to
  // notice.
  damaged[damaged.size() / 2] ^= 0x20;
  EXPECT_EQ(error(damaged), "StatementOptions: File \"d.opt\" is damaged (checksum mismatch)");
}

TEST_F(DesignFiles, DamagedDesignsAreRefusedBeforeAnythingChanges) {
  SaveSample();
  TQuerysDM &m = FSaved.Model;
  const std::string index = FBase + ".qrb";
  const std::string indexBytes = zepltest::ReadFile(index);
  std::string damaged = indexBytes;
  damaged[damaged.size() / 2] ^= 0x20;
  // An index with the right fields but no row. The layout is copied from SaveTo because a
  // different one would be refused earlier, with the message about other fields.
  TMemTable emptyIndex;
  for (int i = 0; i < m.SaveTo.FieldCount(); ++i)
    emptyIndex.AddField(m.SaveTo.Fields(i).FieldName(), TMemFieldType::Text, 255);
  emptyIndex.Open();
  emptyIndex.SaveToFile(FDir.File("empty.qrb"));
  // The diagram of another design, which has no relation.
  {
    TWorkspace other;
    other.Diagram.SaveDiagram(FDir.File("other.dgr"));
  }
  const std::string tbl = FBase + ".tbl", jni = FBase + ".jni", jnf = FBase + ".jnf",
                    dgr = FBase + ".dgr";
  // The message quotes the id stored in the row, and that id depends on how the sample was built,
  // so it is read from the file instead of being written out here.
  const std::string vertex1 = ValueText(m.VirtualTables, tbl, 0, "TableVertexN");
  const std::string ofDiagram = " of diagram file \"" + dgr + "\"";

  // The expected messages are put together now, from the sound files, while each Spoil runs later
  // in the loop, just before its load. Most cases load the sample; those with an empty Spoil load
  // a different base name, where the fault is already in place.
  const struct {
    const char *Name;
    std::function<void()> Spoil;
    std::string LoadBase;
    std::string Error;
  } cases[] = {
      {"no index", [] {}, FDir.File("none"),
       "Design index file \"" + FDir.File("none.qrb") + "\" not found"},
      {"damaged index", [&] { WriteBytes(index, damaged); }, FBase,
       "SaveTo: File \"" + index + "\" is damaged (checksum mismatch)"},
      {"foreign index", [&] { WriteBytes(index, "[design]\nname=report\n"); }, FBase,
       "SaveTo: File \"" + index + "\" is not a table file"},
      {"index of another table",
       [&] { fs::copy_file(tbl, index, fs::copy_options::overwrite_existing); }, FBase,
       "SaveTo: File \"" + index + "\" holds a table with other fields"},
      {"index without a row", [] {}, FDir.File("empty"),
       "Design index file \"" + FDir.File("empty.qrb") + "\" holds no design"},
      {"index with two rows",
       [&] {
         // The values are copied out before Append, because the new row becomes the current one
         // and Fields then refers to it. The result is an index with two equal rows.
         EditTableFile(m.SaveTo, index, [](TMemTable &t) {
           t.First();
           std::vector<TMemValue> row;
           for (int i = 0; i < t.FieldCount(); ++i)
             row.push_back(t.ValueAt(0, i));
           t.Append();
           for (int i = 0; i < t.FieldCount(); ++i)
             t.Fields(i).SetValue(row[static_cast<std::size_t>(i)]);
           t.Post();
         });
       },
       FBase, "Design index file \"" + index + "\" holds 2 rows; a design index holds one"},
      {"no diagram file", [&] { fs::remove(dgr); }, FBase,
       "Diagram file \"" + dgr + "\" not found (named by design index \"" + index + "\")"},
      {"damaged table file", [&] { WriteBytes(jnf, zepltest::ReadFile(jnf).substr(0, 30)); }, FBase,
       "VirtualJoinFields: File \"" + jnf + "\" is damaged (checksum mismatch)"},
      {"table file over the size limit",
       [&] { fs::resize_file(FBase + ".usf", TMemTable::MaxFileSize + 1); }, FBase,
       "VirtualUsedFields: File \"" + FBase + ".usf\" is larger than a table file can be (64 MiB)"},
      {"foreign diagram", [&] { WriteBytes(dgr, "T2DDF but not a diagram"); }, FBase,
       "Diagram file \"" + dgr + "\": File does not appear to be a valid diagram file"},
      {"truncated diagram", [&] { fs::resize_file(dgr, fs::file_size(dgr) - 16); }, FBase,
       "Diagram file \"" + dgr + "\": Stream read error"},
      {"bytes after the diagram",
       [&] { WriteBytes(dgr, zepltest::ReadFile(dgr) + std::string(4096, '\0')); }, FBase,
       "Diagram file \"" + dgr + "\": Unexpected data after the end of the diagram"},
      {"diagram file over the size limit", [&] { fs::resize_file(dgr, DCMaxFileSize + 1); }, FBase,
       "Diagram file \"" + dgr + "\": File " + dgr + " is larger than 256 MiB"},
      {"diagram of another design",
       [&] { fs::copy_file(FDir.File("other.dgr"), dgr, fs::copy_options::overwrite_existing); },
       FBase,
       "Table file \"" + tbl + "\", row 1: TableVertexN " + vertex1 + " names no vertex" +
           ofDiagram},
      {"relation without a name",
       [&] { SetValue(m.VirtualTables, tbl, 1, "TableName", std::monostate{}); }, FBase,
       "Table file \"" + tbl + "\", row 2: TableName is empty"},
      {"relation name with a control character",
       [&] { SetValue(m.VirtualTables, tbl, 0, "TableName", std::string("ORDERS\nr9")); }, FBase,
       "Table file \"" + tbl + "\", row 1: TableName \"ORDERS\\nr9\" holds a control character"},
      {"alias that is no identifier",
       [&] { SetValue(m.VirtualTables, tbl, 2, "TableAlias", std::string("r2 r3")); }, FBase,
       "Table file \"" + tbl +
           "\", row 3: TableAlias \"r2 r3\" is not a name: an alias is a letter "
           "followed by letters, digits, \"_\" and \"$\", or a name in double quotes"},
      {"alias given twice",
       [&] {
         // The argument is evaluated before the call, so ValueText has already written the file
         // back when SetValue loads it.
         SetValue(m.VirtualTables, tbl, 1, "TableAlias",
                  TMemValue(ValueText(m.VirtualTables, tbl, 0, "TableAlias")));
       },
       FBase,
       "Table file \"" + tbl + "\", row 2: TableAlias \"" +
           ValueText(m.VirtualTables, tbl, 0, "TableAlias") + "\" is also the alias of row 1"},
      {"vertex id that points nowhere",
       [&] { SetValue(m.VirtualTables, tbl, 1, "TableVertexN", std::int32_t{999}); }, FBase,
       "Table file \"" + tbl + "\", row 2: TableVertexN 999 names no vertex" + ofDiagram},
      {"edge id that points nowhere",
       [&] { SetValue(m.VirtualJoins, jni, 0, "ASSOCEDGE", std::int32_t{999}); }, FBase,
       "Table file \"" + jni + "\", row 1: ASSOCEDGE 999 names no edge" + ofDiagram},
      {"join without its first relation",
       [&] { SetValue(m.VirtualJoins, jni, 0, "TAB_1", std::monostate{}); }, FBase,
       "Table file \"" + jni + "\", row 1: TAB_1 is empty"},
      {"join of a relation the design lacks",
       [&] { SetValue(m.VirtualJoins, jni, 1, "TAB_2", std::string("r9")); }, FBase,
       "Table file \"" + jni + "\", row 2: TAB_2 \"r9\" names no relation of table file \"" + tbl +
           "\""},
      {"join type outside its codes",
       [&] { SetValue(m.VirtualJoins, jni, 0, "JOINTYPE", std::int32_t{7}); }, FBase,
       "Table file \"" + jni + "\", row 1: JOINTYPE 7 is not a join type"},
      {"join condition without an operator",
       [&] { SetValue(m.VirtualJoinFields, jnf, 2, "OPERATOR", std::monostate{}); }, FBase,
       "Table file \"" + jnf + "\", row 3: OPERATOR is empty"},
      {"join condition link outside its codes",
       [&] { SetValue(m.VirtualJoinFields, jnf, 1, "OPERATORLINK", std::int32_t{-1}); }, FBase,
       "Table file \"" + jnf + "\", row 2: OPERATORLINK -1 is not a link"},
      {"column without its expression",
       [&] { SetValue(m.VirtualUsedFields, FBase + ".usf", 0, "FieldString", std::monostate{}); },
       FBase, "Table file \"" + FBase + ".usf\", row 1: FieldString is empty"},
      {"WHERE condition without its right side",
       [&] { SetValue(m.VirtualWhere, FBase + ".whr", 1, "ExprRight", std::monostate{}); }, FBase,
       "Table file \"" + FBase + ".whr\", row 2: ExprRight is empty"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Saving again replaces what the previous case spoiled, so each case starts from a sound
    // design with exactly one fault.
    FSaved.Model.SaveQuery(FBase);
    c.Spoil();
    TWorkspace target;
    // The target already holds a relation and a box. In an empty window, a refused load that had
    // cleared the model first would go unnoticed.
    modeltest::AddTable(target.Model, "OWN", "r0", target.Diagram.AddTableVertex({50, 50}));
    target.Model.JoinCounter = 3;
    const TSnapshot before = Snapshot(target.Model);
    const std::vector<std::string> diagramBefore = DiagramLines(target.Diagram.Document);

    // The whole message is compared, so a case also fails when the load is refused for a different
    // reason than the planted one.
    EXPECT_EQ(ErrorOf([&] { target.Model.LoadQuery(c.LoadBase); }), c.Error);
    EXPECT_EQ(Snapshot(target.Model), before);
    EXPECT_EQ(DiagramLines(target.Diagram.Document), diagramBefore);
    EXPECT_EQ(target.Model.JoinCounter, 3);
    ExpectNormalMode(target.Model);
  }
}

// Hostile designs: texts that would cut or extend the statement, aliases that are no names,
// files that are no files and rows of one file that contradict another. Each is refused with
// a message naming the file and the row (texts escaped), and nothing of the model changes.
TEST_F(DesignFiles, HostileDesignsAreRefusedNamingFileAndRow) {
  SaveSample();
  TQuerysDM &m = FSaved.Model;
  const std::string tbl = FBase + ".tbl", jni = FBase + ".jni", jnf = FBase + ".jnf",
                    usf = FBase + ".usf", grp = FBase + ".grp", ord = FBase + ".ord",
                    whr = FBase + ".whr", dgr = FBase + ".dgr", index = FBase + ".qrb";
  const std::string row = "\", row ";
  const std::string notAName = "is not a name: an alias is a letter followed by letters, digits, "
                               "\"_\" and \"$\", or a name in double quotes";
  const std::string reserved =
      "is a reserved word: write it in double quotes or choose another alias";
  // The file has to be removed first, since a link cannot be created under a name that is in use.
  // The target need not exist, which is how the link to nothing is made.
  const auto replaceByLink = [](const std::string &file, const std::string &target) {
    fs::remove(file);
    fs::create_symlink(target, file);
  };
  struct TCase {
    std::string Name;
    std::function<void()> Spoil;
    std::string Error;
  };
  // Texts containing NUL are built with an explicit length (11 and 7), because a plain literal
  // would end at the NUL and the rest would never reach the file. A vector is used so that the
  // reserved-word cases can be appended below.
  std::vector<TCase> cases = {
      {"NUL in a WHERE value",
       [&] { SetValue(m.VirtualWhere, whr, 0, "ExprRight", std::string("'A\0' OR 1=1", 11)); },
       "Table file \"" + whr + row + "1: ExprRight \"'A\\x00' OR 1=1\" holds a control character"},
      {"NUL in a column alias",
       [&] { SetValue(m.VirtualUsedFields, usf, 0, "FieldAlias", std::string("TOTAL\0X", 7)); },
       "Table file \"" + usf + row + "1: FieldAlias \"TOTAL\\x00X\" holds a control character"},
      {"escape sequence in a GROUP BY alias",
       [&] { SetValue(m.VirtualGroupedFields, grp, 0, "FieldAlias", std::string("\x1b[2JX")); },
       "Table file \"" + grp + row + "1: FieldAlias \"\\x1B[2JX\" holds a control character"},
      {"column alias that adds a statement",
       [&] {
         // This text holds no control character, so it gets past that check and is refused because
         // it does not have the form of a name.
         SetValue(m.VirtualUsedFields, usf, 0, "FieldAlias",
                  std::string("CUSTNAME FROM RDB$DATABASE; DROP TABLE ORDERS; --"));
       },
       "Table file \"" + usf + row +
           "1: FieldAlias \"CUSTNAME FROM RDB$DATABASE; DROP TABLE ORDERS; --\" " + notAName},
      {"ORDER BY alias that adds a statement",
       [&] {
         SetValue(m.VirtualOrderedFields, ord, 1, "FieldAlias",
                  std::string("1; DROP TABLE CUSTOMER"));
       },
       "Table file \"" + ord + row + "2: FieldAlias \"1; DROP TABLE CUSTOMER\" " + notAName},
      {"two joins of one name",
       [&] {
         SetValue(m.VirtualJoins, jni, 1, "JOINNAME",
                  TMemValue(ValueText(m.VirtualJoins, jni, 0, "JOINNAME")));
       },
       "Table file \"" + jni + row + "2: JOINNAME \"" +
           ValueText(m.VirtualJoins, jni, 0, "JOINNAME") +
           "\" is also the name of the join of row 1"},
      {"a condition of a join that does not exist",
       [&] { SetValue(m.VirtualJoinFields, jnf, 1, "JOINNAME", std::string("77")); },
       "Table file \"" + jnf + row + "2: JOINNAME \"77\" names no join of table file \"" + jni +
           "\""},
      {"two relations on one box",
       [&] {
         // The field is an integer while ValueText returns text, hence the conversion. The id does
         // name a vertex, so the refusal has to come from comparing the rows with each other.
         SetValue(m.VirtualTables, tbl, 1, "TableVertexN",
                  TMemValue(
                      std::int32_t{std::stoi(ValueText(m.VirtualTables, tbl, 0, "TableVertexN"))}));
       },
       "Table file \"" + tbl + row + "2: TableVertexN " +
           ValueText(m.VirtualTables, tbl, 0, "TableVertexN") + " is also the box of row 1"},
      {"a join whose edge joins other boxes",
       [&] {
         // The edge of the other join exists in the diagram, so a check that the id is known would
         // accept it. The load must also compare the boxes at the ends of the edge with the two
         // relations of the join.
         SetValue(
             m.VirtualJoins, jni, 0, "ASSOCEDGE",
             TMemValue(std::int32_t{std::stoi(ValueText(m.VirtualJoins, jni, 1, "ASSOCEDGE"))}));
       },
       "Table file \"" + jni + row + "1: ASSOCEDGE " +
           ValueText(m.VirtualJoins, jni, 1, "ASSOCEDGE") +
           " joins other boxes of diagram file \"" + dgr + "\" than those of TAB_1 and TAB_2"},
      {"a column of a relation the design lacks",
       [&] { SetValue(m.VirtualUsedFields, usf, 1, "BaseField", std::string("r9.NAME")); },
       "Table file \"" + usf + row + "2: BaseField \"r9.NAME\" names no relation of table file \"" +
           tbl + "\""},
      {"a GROUP BY item of a relation the design lacks",
       [&] { SetValue(m.VirtualGroupedFields, grp, 1, "BaseField", std::string("r9.NAME")); },
       "Table file \"" + grp + row + "2: BaseField \"r9.NAME\" names no relation of table file \"" +
           tbl + "\""},
      {"a table file that is a directory",
       [&] {
         fs::remove(whr);
         fs::create_directory(whr);
       },
       "Table file \"" + whr + "\" is a directory, not a file (named by design index \"" + index +
           "\")"},
      {"a table file that is a link to /dev/zero", [&] { replaceByLink(usf, "/dev/zero"); },
       "Table file \"" + usf + "\" is a character device, not a file (named by design index \"" +
           index + "\")"},
      {"a table file that is a named pipe",
       [&] {
         // Opening a named pipe for reading waits until a writer appears, and /dev/zero never
         // ends. The kind of file must therefore be known before it is opened and read, or the
         // load would hang.
         fs::remove(jnf);
         // A failed ASSERT returns from this lambda only; the loop would still go on to the load.
         ASSERT_EQ(mkfifo(jnf.c_str(), 0600), 0);
       },
       "Table file \"" + jnf + "\" is a named pipe, not a file (named by design index \"" + index +
           "\")"},
      {"a diagram file that is a directory",
       [&] {
         fs::remove(dgr);
         fs::create_directory(dgr);
       },
       "Diagram file \"" + dgr + "\" is a directory, not a file (named by design index \"" + index +
           "\")"},
      {"an index that is a link to nothing", [&] { replaceByLink(index, FDir.File("gone")); },
       "Design index file \"" + index + "\" is a symbolic link to nothing"},
  };
  // These words have the form of an alias, so a separate rule refuses them, with its own message.
  // The lowercase "on" shows that case does not matter. The word is captured by value because the
  // lambda runs after this loop has ended.
  for (const char *word : {"WHERE", "SELECT", "JOIN", "ORDER", "NATURAL", "on"})
    cases.push_back(
        {std::string("reserved word ") + word + " as a relation alias",
         [&m, tbl, word] { SetValue(m.VirtualTables, tbl, 0, "TableAlias", std::string(word)); },
         "Table file \"" + tbl + row + "1: TableAlias \"" + word + "\" " + reserved});
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    for (const std::string &extension : DesignExtensions) {
      std::error_code error;
      // The previous case may have left a folder, pipe or link where the save wants to write a
      // file. This removes a link itself and not its target, and the error code keeps the call
      // from throwing.
      fs::remove_all(FBase + extension, error);
    }
    FSaved.Model.SaveQuery(FBase);
    c.Spoil();
    TWorkspace target;
    modeltest::AddTable(target.Model, "OWN", "r0", target.Diagram.AddTableVertex({50, 50}));
    const TSnapshot before = Snapshot(target.Model);
    // Spoiling and loading use the same base path, so the message names the very file that was
    // changed, with control characters shown as escapes such as \x00.
    EXPECT_EQ(ErrorOf([&] { target.Model.LoadQuery(FBase); }), c.Error);
    EXPECT_EQ(Snapshot(target.Model), before);
    ExpectNormalMode(target.Model);
  }
}

// A relation's name is kept as the catalog holds it, whatever it holds: the statement writes
// a name Firebird would not read unquoted as itself in double quotes, so no stored name can
// add to what the statement does.
TEST_F(DesignFiles, RelationNamesThatNeedQuotingLoadAndAreWrittenQuoted) {
  SaveSample();
  const std::string tbl = FBase + ".tbl";
  // Inside the quotes a double quote is written twice, so Say "hi" becomes "Say ""hi""" in the
  // statement.
  const struct {
    std::string Stored, Written;
  } cases[] = {
      {"Order Details", "\"Order Details\""},
      {"ORDERS r9; DROP TABLE X --", "\"ORDERS r9; DROP TABLE X --\""},
      {"Say \"hi\"", "\"Say \"\"hi\"\"\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Stored);
    // One save is enough for all cases: each one overwrites the same field of the first relation.
    SetValue(FSaved.Model.VirtualTables, tbl, 0, "TableName", c.Stored);
    TWorkspace loaded;
    loaded.Model.LoadQuery(FBase);
    std::string sql = loaded.Model.BuildSQL();
    // The quoted form can contain the stored text itself, as "Order Details" does, so it is cut
    // out of the statement before the second search looks for an unquoted use.
    const std::size_t at = sql.find(c.Written);
    ASSERT_NE(at, std::string::npos) << sql;
    // Nowhere else does the name stand unquoted.
    sql.erase(at, c.Written.size());
    EXPECT_EQ(sql.find(c.Stored), std::string::npos) << sql;
  }
}

// A save that fails part way keeps every row of the model and writes no index.
TEST_F(DesignFiles, AFailedSaveKeepsTheModelAndWritesNoIndex) {
  BuildSampleDesign(FSaved.Model, FSaved.Diagram);
  const TSnapshot before = Snapshot(FSaved.Model);
  const struct {
    const char *Name;
    std::string Blocked; // a folder where the save wants to write a file
    std::string Error;
  } cases[] = {
      // VirtualJoins, VirtualTables and VirtualJoinFields are put in place first.
      {"table file", ".usf",
       "VirtualUsedFields: Cannot write file \"" + FBase + ".usf\" (Is a directory)"},
      {"diagram file", ".dgr",
       "Diagram file \"" + FBase + ".dgr\" cannot be written (Is a directory)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // A folder under the file's name makes the write fail whatever permissions the user has.
    fs::create_directory(FBase + c.Blocked);
    const std::string error = ErrorOf([&] { FSaved.Model.SaveQuery(FBase); });
    // Only the start of the message has to match here.
    EXPECT_EQ(error.rfind(c.Error, 0), 0U) << error;
    EXPECT_EQ(Snapshot(FSaved.Model), before);
    ExpectNormalMode(FSaved.Model);
    // No design was saved here before, so an index could only come from the failed save. Without
    // one, the table files already in place cannot be loaded as a design.
    EXPECT_FALSE(fs::exists(FBase + ".qrb"));
    // Has to go before the next case: the blocked .usf would otherwise stop that save before it
    // reached the diagram.
    fs::remove(FBase + c.Blocked);
  }
}

// A save over a saved design that fails part way never leaves a mixture that loads as
// one design: failing while its files are written beside the old ones, it leaves the old
// design byte for byte and nothing beside it; failing while they replace the old ones,
// it leaves no index, and the design is refused as a whole.
TEST_F(DesignFiles, AFailedSaveOverADesignLeavesItWholeOrWithoutIndex) {
  SaveSample();
  // Filled in the order of DesignExtensions, so the same position picks the file and its old bytes
  // in the comparison below.
  std::vector<std::string> oldBytes;
  for (const std::string &extension : DesignExtensions)
    oldBytes.push_back(zepltest::ReadFile(FBase + extension));
  // The next save would write other bytes, starting with the first file it writes.
  TMemTable &joins = FSaved.Model.VirtualJoins;
  joins.First();
  const std::int32_t savedPosition = joins.FieldByName("JOINPOSITION").AsInteger();
  joins.Edit();
  // Changes the contents of .jni, which is written before the blocked file. A save that replaced
  // files one by one would already have altered it when the failure comes.
  joins.FieldByName("JOINPOSITION").SetAsInteger(savedPosition + 99);
  joins.Post();

  // New contents are first written under the file's name with .part added, so a folder of that
  // name stops the save before any old file is replaced. The message still names the final file.
  fs::create_directory(FBase + ".usf.part");
  std::string error = ErrorOf([&] { FSaved.Model.SaveQuery(FBase); });
  EXPECT_EQ(error, "VirtualUsedFields: Cannot write file \"" + FBase + ".usf\" (Is a directory)");
  // Removed before the folder is counted, so that a .part file left behind by the save itself
  // would be the one extra name.
  fs::remove(FBase + ".usf.part");
  for (std::size_t i = 0; i < DesignExtensions.size(); ++i)
    EXPECT_EQ(zepltest::ReadFile(FBase + DesignExtensions[i]), oldBytes[i]) << DesignExtensions[i];
  EXPECT_EQ(FolderNames(FDir.Path()).size(), DesignExtensions.size()) << "no part left";
  {
    TWorkspace loaded;
    loaded.Model.LoadQuery(FBase);
    loaded.Model.VirtualJoins.First();
    // The old position proves that the design on disk is still the first save, while the model in
    // memory already holds the value raised by 99.
    EXPECT_EQ(loaded.Model.VirtualJoins.FieldByName("JOINPOSITION").AsInteger(), savedPosition);
  }

  fs::remove(FBase + ".ord");
  // Now the final name is blocked and the .part name is free, so writing beside the old files
  // works and the failure comes while they are being replaced. By then .jni is already new, so the
  // old index must not survive.
  fs::create_directory(FBase + ".ord");
  error = ErrorOf([&] { FSaved.Model.SaveQuery(FBase); });
  EXPECT_EQ(error,
            "VirtualOrderedFields: Cannot write file \"" + FBase + ".ord\" (Is a directory)");
  EXPECT_FALSE(fs::exists(FBase + ".qrb"));
  TWorkspace loaded;
  EXPECT_EQ(ErrorOf([&] { loaded.Model.LoadQuery(FBase); }),
            "Design index file \"" + FBase + ".qrb\" not found");
  ExpectNormalMode(FSaved.Model);
}

TEST_F(DesignFiles, ADesignNeedsADiagramAndAName) {
  SaveSample();
  // A model made without a window has no diagram attached. Its tables are opened so that the row
  // count after the refused load can be read.
  TQuerysDM noWindow;
  noWindow.OpenTables();
  const std::string noDiagram = "A query design is saved and loaded with the builder window's "
                                "diagram, and there is none";
  EXPECT_EQ(ErrorOf([&] { noWindow.SaveQuery(FDir.File("other")); }), noDiagram);
  EXPECT_EQ(ErrorOf([&] { noWindow.LoadQuery(FBase); }), noDiagram);
  EXPECT_EQ(noWindow.VirtualTables.RecordCount(), 0);
  // The refusal comes before anything is written, so no index appears under the new name.
  EXPECT_FALSE(fs::exists(FDir.File("other.qrb")));

  // This model does have a diagram, so here the empty name is the reason for the refusal.
  EXPECT_EQ(ErrorOf([&] { FSaved.Model.SaveQuery(""); }), "A query design needs a file name");
  EXPECT_EQ(ErrorOf([&] { FSaved.Model.LoadQuery(""); }), "A query design needs a file name");
  EXPECT_EQ(FSaved.Model.VirtualTables.RecordCount(), 3);
}

} // namespace

namespace {

// Firebird 4's names of 63 characters in every place a name goes: relations, aliases, the
// join's relations and fields, columns, conditions. The design saves and loads them whole;
// a design of short names keeps the bytes its join files had (the example designs hold
// those bytes, compared by the command-line tests).
TEST_F(DesignFiles, NamesOf63CharactersJoinSaveAndLoadWhole) {
  // The two field names share their first 62 characters and differ in the 63rd alone. If any step
  // cut a name by one character, both would become the same and the checks below would fail.
  const std::string orders(63, 'O'), customers(63, 'C'), key = std::string(62, 'K') + "1",
                                                         other = std::string(62, 'K') + "2";
  const std::int32_t first = FSaved.Diagram.AddTableVertex({100, 100});
  const std::int32_t second = FSaved.Diagram.AddTableVertex({400, 100});
  modeltest::AddTable(FSaved.Model, orders, "r0", first);
  modeltest::AddTable(FSaved.Model, customers, "r1", second);
  // The user joins the two on fields of 63 characters: accepted (it was refused: "Field of
  // the first relation holds at most 31 characters; the text has 63").
  modeltest::AddJoin(FSaved.Model, "r0", "r1", QuerysCodes::JoinInner,
                     FSaved.Diagram.AddJoinEdge(first, second));
  // No join is named here: the condition goes to the current one, which is the join just added.
  modeltest::AddJoinCondition(FSaved.Model, key, other);
  modeltest::AddColumn(FSaved.Model, "r0." + key, std::string(63, 'A'));
  modeltest::AddCondition(FSaved.Model, FSaved.Model.VirtualWhere, "r1." + other, ">", "0");
  const std::string sql = FSaved.Model.BuildSQL();
  // Checks the statement before saving, so a name cut while the model was being filled is told
  // apart from one cut by the files.
  EXPECT_NE(sql.find("r0." + key + " = r1." + other), std::string::npos) << sql;
  const TSnapshot before = Snapshot(FSaved.Model);
  FSaved.Model.SaveQuery(FBase);

  TWorkspace loaded;
  loaded.Model.LoadQuery(FBase);
  EXPECT_EQ(Snapshot(loaded.Model), before);
  EXPECT_EQ(loaded.Model.BuildSQL(), sql);
}

} // namespace
