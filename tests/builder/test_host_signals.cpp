// Signals and the host: a host process with the builder window open (the catalog attached,
// so the client library has installed its own handlers) gets SIGTERM or SIGINT. A host that
// ends on the signal without the library ends on it with the library; a host with a handler
// of its own sees it called, and the run returns null after closing the window as Abort does.
// A host without an application runs the builder run after run on an X server of its own and
// keeps no connection, file or thread of a finished run.
#include "RunSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

struct TChild {
  pid_t Pid = -1;
  int Out = -1;
  std::string Output;

  ~TChild() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (Out >= 0)
      close(Out);
  }

  // Reads the child's output until it holds text or the time is up.
  bool ReadUntil(const std::string &text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Output.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0)
        return false;
      pollfd p{Out, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
        continue;
      char buffer[256];
      const ssize_t n = read(Out, buffer, sizeof buffer);
      if (n <= 0)
        return Output.find(text) != std::string::npos;
      Output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  // Waits for the child to end (reading what it still writes); the wait status, or -1 when it
  // did not end in time.
  int Wait(std::chrono::seconds limit) {
    ReadUntil("\x01never", limit); // to the end of its output or the time limit
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(Pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end)
        return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Pid = -1;
    return status;
  }
};

void Start(TChild &child, const char *mode,
           const std::string &database = buildertest::SampleDatabase()) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  child.Pid = fork();
  if (child.Pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(SIGNAL_HOST_FILE, SIGNAL_HOST_FILE, ZEPL_LIBRARY_FILE, database.c_str(), mode,
          static_cast<char *>(nullptr));
    _exit(127);
  }
  close(out[1]);
  child.Out = out[0];
}

