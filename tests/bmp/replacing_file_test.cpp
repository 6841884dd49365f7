/*
 * Tests ReplacingFile, which takes new content for a name and puts it there on Commit(); destroyed
 * without Commit(), it leaves the name as it was. The tests work in temporary folders, mostly with
 * the file in a block of its own, so that its destructor has run before the folder is examined.
 * Strays() then finds temporary files left behind, and RuntimeErrorOf() turns a ProgramExit into
 * its code. The later tests cover permissions, devices and death by a signal.
 */
#include "core/file/replacing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "pc/fatal_signals.h"
#include "pc/program_exit.h"
#include "support/veldan_run.h"

namespace veldan {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Returns -1 when the action ends normally, so a test can tell success from a runtime error.
// Exceptions other than ProgramExit pass through.
int RuntimeErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return -1;
}

void WriteText(ReplacingFile& file, const std::string& text) {
  file.File().Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Everything in a folder apart from what a case set up: temporary files left behind.
std::vector<std::string> Strays(const TempDir& dir, std::initializer_list<std::string> known) {
  std::vector<std::string> strays;
  // The folder is listed by name without following links, so a dangling OUT.BMP is seen like any
  // other entry.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) strays.push_back(name);
  }
  return strays;
}

// The mask can only be read by setting it, so it is 0 until the second call puts it back. No other
// thread may create files in between.
mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// What is at OUT.BMP before the file is made, beside OTHER (a file outside the name).
struct Planted {
  const char* what;
  // Runs once OTHER exists, since a hard link cannot be made to a missing file.
  std::function<void(const TempDir&)> plant;
  bool linkAfterAbandon;  // OUT.BMP is still a symbolic link when the file is abandoned
};

// The link targets are relative and so resolve inside the test's folder. GONE does not exist
// there, which leaves that link dangling.
const Planted kPlanted[] = {
    {"nothing", [](const TempDir&) {}, false},
    {"a file", [](const TempDir& d) { WriteFile(d / "OUT.BMP", "earlier"); }, false},
    {"a symbolic link", [](const TempDir& d) { fs::create_symlink("OTHER", d / "OUT.BMP"); }, true},
    {"a dangling link", [](const TempDir& d) { fs::create_symlink("GONE/X", d / "OUT.BMP"); },
     true},
    {"a hard link", [](const TempDir& d) { fs::create_hard_link(d / "OTHER", d / "OUT.BMP"); },
     false},
};

TEST(ReplacingFile, CommitReplacesTheNameAndNothingBehindIt) {
  for (const Planted& c : kPlanted) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "OTHER", "other file");
    c.plant(dir);
    {
      ReplacingFile file((dir / "OUT.BMP").string());
      WriteText(file, "new");
      file.Commit();
    }
    EXPECT_FALSE(fs::is_symlink(dir / "OUT.BMP"));
    EXPECT_EQ(ReadFile(dir / "OUT.BMP"), "new");
    EXPECT_EQ(ReadFile(dir / "OTHER"), "other file");
    // The hard link case starts with a count of 2. Falling to 1 shows that OUT.BMP became a
    // separate file instead of OTHER being rewritten through the shared one.
    EXPECT_EQ(fs::hard_link_count(dir / "OTHER"), 1u);
    EXPECT_EQ(Strays(dir, {"OUT.BMP", "OTHER"}), std::vector<std::string>{});
  }
}

