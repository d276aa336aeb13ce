// zepl-design: saved query designs outside the builder window. Turns a design into its
// SQL statement, checks the statement against a database, lists what the design holds,
// writes its diagram as a picture and makes a design from a SELECT statement. The files it
// writes are the picture of `export` and the design of `import`. docs/zepl-design.md is
// the manual.
#include "DCExport.h"
#include "DMRelations.h"
#include "DesignReport.h"
#include "Password.h"
#include "ProcedureOutputs.h"
#include "QuerysTexts.h"
#include "SqlImport.h"
#include "TFbConnection.h"
#include "TFbError.h"
#include "gDesignDocument.h"
#include "gQueryMarks.h"
#include "gQueryPlacement.h"
#include "gStyles.h"

#include <QApplication>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef ZEPL_VERSION
// Used when the build passes no version; --version prints it.
#define ZEPL_VERSION "unknown"
#endif

namespace {

// Exit codes (docs/zepl-design.md).
constexpr int ExitOk = 0;
constexpr int ExitRefused = 1; // the builder's checks or Firebird refuse the statement, or the
                               // statement to import does not parse or cannot be drawn
constexpr int ExitError = 2;   // bad arguments, an unreadable design, no connection, no output

const char *const MainHelp =
    "Usage: zepl-design COMMAND DESIGN [OPTIONS]\n"
    "       zepl-design --help | --version\n"
    "\n"
    "Works on a query design saved by the query builder. DESIGN is the design's index file\n"
    "B.qrb or its base name B.\n"
    "\n"
    "Commands:\n"
    "  sql     print the SQL statement the builder generates for the design\n"
    "  check   prepare that statement on a database and report Firebird's verdict\n"
    "  show    list the relations, joins, columns, conditions, groupings and orderings\n"
    "  export  write the diagram as a PNG, SVG or PDF picture\n"
    "  import  make a design from a SELECT statement\n"
    "\n"
    "Run 'zepl-design COMMAND --help' for a command's options.\n"
    "\n"
    "Exit codes: 0 success; 1 the statement is refused (by the builder's checks or by\n"
    "Firebird); 2 bad arguments, a design that cannot be read, no connection to the\n"
    "database, or an output file that cannot be written.\n";

// The keys also serve as the list of known commands: Run refuses a word without an entry and sends
// whatever its tests do not match to export. A new command therefore needs an entry here and a
// branch in Run.
const std::map<std::string, std::string> CommandHelp = {
    {"sql", "Usage: zepl-design sql DESIGN\n"
            "\n"
            "Prints the statement the builder's OK returns for the design, byte for byte (no\n"
            "line feed is added after its last line). The builder's checks run first; when one\n"
            "refuses, its message goes to stderr and the exit code is 1. A question the builder\n"
            "would ask (a cross select without joins) is answered No.\n"},
    {"check",
     "Usage: zepl-design check DESIGN --database DB [--user USER] [--charset NAME]\n"
     "\n"
     "Generates the statement as 'sql' does and prepares it on the database DB without\n"
     "running it. DB is a file path (opened by Firebird's embedded engine) or\n"
     "host:/path (through a server). USER defaults to $ISC_USER, else SYSDBA.\n"
     "The statement is UTF-8. NAME is the code page of the database's texts without a\n"
     "character set (NONE), a Firebird name such as WIN1252; what the connection says\n"
     "about the character sets goes to stderr.\n"
     "The password is taken from the environment variable ZEPL_PASSWORD, else asked\n"
     "for on the terminal without echo; it is never given on the command line.\n"
     "\n"
     "Exit codes: 0 Firebird accepts the statement; 1 the builder's checks or Firebird\n"
     "refuse it (Firebird's message on stderr); 2 no connection or an unreadable design.\n"},
    {"show", "Usage: zepl-design show DESIGN [--json]\n"
             "\n"
             "Lists the design's relations with their aliases, the joins with their type and\n"
             "conditions, the columns, the WHERE and HAVING conditions, the GROUP BY and ORDER\n"
             "BY items. --json prints the same as one JSON object (docs/zepl-design.md).\n"},
    {"import",
     "Usage: zepl-design import SQLFILE DESIGN --database DB [--user USER] [--charset NAME]\n"
     "                          [--force]\n"
     "\n"
     "Reads the SELECT statement in SQLFILE (- reads standard input), checks its relations\n"
     "and fields against the database DB and writes the design DESIGN (its index B.qrb and\n"
     "its other files) as the builder would hold the statement: relations laid out along\n"
     "their joins, joins, columns, conditions, groupings, orderings and options. A design\n"
     "of that name is replaced only with --force. DB, USER, NAME and the password as for\n"
     "'check'.\n"
     "\n"
     "Exit codes: 0 the design is written; 1 the statement does not parse or cannot be\n"
     "drawn (the message names SQLFILE, line and column); 2 bad arguments, an existing\n"
     "design without --force, no connection, or files that cannot be written.\n"},
    {"export", "Usage: zepl-design export DESIGN OUT.png|OUT.svg|OUT.pdf [--scale N]\n"
               "\n"
               "Writes the design's diagram as the builder's canvas paints it, cropped to the\n"
               "objects with a margin. The format follows OUT's extension. N is the zoom factor\n"
               "(default 1; 2 doubles the size), between 0.1 and 10.\n"},
};

// Messages and questions of the builder's checks, kept for stderr. Questions are answered
// No: a script cannot answer them.
class TRecordingMessenger : public TQuerysMessenger {
public:
  // Kept in the order they came. Statement prints them when the builder returns no statement;
  // after a success they are not shown.
  std::vector<std::string> Texts;
  void ShowMessage(const std::string &text) override { Texts.push_back(text); }
  // The question is recorded with its answer, so that a refusal following from the No can be
  // understood on stderr.
  bool AskYesNo(const std::string &text) override {
    Texts.push_back(text + " (answered No)");
    return false;
  }
};

// A fault in the command line, thrown from wherever it is noticed and turned into a message and
// ExitError by main.
class EUsage : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TArguments {
  std::string Command;
  std::vector<std::string> Positional;
  // Keyed by the name with its dashes: "--scale=2" is stored as "--scale" with "2". When an option
  // is repeated the last value wins.
  std::map<std::string, std::string> Values; // --option VALUE or --option=VALUE
  bool Json = false;
  bool Force = false;
  bool Help = false;
};

// Text for a terminal shows its control characters escaped, so that no text of a design can
// act on the terminal; into a file or a pipe it goes byte for byte.
void Write(std::FILE *stream, const std::string &text) {
  // Asked of the stream written to, so with output sent to a file the statement keeps its bytes
  // while messages on the terminal are still escaped.
  const std::string shown = isatty(fileno(stream)) ? QuerysTexts::Printable(text, true) : text;
  // Written by size, so zero bytes pass and no line feed is added, as the help of 'sql' promises.
  std::fwrite(shown.data(), 1, shown.size(), stream);
}

void Print(const std::string &text) {
  Write(stdout, text);
}

void PrintError(const std::string &text) {
  Write(stderr, "zepl-design: " + text + "\n");
}

// Needs argv[1], which Run has made sure of. Options and positional arguments may be mixed in any
// order; the first bad option ends the parsing with EUsage.
TArguments ParseArguments(int argc, char **argv) {
  TArguments arguments;
  arguments.Command = argv[1];
  // The options that take a value, per command. A command not listed here, such as sql or show,
  // accepts none.
  const std::map<std::string, std::vector<std::string>> valueOptions = {
      {"check", {"--database", "--user", "--charset"}},
      {"import", {"--database", "--user", "--charset"}},
      {"export", {"--scale"}}};
  const auto allowed = valueOptions.find(arguments.Command);
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a wrong option beside --help is still reported as an error.
      arguments.Help = true;
    } else if (arg == "--json" && arguments.Command == "show") {
      arguments.Json = true;
    } else if (arg == "--force" && arguments.Command == "import") {
      arguments.Force = true;
    } else if (arg == "--password" || arg.rfind("--password=", 0) == 0) {
      // Tested ahead of the general option branch, so the user learns where the password comes
      // from instead of reading of an unknown option. The message does not repeat what was given.
      throw EUsage("the password is never given on the command line: set ZEPL_PASSWORD or "
                   "answer the prompt");
    } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
      std::string value;
      // The first equals sign splits, so a value may hold more of them: "--database=host:/a=b"
      // gives the value "host:/a=b".
      const std::size_t equals = arg.find('=');
      const bool inline_ = equals != std::string::npos;
      const std::string name = inline_ ? arg.substr(0, equals) : arg;
      const bool known =
          allowed != valueOptions.end() &&
          std::find(allowed->second.begin(), allowed->second.end(), name) != allowed->second.end();
      if (!known)
        throw EUsage("unknown option " + name + " for '" + arguments.Command + "'");
      // Without an equals sign the next word is taken whatever it looks like: "--user --force"
      // sets the user "--force". The ++i keeps that word from being parsed again.
      if (inline_)
        value = arg.substr(equals + 1);
      else if (i + 1 < argc)
        value = argv[++i];
      else
        throw EUsage("option " + name + " needs a value");
      arguments.Values[name] = value;
    } else {
      // A lone "-" arrives here, which import needs for standard input. So do "--" and words with
      // one dash such as "-x"; they then count as positional arguments.
      arguments.Positional.push_back(arg);
    }
  }
  return arguments;
}

