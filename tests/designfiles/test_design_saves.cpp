// Saves that fail or are cut short. The message of a save the system refused says why (a
// read-only folder, a removed folder and a full file system read differently); at every
// instant of a save either the old design or the new one is whole, also when the save is
// killed; and the parts a save cut short leaves are finished or removed, never other files.
#include "DesignTestSupport.h"
#include "QuerysFiles.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

using namespace designtest;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> DesignExtensions = {".cln", ".dgr", ".grp", ".hav", ".jnf", ".jni",
                                                   ".opt", ".ord", ".qrb", ".tbl", ".usf", ".whr"};

using TDesignBytes = std::map<std::string, std::string>;

// The bytes of every file of the design at base by extension; a missing file is left out.
TDesignBytes DesignBytes(const std::string &base) {
  TDesignBytes bytes;
  for (const std::string &extension : DesignExtensions)
    if (fs::exists(base + extension))
      bytes[extension] = zepltest::ReadFile(base + extension);
  return bytes;
}

void WriteBytes(const std::string &fileName, const std::string &bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The names in a folder that end in ".part".
std::vector<std::string> Parts(const std::string &folder) {
  std::vector<std::string> parts;
  for (const std::string &name : FolderNames(folder))
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0)
      parts.push_back(name);
  return parts;
}

bool WriteAll(int fd, const std::string &text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// Runs action in a forked child, which has its own copy of the test's state (what it
// changes stays in the child), and answers the text action answered, or how it ended.
std::string InChild(const std::function<std::string()> &action) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0)
    return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string text;
    try {
      text = action();
    } catch (const std::exception &error) {
      text = std::string("raised: ") + error.what();
    }
    WriteAll(pipeEnds[1], text);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child ended with status " + std::to_string(status);
  return text;
}

// In a child: drops every capability, so that root, too, is refused what a folder's mode
// refuses.
void DropCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capset, &header, data) != 0)
    throw std::runtime_error(std::string("capset: ") + std::strerror(errno));
}

void WriteProcFile(const char *name, const std::string &text) {
  std::ofstream out(name);
  out << text;
  if (!out.flush())
    throw std::runtime_error(std::string("cannot write ") + name);
}

// In a child: a mount namespace of its own (in a user namespace of its own when it is not
// root) with a file system of two pages at folder, which nothing outside the child sees.
// Empty when it is mounted, else why not.
std::string MountTinyFileSystem(const std::string &folder) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0 ? ::unshare(CLONE_NEWNS) != 0 : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    return std::string("unshare: ") + std::strerror(errno);
  if (uid != 0) {
    WriteProcFile("/proc/self/setgroups", "deny");
    WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k") != 0)
    return std::string("mount: ") + std::strerror(errno);
  return {};
}

constexpr const char *CannotMount = "cannot mount: ";

class DesignSaves : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterRepresentationClasses(); }

  zepltest::TempDir FDir;
  std::string FBase = FDir.File("report");
  TWorkspace FOld;
  TWorkspace FNew;

  void SetUp() override {
    BuildSampleDesign(FOld.Model, FOld.Diagram);
    // The new design differs in its first table file and has an options file, which the
    // old one lacks.
    BuildSampleDesign(FNew.Model, FNew.Diagram);
    TMemTable &joins = FNew.Model.VirtualJoins;
    joins.First();
    joins.Edit();
    joins.FieldByName("JOINPOSITION")
        .SetAsInteger(joins.FieldByName("JOINPOSITION").AsInteger() + 99);
    joins.Post();
    TStatementOptions options;
    options.Distinct = true;
    FNew.Model.SetOptions(options);
  }
};