TEST(HostSignals, TheHostEndsOnTheSignalOrHandlesItAndTheRunReturnsNull) {
  const struct {
    const char *Name;
    int Signal;
    const char *Mode;
  } cases[] = {
      {"SIGTERM, host without a handler", SIGTERM, "default"},
      {"SIGINT, host without a handler", SIGINT, "default"},
      {"SIGTERM, host with a handler", SIGTERM, "handler"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TChild child;
    Start(child, c.Mode);
    ASSERT_TRUE(child.ReadUntil("open\n", std::chrono::seconds(120))) << child.Output;
    ASSERT_EQ(kill(child.Pid, c.Signal), 0);
    const int status = child.Wait(std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the host did not end after the signal; output: " << child.Output;
    if (std::string(c.Mode) == "default") {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal)
          << "status " << status << "; output: " << child.Output;
      EXPECT_EQ(child.Output.find("returned"), std::string::npos) << child.Output;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      EXPECT_NE(child.Output.find("returned null\nhandled " + std::to_string(c.Signal)),
                std::string::npos)
          << child.Output;
    }
  }
}

// A host whose server stops answering (its process frozen with SIGSTOP) while the builder
// connects or while its window is open ends on SIGTERM at once: the run gives the connect up
// or cuts the connection instead of waiting for the time limits (a minute here).
TEST(HostSignals, TheHostEndsOnTheSignalWhileItsServerDoesNotAnswer) {
  if (access("/usr/sbin/firebird", X_OK) != 0)
    GTEST_SKIP() << "the Firebird server is not installed (scripts/setup installs it)";
  zepltest::TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  const std::string root = dir.File("server");
  const std::string script = zepltest::SourceDir() + "/scripts/fbserver";
  std::string output;
  ASSERT_EQ(zepltest::RunProgram({"bash", script, "start", root}, "", output), 0) << output;
  struct TStop {
    std::string Script, Root;
    ~TStop() {
      std::string ignored;
      zepltest::RunProgram({"bash", Script, "stop", Root}, "", ignored);
    }
  } stop{script, root};
  const auto firstLine = [](const std::string &path) {
    const std::string text = zepltest::ReadFile(path);
    return text.substr(0, text.find('\n'));
  };
  const pid_t server = static_cast<pid_t>(std::stol(firstLine(root + "/instance/server.pid")));
  const std::string file = dir.File("sample.fdb");
  zepltest::CopyDatabase(file, zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  struct stat instance {};
  ASSERT_EQ(stat((root + "/instance").c_str(), &instance), 0);
  ASSERT_EQ(chown(file.c_str(), instance.st_uid, instance.st_gid), 0);
  const std::string database = "localhost/" + firstLine(root + "/port") + ":" + file;
  setenv("ZEPL_PASSWORD", firstLine(root + "/sysdba.password").c_str(), 1);
  setenv("ZEPL_CONNECT_TIMEOUT", "60", 1);
  setenv("ZEPL_RESPONSE_TIMEOUT", "60", 1);

  for (const bool windowOpen : {false, true}) {
    SCOPED_TRACE(windowOpen ? "window open" : "connecting");
    TChild child;
    if (!windowOpen) {
      ASSERT_EQ(kill(server, SIGSTOP), 0);
    }
    Start(child, "default", database);
    if (windowOpen) {
      ASSERT_TRUE(child.ReadUntil("open\n", std::chrono::seconds(120))) << child.Output;
      ASSERT_EQ(kill(server, SIGSTOP), 0);
    } else {
      // The run waits for the server; give the child time to get there.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(child.Pid, SIGTERM), 0);
    const int status = child.Wait(std::chrono::seconds(40));
    kill(server, SIGCONT);
    ASSERT_NE(status, -1) << "the host did not end after the signal; output: " << child.Output;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(30));
  }
  unsetenv("ZEPL_PASSWORD");
  unsetenv("ZEPL_CONNECT_TIMEOUT");
  unsetenv("ZEPL_RESPONSE_TIMEOUT");
}

// An X server of a test's own (Xvfb on a display it picks itself), ended with the test. It
// does not reset when its last client goes: a server that resets then drops a connection
// made in that moment, which a host making an application for each run would meet.
class TOwnDisplay {
public:
  TOwnDisplay() {
    int number[2];
    if (pipe(number) != 0)
      return;
    FPid = fork();
    if (FPid == 0) {
      close(number[0]);
      const std::string fd = std::to_string(number[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen",
             "0", "1280x1024x24", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(number[1]);
    std::string text;
    pollfd p{number[0], POLLIN, 0};
    char buffer[32];
    while (text.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
      const ssize_t n = read(number[0], buffer, sizeof buffer);
      if (n <= 0)
        break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    close(number[0]);
    if (text.find('\n') != std::string::npos)
      FDisplay = ":" + text.substr(0, text.find('\n'));
  }
  ~TOwnDisplay() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }
  TOwnDisplay(const TOwnDisplay &) = delete;
  TOwnDisplay &operator=(const TOwnDisplay &) = delete;

  // ":N", empty when the server did not start.
  const std::string &Display() const { return FDisplay; }
  // The server's open files: one for each client connected, beside its own.
  int OpenFiles() const {
    int count = 0;
    for (const auto &entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(FPid) + "/fd")) {
      (void)entry;
      ++count;
    }
    return count;
  }

private:
  pid_t FPid = -1;
  std::string FDisplay;
};

// A host without an application of its own runs the builder again and again on a real X
// display: every run's application goes with its connection to the display, its threads and
// its files, so that the host can run the builder as often as it likes.
TEST(HostRuns, RunAfterRunOnARealDisplayLeavesNoConnectionFileOrThread) {
  const TOwnDisplay display;
  ASSERT_FALSE(display.Display().empty())
      << "Xvfb did not start (scripts/setup installs it as package xvfb)";
  const int serverFiles = display.OpenFiles();

  constexpr int runs = 30;
  int out[2];
  int in[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(in), 0);
  TChild child;
  child.Pid = fork();
  if (child.Pid == 0) {
    dup2(out[1], 1);
    dup2(in[0], 0);
    close(out[0]);
    close(out[1]);
    close(in[0]);
    close(in[1]);
    setenv("DISPLAY", display.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const std::string count = std::to_string(runs);
    execl(SIGNAL_HOST_FILE, SIGNAL_HOST_FILE, ZEPL_LIBRARY_FILE,
          buildertest::SampleDatabase().c_str(), "runs", count.c_str(),
          static_cast<char *>(nullptr));
    _exit(127);
  }
  close(out[1]);
  close(in[0]);
  child.Out = out[0];
  const bool ran =
      child.ReadUntil("ran " + std::to_string(runs) + ",", std::chrono::seconds(120)) &&
      child.ReadUntil("\n", std::chrono::seconds(5));
  // While the host lives, after its last run: none of its connections is left.
  const int serverFilesAfter = display.OpenFiles();
  close(in[1]);
  const int status = child.Wait(std::chrono::seconds(30));
  ASSERT_TRUE(ran) << child.Output;
  EXPECT_NE(child.Output.find("windows " + std::to_string(runs) + "\n"), std::string::npos)
      << child.Output;
  EXPECT_EQ(serverFilesAfter, serverFiles) << "connections left to the X server";

  int files[2] = {-1, -2};
  int threads[2] = {-1, -2};
  const std::size_t first = child.Output.find("after run 1:");
  const std::size_t last = child.Output.find("after run " + std::to_string(runs) + ":");
  ASSERT_NE(first, std::string::npos) << child.Output;
  ASSERT_NE(last, std::string::npos) << child.Output;
  ASSERT_EQ(std::sscanf(child.Output.c_str() + first, "after run %*d: files %d threads %d",
                        &files[0], &threads[0]),
            2);
  ASSERT_EQ(std::sscanf(child.Output.c_str() + last, "after run %*d: files %d threads %d",
                        &files[1], &threads[1]),
            2);
  EXPECT_EQ(files[1], files[0]) << child.Output;
  EXPECT_EQ(threads[1], threads[0]) << child.Output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