// Too many arguments are refused like too few, with the same message, for example "'export' needs
// DESIGN and an output file".
void ExpectPositional(const TArguments &arguments, std::size_t count, const char *what) {
  if (arguments.Positional.size() != count)
    throw EUsage(std::string("'") + arguments.Command + "' needs " + what);
}

// The design loaded without a window; errors name the file.
struct TLoadedDesign {
  // Members are destroyed in reverse order, the messenger before the document. The destructor
  // takes the messenger away first, so that the document is not left pointing at a destroyed one.
  TDesignDocument Document;
  TRecordingMessenger Messenger;

  explicit TLoadedDesign(const std::string &design) {
    // The messenger and the flag are set before Load so that they already hold while the design is
    // read.
    Document.Querys().SetMessenger(&Messenger);
    Document.Querys().DesignFilesRequired = true;
    Document.Load(design);
  }
  ~TLoadedDesign() { Document.Querys().SetMessenger(nullptr); }
};

// Messages name the index file whether the user gave B or B.qrb.
std::string IndexName(const std::string &design) {
  return TDesignDocument::BaseName(design) + ".qrb";
}

// The statement, or nothing after printing the checks' messages.
std::optional<std::string> Statement(TLoadedDesign &loaded, const std::string &design) {
  // An empty statement is the builder's refusal; its reasons are then in the messenger.
  const std::string sql = loaded.Document.Querys().BuildSQL();
  if (!sql.empty())
    return sql;
  for (const std::string &text : loaded.Messenger.Texts)
    PrintError(IndexName(design) + ": " + text);
  // Keeps a refusal from being silent when the builder gave no message.
  if (loaded.Messenger.Texts.empty())
    PrintError(IndexName(design) + ": the design gives no statement");
  return std::nullopt;
}

