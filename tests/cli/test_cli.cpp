// zepl-design run as a process: the statements of the example designs against what the
// builder window's OK returns for them, Firebird's verdict through `check`, `show --json`,
// pictures against the canvas's own painting, refused inputs, designs that moved, and
// that nothing but the picture is ever written.
#include "BuilderDesignCommands.h"
#include "DCCanvas.h"
#include "DCExport.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "ExampleDesigns.h"
#include "FbTextCodec.h"
#include "ScriptedMessenger.h"
#include "TestSupport.h"
#include "ZEPL.h"
#include "gDesignDocument.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace fs = std::filesystem;
using clitest::ExampleDesigns;

namespace {

// One application for the window tests, made after main() chose the offscreen platform.
class TApplicationEnvironment : public testing::Environment {
public:
  // Runs once before the first test, so the representation classes are registered before a test
  // loads a design in this process.
  void SetUp() override {
    FApplication = std::make_unique<QApplication>(FArgc, FArgv);
    RegisterRepresentationClasses();
  }
  // Ends the application while main() is still running, not during the destruction of statics.
  void TearDown() override { FApplication.reset(); }

private:
  // QApplication keeps a reference to the argument count and uses the argument array for as long
  // as it lives. These members are declared before FApplication and so outlive it. FName holds
  // eight letters and the closing null.
  int FArgc = 1;
  char FName[9] = "test_cli";
  char *FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApplication;
};

// The variable exists so that the registration runs before main(). GoogleTest takes ownership of
// the environment and deletes it.
[[maybe_unused]] testing::Environment *const Registered =
    testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

const std::string ExamplesFolder = zepltest::SourceDir() + "/examples/designs";

// Answers the base name without a suffix; callers add ".qrb" where they want to name the index
// itself.
std::string Example(const std::string &name) {
  return ExamplesFolder + "/" + name;
}

// Made at the first call and shared by the rest of the run, so a test must not change it. The
// folder is initialised before the path and holds the file until the process ends.
const std::string &SampleDatabase() {
  static const auto folder = std::make_unique<zepltest::TempDir>();
  static const std::string path = [] {
    const std::string file = folder->File("sample.fdb");
    zepltest::CopyDatabase(file,
                           zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
    return file;
  }();
  return path;
}

struct TRun {
  // Has a meaning only when Crashed is false; -1 stands until the process has been waited for.
  int Code = -1;
  bool Crashed = false;
  std::string Out;
  std::string Err;
};

// Runs the tool to its end and collects both streams. The password travels in the environment
// because the tool refuses one on its command line; the other variables are passed on as they are.
TRun RunTool(const QStringList &arguments, const std::string &input = {}) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ZEPL_PASSWORD", QString::fromStdString(zepltest::TestPassword()));
  process.setProcessEnvironment(environment);
  process.start(ZEPL_DESIGN_PROGRAM, arguments);
  if (!input.empty())
    process.write(input.data(), static_cast<qint64>(input.size()));
  // Tells the tool that its input has ended. Without it, a command reading from "-" would wait for
  // more until the time limit below.
  process.closeWriteChannel();
  // An EXPECT, because ASSERT macros return without a value and cannot stand in a function that
  // returns a TRun.
  EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(' ').toStdString();
  TRun run;
  run.Crashed = process.exitStatus() != QProcess::NormalExit;
  run.Code = process.exitCode();
  run.Out = process.readAllStandardOutput().toStdString();
  run.Err = process.readAllStandardError().toStdString();
  return run;
}

QString Q(const std::string &text) {
  return QString::fromStdString(text);
}

// What the builder window's OK returns for a design loaded through its load command.
// A builder window on its own model and catalog, with the design loaded through its load
// command; it talks to a scripted user.
struct TWindowWithDesign {
  // The window is given references to the members above it. Members are destroyed in reverse
  // order, so Window has to stay the last one declared.
  TScriptedMessenger Script;
  TRelationsDM Relations;
  TQuerysDM Querys;
  std::unique_ptr<TDCStyleLibrary> Styles = MakeBuilderStyleLibrary();
  std::unique_ptr<TZEPBuilderFrm> Window;