TEST(ReplacingFile, AbandonedFileLeavesTheNameAsItWas) {
  for (const Planted& c : kPlanted) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "OTHER", "other file");
    c.plant(dir);
    // symlink_status looks at the name itself, while fs::exists on the path follows links. A
    // dangling link therefore counts as existing but has no content to read, and the content
    // checks skip it.
    const bool existed = fs::exists(fs::symlink_status(dir / "OUT.BMP"));
    const std::string before =
        existed && fs::exists(dir / "OUT.BMP") ? ReadFile(dir / "OUT.BMP") : "";
    {
      // There is no Commit() in this block: the destructor at its end is what abandons the file.
      ReplacingFile file((dir / "OUT.BMP").string());
      WriteText(file, std::string(100000, 'x'));
    }
    EXPECT_EQ(fs::exists(fs::symlink_status(dir / "OUT.BMP")), existed);
    EXPECT_EQ(fs::is_symlink(dir / "OUT.BMP"), c.linkAfterAbandon);
    if (existed && fs::exists(dir / "OUT.BMP")) {
      EXPECT_EQ(ReadFile(dir / "OUT.BMP"), before);
    }
    EXPECT_EQ(ReadFile(dir / "OTHER"), "other file");
    EXPECT_EQ(Strays(dir, {"OUT.BMP", "OTHER"}), std::vector<std::string>{});
  }
}

// Room reserved for a file is a hint: the file holds what was written, and a file
// written short of its reservation (a run stopped early) keeps no room beyond it.
TEST(ReplacingFile, ReservedRoomLeavesTheFileAsWrittenAndUnusedRoomGoesBack) {
  struct Case {
    const char* what;
    std::size_t reserved, written;
  };
  // The early stop reserves 4194304 bytes and writes 20000. The limit below is then 20000 + 65536
  // = 85536 bytes, so room that was not given back would fail the test.
  const Case cases[] = {{"all written", 300000, 300000},
                        {"stopped early", 4 << 20, 20000},
                        {"more than reserved", 1000, 70000},
                        {"nothing reserved", 0, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "OUT.BMP", "earlier");
    std::string text(c.written, 'x');
    // Marks the start of every 4096-byte piece, with a, o, c and so on, so that neighbouring
    // pieces swapped or lost would show.
    for (std::size_t i = 0; i < text.size(); i += 4096) text[i] = static_cast<char>('a' + i % 26);
    {
      ReplacingFile file((dir / "OUT.BMP").string());
      file.Reserve(static_cast<std::int64_t>(c.reserved));
      WriteText(file, text);
      file.Commit();
    }
    // Compared inside EXPECT_TRUE, so a mismatch does not print up to 300000 characters.
    EXPECT_TRUE(ReadFile(dir / "OUT.BMP") == text);
    // st_blocks counts units of 512 bytes whatever the block size of the file system, hence the
    // factor below.
    struct stat made {};
    ASSERT_EQ(::stat((dir / "OUT.BMP").c_str(), &made), 0);
    // The blocks the file holds: its bytes, rounded up to blocks, and no more.
    EXPECT_LE(made.st_blocks * 512, static_cast<off_t>(c.written) + 65536);
    EXPECT_EQ(Strays(dir, {"OUT.BMP"}), std::vector<std::string>{});
  }
}

TEST(ReplacingFile, NewFileGetsThePlainModeAndAReplacedOneKeepsItsOwn) {
  TempDir dir;
  {
    ReplacingFile file((dir / "NEW.BMP").string());
    file.Commit();
  }
  // With a mask of 022, for example, this is 0644.
  EXPECT_EQ(fs::status(dir / "NEW.BMP").permissions(), static_cast<fs::perms>(0666 & ~Umask()));
  WriteFile(dir / "OLD.BMP", "old");
  // 0604 differs from what the common masks give a new file, so a mode that was not carried over
  // would be noticed.
  fs::permissions(dir / "OLD.BMP", static_cast<fs::perms>(0604));
  {
    ReplacingFile file((dir / "OLD.BMP").string());
    file.Commit();
  }
  EXPECT_EQ(fs::status(dir / "OLD.BMP").permissions(), static_cast<fs::perms>(0604));
}