int RunSql(const TArguments &arguments) {
  ExpectPositional(arguments, 1, "one DESIGN");
  TLoadedDesign loaded(arguments.Positional[0]);
  const std::optional<std::string> sql = Statement(loaded, arguments.Positional[0]);
  // Statement has printed the reasons already, so the exit code is all that is left to give.
  if (!sql)
    return ExitRefused;
  Print(*sql);
  return ExitOk;
}

// The connection of 'check' and 'import' from --database, --user and --charset, not yet
// connected.
void SetUpConnection(const TArguments &arguments, TFbConnection &connection) {
  const auto database = arguments.Values.find("--database");
  // "--database=" with nothing after it counts as missing.
  if (database == arguments.Values.end() || database->second.empty())
    throw EUsage("'" + arguments.Command + "' needs --database DB");
  // The weakest source comes first and later ones overwrite it: SYSDBA, then ISC_USER, then
  // --user. With ISC_USER=ANN and --user BOB the user is BOB.
  std::string user = "SYSDBA";
  if (const char *fromEnvironment = std::getenv("ISC_USER"))
    user = fromEnvironment;
  if (const auto given = arguments.Values.find("--user"); given != arguments.Values.end())
    user = given->second;
  if (const auto codePage = arguments.Values.find("--charset"); codePage != arguments.Values.end())
    try {
      // A name the connection refuses is a fault in the arguments, so the exception is turned into
      // EUsage with the option's name in front.
      connection.SetCodePage(codePage->second);
    } catch (const std::invalid_argument &error) {
      throw EUsage("--charset: " + std::string(error.what()));
    }
  connection.SetDatabaseName(database->second);
  connection.SetUserName(user);
}