  explicit TWindowWithDesign(const std::string &design) {
    Relations.ApplyDatabaseName(SampleDatabase());
    Relations.ApplyUserName(zepltest::TestUser());
    Relations.ApplyPassword(zepltest::TestPassword());
    Relations.OpenCatalog();
    Querys.OpenTables();
    Window = std::make_unique<TZEPBuilderFrm>(Querys, Relations, *Styles, Script);
    Window->MakeCurrent();
    // The callback answers at once with the design's index file, so that loading needs no user.
    // The other dialog is left null because these tests do not open it.
    Window->SetDesignFileDialogs(
        nullptr, [design](QWidget *) { return std::optional<std::string>(design + ".qrb"); });
    Window->SpeedButton2Click();
  }
  ~TWindowWithDesign() {
    // The window goes first, while the catalog it works on is still open. Left to the member's own
    // destruction, it would go after CloseCatalog.
    Window.reset();
    Relations.CloseCatalog();
  }
};

// Presses the window's real button, so the text comes by the same path as for a user. A message to
// the scripted user would mean the window objected, and fails the test.
std::string WindowStatement(const std::string &design) {
  TWindowWithDesign loaded(design);
  QTest::mouseClick(loaded.Window->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
  EXPECT_TRUE(loaded.Script.Messages.empty());
  return loaded.Window->ResultText();
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string &folder) {
  // The map sorts by file name, so two folders compare equal whatever order the directory lists
  // them in. Subfolders are not descended into, so callers pass folders of plain files.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry &entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = zepltest::ReadFile(entry.path().string());
  return files;
}

// Takes the files whose name without its last suffix equals the base name: for "x/orders" both
// orders.qrb and orders.tbl go along. This way the set of suffixes need not be listed here. A file
// already present in the target makes copy_file throw.
void CopyDesign(const std::string &fromBase, const std::string &toFolder) {
  fs::create_directories(toFolder);
  const fs::path from(fromBase);
  for (const fs::directory_entry &entry : fs::directory_iterator(from.parent_path()))
    if (entry.path().stem() == from.filename())
      fs::copy_file(entry.path(), fs::path(toFolder) / entry.path().filename());
}

// --- Statements ---------------------------------------------------------------------

TEST(ZeplDesignSql, EachExamplePrintsExactlyWhatTheWindowsOkReturns) {
  for (const clitest::TExampleDesign &example : ExampleDesigns()) {
    SCOPED_TRACE(example.Name);
    const TRun run = RunTool({"sql", Q(Example(example.Name) + ".qrb")});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // Both comparisons are needed: the first would still hold if tool and window changed together,
    // while the next one pins the text itself.
    EXPECT_EQ(run.Out, WindowStatement(Example(example.Name)));
    EXPECT_EQ(run.Out, example.Sql);
    // The base name names the same design.
    EXPECT_EQ(RunTool({"sql", Q(Example(example.Name))}).Out, run.Out);
  }
}

// A design saved in the WHERE style reopens in it: the tool prints what the window's OK
// returns, the window's box shows the style, and show names the option.
TEST(ZeplDesignSql, ADesignSavedInTheWhereStyleKeepsItInTheWindowAndTheTool) {
  zepltest::TempDir dir;
  for (const clitest::TExampleDesign &example : ExampleDesigns()) {
    SCOPED_TRACE(example.Name);
    const std::string copy = dir.File(example.Name);
    {
      TDesignDocument design;
      design.Load(Example(example.Name));
      // Starts from the design's own options, so that the one switch is the only difference from
      // the example.
      TStatementOptions options = design.Querys().Options;
      options.JoinsInWhere = true;
      design.Querys().SetOptions(options);
      design.Save(copy);
    }
    // The options file is what carries the style to the next load. If it were missing, the checks
    // below would compare statements in the default style.
    ASSERT_TRUE(fs::exists(copy + ".opt"));
    const TRun run = RunTool({"sql", Q(copy)});
    EXPECT_EQ(run.Code, 0) << run.Err;
    {
      TWindowWithDesign loaded(copy);
      // Read before OK is pressed, so it shows what loading alone did to the box.
      EXPECT_TRUE(loaded.Window->findChild<QCheckBox *>("InnerJoinsInWhere")->isChecked());
      QTest::mouseClick(loaded.Window->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
      EXPECT_TRUE(loaded.Script.Messages.empty());
      EXPECT_EQ(run.Out, loaded.Window->ResultText());
    }
    const TRun show = RunTool({"show", "--json", Q(copy)});
    EXPECT_NE(show.Out.find("\"joins_in_where\": true"), std::string::npos) << show.Out;
    // The default style writes no options file and keeps the committed bytes.
    EXPECT_EQ(RunTool({"sql", Q(Example(example.Name))}).Out, example.Sql);
  }
}

TEST(ZeplDesignSql, ARefusingCheckPrintsItsMessageAndExitsWithOne) {
  zepltest::TempDir dir;
  {
    TDesignDocument design;
    design.Load(Example("customer-orders"));
    // An aggregate beside two dimensions grouped over both is fine; a third dimension
    // without a grouping is not.
    design.Querys().VirtualUsedFields.Append();
    // Fills the row appended above; it reaches the table with Post. The example has two
    // dimensions, and this adds the one aggregate that makes groupings necessary.
    design.Querys().VirtualUsedFields.FieldByName("FieldString").SetAsString("COUNT(*)");
    design.Querys()
        .VirtualUsedFields.FieldByName("DimAggre")
        .SetAsInteger(QuerysCodes::Aggregation);
    design.Querys().VirtualUsedFields.Post();
    // Of the two groupings one is removed. That leaves one aggregate, two dimensions and one
    // grouping, the numbers in the expected message.
    design.Querys().VirtualGroupedFields.First();
    design.Querys().VirtualGroupedFields.Delete();
    design.Save(dir.File("refused"));
  }
  const TRun run = RunTool({"sql", Q(dir.File("refused"))});
  // The design loads and is then refused for what it says, which is exit code 1; the tests of bad
  // inputs expect 2.
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Out, "");
  // The text is matched letter by letter as the tool prints it, with the index file in front.
  EXPECT_NE(run.Err.find(dir.File("refused.qrb") +
                         ": You have defined 1 Agregates and 2 Dimensions. "
                         "But you have only gouped over 1 dimensions."),
            std::string::npos)
      << run.Err;
}

// --- Firebird's verdict -------------------------------------------------------------

TEST(ZeplDesignCheck, FirebirdAcceptsTheExamplesAndRefusesAnUnknownColumn) {
  for (const clitest::TExampleDesign &example : ExampleDesigns()) {
    SCOPED_TRACE(example.Name);
    const TRun run = RunTool({"check", Q(Example(example.Name)), "--database", Q(SampleDatabase()),
                              "--user", Q(zepltest::TestUser())});
    // Prepared against the same sample database whose catalog the examples are made from.
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Out.find("Firebird accepts the statement"), std::string::npos);
  }

  zepltest::TempDir dir;
  {
    TDesignDocument design;
    design.Load(Example("customer-orders"));
    // The condition on r0.CITY gets a column the table does not have. The design can still be
    // saved and turned into a statement, so the refusal has to come from Firebird.
    design.Querys().VirtualWhere.First();
    design.Querys().VirtualWhere.Edit();
    design.Querys().VirtualWhere.FieldByName("ExpLeft").SetAsString("r0.NO_SUCH_COLUMN");
    design.Querys().VirtualWhere.Post();
    design.Save(dir.File("unknown-column"));
  }
  const TRun refused =
      RunTool({"check", Q(dir.File("unknown-column")), "--database", Q(SampleDatabase())});
  // Exit code 1 means that Firebird was asked and said no. The missing database further down gives
  // 2, because there the statement was not tried.
  EXPECT_EQ(refused.Code, 1);
  EXPECT_NE(refused.Err.find("Firebird refuses the statement"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find("Column unknown"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find("NO_SUCH_COLUMN"), std::string::npos) << refused.Err;

  zepltest::TempDir empty;
  const TRun noDatabase =
      RunTool({"check", Q(Example("customer-orders")), "--database", Q(empty.File("missing.fdb"))});
  EXPECT_EQ(noDatabase.Code, 2);
  EXPECT_NE(noDatabase.Err.find("cannot connect to " + empty.File("missing.fdb")),
            std::string::npos)
      << noDatabase.Err;
}

// The code page of texts without a character set: named in any spelling, it is how the
// sample database (NONE) is read, which stderr says; a name that is none ends with 2.
TEST(ZeplDesignCheck, TheCodePageIsTakenAndWhatTheCharacterSetsMeanGoesToStderr) {
  const QString design = Q(Example("customer-orders"));
  const TRun plain = RunTool({"check", design, "--database", Q(SampleDatabase())});
  EXPECT_EQ(plain.Code, 0) << plain.Err;
  // The notice goes to stderr although the command succeeds, so a text in Err is no sign of
  // failure here.
  EXPECT_NE(plain.Err.find(TFbConnection::NoCharacterSetText), std::string::npos) << plain.Err;

  // The name is given in lower case with an underscore and comes back as WIN1252, which shows that
  // the spelling is normalised before it is used.
  const TRun named =
      RunTool({"check", design, "--database", Q(SampleDatabase()), "--charset", "win_1252"});
  EXPECT_EQ(named.Code, 0) << named.Err;
  EXPECT_NE(named.Err.find("The database has no character set (NONE): its texts are read and "
                           "written as WIN1252."),
            std::string::npos)
      << named.Err;

  // Here the option and its value are one argument joined by "=", while the call before passes
  // them as two; both forms have to work.
  const TRun unknown =
      RunTool({"check", design, "--database", Q(SampleDatabase()), "--charset=CP-KLINGON"});
  EXPECT_EQ(unknown.Code, 2);
  EXPECT_NE(unknown.Err.find(TFbTextCodec::UnknownText("CP-KLINGON")), std::string::npos)
      << unknown.Err;
}

// --- show ---------------------------------------------------------------------------

TEST(ZeplDesignShow, JsonParsesAndNamesEveryRelationAndJoin) {
  // The option follows the design here and precedes it in other tests, so the tool has to take it
  // on either side.
  const TRun run = RunTool({"show", Q(Example("product-sales")), "--json"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject root = json.object();
  EXPECT_EQ(root["format"].toInt(), 1);

  QStringList relations;
  for (const QJsonValue relation : root["relations"].toArray())
    relations << relation["alias"].toString() + " " + relation["name"].toString();
  // Sorted because this test is about which relations are present, not about the order of their
  // rows.
  relations.sort();
  EXPECT_EQ(relations, QStringList({"r0 ORDERS", "r1 ORDER_LINE", "r2 PRODUCT"}));

  QStringList joins;
  for (const QJsonValue join : root["joins"].toArray()) {
    // Puts a join on one line for comparing, with its conditions appended: "r0 INNER r1
    // ORDERNO=ORDERNO".
    QString line =
        join["first"].toString() + " " + join["type"].toString() + " " + join["second"].toString();
    for (const QJsonValue c : join["conditions"].toArray())
      line += " " + c["first_field"].toString() + c["operator"].toString() +
              c["second_field"].toString();
    joins << line;
  }
  joins.sort();
  EXPECT_EQ(joins, QStringList({"r0 INNER r1 ORDERNO=ORDERNO", "r1 LEFT OUTER r2 PRODNO=PRODNO"}));
  EXPECT_EQ(root["having"].toArray().size(), 1);
  EXPECT_EQ(root["group_by"].toArray().at(0).toObject()["alias"].toString(), "PRODNAME");
  EXPECT_EQ(root["columns"].toArray().size(), 3);

  const TRun text = RunTool({"show", Q(Example("customer-orders"))});
  EXPECT_EQ(text.Code, 0);
  // The lines are looked up one by one, so the test holds their exact wording and indentation but
  // not their order. The empty Having section has to be printed as "(none)".
  for (const char *line :
       {"  r0  CUSTOMER\n", "  r1  ORDERS\n", "  r0 LEFT OUTER JOIN r1 ON r0.CUSTNO = r1.CUSTNO\n",
        "  r0.NAME as CUSTNAME  (dimension)\n", "  r0.CITY = 'Bonn'\n", "Having:\n  (none)\n",
        "  r1.ODATE DESC\n"})
    EXPECT_NE(text.Out.find(line), std::string::npos) << line << "\n" << text.Out;
}

// A copy of an example design whose first WHERE condition compares with a text of the user's
// bytes.
std::string DesignWithWhereText(const zepltest::TempDir &dir, const std::string &right) {
  // Saves the example and then changes its .whr file directly, so the bytes go in without passing
  // through the design's own editing. The base name is the same for each call, so a second design
  // in the same folder replaces the first.
  TDesignDocument design;
  design.Load(Example("customer-orders"));
  const std::string base = dir.File("d");
  design.Save(base);
  TQuerysDM model;
  // A free-standing table with the name and fields of VirtualWhere, so that it can read the file.
  // The model serves as the pattern for the fields, which have to be in place before Open.
  TMemTable copy(model.VirtualWhere.Name());
  for (int i = 0; i < model.VirtualWhere.FieldCount(); ++i)
    copy.AddFieldLike(model.VirtualWhere.Fields(i));
  copy.Open();
  copy.LoadFromFile(base + ".whr");
  copy.First();
  copy.Edit();
  copy.FieldByName("ExprRight").SetAsString(right);
  copy.Post();
  copy.SaveToFile(base + ".whr");
  return base;
}

// The tool's standard output when it writes to a terminal (a pseudo-terminal of the test's
// own), with the terminal's carriage returns taken out.
std::string TerminalOutput(const std::vector<std::string> &arguments) {
  // The child gets the new terminal as its standard input, output and error, so the tool takes
  // itself to be talking to a user. The parent reads the other end.
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // The pointers refer to the strings of the arguments parameter, which live until execv
    // replaces the process. The list has to end with a null pointer.
    std::vector<char *> argv{const_cast<char *>(ZEPL_DESIGN_PROGRAM)};
    for (const std::string &argument : arguments)
      argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    execv(ZEPL_DESIGN_PROGRAM, argv.data());
    // Reached when execv fails. _exit leaves out the exit handlers and buffers copied from the
    // test process, and 127 makes the parent's status check fail.
    _exit(127);
  }
  std::string output;
  char buffer[4096];
  // On Linux, reading a terminal whose other side has closed ends with an error, not with 0, so
  // the loop stops on both. It has to drain the output before waitpid, or a child with a full
  // terminal buffer would never finish.
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(n));
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // The terminal turns each "\n" into "\r\n"; taking the "\r" out makes the text comparable with
  // piped output.
  output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
  return output;
}

// Texts that are not UTF-8 (a design over a WIN1252 or ISO8859_1 database) reach the JSON
// byte for byte as Latin-1 characters, which "texts" announces; a design of UTF-8 texts
// passes them through as they are.
// A design whose conditions name parameters: show lists them once each, in the order the
// statement uses them, check prepares it; a design without parameters has no such key.
TEST(ZeplDesignShow, NamesTheParametersOfTheStatement) {
  zepltest::TempDir dir;
  {
    TDesignDocument design;
    design.Load(Example("customer-orders"));
    TMemTable &where = design.Querys().VirtualWhere;
    where.First();
    where.Edit();
    where.FieldByName("ExprRight").SetAsString(":city OR r0.CREDIT > ? OR r0.CITY = :CITY");
    where.Post();
    // The right side goes into the statement as it stands, so this one condition brings three
    // markers: :city, a plain ? and :CITY.
    design.Save(dir.File("parameters"));
  }
  const TRun json = RunTool({"show", "--json", Q(dir.File("parameters"))});
  ASSERT_EQ(json.Code, 0) << json.Err;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.Out)).object();
  EXPECT_EQ(root["format"].toInt(), 1);
  // :city and :CITY fall together as one upper-cased key, and the plain marker is counted as ?1.
  // Three markers give two entries.
  EXPECT_EQ(root["parameters"].toArray(), QJsonArray({":CITY", "?1"}));
  const TRun text = RunTool({"show", Q(dir.File("parameters"))});
  EXPECT_NE(text.Out.find("Parameters:\n  :CITY\n  ?1\n"), std::string::npos) << text.Out;
  // No values are supplied; preparing the statement is enough for the check.
  const TRun check =
      RunTool({"check", Q(dir.File("parameters")), "--database", Q(SampleDatabase())});
  EXPECT_EQ(check.Code, 0) << check.Err;

  const TRun plain = RunTool({"show", "--json", Q(Example("customer-orders"))});
  EXPECT_EQ(plain.Out.find("\"parameters\""), std::string::npos) << plain.Out;
  EXPECT_EQ(plain.Out.find("\"arguments\""), std::string::npos) << plain.Out;

  // A relation called with arguments (a procedure's) names them.
  {
    TDesignDocument design;
    design.Load(Example("customer-orders"));
    TStatementOptions options = design.Querys().Options;
    // The arguments are filed under the relation's alias, not its name. CUSTOMER is a table, which
    // does not matter here because show does not ask the database.
    options.Arguments["r0"] = "'Bonn', 20";
    design.Querys().SetOptions(options);
    design.Save(dir.File("arguments"));
  }
  const TRun called = RunTool({"show", "--json", Q(dir.File("arguments"))});
  ASSERT_EQ(called.Code, 0) << called.Err;
  const QJsonObject calledRoot =
      QJsonDocument::fromJson(QByteArray::fromStdString(called.Out)).object();
  QStringList relations;
  for (const QJsonValue relation : calledRoot["relations"].toArray())
    relations << relation["alias"].toString() + " " + relation["arguments"].toString();
  // Not sorted: r1 comes first because rows go in before the current one. Its trailing blank is
  // the separator followed by a missing "arguments", which reads as an empty text.
  EXPECT_EQ(relations, QStringList({"r1 ", "r0 'Bonn', 20"})) << called.Out;
  EXPECT_NE(RunTool({"show", Q(dir.File("arguments"))}).Out.find("r0  CUSTOMER('Bonn', 20)\n"),
            std::string::npos);
}

TEST(ZeplDesignShow, JsonKeepsEveryByteOfTextsThatAreNotUtf8) {
  zepltest::TempDir dir;
  // The two stored texts differ in bytes but stand for the same characters, so both rows expect
  // the same Right. A lone byte FC is not valid UTF-8, and that is what tells the first design
  // apart.
  const struct {
    const char *Name;
    std::string Stored;
    const char *Texts;
    QString Right;
  } cases[] = {
      {"Latin-1", "'M\xfcller'", "latin-1", QString::fromUtf8("'M\xc3\xbcller'")},
      {"UTF-8", "'M\xc3\xbcller'", "utf-8", QString::fromUtf8("'M\xc3\xbcller'")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string base = DesignWithWhereText(dir, c.Stored);
    const TRun run = RunTool({"show", Q(base), "--json"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    QJsonParseError error;
    const QJsonObject root =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(root["texts"].toString(), c.Texts);
    const QString right = root["where"].toArray().at(0).toObject()["right"].toString();
    EXPECT_EQ(right, c.Right);
    // Encoding the text back in the announced way has to give the stored bytes, which shows that
    // "texts" is enough for a reader to recover them.
    EXPECT_EQ(QString(c.Texts) == "latin-1" ? right.toLatin1().toStdString()
                                            : right.toUtf8().toStdString(),
              c.Stored);
  }
}

// A control character of UTF-8's C1 range in a design's text (U+009B starts an escape
// sequence on some terminals) is shown escaped on a terminal and written as it is into a
// pipe.
TEST(ZeplDesignShow, TextsForATerminalShowControlCharactersEscaped) {
  zepltest::TempDir dir;
  // The literal is split after \x9b because a hex escape takes in all hex digits that follow, and
  // the 2 would become part of it.
  const std::string base = DesignWithWhereText(dir, "'\xc2\x9b"
                                                    "2J'");
  for (const char *command : {"sql", "show"}) {
    SCOPED_TRACE(command);
    const std::string shown = TerminalOutput({command, base});
    // The expected text holds real backslashes: the two bytes appear as the eight characters
    // \xC2\x9B, and the harmless 2J stays as it is.
    EXPECT_NE(shown.find("'\\xC2\\x9B2J'"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xc2\x9b"), std::string::npos);
    // The same design through a pipe keeps the raw bytes, so a program reading the output gets the
    // exact text.
    const TRun piped = RunTool({command, Q(base)});
    EXPECT_NE(piped.Out.find("'\xc2\x9b"
                             "2J'"),
              std::string::npos)
        << piped.Out;
  }
}

// --- Pictures -----------------------------------------------------------------------

// The builder window's canvas after loading the design, painting the picture's area at
// the scale given. The tool reads no database, so the marks the window takes from the
// catalog (the key icons, the fields' types) are left out.
QImage CanvasPainting(const std::string &design, std::int32_t scale) {
  TWindowWithDesign loaded(design);
  TDCDiagramBox &box = *loaded.Window->findChild<TDCDiagramBox *>("DiagramBox");
  box.OnGetLineIcon = nullptr;
  box.OnGetLineNote = nullptr;
  box.SetScale(scale);
  TDCPictureOptions options;
  // The area is worked out from the same scale and colour as the box paints with; otherwise size
  // and content would not fit together.
  options.Scale = scale;
  options.Color = box.Color();
  const QRect area = DCPictureArea(box.Diagram(), options);
  QImage painting(area.size(), QImage::Format_RGB32);
  box.PaintArea(painting, area);
  return painting;
}

TEST(ZeplDesignExport, PngPixelsEqualTheCanvasPaintingAtTheSameScale) {
  zepltest::TempDir dir;
  // The same scale in the canvas's percent and in the tool's factor: 50 and "0.5" both mean half
  // size.
  const std::pair<std::int32_t, std::string> scales[] = {{100, "1"}, {200, "2"}, {50, "0.5"}};
  for (const auto &[scale, argument] : scales) {
    SCOPED_TRACE(argument);
    const std::string out = dir.File("diagram-" + argument + ".png");
    const TRun run =
        RunTool({"export", Q(Example("product-sales")), Q(out), "--scale", Q(argument)});
    ASSERT_EQ(run.Code, 0) << run.Err;
    // Brought to the format CanvasPainting uses, so that the comparison below looks at pixels and
    // not at how the PNG was stored.
    const QImage exported = QImage(Q(out)).convertToFormat(QImage::Format_RGB32);
    const QImage painted = CanvasPainting(Example("product-sales"), scale);
    ASSERT_EQ(exported.size(), painted.size());
    EXPECT_TRUE(exported == painted);
    // Cropped: the picture is far smaller than the canvas.
    EXPECT_LT(exported.width(), 1100 * scale / 100);
  }
}

TEST(ZeplDesignExport, SvgParsesAndNamesEveryRelationPdfHasOnePage) {
  zepltest::TempDir dir;
  const TRun svgRun = RunTool({"export", Q(Example("product-sales")), Q(dir.File("d.svg"))});
  ASSERT_EQ(svgRun.Code, 0) << svgRun.Err;
  const std::string svg = zepltest::ReadFile(dir.File("d.svg"));
  // The loop also ends at a syntax error, since atEnd is then true, so hasError has to be asked
  // afterwards. The names are searched in the collected text, not in the raw file, where they
  // might stand in an attribute.
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  QString texts;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::Characters)
      texts += xml.text();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  for (const char *relation : {"ORDERS", "ORDER_LINE", "PRODUCT"})
    EXPECT_TRUE(texts.contains(relation)) << relation;

  // The suffix is in capitals to show that the picture type is chosen without regard to case.
  const TRun pdfRun = RunTool({"export", Q(Example("customer-orders")), Q(dir.File("d.PDF"))});
  ASSERT_EQ(pdfRun.Code, 0) << pdfRun.Err;
  // Latin-1 maps each byte to one character, so the binary parts of the file cannot break the
  // search.
  const QString pdf =
      QString::fromLatin1(QByteArray::fromStdString(zepltest::ReadFile(dir.File("d.PDF"))));
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // The lookahead leaves out "/Type /Pages", the node that lists the pages, so that only single
  // pages are counted.
  EXPECT_EQ(pdf.count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
}

// --- Refused inputs -----------------------------------------------------------------

TEST(ZeplDesignErrors, BadInputsNameTheFileAndExitWithTwo) {
  zepltest::TempDir dir;
  const std::string base = dir.File("d");
  // Gives each case an undamaged design and an otherwise empty folder, so no case sees what an
  // earlier one spoiled. remove_all is needed because one case leaves a directory behind.
  const auto fresh = [&] {
    for (const fs::directory_entry &entry : fs::directory_iterator(dir.Path()))
      fs::remove_all(entry.path());
    TDesignDocument design;
    design.Load(Example("customer-orders"));
    design.Save(base);
  };
  const auto write = [](const std::string &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  };
  // The arguments are fixed when the array is built, while Spoil runs later, after fresh. The
  // names work because base stays the same for all cases.
  const struct {
    const char *Case;
    std::function<void()> Spoil;
    QStringList Arguments;
    std::string Names; // in stderr
    std::string Says;  // in stderr
  } cases[] = {
      {"missing index",
       [&] { fs::remove(base + ".qrb"); },
       {"sql", Q(base)},
       base + ".qrb",
       "not found"},
      {"damaged index",
       [&] {
         std::string bytes = zepltest::ReadFile(base + ".qrb");
         // XOR with a value other than zero changes the byte whatever it was, and the file keeps
         // its length.
         bytes[bytes.size() / 2] ^= 0x55;
         write(base + ".qrb", bytes);
       },
       {"show", Q(base)},
       base + ".qrb",
       "damaged"},
      {"missing table file",
       [&] { fs::remove(base + ".whr"); },
       {"sql", Q(base)},
       base + ".whr",
       "not found"},
      {"diagram of another program",
       [&] { write(base + ".dgr", "%PDF-1.4 not a diagram"); },
       {"show", Q(base)},
       base + ".dgr",
       "does not appear to be a valid diagram file"},
      {"newer table file version",
       [&] {
         std::string bytes = zepltest::ReadFile(base + ".tbl");
         // This byte is where the tool finds the version: set to 2, it is reported as "version 2".
         bytes[8] = 2;
         write(base + ".tbl", bytes);
       },
       {"sql", Q(base)},
       base + ".tbl",
       "version 2, which this program cannot read"},
      {"unwritable output",
       [] {},
       {"export", Q(base), Q(dir.File("no/such/folder/d.png"))},
       dir.File("no/such/folder/d.png"),
       "Cannot create file"},
      {"unknown picture type",
       [] {},
       {"export", Q(base), Q(dir.File("d.gif"))},
       dir.File("d.gif"),
       ".png, .svg or .pdf"},
      {"password on the command line",
       [] {},
       {"check", Q(base), "--database", Q(SampleDatabase()), "--password", "x"},
       "password",
       "never given on the command line"},
      {"unknown command", [] {}, {"run", Q(base)}, "run", "unknown command"},
      {"table file that is a directory",
       [&] {
         // The file has to go first, since a directory cannot be created under a name that a file
         // holds.
         fs::remove(base + ".whr");
         fs::create_directory(base + ".whr");
       },
       {"sql", Q(base)},
       base + ".whr",
       "is a directory, not a file"},
      {"diagram of another design",
       [&] {
         // The diagram is sound in itself, so the mismatch appears when the relation rows are
         // matched with its boxes. That is why the message names the .tbl file and not the .dgr
         // file that was exchanged.
         fs::copy_file(Example("employee-managers") + ".dgr", base + ".dgr",
                       fs::copy_options::overwrite_existing);
       },
       {"sql", Q(base)},
       base + ".tbl",
       "is the box of relation \"EMPLOYEE\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    // The order matters: the design is made, then damaged, then handed to the tool.
    fresh();
    c.Spoil();
    const TRun run = RunTool(c.Arguments);
    // Checked apart from the exit code, which has no meaning after a crash.
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Code, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Names), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
  }
}

TEST(ZeplDesignErrors, NothingButThePictureIsWritten) {
  zepltest::TempDir dir;
  CopyDesign(Example("employee-managers"), dir.File("design"));
  const std::string base = dir.File("design/employee-managers");
  // Taken before the first command, so it catches files that are added or removed as well as
  // changed bytes.
  const auto before = FolderBytes(dir.File("design"));
  EXPECT_EQ(RunTool({"sql", Q(base)}).Code, 0);
  EXPECT_EQ(RunTool({"show", Q(base), "--json"}).Code, 0);
  EXPECT_EQ(RunTool({"check", Q(base), "--database", Q(SampleDatabase())}).Code, 0);
  EXPECT_EQ(RunTool({"export", Q(base), Q(dir.File("out.svg"))}).Code, 0);
  EXPECT_EQ(FolderBytes(dir.File("design")), before);
  // Looks one level above the design for files left beside the picture. The sample database lies
  // in a temporary folder of its own and does not show up here.
  std::vector<std::string> top;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir.Path()))
    top.push_back(entry.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"design", "out.svg"}));
}

TEST(ZeplDesignHelp, EveryCommandHasHelpAndTheVersionIsTheProjects) {
  const TRun version = RunTool({"--version"});
  EXPECT_EQ(version.Code, 0);
  EXPECT_EQ(version.Out, std::string("zepl-design ") + ZEPL_PROJECT_VERSION + "\n");
  const TRun help = RunTool({"--help"});
  EXPECT_EQ(help.Code, 0);
  for (const char *command : {"sql", "check", "show", "export"}) {
    SCOPED_TRACE(command);
    EXPECT_NE(help.Out.find(std::string("  ") + command + " "), std::string::npos);
    const TRun own = RunTool({command, "--help"});
    EXPECT_EQ(own.Code, 0);
    // rfind from position 0 can match at the very start alone, so 0 means that the help begins
    // with the command's usage line.
    EXPECT_EQ(own.Out.rfind(std::string("Usage: zepl-design ") + command, 0), 0U) << own.Out;
  }
  // No command at all counts as wrong usage, not as a call for help.
  EXPECT_EQ(RunTool({}).Code, 2);
}

// --- Designs that moved -------------------------------------------------------------

TEST(ZeplDesignMoved, ACopyLoadsFromItsOwnFolder) {
  zepltest::TempDir dir;
  // Saved with the whole path in the index, as the window saves.
  fs::create_directory(dir.File("original"));
  {
    TDesignDocument design;
    design.Load(Example("customer-orders"));
    design.Save(dir.File("original/orders"));
  }
  const std::string statement = RunTool({"sql", Q(dir.File("original/orders"))}).Out;
  ASSERT_EQ(statement, ExampleDesigns()[0].Sql);
  // Makes sure the index really holds the full old path. Without it the copy would load even if
  // the tool trusted the paths in the index.
  EXPECT_NE(
      zepltest::ReadFile(dir.File("original/orders.qrb")).find(dir.File("original/orders.tbl")),
      std::string::npos);

  CopyDesign(dir.File("original/orders"), dir.File("copy"));
  // With the old folder gone, the paths in the copied index lead nowhere, and loading has to fall
  // back on the files beside the index.
  fs::remove_all(dir.File("original"));
  const TRun copied = RunTool({"sql", Q(dir.File("copy/orders"))});
  EXPECT_EQ(copied.Code, 0) << copied.Err;
  EXPECT_EQ(copied.Out, statement);

  // The old folder holds another design under the same names: the copy reads its own files.
  fs::create_directory(dir.File("original"));
  {
    TDesignDocument other;
    other.Load(Example("employee-managers"));
    other.Save(dir.File("original/orders"));
  }
  // Proves that the old paths now lead to a readable design with a different statement, so the
  // next two checks would notice if the copy used them.
  EXPECT_EQ(RunTool({"sql", Q(dir.File("original/orders"))}).Out, ExampleDesigns()[2].Sql);
  EXPECT_EQ(RunTool({"sql", Q(dir.File("copy/orders"))}).Out, statement);
  EXPECT_EQ(WindowStatement(dir.File("copy/orders")), statement);
}

// --- The committed examples ---------------------------------------------------------

TEST(ExampleDesigns, MadeAgainTheyGiveTheCommittedBytes) {
  zepltest::TempDir dir;
  clitest::MakeExampleDesigns(SampleDatabase(), dir.Path());
  const auto made = FolderBytes(dir.Path());
  // Not const, because operator[] inserts an empty text for a name it does not have; a file
  // missing from the committed folder then fails the comparison below.
  auto committed = FolderBytes(ExamplesFolder);
  // Three designs of eleven files each, 33 in all. Files in the committed folder that no design
  // produces are not looked at.
  EXPECT_EQ(made.size(), 3U * 11U);
  for (const auto &[name, bytes] : made)
    EXPECT_TRUE(committed[name] == bytes) << name;
}

// zepl-design import: a statement becomes a design whose statement is the builder's, a
// statement the design cannot hold is refused with its file, line and column, and an
// existing design is replaced only when asked.
void WriteText(const std::string &path, const std::string &text) {
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the tool is started.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ZeplDesignImport, WritesTheDesignOrNamesThePlaceOfWhatCannotBeDrawn) {
  zepltest::TempDir dir;
  const std::string sqlFile = dir.File("q.sql");
  WriteText(sqlFile, "select c.name, sum(o.amount) total\n"
                     "from customer c join orders o on o.custno = c.custno\n"
                     "group by c.name");
  const std::string design = dir.File("d");
  const TRun run = RunTool({"import", Q(sqlFile), Q(design), "--database", Q(SampleDatabase())});
  EXPECT_EQ(run.Code, 0) << run.Err;
  // The columns and relations take the catalog's spelling, while the aggregate stays as typed. The
  // join condition is turned round so that c, which comes first in FROM, stands on the left.
  EXPECT_EQ(RunTool({"sql", Q(design)}).Out,
            "SELECT c.NAME,sum(o.amount) as total\n FROM CUSTOMER c\n INNER JOIN  ORDERS o\n"
            " ON  ( c.CUSTNO = o.CUSTNO ) \nGROUP BY c.NAME");
  // The same call again has to stop with 2 and point to --force, as the design now exists.
  const TRun again = RunTool({"import", Q(sqlFile), Q(design), "--database", Q(SampleDatabase())});
  EXPECT_EQ(again.Code, 2);
  EXPECT_NE(again.Err.find("give --force"), std::string::npos) << again.Err;
  WriteText(sqlFile, "SELECT NAME FROM PRODUCT");
  EXPECT_EQ(
      RunTool({"import", Q(sqlFile), Q(design), "--database", Q(SampleDatabase()), "--force"}).Code,
      0);
  // The statement gave no alias, so the relation's own name qualifies the column.
  EXPECT_EQ(RunTool({"sql", Q(design)}).Out, "SELECT PRODUCT.NAME\n FROM PRODUCT");
  // A procedure called with arguments keeps them in the design.
  WriteText(sqlFile, "select p.orderno from orders_of_city('Bonn', 20) p offset 1 rows");
  EXPECT_EQ(
      RunTool({"import", Q(sqlFile), Q(design), "--database", Q(SampleDatabase()), "--force"}).Code,
      0);
  EXPECT_EQ(RunTool({"sql", Q(design)}).Out,
            "SELECT SKIP 1 p.ORDERNO\n FROM ORDERS_OF_CITY('Bonn', 20) p");

  struct TCase {
    std::string Sql;
    std::string Err;
  };
  // The "-" in these messages stands for standard input. Lines and columns count from 1: UNION
  // follows three line breaks and is at 4:1, and NOWHERE starts at the 18th character of its line.
  const TCase refused[] = {
      {"SELECT NAME FROM CUSTOMER\n\n\nUNION SELECT NAME FROM EMPLOYEE",
       "zepl-design: -:4:1: UNION cannot be drawn\n"},
      {"SELECT NAME FROM CUSTOMER c, EMPLOYEE e",
       "zepl-design: -:1:8: Field NAME is ambiguous: it is in c (CUSTOMER) and e (EMPLOYEE)\n"},
      {"SELECT NAME FROM NOWHERE", "zepl-design: -:1:18: Relation NOWHERE does not exist\n"},
      {"SELECT NAME FROM NOWHERE(1)", "zepl-design: -:1:18: Procedure NOWHERE does not exist\n"},
      {"SELECT NAME,\nFROM CUSTOMER",
       "zepl-design: -:2:1: syntax error: an expression expected, \"FROM\" found\n"},
  };
  for (const TCase &c : refused) {
    const TRun run =
        RunTool({"import", "-", Q(dir.File("e")), "--database", Q(SampleDatabase())}, c.Sql);
    EXPECT_EQ(run.Code, 1) << c.Sql;
    // Compares the whole of stderr, so a refused statement has to yield this one line and no
    // further notices.
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_FALSE(std::filesystem::exists(dir.File("e.qrb")));
  }
  // Without a database the import cannot begin, which gives 2; the refused statements above give
  // 1.
  EXPECT_EQ(RunTool({"import", Q(sqlFile), Q(dir.File("f"))}).Code, 2);
}

} // namespace
