/*
 * Takes a password from the environment or reads one line from the controlling terminal itself,
 * which leaves standard input free for a statement piped in.
 */
#include "Password.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

std::optional<std::string> ReadPassword(const std::string &userName) {
  // A variable set to nothing counts as set and gives an empty password without a prompt.
  if (const char *fromEnvironment = std::getenv("ZEPL_PASSWORD"))
    return std::string(fromEnvironment);
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0)
    return std::nullopt;
  termios saved{};
  const bool hasTerminal = tcgetattr(tty, &saved) == 0;
  if (!hasTerminal) {
    close(tty);
    return std::nullopt;
  }
  const std::string prompt = "Password for " + userName + ": ";
  [[maybe_unused]] ssize_t written = write(tty, prompt.data(), prompt.size());
  termios silent = saved;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // The closing Enter still moves to a new line, although nothing typed is shown.
  silent.c_lflag |= ECHONL;
  tcsetattr(tty, TCSAFLUSH, &silent);
  std::string password;
  char c = 0;
  while (read(tty, &c, 1) == 1 && c != '\n')
    password += c;
  tcsetattr(tty, TCSAFLUSH, &saved);
  close(tty);
  return password;
}