int RunImport(const TArguments &arguments) {
  ExpectPositional(arguments, 2, "SQLFILE and DESIGN");
  const std::string &sqlFile = arguments.Positional[0];
  const std::string base = TDesignDocument::BaseName(arguments.Positional[1]);
  TFbConnection connection;
  SetUpConnection(arguments, connection);
  // Tested before the statement is read or a password asked for, so that nobody types one in vain.
  // The index file alone decides whether the design exists.
  if (!arguments.Force && std::filesystem::exists(base + ".qrb")) {
    PrintError(base + ".qrb exists: give --force to replace the design");
    return ExitError;
  }
  std::string sql;
  if (sqlFile == "-") {
    // Reads to the end of the input byte for byte. The password prompt uses the terminal device,
    // so it takes nothing from the piped statement.
    sql.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    // Opened as binary so that the bytes reach the parser unchanged.
    std::ifstream in(sqlFile, std::ios::binary);
    if (!in) {
      PrintError("cannot read " + sqlFile);
      return ExitError;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sql = text.str();
  }
  // Without the variable and without a terminal the password is empty and the connection is still
  // tried, which is enough for the embedded engine, as that checks none.
  connection.SetPassword(ReadPassword(connection.UserName()).value_or(std::string()));
  try {
    connection.Connect();
  } catch (const std::exception &error) {
    PrintError("cannot connect to " + connection.DatabaseName() + ": " + error.what());
    return ExitError;
  }
  // Both functions hold the connection by reference and are called while the statement is
  // imported, so the connection must be open by then and outlive the catalog.
  TCachedSqlCatalog catalog(
      [&](const std::string &relation) { return RelationFieldNames(connection, relation); },
      [&](const std::string &name) -> std::optional<TSqlProcedure> {
        // No outputs means no such procedure, and that answer is passed on as nullopt, apart from
        // a procedure that exists with an empty list of names.
        std::optional<TProcedureOutputs> outputs = ProcedureOutputNames(connection, name);
        if (!outputs)
          return std::nullopt;
        return TSqlProcedure{outputs->Selectable, std::move(outputs->Names)};
      });
  TQueryValue query;
  try {
    // ESqlError alone counts as a refusal of the statement. Another exception, such as one from a
    // catalog lookup, goes on to main and ends in ExitError.
    query = ImportSelect(sql, catalog, connection.Dialect());
  } catch (const ESqlError &error) {
    // Gives the form editors and compilers use, for example "q.sql:3:8: " and then the message.
    PrintError(sqlFile + ":" + std::to_string(error.Line()) + ":" + std::to_string(error.Column()) +
               ": " + error.Brief());
    return ExitRefused;
  }
  // Runs parallel to query.Relations: fields[i] holds the field names of relation i. It has to be
  // filled before PlaceQuery, because the query is moved away there.
  std::vector<std::vector<std::string>> fields;
  for (const TQueryRelation &relation : query.Relations)
    fields.push_back(*catalog.SourceFields(relation.Name));
  TDesignDocument document;
  // A new document does not know the database, so it takes over the dialect with which the
  // statement was parsed.
  document.Querys().SqlDialect = connection.Dialect();
  PlaceQuery(document.Diagram(), document.Styles(), document.Querys(), std::move(query), fields);
  document.Save(base);
  // Printed after Save returns, so an exception while saving leaves no false report of success.
  Print(base + ".qrb written\n");
  return ExitOk;
}

int RunCheck(const TArguments &arguments) {
  ExpectPositional(arguments, 1, "one DESIGN");
  // SetUpConnection tests this again, but here a missing option is reported before the design is
  // loaded and its statement built.
  const auto database = arguments.Values.find("--database");
  if (database == arguments.Values.end() || database->second.empty())
    throw EUsage("'check' needs --database DB");
  const std::string &design = arguments.Positional[0];
  TLoadedDesign loaded(design);
  const std::optional<std::string> sql = Statement(loaded, design);
  if (!sql)
    return ExitRefused;

  // Set up once the statement exists, so a design the builder refuses neither asks for a password
  // nor touches the database.
  TFbConnection connection;
  SetUpConnection(arguments, connection);
  connection.SetPassword(ReadPassword(connection.UserName()).value_or(std::string()));
  try {
    connection.Connect();
  } catch (const std::exception &error) {
    PrintError("cannot connect to " + database->second + ": " + error.what());
    return ExitError;
  }
  // A warning does not change the exit code. It goes to stderr, leaving just the verdict on
  // stdout.
  if (const std::string warning = connection.CharacterSetWarning(); !warning.empty())
    PrintError(database->second + ": " + warning);
  try {
    // Both handlers below end in ExitRefused, as either way the statement fails on this
    // connection; the messages tell which it was. Other exceptions reach main and give ExitError.
    connection.PrepareOnly(*sql);
  } catch (const TFbError &error) {
    PrintError(IndexName(design) + ": Firebird refuses the statement:\n" + error.what());
    return ExitRefused;
  } catch (const std::runtime_error &error) {
    // The code page of the connection cannot hold a character of the statement.
    PrintError(IndexName(design) + ": the statement cannot be sent:\n" + error.what());
    return ExitRefused;
  }
  Print(IndexName(design) + ": Firebird accepts the statement\n");
  return ExitOk;
}

// Does not call Statement, so unlike sql and check this command has no refused outcome.
int RunShow(const TArguments &arguments) {
  ExpectPositional(arguments, 1, "one DESIGN");
  TLoadedDesign loaded(arguments.Positional[0]);
  const TDesignReport report =
      MakeDesignReport(loaded.Document.Querys().Query(), IndexName(arguments.Positional[0]));
  Print(arguments.Json ? DesignReportJson(report) : DesignReportText(report));
  return ExitOk;
}

std::int32_t ScalePercent(const TArguments &arguments) {
  const auto given = arguments.Values.find("--scale");
  if (given == arguments.Values.end())
    return 100;
  char *end = nullptr;
  // Runs before QApplication exists, while the C locale still makes the decimal sign a point; Qt
  // on Unix switches to the user's locale.
  const double factor = std::strtod(given->second.c_str(), &end);
  // The test of *end refuses trailing text such as "2x". The range is written as a negation so
  // that NaN, which compares false with both limits, is refused too.
  if (given->second.empty() || *end != '\0' || !(factor >= 0.1 && factor <= 10))
    throw EUsage("--scale needs a number between 0.1 and 10, not '" + given->second + "'");
  // Rounded, not cut: 0.29 * 100 is slightly below 29 in binary and a plain cast would give 28.
  return static_cast<std::int32_t>(std::lround(factor * 100));
}

int RunExport(const TArguments &arguments, int argc, char **argv) {
  ExpectPositional(arguments, 2, "DESIGN and an output file");
  const std::string &output = arguments.Positional[1];
  // A wrong file name or scale is reported before Qt starts and the design is loaded.
  if (DCPictureFormat(output) == TDCPictureFormat::Unknown)
    throw EUsage("cannot tell the picture format of " + output +
                 ": the name must end in .png, .svg or .pdf");
  TDCPictureOptions options;
  options.Scale = ScalePercent(arguments);
  options.Color = BuilderCanvasColor;
  // Painting needs fonts and the palette, not a display: the offscreen platform gives the
  // same pixels anywhere.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's notes about the platform (no runtime folder, no display) are no concern of a
  // script's; its own errors still reach stderr.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
    // The handler is installed before QApplication so that notes from its start are caught too.
    // After a fatal message Qt ends the program once the handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
      PrintError(text.toStdString());
  });
  // Qt may take its own options out of argv, which does no harm here: the arguments were copied
  // into strings before. It keeps a reference to argc, so that must live as long as the
  // application.
  QApplication application(argc, argv);
  TLoadedDesign loaded(arguments.Positional[0]);
  // The boxes show the design's chosen columns and aliases as the window shows them.
  ShowQueryInPicture(options, loaded.Document.Querys());
  DCExportDiagram(loaded.Document.Diagram(), output, options);
  return ExitOk;
}

