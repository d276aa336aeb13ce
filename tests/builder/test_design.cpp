// The builder window's design commands: a query built in one window, saved, and loaded into
// another window (or into one that already shows relations), with real files, the real
// diagram and the sample database's catalog; the file base name; failures of missing,
// damaged and foreign files, named in the window's words; the buttons, the keyboard
// shortcuts and the status line.
#include "BuilderDesignCommands.h"
#include "BuilderDiagramPicture.h"
#include "DCExport.h"
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include <QButtonGroup>
#include <QImage>
#include <QPrinter>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

using namespace modeltest;

namespace {

const char *const Extensions[] = {".qrb", ".dgr", ".tbl", ".jni", ".jnf", ".usf",
                                  ".grp", ".ord", ".whr", ".hav", ".cln"};

std::string Text(const std::filesystem::path &file) {
  return zepltest::ReadFile(file.string());
}

void Write(const std::string &file, const std::string &content) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// One line per diagram object: class, Id, place, and for a vertex its title, for an edge
// the Ids of its ends and its path.
std::vector<std::string> DiagramObjects(const TDCDiagramBox &box) {
  std::vector<std::string> objects;
  for (const TDCCustomVertex *vertex : box.Vertices()) {
    const TDCRect r = vertex->Rect();
    std::string title;
    if (const auto *styled = dynamic_cast<const TDCVertex *>(vertex))
      if (const TDCListDataItem *fields = styled->Style().FindListItem(FieldsItemName))
        title = fields->Title;
    objects.push_back(vertex->ClassName() + " #" + std::to_string(vertex->Id) + " (" +
                      std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                      std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ") " + title);
  }
  for (const TDCCustomEdge *edge : box.Edges()) {
    std::string line = edge->ClassName() + " #" + std::to_string(edge->Id) + " " +
                       std::to_string(edge->Source()->Id) + "->" +
                       std::to_string(edge->Target()->Id);
    for (const TDCHandle *point : edge->Points())
      line += " " + std::to_string(point->X) + "," + std::to_string(point->Y);
    objects.push_back(line);
  }
  return objects;
}

class DesignTest : public tablestest::TablesFixture {
protected:
  // The centre of a vertex, where a line to or from it is drawn.
  static TDCPoint Centre(const TDCCustomVertex *vertex) {
    const TDCRect r = vertex->Rect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  // Draws a join from source to target and confirms it in the link options dialog with a
  // condition on each of the first relation's fields (the dialog pairs the second's), in
  // the order given, and the join type; the conditions a foreign key proposes are
  // deleted first. Answers the join's edge.
  TDCCustomEdge *Link(TDCCustomVertex *source, TDCCustomVertex *target,
                      const std::vector<std::string> &fields,
                      int joinType = QuerysCodes::JoinInner) {
    const bool opened = DrawJoin(Centre(source), Centre(target), [&](TLinkOptionsFrm &dialog) {
      while (dialog.LinkFieldsGrid->model()->rowCount() > 0)
        dialog.Button2->click();
      // Add puts each condition after the current one, which is the one added last.
      for (const std::string &field : fields)
        AddLinkCondition(dialog, field);
      dialog.JoinTypeButtons->button(joinType)->click();
      dialog.BitBtn1->click();
    });
    EXPECT_TRUE(opened);
    return Box().Edges().empty() ? nullptr : Box().Edges().back();
  }

  // CUSTOMER r0 joined to ORDERS r1, with columns, a WHERE and a HAVING condition,
  // grouping and ordering.
  void BuildOrdersQuery() {
    TDCCustomVertex *customer = Drop("CUSTOMER", {120, 100});
    TDCCustomVertex *orders = Drop("ORDERS", {420, 180});
    Link(customer, orders, {"CUSTNO"});
    AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
    AddColumn(FQuerys, "SUM ( r1.AMOUNT ) ", "sum_of_AMOUNT", QuerysCodes::Aggregation,
              "r1.AMOUNT");
    AddCondition(FQuerys, FQuerys.VirtualWhere, "r0.CITY", "=", "'Bonn'");
    AddGrouped(FQuerys, "r0.NAME");
    AddCondition(FQuerys, FQuerys.VirtualHaving, "SUM ( r1.AMOUNT ) ", ">", "100");
    AddOrdered(FQuerys, "r0.NAME", "", QuerysCodes::Descending);
  }

  // Every stored row of the eight tables of the query (VirtualColumns carries only the
  // available columns list through a design).
  TModelSnapshot ModelRows() {
    return Snapshot(FQuerys,
                    {&FQuerys.VirtualTables, &FQuerys.VirtualUsedFields, &FQuerys.VirtualJoins,
                     &FQuerys.VirtualJoinFields, &FQuerys.VirtualGroupedFields,
                     &FQuerys.VirtualWhere, &FQuerys.VirtualHaving, &FQuerys.VirtualOrderedFields});
  }

  // Gives the window the fixture's file dialogs.
  void UseDialogs() { FWindow->SetDesignFileDialogs(FSaveDialog, FOpenDialog); }

  void Save(const std::string &file) {
    FSaveDialog = [file](QWidget *) { return std::optional<std::string>(file); };
    UseDialogs();
    Find<QToolButton>("SpeedButton3")->click();
  }
  // Save As, which asks for the name also in a window that has a design.
  void SaveAs(const std::string &file) {
    FSaveDialog = [file](QWidget *) { return std::optional<std::string>(file); };
    UseDialogs();
    Find<QToolButton>("SaveAsBtn")->click();
  }
  void Load(const std::string &file) {
    FOpenDialog = [file](QWidget *) { return std::optional<std::string>(file); };
    UseDialogs();
    Find<QToolButton>("SpeedButton2")->click();
  }

  // Builds BuildOrdersQuery in the window and saves it as folder/report.qrb.
  std::string SaveOrdersQuery() {
    BuildOrdersQuery();
    const std::string base = FOlder.File("report");
    Save(base + ".qrb");
    EXPECT_TRUE(FScript.Messages.empty());
    return base;
  }

  zepltest::TempDir FOlder;
  zepltest::TempDir FDump;
  TDesignFileDialog FSaveDialog;
  TDesignFileDialog FOpenDialog;
};

TEST(DesignBaseName, IsCutAtTheFirstDotOfTheFileNameOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/work/orders.qrb", "/work/orders"},
      {"/work/orders.tbl", "/work/orders"},
      {"/work/orders", "/work/orders"},
      {"/work/orders.old.qrb", "/work/orders"},
      // A dot in a folder name does not cut the name inside that folder.
      {"/my.files/orders.qrb", "/my.files/orders"},
      {"/my.files/orders", "/my.files/orders"},
      {"orders.qrb", "orders"},
      {"/work/.qrb", "/work/"},
  };
  for (const auto &[file, base] : cases)
    EXPECT_EQ(DesignBaseName(file), base) << file;
}

TEST_F(DesignTest, SavedQueryLoadsIntoANewWindowAsItWas) {
  BuildOrdersQuery();
  const std::string sql = FQuerys.BuildSQL();
  ASSERT_NE(sql, "");
  const TModelSnapshot rows = ModelRows();
  const std::vector<std::string> objects = DiagramObjects(*Find<TDCDiagramBox>("DiagramBox"));
  const std::vector<std::string> columns = FQuerys.AvailableColumns();
  ASSERT_EQ(objects.size(), 3u);
  ASSERT_GT(columns.size(), 10u);

  // A folder whose name holds a dot keeps the files inside it.
  const std::filesystem::path folder = std::filesystem::path(FOlder.Path()) / "designs.v1";
  std::filesystem::create_directory(folder);
  Save((folder / "report.qrb").string());
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(FQuerys.AvailableColumns(), columns); // the model keeps its list
  std::set<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    files.insert(entry.path().filename().string());
  std::set<std::string> expected;
  for (const char *extension : Extensions)
    expected.insert(std::string("report") + extension);
  EXPECT_EQ(files, expected);
  // The index names the other files whole, folder included.
  EXPECT_NE(Text(folder / "report.qrb").find((folder / "report.dgr").string()), std::string::npos);

  // A new run: empty model, fresh window. Any file of the set loads the design.
  Renew();
  Load((folder / "report.tbl").string());
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(ModelRows(), rows);
  EXPECT_EQ(DiagramObjects(*Find<TDCDiagramBox>("DiagramBox")), objects);
  EXPECT_EQ(FQuerys.AvailableColumns(), columns);
  EXPECT_EQ(FQuerys.BuildSQL(), sql);
  EXPECT_EQ(FQuerys.AliasCounter, 2);
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->Actor(), &FWindow->EditActor());