// The user saves where the system refuses to write: the message names the file and says
// why, each reason in its own words, and the design saved there before is left whole.
TEST_F(DesignSaves, AWriteErrorSaysWhyTheSystemRefused) {
  const std::string readOnly = FDir.File("read-only");
  fs::create_directory(readOnly);
  FOld.Model.SaveQuery(readOnly + "/report");
  const TDesignBytes readOnlyBefore = DesignBytes(readOnly + "/report");
  ::chmod(readOnly.c_str(), 0555);
  const std::string gone = FDir.File("gone");
  fs::create_directory(gone);
  fs::remove(gone);
  const std::string full = FDir.File("full");
  fs::create_directory(full);
  const std::string outside = FDir.File("outside.txt");
  WriteBytes(outside, "not a design");
  fs::create_symlink(outside, FBase + ".grp.part");

  const struct {
    const char *Name;
    std::string Base;
    std::function<std::string()> Save;
    std::string Error;
  } cases[] = {
      {"read-only folder", readOnly + "/report",
       [&] {
         return InChild([&] {
           DropCapabilities();
           return ErrorOf([&] { FNew.Model.SaveQuery(readOnly + "/report"); });
         });
       },
       "VirtualJoins: Cannot write file \"" + readOnly + "/report.jni\" (Permission denied)"},
      {"removed folder", gone + "/report",
       [&] { return ErrorOf([&] { FNew.Model.SaveQuery(gone + "/report"); }); },
       "VirtualJoins: Cannot write file \"" + gone + "/report.jni\" (No such file or directory)"},
      // Two pages: the third file the save writes does not fit. Nothing is left there.
      {"full file system", full + "/report",
       [&] {
         return InChild([&] {
           const std::string why = MountTinyFileSystem(full);
           if (!why.empty())
             return CannotMount + why;
           std::string error = ErrorOf([&] { FNew.Model.SaveQuery(full + "/report"); });
           for (const std::string &name : FolderNames(full))
             error += " | left " + name;
           return error;
         });
       },
       "VirtualJoinFields: Cannot write file \"" + full +
           "/report.jnf\" (No space left on device)"},
      // A link planted under a part's name: the save writes neither through it nor puts it
      // in place.
      {"symbolic link", FBase, [&] { return ErrorOf([&] { FNew.Model.SaveQuery(FBase); }); },
       "VirtualGroupedFields: Cannot write file \"" + FBase +
           ".grp\" (Too many levels of symbolic links)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string error = c.Save();
    if (error.rfind(CannotMount, 0) == 0)
      ZEPL_SKIP_OR_FAIL("no file system of its own for the full disk: " + error);
    EXPECT_EQ(error, c.Error);
  }
  EXPECT_EQ(DesignBytes(readOnly + "/report"), readOnlyBefore);
  EXPECT_TRUE(Parts(readOnly).empty());
  EXPECT_EQ(zepltest::ReadFile(outside), "not a design");
  EXPECT_TRUE(fs::is_symlink(FBase + ".grp.part"));
  EXPECT_EQ(Parts(FDir.Path()), std::vector<std::string>{"report.grp.part"});
  ::chmod(readOnly.c_str(), 0755);
}

// A file name with a line break or an escape sequence reads escaped in the message.
TEST_F(DesignSaves, FileNamesInMessagesShowTheirControlCharactersEscaped) {
  const std::string folder = FDir.File("a\nb\x1b[31m");
  EXPECT_EQ(ErrorOf([&] { FNew.Model.SaveQuery(folder + "/report"); }),
            "VirtualJoins: Cannot write file \"" + FDir.Path() +
                "/a\\nb\\x1B[31m/report.jni\" (No such file or directory)");
  EXPECT_EQ(ErrorOf([&] { FNew.Model.LoadQuery(folder + "/report"); }),
            "Design index file \"" + FDir.Path() + "/a\\nb\\x1B[31m/report.qrb\" not found");
}

// A save cut short after it began to put its files in place: the old index is gone, the
// new one and some of the files are still beside their places. The design is refused as
// it is, with the reason, and whole as the save would have left it once finished.
TEST_F(DesignSaves, AnInterruptedSaveIsRefusedSayingSoAndFinishedWhole) {
  FNew.Model.SaveQuery(FBase);
  const TDesignBytes saved = DesignBytes(FBase);
  // As the save stands after the first three files were put in place.
  for (const char *extension : {".qrb", ".opt", ".dgr", ".cln", ".hav", ".whr", ".ord"})
    fs::rename(FBase + extension, FBase + extension + ".part");
  TWorkspace loaded;
  EXPECT_TRUE(loaded.Model.InterruptedSave(FBase));
  EXPECT_EQ(ErrorOf([&] { loaded.Model.LoadQuery(FBase); }),
            "Design index file \"" + FBase +
                ".qrb\" not found: a save of the design was cut short before it put its files "
                "in place (\"" +
                FBase +
                ".qrb.part\" and the others are there); opening it in the builder "
                "window finishes that save");
  // An open removes no part of it.
  loaded.Model.RemoveSaveLeftovers(FBase);
  EXPECT_EQ(Parts(FDir.Path()).size(), 7U);

  loaded.Model.FinishInterruptedSave(FBase);
  EXPECT_EQ(DesignBytes(FBase), saved);
  EXPECT_TRUE(Parts(FDir.Path()).empty());
  loaded.Model.LoadQuery(FBase);
  EXPECT_TRUE(loaded.Model.Options.Distinct);
  EXPECT_FALSE(loaded.Model.InterruptedSave(FBase));

  // A file the index names that is neither in place nor beside it: nothing to finish.
  for (const char *extension : {".qrb", ".tbl"})
    fs::rename(FBase + extension, FBase + extension + ".part");
  fs::remove(FBase + ".tbl.part");
  EXPECT_FALSE(loaded.Model.InterruptedSave(FBase));
  EXPECT_EQ(ErrorOf([&] { loaded.Model.FinishInterruptedSave(FBase); }),
            "No save of design index file \"" + FBase +
                ".qrb\" was cut short: there is nothing to finish");
}

// Parts of a save that never replaced anything are removed by the next open or save of
// the design; files of other names, other designs' parts and a folder are kept.
TEST_F(DesignSaves, LeftoverPartsGoWithTheNextOpenOrSaveAndNothingElse) {
  FOld.Model.SaveQuery(FBase);
  const std::vector<std::string> ours = {"report.opt.part", "report.qrb.part", "report.tbl.part"};
  const std::vector<std::string> others = {"other.tbl.part", "report.tbl.bak", "report.txt.part"};
  const auto plant = [&] {
    for (const std::string &name : ours)
      WriteBytes(FDir.File(name), "left by a save cut short");
    for (const std::string &name : others)
      WriteBytes(FDir.File(name), "someone else's");
  };
  plant();
  fs::create_directory(FBase + ".hav.part");
  FOld.Model.RemoveSaveLeftovers(FBase);
  EXPECT_EQ(Parts(FDir.Path()),
            (std::vector<std::string>{"other.tbl.part", "report.hav.part", "report.txt.part"}));
  fs::remove(FBase + ".hav.part");

  plant();
  FNew.Model.SaveQuery(FBase);
  EXPECT_EQ(Parts(FDir.Path()), (std::vector<std::string>{"other.tbl.part", "report.txt.part"}));
  for (const std::string &name : others)
    EXPECT_EQ(zepltest::ReadFile(FDir.File(name)), "someone else's") << name;
  TWorkspace loaded;
  loaded.Model.LoadQuery(FBase);
  EXPECT_TRUE(loaded.Model.Options.Distinct);
}

// A save killed at any instant: the folder then holds the old design whole, the new one
// whole, or a save cut short that the next open finishes into the new one; never a
// mixture or no design. Half of the kills fall anywhere in the save, half in the moments
// after the old index went, while the files are put in place.
TEST_F(DesignSaves, AKilledSaveLeavesTheOldDesignOrTheNewOne) {
  FNew.Model.SaveQuery(FBase);
  const TDesignBytes newBytes = DesignBytes(FBase);
  for (const std::string &name : FolderNames(FDir.Path()))
    fs::remove(FDir.File(name));
  const auto started = std::chrono::steady_clock::now();
  FOld.Model.SaveQuery(FBase);
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
  const TDesignBytes oldBytes = DesignBytes(FBase);
  ASSERT_NE(oldBytes, newBytes);

  std::mt19937 random(37);
  std::map<std::string, int> outcomes;
  constexpr int runs = 80;
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    for (const std::string &name : FolderNames(FDir.Path()))
      fs::remove(FDir.File(name));
    for (const auto &[extension, bytes] : oldBytes)
      WriteBytes(FBase + extension, bytes);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      WriteAll(ready[1], "s");
      try {
        FNew.Model.SaveQuery(FBase);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    int status = 0;
    bool ended = false;
    if (run % 2 == 1) {
      // Until the old index is gone (or the save ended), then a little longer.
      while (fs::exists(FBase + ".qrb") && !ended)
        ended = ::waitpid(child, &status, WNOHANG) == child;
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200)(random)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(
          std::uniform_int_distribution<long>(0, saveTime + saveTime / 5)(random)));
    }
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

    TWorkspace opened;
    std::string outcome;
    if (fs::exists(FBase + ".qrb")) {
      const TDesignBytes bytes = DesignBytes(FBase);
      outcome = bytes == oldBytes ? "old" : bytes == newBytes ? "new" : "a mixture";
    } else if (opened.Model.InterruptedSave(FBase)) {
      opened.Model.FinishInterruptedSave(FBase);
      outcome = DesignBytes(FBase) == newBytes ? "finished" : "a finished mixture";
    } else {
      outcome = "no design";
    }
    ++outcomes[outcome];
    EXPECT_TRUE(outcome == "old" || outcome == "new" || outcome == "finished") << outcome;
    // The open that follows finds the design and leaves no part behind.
    opened.Model.RemoveSaveLeftovers(FBase);
    EXPECT_TRUE(Parts(FDir.Path()).empty());
    EXPECT_EQ(ErrorOf([&] { opened.Model.LoadQuery(FBase); }), "no error");
  }
  std::string counts;
  for (const auto &[outcome, count] : outcomes)
    counts += " " + outcome + " " + std::to_string(count);
  std::printf("%d killed saves (one save takes %lld us):%s\n", runs,
              static_cast<long long>(saveTime), counts.c_str());
  RecordProperty("outcomes", counts);
}

} // namespace
