// The password of `zepl-design check`: never an argument, so that it stays out of the
// process list and the shell's history.
#pragma once

#include <optional>
#include <string>

// ZEPL_PASSWORD when it is set; else asked on the terminal with echo switched off
// (prompt on the terminal too); else, without a terminal, nothing.
std::optional<std::string> ReadPassword(const std::string &userName);