  // The next relation dropped continues the aliases and the diagram's Ids.
  TDCCustomVertex *product = Drop("PRODUCT", {300, 400});
  EXPECT_EQ(product->Id, 4);
  EXPECT_TRUE(FQuerys.VirtualTables.Locate("TableAlias", std::string("r2")));
}

TEST_F(DesignTest, LoadingBesideShownRelationsKeepsEveryIdUnambiguous) {
  const std::string base = SaveOrdersQuery();
  const std::vector<std::string> loadedColumns = FQuerys.AvailableColumns();

  // Another window already shows three relations and a join with Ids 1 to 4.
  Renew();
  TDCCustomVertex *branch = Drop("BRANCH", {100, 500});
  TDCCustomVertex *employee = Drop("EMPLOYEE", {400, 500});
  Drop("PRODUCT", {700, 500});
  TDCCustomEdge *oldEdge = Link(employee, branch, {"BRANCH"});
  const std::vector<std::string> shown = DiagramObjects(*Find<TDCDiagramBox>("DiagramBox"));

  Load(base + ".qrb");
  ASSERT_TRUE(FScript.Messages.empty());

  // The shown objects stay as they were, beside the loaded ones.
  TDCDiagramBox &box = *Find<TDCDiagramBox>("DiagramBox");
  ASSERT_EQ(box.Vertices().size(), 5u);
  ASSERT_EQ(box.Edges().size(), 2u);
  const std::vector<std::string> after = DiagramObjects(box);
  for (const std::string &object : shown)
    EXPECT_NE(std::find(after.begin(), after.end(), object), after.end()) << object;
  std::set<std::int32_t> ids;
  for (const TDCCustomVertex *vertex : box.Vertices())
    ids.insert(vertex->Id);
  for (const TDCCustomEdge *edge : box.Edges())
    ids.insert(edge->Id);
  EXPECT_EQ(ids.size(), 7u);

  // The model holds only the loaded rows, and they name the loaded objects.
  EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableName"),
            (std::vector<std::string>{"ORDERS", "CUSTOMER"}));
  for (int row = 0; row < FQuerys.VirtualTables.ViewCount(); ++row) {
    FQuerys.VirtualTables.MoveTo(row);
    const auto *vertex = dynamic_cast<TDCVertex *>(
        box.FindObject(FQuerys.VirtualTables.FieldByName("TableVertexN").AsInteger()));
    ASSERT_NE(vertex, nullptr);
    EXPECT_NE(vertex, branch);
    EXPECT_EQ(vertex->Style().FindListItem(FieldsItemName)->Title,
              FQuerys.VirtualTables.FieldByName("TableName").AsString());
  }
  ASSERT_EQ(FQuerys.VirtualJoins.RecordCount(), 1);
  FQuerys.VirtualJoins.First();
  TDCObject *loadedEdge = box.FindObject(FQuerys.VirtualJoins.FieldByName("ASSOCEDGE").AsInteger());
  ASSERT_NE(loadedEdge, nullptr);
  EXPECT_NE(loadedEdge, oldEdge);
  EXPECT_EQ(FQuerys.AvailableColumns(), loadedColumns);
  // The loaded aliases r0 and r1 are taken; this window had given out r0 to r2.
  EXPECT_EQ(FQuerys.AliasCounter, 3);

  // Removing the loaded join takes its own edge, not the one shown before.
  FQuerys.VirtualJoins.Delete();
  EXPECT_EQ(box.Edges(), (std::vector<TDCCustomEdge *>{oldEdge}));
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(DesignTest, EachLoadedJoinKeepsItsOwnConditionsAndEdge) {
  TDCCustomVertex *customer = Drop("CUSTOMER", {100, 100});
  TDCCustomVertex *orders = Drop("ORDERS", {400, 100});
  TDCCustomVertex *employee = Drop("EMPLOYEE", {400, 400});
  Link(customer, orders, {"CUSTNO", "BRANCH"});
  Link(orders, employee, {"EMPNO"}, QuerysCodes::JoinLeftOuter);
  AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  const std::string sql = FQuerys.BuildSQL();
  ASSERT_NE(sql, "");
  const std::string base = FOlder.File("joins");
  Save(base);

  // The condition file holds the conditions of both joins.
  TMemTable conditions;
  for (int i = 0; i < FQuerys.VirtualJoinFields.FieldCount(); ++i) {
    const TMemField &field = FQuerys.VirtualJoinFields.Fields(i);
    conditions.AddFieldLike(field);
  }
  conditions.Open();
  conditions.LoadFromFile(base + ".jnf");
  EXPECT_EQ(conditions.StoredCount(), 3);

  Renew();
  Load(base + ".ord");
  ASSERT_TRUE(FScript.Messages.empty());
  const std::map<std::string, std::pair<std::string, std::vector<std::string>>> expected = {
      {"r0", {"CUSTOMER->ORDERS", {"CUSTNO", "BRANCH"}}},
      {"r1", {"ORDERS->EMPLOYEE", {"EMPNO"}}},
  };
  TMemTable &joins = FQuerys.VirtualJoins;
  ASSERT_EQ(joins.RecordCount(), 2);
  for (joins.First(); !joins.Eof(); joins.Next()) {
    const auto &[ends, fields] = expected.at(joins.FieldByName("TAB_1").AsString());
    EXPECT_EQ(ViewTexts(FQuerys.VirtualJoinFields, "TAB_1FIELDNAME"), fields);
    const auto *edge = dynamic_cast<TDCCustomEdge *>(
        Find<TDCDiagramBox>("DiagramBox")->FindObject(joins.FieldByName("ASSOCEDGE").AsInteger()));
    ASSERT_NE(edge, nullptr);
    const auto title = [](const TDCCustomVertex *vertex) {
      return static_cast<const TDCVertex *>(vertex)->Style().FindListItem(FieldsItemName)->Title;
    };
    EXPECT_EQ(title(edge->Source()) + "->" + title(edge->Target()), ends);
  }
  EXPECT_EQ(FQuerys.BuildSQL(), sql);
}

