#pragma once
// The demo host's command line. Options name the database, the user and the code page
// that the login dialog proposes; the environment (ZEPL_DATABASE, ZEPL_USER,
// ZEPL_CHARSET) gives them when the command line does not. A password is never taken from the
// command line: it would stay visible in the process list and the shell's history.
//
// Options are ours when they begin with "--" (as "--name VALUE" or "--name=VALUE");
// every other argument is left to Qt (-platform, -style, ...).
#include <string>
#include <vector>

struct THostCommandLine {
  enum class TStart {
    Run,     // run the demo
    Help,    // print Message (the usage) to standard output and end with 0
    Version, // print the program's name and version to standard output and end with 0
    Refused  // print Message (the reason and the usage) to standard error and end with 2
  };
  TStart Start = TStart::Run;
  std::string Database;
  std::string User;
  // The code page of the database's texts without a character set (ZEPL_SetCodePage).
  std::string CodePage;
  std::string Message;
};

// The usage text, one line per option.
std::string HostUsage();

// Reads the arguments after the program's name. getEnv answers an environment
// variable's value or null.
THostCommandLine ParseHostCommandLine(const std::vector<std::string> &arguments,
                                      const char *(*getEnv)(const char *));
