/*
 * Turns the host's arguments and three environment variables into a THostCommandLine, and builds
 * the usage text from the same option table that drives the parsing. The environment is read
 * first, so an argument overrides it. Parsing stops at the first argument it refuses and returns
 * the reason together with the usage.
 */
#include "HostOptions.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

struct TOption {
  const char *Name;      // with its leading "--"
  const char *ValueName; // null for an option without a value
  const char *Help;
  // Called with an empty value for an option that takes none.
  void (*Apply)(THostCommandLine &commandLine, const std::string &value);
};

// Every option of the host, in the order the usage lists them.
const TOption Options[] = {
    {"--database", "PATH", "database the login dialog proposes (else $ZEPL_DATABASE)",
     [](THostCommandLine &c, const std::string &v) { c.Database = v; }},
    {"--user", "NAME", "user name the login dialog proposes (else $ZEPL_USER)",
     [](THostCommandLine &c, const std::string &v) { c.User = v; }},
    {"--charset", "NAME",
     "code page of texts without a character set (NONE), a Firebird name such as\n"
     "                    WIN1252 (else $ZEPL_CHARSET)",
     [](THostCommandLine &c, const std::string &v) { c.CodePage = v; }},
    {"--help", nullptr, "show this help and end",
     [](THostCommandLine &c, const std::string &) { c.Start = THostCommandLine::TStart::Help; }},
    {"--version", nullptr, "print the version and end",
     [](THostCommandLine &c, const std::string &) {
       // Help wins over version in either order: a later --help overwrites Version, and a later
       // --version leaves Help alone.
       if (c.Start != THostCommandLine::TStart::Help)
         c.Start = THostCommandLine::TStart::Version;
     }},
};

// The match is exact and case-sensitive, so "--User" is an unknown option, unlike the password
// check, which ignores case.
const TOption *FindOption(const std::string &name) {
  for (const TOption &option : Options)
    if (name == option.Name)
      return &option;
  return nullptr;
}

// The argument's name without leading dashes and without "=value", in lower case.
std::string BareName(const std::string &argument) {
  std::string name = argument.substr(0, argument.find('='));
  // An argument of dashes alone finds no other character, and the erase then empties the name.
  name.erase(0, name.find_first_not_of('-'));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// Covers one dash as well as two, since single-dash arguments would otherwise go on to Qt.
// "--Password=x" becomes "password" and matches; "-platform" becomes "platform" and passes.
bool NamesPassword(const std::string &argument) {
  if (argument.size() < 2 || argument[0] != '-')
    return false;
  const std::string name = BareName(argument);
  return name == "p" || name == "pw" || name == "passwd" || name == "password";
}

// Starts from a fresh THostCommandLine, so values gathered before the refusal are not carried
// along.
THostCommandLine Refuse(const std::string &reason) {
  THostCommandLine refused;
  refused.Start = THostCommandLine::TStart::Refused;
  refused.Message = "ZEPLHost: " + reason + "\n\n" + HostUsage();
  return refused;
}

} // namespace

std::string HostUsage() {
  std::string synopsis = "Usage: ZEPLHost";
  std::string lines;
  for (const TOption &option : Options) {
    std::string form = option.Name;
    if (option.ValueName != nullptr)
      form += std::string(" ") + option.ValueName;
    synopsis += " [" + form + "]";
    // Pads to at least 18 characters with two spaces before the help. With the indent of two, help
    // starts at column 20, which the continuation line in the --charset help matches by hand.
    form.resize(std::max<std::size_t>(form.size() + 2, 18), ' ');
    lines += "  " + form + option.Help + "\n";
  }
  return synopsis + "\n\n" +
         "Runs the ZEPL query builder demo. The login dialog starts with the database, the\n"
         "user and the code page given here; the password is typed there, never given on the\n"
         "command line.\n"
         "\n" +
         lines + "\nOther arguments are passed on to Qt (-platform, -style, ...).\n";
}

THostCommandLine ParseHostCommandLine(const std::vector<std::string> &arguments,
                                      const char *(*getEnv)(const char *)) {
  THostCommandLine commandLine;
  if (const char *database = getEnv("ZEPL_DATABASE"))
    commandLine.Database = database;
  if (const char *user = getEnv("ZEPL_USER"))
    commandLine.User = user;
  if (const char *codePage = getEnv("ZEPL_CHARSET"))
    commandLine.CodePage = codePage;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // The value is never repeated in a message: it may be the password itself.
    if (NamesPassword(argument))
      return Refuse("a password is not accepted on the command line; type it in the login "
                    "dialog.");
    if (argument.rfind("--", 0) != 0)
      continue; // Qt's
    // Splits at the first "=" only, so "--database=a=b" gives the value "a=b", and "--user=" gives
    // an empty value that still replaces the one from the environment.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const TOption *option = FindOption(name);
    if (option == nullptr)
      return Refuse("unknown option " + name + ".");
    std::string value;
    if (option->ValueName == nullptr) {
      if (equals != std::string::npos)
        return Refuse(name + " takes no value.");
    } else if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
      // Advancing i consumes the value, so the loop does not read it as an option. A next argument
      // starting with "--" is not taken: "--user --help" is refused for lack of a value.
      value = arguments[++i];
    } else {
      return Refuse(name + " needs a value (" + option->ValueName + ").");
    }
    option->Apply(commandLine, value);
  }
  // Filled in only after the loop, so a bad argument after --help is still refused.
  if (commandLine.Start == THostCommandLine::TStart::Help)
    commandLine.Message = HostUsage();
  return commandLine;
}