TEST_F(DesignTest, MissingOrDamagedFilesEndWithAClearErrorAndTheWindowStaysUsable) {
  const std::string base = SaveOrdersQuery();
  const std::string dump = FDump.File("design");
  std::filesystem::create_directory(dump);
  for (const char *extension : Extensions)
    std::filesystem::copy_file(base + extension, dump + "/report" + extension);
  const auto restore = [&] {
    for (const char *extension : Extensions)
      std::filesystem::copy_file(dump + "/report" + extension, base + extension,
                                 std::filesystem::copy_options::overwrite_existing);
  };

  // The design moved to another folder without its WHERE file, while the old folder
  // holds a file of that name (perhaps another design's): refused like a missing one.
  const std::string moved = FDump.File("moved");
  std::filesystem::create_directory(moved);
  for (const char *extension : Extensions)
    if (std::string(extension) != ".whr")
      std::filesystem::copy_file(base + extension, moved + "/report" + extension);

  struct Case {
    const char *What;
    std::string Chosen;       // the file the user picks
    std::string Damaged;      // a file of the set overwritten with foreign bytes, or none
    bool Truncated;           // instead cut off shortly before its end
    std::string Named;        // the file the message names
    std::string Missing = {}; // a file of the set removed
  };
  const std::vector<Case> cases = {
      {"missing index", FOlder.File("gone.qrb"), "", false, FOlder.File("gone.qrb")},
      // The WHERE conditions would simply disappear.
      {"missing table", base + ".qrb", "", false, base + ".whr", base + ".whr"},
      {"moved without a table", moved + "/report.qrb", "", false, moved + "/report.whr"},
      {"foreign file", FOlder.File("notes.txt"), "", false, FOlder.File("notes.qrb")},
      {"damaged index", base + ".qrb", base + ".qrb", false, base + ".qrb"},
      {"damaged table", base + ".qrb", base + ".jni", false, base + ".jni"},
      {"foreign diagram", base + ".qrb", base + ".dgr", false, base + ".dgr"},
      // Its first objects are sound: none of them may reach the window.
      {"truncated diagram", base + ".qrb", base + ".dgr", true, base + ".dgr"},
  };
  Write(FOlder.File("notes.txt"), "shopping list\n");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    Renew();
    TDCCustomVertex *shown = Drop("BRANCH", {100, 100});
    AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
    if (!c.Missing.empty())
      std::filesystem::remove(c.Missing);
    if (c.Truncated)
      std::filesystem::resize_file(c.Damaged, std::filesystem::file_size(c.Damaged) - 16);
    else if (!c.Damaged.empty())
      Write(c.Damaged, std::string("ZEPLMTAB") + std::string(40, '\x7f'));
    FScript.Messages.clear();

    Load(c.Chosen);
    ASSERT_EQ(FScript.Messages.size(), 1u);
    EXPECT_NE(FScript.Messages[0].find(c.Named), std::string::npos) << FScript.Messages[0];
    // The message names the design and the file, never a table of the query.
    EXPECT_EQ(FScript.Messages[0].rfind(
                  "The design " +
                      std::filesystem::path(DesignBaseName(c.Chosen) + ".qrb").filename().string() +
                      " could not be opened: ",
                  0),
              0u)
        << FScript.Messages[0];
    for (const char *table : {"Virtual", "SaveTo:"})
      EXPECT_EQ(FScript.Messages[0].find(table), std::string::npos) << FScript.Messages[0];
    EXPECT_EQ(Status(),
              "Not opened " +
                  std::filesystem::path(DesignBaseName(c.Chosen) + ".qrb").filename().string());
    // Nothing of the design reached the diagram, and the shown relation stays.
    EXPECT_EQ(Box().Vertices(), (std::vector<TDCCustomVertex *>{shown}));
    // Nor of the model: the design is refused as a whole before anything changes.
    EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableName"), std::vector<std::string>{"BRANCH"});
    EXPECT_EQ(FQuerys.VirtualUsedFields.RecordCount(), 1);
    EXPECT_FALSE(FQuerys.AvailableColumns().empty());
    EXPECT_EQ(FQuerys.AliasCounter, 1);

    // Still usable: the sound design loads.
    restore();
    FScript.Messages.clear();
    Load(base + ".qrb");
    EXPECT_TRUE(FScript.Messages.empty());
    EXPECT_EQ(Status(), "Opened report.qrb");
    EXPECT_EQ(FQuerys.VirtualTables.RecordCount(), 2);
    EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->Vertices().size(), 3u);
  }
}

