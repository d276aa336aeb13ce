// Selectable procedures on the diagram: placing one asks for its input arguments (Cancel
// places nothing), its box lists its output parameters as fields and shows the arguments in
// its title, its menu edits them, undo and redo walk through both, and a design keeps them.
#include "BuilderDesignCommands.h"
#include "BuilderDiagramMenu.h"
#include "FrmArguments.h"
#include "ModelRows.h"
#include "gQueryMarks.h"
#include "test_tables_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace tablestest;

namespace {

const char *const Procedure = "ORDERS_OF_CITY";

class ProceduresTest : public TablesFixture {
protected:
  // Drops the procedure at p; user acts in the arguments dialog, which must close. Answers
  // whether the dialog opened.
  bool DropProcedure(TDCPoint p, const std::function<void(TArgumentsFrm &)> &user) {
    bool opened = false;
    RunInNextDialog<TArgumentsFrm>([&](TArgumentsFrm &dialog) {
      opened = true;
      user(dialog);
    });
    EXPECT_TRUE(FRelations.Relations.Locate("RDB$RELATION_NAME", std::string(Procedure)));
    Tables().DiagramBoxDragDrop(Tables().RelationsGrid, p);
    return opened;
  }
  static void Give(TArgumentsFrm &dialog, const std::vector<const char *> &values) {
    ASSERT_EQ(dialog.ArgumentEdits.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
      dialog.ArgumentEdits[i]->setText(QString::fromUtf8(values[i]));
    dialog.OkBtn->click();
  }
  std::string Arguments(const std::string &alias = "r0") const {
    const auto found = FQuerys.Options.Arguments.find(alias);
    return found == FQuerys.Options.Arguments.end() ? std::string("<none>") : found->second;
  }
  // The title the canvas draws on the only box.
  std::string Title() const {
    const auto &box = dynamic_cast<const TDCVertex &>(*Box().Vertices().at(0));
    const TDCListDataItem *item = box.Style().FindListItem(FieldsItemName);
    return item == nullptr ? std::string() : Box().OnGetListTitle(box, *item);
  }
  TDCPoint TitlePoint() const {
    const TDCCustomVertex &box = *Box().Vertices().at(0);
    return {(box.Left + box.Right) / 2, box.Top + 8};
  }
  QAction *ArgumentsAction() {
    FMenu = DiagramMenuAt(FWindow->Context(), TitlePoint(), nullptr);
    return FMenu ? FMenu->findChild<QAction *>(QStringLiteral("ArgumentsAction")) : nullptr;
  }
  void Undo() { Find<QToolButton>("UndoBtn")->click(); }
  void Redo() { Find<QToolButton>("RedoBtn")->click(); }
  // Without a parent: a window renewed does not take it along.
  std::unique_ptr<QMenu> FMenu;
};

TEST(SplitArguments, SplitsAtTheCommasOutsideLiteralsNamesAndParentheses) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {}},
      {"  ", {}},
      {"'Bonn', 20", {"'Bonn'", "20"}},
      {"'a, b', \"X,Y\"", {"'a, b'", "\"X,Y\""}},
      {"'it''s, here' ,  :CITY", {"'it''s, here'", ":CITY"}},
      {"COALESCE(:A, 1), ?", {"COALESCE(:A, 1)", "?"}},
      {", 5", {"", "5"}},
  };
  for (const auto &[text, values] : cases)
    EXPECT_EQ(SplitArguments(text), values) << text;
}