int Run(int argc, char **argv) {
  // The same help as for --help, but on stderr and with an error code, so a script that forgot the
  // command notices.
  if (argc < 2) {
    std::fputs(MainHelp, stderr);
    return ExitError;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "help") {
    Print(MainHelp);
    return ExitOk;
  }
  if (first == "--version") {
    Print(std::string("zepl-design ") + ZEPL_VERSION + "\n");
    return ExitOk;
  }
  // Must come before the help is printed below, as CommandHelp.at would throw for a word without
  // an entry.
  if (CommandHelp.count(first) == 0)
    throw EUsage("unknown command '" + first + "' (try zepl-design --help)");
  const TArguments arguments = ParseArguments(argc, argv);
  // Comes before the commands count their arguments, so "zepl-design sql --help" works without a
  // DESIGN.
  if (arguments.Help) {
    Print(CommandHelp.at(first));
    return ExitOk;
  }
  if (first == "sql")
    return RunSql(arguments);
  if (first == "check")
    return RunCheck(arguments);
  if (first == "show")
    return RunShow(arguments);
  if (first == "import")
    return RunImport(arguments);
  // Of the known commands just export is left at this point.
  return RunExport(arguments, argc, argv);
}

} // namespace

// Refusals return ExitRefused on their own; whatever is thrown this far, such as bad arguments or
// a failure while loading or saving, ends in ExitError with its message on stderr.
int main(int argc, char **argv) {
  try {
    return Run(argc, argv);
  } catch (const EUsage &error) {
    PrintError(error.what());
    return ExitError;
  } catch (const std::exception &error) {
    PrintError(error.what());
    return ExitError;
  }
}
