// The test server script (scripts/fbserver) runs a private instance and leaves every other
// Firebird server alone: a second instance, a stand-in for the machine's own server with a
// port and a SYSDBA password of its own, keeps running with its process ids and password while
// the test server is started and stopped beside it.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Script() {
  return zepltest::SourceDir() + "/scripts/fbserver";
}

std::string Line(const std::string &path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// A live process (a zombie left to a parent that does not reap counts as ended).
bool Alive(const std::string &pid) {
  if (pid.empty())
    return false;
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text))
    return false;
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

std::string ProcFile(const std::string &pid, const char *name) {
  std::ifstream in("/proc/" + pid + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Instance {
  std::string Root;
  std::string Port() const { return Line(Root + "/port"); }
  std::string Password() const { return Line(Root + "/sysdba.password"); }
  std::string Guardian() const { return Line(Root + "/instance/guardian.pid"); }
  std::string Server() const { return Line(Root + "/instance/server.pid"); }
  std::string Database() const {
    return "127.0.0.1/" + Port() + ":" + Root + "/instance/probe.fdb";
  }
};

int RunScript(const std::string &command, const std::string &root, std::string &output) {
  return zepltest::RunProgram({"bash", Script(), command, root}, "", output);
}

// isql against the instance with the given password, the statements on standard input.
int Isql(const std::string &connect, const std::string &password, const std::string &sql,
         std::string &output) {
  const std::string script = connect + " USER 'SYSDBA' PASSWORD '" + password + "';\n" + sql;
  return zepltest::RunProgram({"isql-fb", "-q", "-bail"}, script, output);
}

bool Connects(const Instance &instance, const std::string &password) {
  std::string output;
  return Isql("CONNECT '" + instance.Database() + "'", password, "SELECT 1 FROM RDB$DATABASE;\n",
              output) == 0;
}

TEST(TestServerScript, NoScriptKillsByNameOrOpensTheSystemSecurityDatabase) {
  int checked = 0;
  for (const char *folder : {"scripts", ".ci"}) {
    for (const auto &entry : fs::directory_iterator(zepltest::SourceDir() + "/" + folder)) {
      if (!entry.is_regular_file())
        continue;
      const std::string text = zepltest::ReadFile(entry.path().string());
      const std::string name = entry.path().filename().string();
      for (const char *word : {"pkill", "killall", "/var/lib/firebird", "dir_secDb"})
        EXPECT_EQ(text.find(word), std::string::npos) << folder << "/" << name << " holds " << word;
      ++checked;
    }
  }
  EXPECT_GE(checked, 4);
}

TEST(TestServerScript, StartAndStopLeaveAnotherInstanceAlone) {
  if (access("/usr/sbin/firebird", X_OK) != 0 || access("/usr/sbin/fbguard", X_OK) != 0)
    ZEPL_SKIP_OR_FAIL("the Firebird server is not installed (scripts/setup installs it)");
  zepltest::TempDir dir;
  // The server may run as user firebird, which must reach the instance folders.
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  Instance standIn{dir.File("standin")};
  Instance test{dir.File("test")};
  std::string output;

  ASSERT_EQ(RunScript("start", standIn.Root, output), 0) << output;
  struct StopAtEnd {
    const Instance &I;
    ~StopAtEnd() {
      std::string out;
      RunScript("stop", I.Root, out);
    }
  } stopStandIn{standIn};
  ASSERT_FALSE(standIn.Port().empty());
  // A database of the stand-in, created through its server.
  ASSERT_EQ(Isql("CREATE DATABASE '" + standIn.Database() + "'", standIn.Password(), "", output), 0)
      << output;
  const std::string guardian = standIn.Guardian();
  const std::string server = standIn.Server();
  ASSERT_TRUE(Alive(guardian) && Alive(server));

  ASSERT_EQ(RunScript("start", test.Root, output), 0) << output;
  EXPECT_NE(test.Port(), standIn.Port());
  EXPECT_NE(test.Password(), standIn.Password());
  EXPECT_EQ(fs::status(test.Root + "/sysdba.password").permissions() & fs::perms::others_read,
            fs::perms::none);
  const std::string testGuardian = test.Guardian();
  const std::string testServer = test.Server();
  ASSERT_TRUE(Alive(testGuardian) && Alive(testServer));
  // The password is in no process's arguments or environment.
  for (const std::string &pid : {guardian, server, testGuardian, testServer})
    for (const char *file : {"cmdline", "environ"}) {
      const std::string text = ProcFile(pid, file);
      EXPECT_EQ(text.find(test.Password()), std::string::npos) << pid << " " << file;
      EXPECT_EQ(text.find(standIn.Password()), std::string::npos) << pid << " " << file;
    }
  // The test server has a security database of its own: the stand-in's password does not
  // open it, and its own does not open the stand-in.
  ASSERT_EQ(Isql("CREATE DATABASE '" + test.Database() + "'", test.Password(), "", output), 0)
      << output;
  EXPECT_FALSE(Connects(test, standIn.Password()));
  EXPECT_FALSE(Connects(standIn, test.Password()));

  ASSERT_EQ(RunScript("stop", test.Root, output), 0) << output;
  EXPECT_FALSE(Alive(testGuardian));
  EXPECT_FALSE(Alive(testServer));
  EXPECT_FALSE(fs::exists(test.Root + "/port"));

  EXPECT_TRUE(Alive(guardian)) << "the stand-in's guardian ended";
  EXPECT_TRUE(Alive(server)) << "the stand-in's server ended";
  EXPECT_EQ(standIn.Server(), server);
  EXPECT_TRUE(Connects(standIn, standIn.Password())) << "the stand-in's password changed";
}

// A root the server's user cannot enter, as a clone under /root (mode 0700) is: the instance is
// a folder of that user's own outside it, the server serves databases there, and stop removes
// that folder.
TEST(TestServerScript, AClosedRootGetsAnInstanceOutsideIt) {
  if (access("/usr/sbin/firebird", X_OK) != 0 || access("/usr/sbin/fbguard", X_OK) != 0)
    ZEPL_SKIP_OR_FAIL("the Firebird server is not installed (scripts/setup installs it)");
  if (geteuid() != 0)
    ZEPL_SKIP_OR_FAIL("only run as root does the server run as another user (user firebird)");
  zepltest::TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0700), 0);
  Instance closed{dir.File("closed")};
  std::string output;
  ASSERT_EQ(RunScript("start", closed.Root, output), 0) << output;
  struct StopAtEnd {
    const Instance &I;
    ~StopAtEnd() {
      std::string out;
      RunScript("stop", I.Root, out);
    }
  } stop{closed};
  ASSERT_TRUE(fs::is_symlink(closed.Root + "/instance"));
  const std::string outside = fs::read_symlink(closed.Root + "/instance").string();
  EXPECT_EQ(outside.rfind("/var/tmp/", 0), 0U) << outside;
  struct stat owner {};
  ASSERT_EQ(stat(outside.c_str(), &owner), 0);
  EXPECT_NE(owner.st_uid, 0U);
  EXPECT_FALSE(fs::exists(closed.Root + "/start.failure"));
  const std::string database = "127.0.0.1/" + closed.Port() + ":" + outside + "/probe.fdb";
  ASSERT_EQ(Isql("CREATE DATABASE '" + database + "'", closed.Password(), "", output), 0) << output;

  ASSERT_EQ(RunScript("stop", closed.Root, output), 0) << output;
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(fs::exists(fs::symlink_status(closed.Root + "/instance")));
}

} // namespace