// The user drops ORDERS_OF_CITY: the dialog names its two inputs, refuses an empty one and
// stays, and OK places the box with the output parameters as its fields and the call in its
// title; the statement calls the procedure with the arguments and Firebird runs it.
TEST_F(ProceduresTest, PlacingAsksForTheArgumentsAndTheBoxListsTheOutputs) {
  EXPECT_TRUE(DropProcedure(LeftPlace, [&](TArgumentsFrm &dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Arguments of ORDERS_OF_CITY");
    std::vector<std::string> labels;
    for (QLineEdit *edit : dialog.ArgumentEdits)
      for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->buddy() == edit)
          labels.push_back(label->text().toStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"CITY", "MIN_AMOUNT"}));
    dialog.ArgumentEdits[1]->setText("20");
    dialog.OkBtn->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(FScript.Messages,
              std::vector<std::string>{"The argument CITY has no value: enter an SQL expression "
                                       "or a :parameter"});
    EXPECT_TRUE(dialog.ArgumentEdits[0]->hasFocus() || !dialog.isActiveWindow());
    Give(dialog, {" 'Bonn' ", "20"});
  }));
  ASSERT_EQ(Box().Vertices().size(), 1u);
  EXPECT_EQ(Arguments(), "'Bonn', 20");
  std::vector<std::string> fields;
  GetFieldNames(dynamic_cast<TDCVertex &>(*Box().Vertices().at(0)), fields);
  EXPECT_EQ(fields, (std::vector<std::string>{"ORDERNO", "CUSTNO", "ODATE", "AMOUNT"}));
  EXPECT_EQ(FQuerys.AvailableColumns(),
            (std::vector<std::string>{"r0.ORDERNO (ORDERS_OF_CITY)", "r0.CUSTNO (ORDERS_OF_CITY)",
                                      "r0.ODATE (ORDERS_OF_CITY)", "r0.AMOUNT (ORDERS_OF_CITY)"}));
  EXPECT_EQ(Title(), "ORDERS_OF_CITY('Bonn', 20)");
  // The title's tool tip names the call too, with the alias.
  EXPECT_EQ(DiagramToolTipAt(FWindow->Context(), TitlePoint()), "ORDERS_OF_CITY('Bonn', 20) r0");
  EXPECT_EQ(Find<QToolButton>("UndoBtn")->toolTip(), "Undo place ORDERS_OF_CITY r0");

  // A column chosen from the box, as from a table's.
  ASSERT_TRUE(FQuerys.AddPlainColumn(FQuerys.EntryColumnText("r0.AMOUNT (ORDERS_OF_CITY)")));
  const std::string sql = FQuerys.BuildSQL();
  EXPECT_EQ(sql, "SELECT r0.AMOUNT\n FROM ORDERS_OF_CITY('Bonn', 20) r0");
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(sql));
}

// Firebird fills in defaults only at the end of a call: an input with a default may be left
// empty when every later one is; the stored text keeps the values beyond the inputs.
TEST_F(ProceduresTest, ADefaultMayBeLeftOutOnlyAtTheEnd) {
  const std::vector<TProcedureInput> inputs = {{"A", false}, {"B", true}, {"C", true}};
  TArgumentsFrm dialog("P", inputs, "1, , 3, 4", FScript);
  ASSERT_EQ(dialog.ArgumentEdits.size(), 3u);
  EXPECT_EQ(dialog.ArgumentEdits[2]->text(), "3, 4");
  EXPECT_EQ(dialog.ArgumentEdits[1]->placeholderText(), "its default");
  dialog.ArgumentEdits[2]->setText("3");
  dialog.OkBtn->click();
  EXPECT_EQ(dialog.result(), mrNone);
  EXPECT_EQ(FScript.Messages,
            std::vector<std::string>{"The argument B has no value: enter an SQL expression or a "
                                     ":parameter (its default is used only when every argument "
                                     "after it is left empty too)"});
  dialog.ArgumentEdits[2]->clear();
  dialog.OkBtn->click();
  EXPECT_EQ(dialog.result(), mrOk);
  EXPECT_EQ(dialog.Arguments(), "1");
}

// Cancel in the dialog places nothing and takes no step; a second drop asks again.
TEST_F(ProceduresTest, CancelPlacesNothing) {
  EXPECT_TRUE(DropProcedure(LeftPlace, [](TArgumentsFrm &dialog) {
    dialog.ArgumentEdits[0]->setText("'Bonn'");
    dialog.CancelBtn->click();
  }));
  EXPECT_TRUE(Box().Vertices().empty());
  EXPECT_EQ(FQuerys.VirtualTables.StoredCount(), 0);
  EXPECT_TRUE(FQuerys.AvailableColumns().empty());
  EXPECT_TRUE(FQuerys.Options.Arguments.empty());
  EXPECT_FALSE(Find<QToolButton>("UndoBtn")->isEnabled());
  EXPECT_EQ(Status(), "Not placed ORDERS_OF_CITY: its arguments were not given");
  EXPECT_TRUE(FScript.Messages.empty());
  EXPECT_TRUE(DropProcedure(LeftPlace, [](TArgumentsFrm &dialog) {
    EXPECT_EQ(dialog.ArgumentEdits[0]->text(), "");
    Give(dialog, {"'Paris'", "0"});
  }));
  EXPECT_EQ(Arguments(), "'Paris', 0");
}