TEST_F(DesignTest, CancelledDialogsChangeNothing) {
  BuildOrdersQuery();
  const TModelSnapshot rows = ModelRows();
  const std::vector<std::string> columns = FQuerys.AvailableColumns();
  int asked = 0;
  const auto cancel = [&](QWidget *parent) {
    EXPECT_EQ(parent, FWindow.get());
    ++asked;
    return std::optional<std::string>();
  };
  FSaveDialog = cancel;
  FOpenDialog = cancel;
  UseDialogs();

  Find<QToolButton>("SpeedButton3")->click();
  EXPECT_EQ(FQuerys.AvailableColumns(), columns); // the model keeps its list
  Find<QToolButton>("SpeedButton2")->click();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ModelRows(), rows);
  EXPECT_EQ(FQuerys.AvailableColumns(), columns);
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->Vertices().size(), 2u);
  EXPECT_TRUE(std::filesystem::is_empty(FOlder.Path()));
  EXPECT_EQ(Status(), ""); // a cancelled dialog is no refusal
  EXPECT_TRUE(FScript.Messages.empty());
}

// The user opens a design, then saves it where the folder is gone: the message says why,
// and the status line no longer says the design was opened.
TEST_F(DesignTest, FailedSaveShowsItsErrorAndKeepsTheQuery) {
  const std::string saved = SaveOrdersQuery();
  Load(saved + ".qrb");
  EXPECT_EQ(Status(), "Opened report.qrb");
  const TModelSnapshot rows = ModelRows();
  const std::vector<std::string> columns = FQuerys.AvailableColumns();
  const std::string base = FOlder.File("no such folder/report");
  SaveAs(base + ".qrb");
  ASSERT_EQ(FScript.Messages.size(), 1u);
  EXPECT_EQ(FScript.Messages[0], "The design report.qrb could not be saved: Cannot write file \"" +
                                     base + ".jni\" (No such file or directory)");
  EXPECT_EQ(Status(), "Not saved report.qrb");
  EXPECT_EQ(FQuerys.AvailableColumns(), columns); // the model keeps its list
  EXPECT_EQ(ModelRows(), rows);
  EXPECT_EQ(FQuerys.AvailableColumns(), columns);

  // The window goes on: the same query saves where it can.
  FScript.Messages.clear();
  Save(FOlder.File("report.qrb"));
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(Status(), "Saved report.qrb");
  EXPECT_TRUE(std::filesystem::exists(FOlder.File("report.qrb")));
}