TEST(ReplacingFile, FilesThatCannotBeMadeGiveTheRuntimeErrors) {
  TempDir dir;
  fs::create_directory(dir / "FOLDER");
  // The constructor alone has to raise these errors, as nothing is written or committed.
  EXPECT_EQ(RuntimeErrorOf([&] { ReplacingFile file((dir / "NODIR/X.BMP").string()); }),
            dos_error::kPathNotFound);
  EXPECT_EQ(RuntimeErrorOf([&] { ReplacingFile file((dir / "FOLDER").string()); }),
            dos_error::kAccessDenied);
  EXPECT_EQ(Strays(dir, {"FOLDER"}), std::vector<std::string>{});
  // Permission bits do not stop root, so the checks that depend on them come last and the ones
  // above still run.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  // Renaming over a file needs write permission on its folder, not on the file. The read-only file
  // must therefore be refused explicitly, or a commit could replace it.
  WriteFile(dir / "LOCKED.BMP", "locked");
  fs::permissions(dir / "LOCKED.BMP", static_cast<fs::perms>(0444));
  EXPECT_EQ(RuntimeErrorOf([&] { ReplacingFile file((dir / "LOCKED.BMP").string()); }),
            dos_error::kAccessDenied);
  EXPECT_EQ(ReadFile(dir / "LOCKED.BMP"), "locked");
}

TEST(ReplacingFile, WritableFileInAFolderWithoutWritePermissionIsWrittenInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write in any folder";
  TempDir dir;
  WriteFile(dir / "OUT.BMP", "earlier");
  // With this mode no file can be created beside OUT.BMP, though OUT.BMP itself can still be
  // written.
  fs::permissions(dir.path(), static_cast<fs::perms>(0555));
  // A caller that must not risk the earlier file is refused instead.
  const int refused = RuntimeErrorOf([&] {
    ReplacingFile file((dir / "OUT.BMP").string(), LockedFolder::kRefuse);
    WriteText(file, "new");
  });
  EXPECT_EQ(refused, dos_error::kAccessDenied);
  EXPECT_EQ(ReadFile(dir / "OUT.BMP"), "earlier");
  const int error = RuntimeErrorOf([&] {
    ReplacingFile file((dir / "OUT.BMP").string());
    WriteText(file, "new");
    file.Commit();
  });
  // Files cannot be removed from a folder without write permission, so it is restored before the
  // folder is cleaned up. RuntimeErrorOf() catches a runtime error above, so this line is still
  // reached.
  fs::permissions(dir.path(), static_cast<fs::perms>(0755));
  EXPECT_EQ(error, -1);
  EXPECT_EQ(ReadFile(dir / "OUT.BMP"), "new");
}

TEST(ReplacingFile, NullDeviceAndDevicesAreWrittenAsBefore) {
  ReplacingFile nul("NUL");
  WriteText(nul, "gone");
  nul.Commit();
  ReplacingFile device("/dev/null");
  WriteText(device, "gone");
  device.Commit();
  // A commit that renamed a new file over the device would leave a regular file here.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(ReplacingFile, FatalSignalRemovesTheNewFile) {
  TempDir dir;
  WriteFile(dir / "OUT.BMP", "earlier");
  for (int sig : {SIGUSR1, SIGALRM, SIGXCPU}) {
    SCOPED_TRACE(sig);
    // The signal has to kill a process, so a child takes it and the parent examines the folder
    // afterwards. Death by a signal runs no destructors, which leaves the removal to what
    // InstallFatalSignals() set up.
    const pid_t pid = fork();
    if (pid == 0) {
      InstallFatalSignals();
      ReplacingFile file((dir / "OUT.BMP").string());
      WriteText(file, std::string(70000, 'x'));  // past the buffer: on disk already
      raise(sig);
      // Reached only if the signal did not kill the child. The parent then sees a normal exit and
      // fails the test, and _exit keeps the child from going on with the test program.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
      // The child must still die of the signal it was sent, not of another one raised during the
      // removal. WTERMSIG has a meaning only after WIFSIGNALED.
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_EQ(ReadFile(dir / "OUT.BMP"), "earlier");
    EXPECT_EQ(Strays(dir, {"OUT.BMP"}), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace veldan