// The box's menu edits the arguments, the dialog showing the ones in use; Cancel and an
// unchanged OK take no step; undo and redo walk back through the edit and the placing.
TEST_F(ProceduresTest, TheBoxMenuEditsTheArgumentsAndUndoWalksBack) {
  ASSERT_TRUE(DropProcedure(LeftPlace, [](TArgumentsFrm &dialog) {
    Give(dialog, {"'Bonn'", "20"});
  }));
  QAction *action = ArgumentsAction();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), "Arguments...");
  EXPECT_TRUE(action->isEnabled());

  RunInNextDialog<TArgumentsFrm>([](TArgumentsFrm &dialog) { dialog.CancelBtn->click(); });
  action->trigger();
  RunInNextDialog<TArgumentsFrm>([](TArgumentsFrm &dialog) { dialog.OkBtn->click(); });
  ArgumentsAction()->trigger();
  EXPECT_EQ(Find<QToolButton>("UndoBtn")->toolTip(), "Undo place ORDERS_OF_CITY r0");

  RunInNextDialog<TArgumentsFrm>([](TArgumentsFrm &dialog) {
    EXPECT_EQ(dialog.ArgumentEdits[0]->text(), "'Bonn'");
    EXPECT_EQ(dialog.ArgumentEdits[1]->text(), "20");
    Give(dialog, {":CITY", "100"});
  });
  ArgumentsAction()->trigger();
  EXPECT_EQ(Arguments(), ":CITY, 100");
  EXPECT_EQ(Title(), "ORDERS_OF_CITY(:CITY, 100)");
  EXPECT_EQ(DiagramToolTipAt(FWindow->Context(), TitlePoint()), "ORDERS_OF_CITY(:CITY, 100) r0");
  EXPECT_EQ(Find<QToolButton>("UndoBtn")->toolTip(), "Undo arguments of ORDERS_OF_CITY r0");
  EXPECT_EQ(FQuerys.BuildSQL(), "SELECT * \n FROM ORDERS_OF_CITY(:CITY, 100) r0");

  Undo();
  EXPECT_EQ(Arguments(), "'Bonn', 20");
  EXPECT_EQ(Title(), "ORDERS_OF_CITY('Bonn', 20)");
  Undo();
  EXPECT_TRUE(Box().Vertices().empty());
  EXPECT_TRUE(FQuerys.Options.Arguments.empty());
  Redo();
  ASSERT_EQ(Box().Vertices().size(), 1u);
  EXPECT_EQ(Arguments(), "'Bonn', 20");
  Redo();
  EXPECT_EQ(Arguments(), ":CITY, 100");
  EXPECT_TRUE(FScript.Messages.empty());

  // A table's box offers no arguments.
  Drop("CUSTOMER", LowPlace);
  const TDCCustomVertex &customer = *Box().Vertices().back();
  FMenu = DiagramMenuAt(FWindow->Context(),
                        {(customer.Left + customer.Right) / 2, customer.Top + 8}, nullptr);
  ASSERT_NE(FMenu, nullptr);
  EXPECT_EQ(FMenu->findChild<QAction *>(QStringLiteral("ArgumentsAction")), nullptr);
}