TEST_F(DesignTest, CtrlSAndCtrlOActOncePerPressBesideTheShownButtons) {
  std::vector<std::string> asked;
  FSaveDialog = [&](QWidget *) {
    asked.push_back("save");
    return std::optional<std::string>(FOlder.File("keys.qrb"));
  };
  FOpenDialog = [&](QWidget *) {
    asked.push_back("open");
    return std::optional<std::string>(FOlder.File("keys.qrb"));
  };
  Drop("CUSTOMER", {100, 100});
  UseDialogs();
  FWindow->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));

  QTest::keyClick(FWindow.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(std::filesystem::exists(FOlder.File("keys.dgr")));
  EXPECT_EQ(Status(), "Saved keys.qrb");
  QTest::keyClick(Find<TDCDiagramBox>("DiagramBox"), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Status(), "Opened keys.qrb");
  // Each press acts once: the shown buttons carry no shortcut of their own.
  EXPECT_EQ(asked, (std::vector<std::string>{"save", "open"}));
  EXPECT_EQ(Find<TDCDiagramBox>("DiagramBox")->Vertices().size(), 2u);
  EXPECT_TRUE(FScript.Messages.empty());
  const struct {
    const char *Name, *Tip;
    QStyle::StandardPixmap Icon;
  } buttons[] = {{"SpeedButton3", "Save design (Ctrl+S)", QStyle::SP_DialogSaveButton},
                 {"SpeedButton2", "Open design (Ctrl+O)", QStyle::SP_DialogOpenButton}};
  for (const auto &b : buttons) {
    auto *button = Find<QToolButton>(b.Name);
    EXPECT_TRUE(button->isVisible()) << b.Name;
    EXPECT_EQ(button->toolTip().toStdString(), b.Tip);
    EXPECT_EQ(button->icon().pixmap(16).toImage(),
              FWindow->style()->standardIcon(b.Icon).pixmap(16).toImage())
        << b.Name;
  }
  // Save saves over the design opened, without a dialog; Save As asks for the name.
  Find<QToolButton>("SpeedButton3")->click();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(Status(), "Saved keys.qrb");
  QTest::keyClick(FWindow.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(asked.size(), 3u);
  Find<QToolButton>("SaveAsBtn")->click();
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_TRUE(FScript.Questions.empty()); // the window's own design: nothing to ask
  FWindow->BitBtn2Click();
}

// The user saves a query as "first", then Save As "second" over another design that is
// there already: the window asks before it replaces it; No leaves its files as they were,
// Yes replaces them, and Ctrl+S from then on saves over "second" without a dialog.
TEST_F(DesignTest, SaveAsOverAnotherDesignAsksAndSaveKeepsToTheDesignSaved) {
  BuildOrdersQuery();
  Save(FOlder.File("second.qrb"));
  const std::string before = zepltest::ReadFile(FOlder.File("second.tbl"));
  Renew();
  Drop("BRANCH", {100, 100});
  std::vector<std::string> asked;
  std::string name = FOlder.File("first.qrb");
  FSaveDialog = [&](QWidget *) {
    asked.push_back(name);
    return std::optional<std::string>(name);
  };
  UseDialogs();
  Find<QToolButton>("SpeedButton3")->click(); // no design yet: asks for a name
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(FWindow->DesignBase(), FOlder.File("first"));
  name = FOlder.File("second.qrb");
  for (const bool replace : {false, true}) {
    FScript.Answers = {replace};
    FScript.Questions.clear();
    Find<QToolButton>("SaveAsBtn")->click();
    EXPECT_EQ(FScript.Questions,
              std::vector<std::string>{"The design second.qrb exists already. Replace it?"});
    EXPECT_EQ(zepltest::ReadFile(FOlder.File("second.tbl")) == before, !replace);
  }
  EXPECT_EQ(FWindow->DesignBase(), FOlder.File("second"));
  FScript.Questions.clear();
  QTest::keyClick(FWindow.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_TRUE(FScript.Questions.empty());
  EXPECT_EQ(Status(), "Saved second.qrb");
}

TEST(PictureFileName, AddsTheChosenFiltersExtensionToANameWithoutAPictureType) {
  const struct {
    const char *Typed, *Filter, *Expected;
  } cases[] = {
      {"/d/orders", "PNG image (*.png)", "/d/orders.png"},
      {"/d/orders", "SVG drawing (*.svg)", "/d/orders.svg"},
      {"/d/orders.v1", "PDF document (*.pdf)", "/d/orders.v1.pdf"},
      {"/d/orders.SVG", "PNG image (*.png)", "/d/orders.SVG"},
      {"/d/orders", "", "/d/orders"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(PictureFileName(c.Typed, c.Filter), c.Expected) << c.Typed << " " << c.Filter;
}

// The window's export writes what the canvas shows, at the canvas's zoom; its print puts
// the same picture on a page; an empty diagram is refused with a message before any dialog.
TEST_F(DesignTest, ExportAndPrintShowTheDiagramAsTheCanvasPaintsIt) {
  std::vector<std::string> asked;
  const std::string png = FOlder.File("orders.png"), pdf = FOlder.File("orders.pdf");
  FWindow->SetPictureDialogs(
      [&](QWidget *) {
        asked.push_back("export");
        return std::optional<std::string>(png);
      },
      [&](QPrinter &printer, QWidget *) {
        asked.push_back("print");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
      });
  Find<QToolButton>("PrintDiagramBtn")->click();
  Find<QToolButton>("ExportDiagramBtn")->click();
  EXPECT_EQ(FScript.Messages, (std::vector<std::string>{"The diagram has no objects to print",
                                                        "The diagram has no objects to show"}));
  EXPECT_EQ(asked, std::vector<std::string>{"export"});
  EXPECT_FALSE(std::filesystem::exists(png));
  FScript.Messages.clear();
  asked.clear();

  BuildOrdersQuery();
  TDCDiagramBox &box = *Find<TDCDiagramBox>("DiagramBox");
  box.Diagram().ClearSelection();
  box.SetScale(150);
  Find<QToolButton>("ExportDiagramBtn")->click();
  Find<QToolButton>("PrintDiagramBtn")->click();
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(asked, (std::vector<std::string>{"export", "print"}));

  TDCPictureOptions options;
  options.Scale = 150;
  const QRect area = DCPictureArea(box.Diagram(), options);
  ASSERT_FALSE(area.isEmpty());
  QImage exported(QString::fromStdString(png));
  ASSERT_FALSE(exported.isNull());
  const QImage shown = box.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(exported.size(), area.size());
  EXPECT_TRUE(exported.convertToFormat(QImage::Format_RGB32) == shown);
  EXPECT_EQ(Text(pdf).rfind("%PDF", 0), 0u);
}

} // namespace

namespace {

// The user opens a design made on another database, whose CUSTOMER has a field NICKNAME
// and whose join uses ORDERS.SELLER: the window names both and asks; No keeps what the
// window showed, Yes opens the design.
TEST_F(DesignTest, ADesignOfAnotherDatabaseNamesWhatIsMissingAndOpensOnlyWhenAgreed) {
  BuildOrdersQuery();
  AddColumn(FQuerys, "r0.NICKNAME", "", QuerysCodes::Dimension, "r0.NICKNAME");
  const auto condition =
      FQuerys.VirtualJoinFields.FindStored("TAB_2FIELDNAME", std::string("CUSTNO"));
  ASSERT_TRUE(condition);
  FQuerys.VirtualJoinFields.UpdateStored(*condition, "TAB_2FIELDNAME", std::string("SELLER"));
  const std::string file = FOlder.File("other.qrb");
  Save(file);
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "Yes" : "No");
    Renew();
    Drop("BRANCH", {100, 100});
    FScript.Answers = {open};
    FScript.Questions.clear();
    Load(file);
    EXPECT_TRUE(FScript.Messages.empty());
    EXPECT_EQ(FScript.Questions,
              std::vector<std::string>{"The design other.qrb names what this database does not "
                                       "hold: field ORDERS.SELLER, field CUSTOMER.NICKNAME. Open "
                                       "it anyway?"});
    EXPECT_EQ(ViewTexts(FQuerys.VirtualTables, "TableName").size(), open ? 2u : 1u);
    EXPECT_EQ(Box().Vertices().size(), open ? 3u : 1u); // loaded beside BRANCH
    EXPECT_EQ(Status(), open ? "Opened other.qrb" : "Not opened other.qrb");
  }
}

// A save of the design was killed after the old index went: the user picks the design (its
// index is still beside its place) and is asked to finish that save. No opens nothing and
// keeps the parts; Yes puts them in place and opens the design the save wrote.
TEST_F(DesignTest, AnInterruptedSaveIsFinishedOnlyWhenTheUserAgrees) {
  const std::string base = SaveOrdersQuery();
  const TModelSnapshot rows = ModelRows();
  // As the save stands after it put four of its files in place.
  for (const char *extension : {".qrb", ".dgr", ".cln", ".hav", ".whr", ".ord", ".grp"})
    std::filesystem::rename(base + extension, base + extension + ".part");
  Renew();
  const std::string question = "The last save of the design report.qrb was cut short before it "
                               "had put all its files in place. Finish that save and open the "
                               "design it saved?";
  FScript.Answers = {false};
  Load(base + ".qrb.part");
  EXPECT_EQ(FScript.Questions, std::vector<std::string>{question});
  EXPECT_EQ(Status(), "Not opened report.qrb");
  EXPECT_EQ(FQuerys.VirtualTables.RecordCount(), 0);
  EXPECT_TRUE(std::filesystem::exists(base + ".qrb.part"));

  FScript.Questions.clear();
  FScript.Answers = {true};
  Load(base + ".qrb.part");
  EXPECT_EQ(FScript.Questions, std::vector<std::string>{question});
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(Status(), "Opened report.qrb");
  EXPECT_EQ(ModelRows(), rows);
  for (const char *extension : Extensions) {
    EXPECT_TRUE(std::filesystem::exists(base + extension)) << extension;
    EXPECT_FALSE(std::filesystem::exists(base + extension + std::string(".part"))) << extension;
  }
}

// Parts a save cut short left beside a design before it replaced anything go when the
// design is opened; a file of another name stays. A name with a line break reads escaped
// in the status line.
TEST_F(DesignTest, OpeningRemovesLeftoverPartsAndNamesReadEscaped) {
  const std::string base = SaveOrdersQuery();
  Write(base + ".tbl.part", "left by a killed save");
  Write(base + ".qrb.part", "left by a killed save");
  Write(FOlder.File("report.notes.part"), "someone else's");
  Load(base + ".qrb");
  EXPECT_EQ(Status(), "Opened report.qrb");
  EXPECT_FALSE(std::filesystem::exists(base + ".tbl.part"));
  EXPECT_FALSE(std::filesystem::exists(base + ".qrb.part"));
  EXPECT_TRUE(std::filesystem::exists(FOlder.File("report.notes.part")));

  SaveAs(FOlder.File("two\nlines.qrb"));
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_EQ(Status(), "Saved two\\nlines.qrb");
}

} // namespace