// A procedure without inputs is placed at once, named as a table is, and its menu's
// "Arguments..." is disabled.
TEST_F(ProceduresTest, AProcedureWithoutInputsIsPlacedWithoutAsking) {
  zepltest::TempDir folder;
  const std::string copy = folder.File("cities.fdb");
  zepltest::CopyDatabase(copy, zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql") +
                                   "\nSET TERM ^ ;\n"
                                   "CREATE PROCEDURE ALL_CITIES RETURNS (CITY VARCHAR(30)) AS\n"
                                   "BEGIN FOR SELECT DISTINCT CITY FROM CUSTOMER INTO :CITY DO "
                                   "SUSPEND; END^\n"
                                   "SET TERM ; ^\n");
  FRelations.CloseCatalog();
  FRelations.ApplyDatabaseName(copy);
  FRelations.OpenCatalog();
  Renew();
  bool asked = false;
  RunInNextDialog<TArgumentsFrm>([&](TArgumentsFrm &dialog) {
    asked = true;
    dialog.CancelBtn->click();
  });
  Drop("ALL_CITIES", LeftPlace);
  QTest::qWait(0); // the dialog's turn, had one opened
  EXPECT_FALSE(asked);
  EXPECT_EQ(Arguments(), "<none>");
  EXPECT_EQ(Title(), "ALL_CITIES");
  ASSERT_NE(ArgumentsAction(), nullptr);
  EXPECT_FALSE(ArgumentsAction()->isEnabled());
  ASSERT_TRUE(FQuerys.AddPlainColumn("r0.CITY"));
  const std::string sql = FQuerys.BuildSQL();
  EXPECT_EQ(sql, "SELECT r0.CITY\n FROM ALL_CITIES r0");
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(sql));
  EXPECT_TRUE(FScript.Messages.empty());
}

// A design keeps the arguments: reopened, the box shows them and the statement calls the
// procedure with them. A design over a procedure the database lacks is named as a missing
// relation, and opened only when agreed.
TEST_F(ProceduresTest, ADesignReopensTheBoxWithItsArgumentsOrNamesAMissingProcedure) {
  ASSERT_TRUE(DropProcedure(LeftPlace, [](TArgumentsFrm &dialog) {
    Give(dialog, {"'Bonn'", "0"});
  }));
  ASSERT_TRUE(FQuerys.AddPlainColumn("r0.ORDERNO"));
  const std::string sql = FQuerys.BuildSQL();
  zepltest::TempDir folder;
  const std::string file = folder.File("calls.qrb");
  const auto use = [this](const std::string &chosen) {
    const TDesignFileDialog dialog = [chosen](QWidget *) {
      return std::optional<std::string>(chosen);
    };
    FWindow->SetDesignFileDialogs(dialog, dialog);
  };
  use(file);
  Find<QToolButton>("SpeedButton3")->click();
  Renew();
  use(file);
  Find<QToolButton>("SpeedButton2")->click();
  EXPECT_TRUE(FScript.Questions.empty());
  ASSERT_EQ(Box().Vertices().size(), 1u);
  EXPECT_EQ(Arguments(), "'Bonn', 0");
  EXPECT_EQ(Title(), "ORDERS_OF_CITY('Bonn', 0)");
  EXPECT_EQ(FQuerys.BuildSQL(), sql);
  ASSERT_NE(ArgumentsAction(), nullptr);
  EXPECT_TRUE(ArgumentsAction()->isEnabled());

  // The same design opened on a copy of the database without the procedure.
  const std::string copy = folder.File("without.fdb");
  zepltest::CopyDatabase(copy, zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql") +
                                   "\nDROP PROCEDURE ORDERS_OF_CITY;\n");
  FRelations.CloseCatalog();
  FRelations.ApplyDatabaseName(copy);
  FRelations.OpenCatalog();
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "Yes" : "No");
    Renew();
    FScript.Answers = {open};
    FScript.Questions.clear();
    use(file);
    Find<QToolButton>("SpeedButton2")->click();
    EXPECT_EQ(FScript.Questions,
              std::vector<std::string>{"The design calls.qrb names what this database does not "
                                       "hold: relation ORDERS_OF_CITY. Open it anyway?"});
    EXPECT_EQ(Box().Vertices().size(), open ? 1u : 0u);
    EXPECT_EQ(Status(), open ? "Opened calls.qrb" : "Not opened calls.qrb");
  }
  EXPECT_EQ(Arguments(), "'Bonn', 0");
  EXPECT_EQ(FQuerys.BuildSQL(), sql);
  // The catalog does not know it as a procedure: its box offers no arguments.
  EXPECT_EQ(ArgumentsAction(), nullptr);
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
