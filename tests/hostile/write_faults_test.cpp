// Files the program writes, when the system will not take them: a full disk, a
// folder that does not exist, a folder the user may not write in. Each ends the
// run with the runtime error of the byte file and its exit code, on the screen and
// on the error stream, never with a signal, and with no half-made file left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

void ExpectRuntimeError(const RunResult& run, int code) {
  const std::string message = "Runtime error " + std::to_string(code);
  EXPECT_EQ(run.termSignal, 0);
  EXPECT_EQ(run.exitStatus, code) << run.stderrText << run.stdoutText.substr(0, 4000);
  EXPECT_EQ(run.exitLine, code);
  EXPECT_NE(run.stderrText.find(message), std::string::npos) << run.stderrText;
  // The last text screen shows it as well.
  bool shown = false;
  for (const std::string& line : run.LastText().lines)
    shown = shown || line.find(message) != std::string::npos;
  EXPECT_TRUE(shown) << run.stdoutText.substr(
      run.stdoutText.size() > 3000 ? run.stdoutText.size() - 3000 : 0);
  EXPECT_EQ(run.stderrText.find("Sanitizer"), std::string::npos) << run.stderrText;
}

struct WriteCase {
  std::string file;    // the name the program writes
  std::string script;  // from the title key on
};

// Every file the program creates: the hidden image, the generated depth map, the
// generated pattern and the generated colour map.
const WriteCase kWrites[] = {
    {"HIDDEN.BMP", " H0xQ"},
    {"VELDAN.BMP", " GI0TxQ"},
    {"PTVELDAN.BMP", " GP0xQ"},
    {"VELDAN.MAP", " GC0xQ"},
};

// Nothing but the start files: no half-made file under the name or any other.
void ExpectOnlyTheStartFiles(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PT1.BMP", "SVGA256.BGI", "TORUS.BMP", "VEL1.MAP",
                                             "VELDAN.DOC"}));
}

TEST(WriteFaultTest, FullDiskIsRuntimeError101) {
  // A disk that fills up after 1024 bytes: each of the files is longer.
  RunOptions full;
  full.fileSizeLimit = 1024;
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    InitFolder(dir.path());
    ExpectRuntimeError(RunVeldan(dir.path(), c.script, full), 101);
    ExpectOnlyTheStartFiles(dir);
  }
}

TEST(WriteFaultTest, OutputInAFolderThatDoesNotExistIsRuntimeError3) {
  TempDir dir;
  InitFolder(dir.path());
  const RunResult run = RunVeldan(dir.path(), " CONODIR/H.BMP\nH0xQ");
  ExpectRuntimeError(run, 3);
  EXPECT_FALSE(fs::exists(dir / "NODIR"));
}

TEST(WriteFaultTest, NameLinkedIntoAMissingFolderIsReplacedByTheFile) {
  // The name is replaced, never followed: the link goes, and nothing is made where
  // it pointed.
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    InitFolder(dir.path());
    fs::create_symlink("NODIR/" + c.file, dir / c.file);
    const RunResult run = RunVeldan(dir.path(), c.script);
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / c.file)));
    EXPECT_FALSE(fs::exists(dir / "NODIR"));
  }
}

// Runs the program as a user who may not write in `dir`: an ordinary user gets a
// folder without write permission; root, whom permission bits do not stop, runs it
// as "nobody" through setpriv. False when neither can be arranged.
bool RunWithoutWritePermission(const TempDir& dir, const std::string& script, RunResult& run,
                               std::string& why) {
  if (geteuid() != 0) {
    fs::permissions(dir.path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    run = RunVeldan(dir.path(), script);
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
    return true;
  }
  if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0) {
    why = "running as root without setpriv to another user";
    return false;
  }
  TempDir bin;
  const fs::path wrapper = bin / "as-nobody";
  WriteFile(wrapper, "#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                         std::string(VELDAN_BINARY) + "'\n");
  fs::permissions(wrapper, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // The program must reach its own binary and read the start files as "nobody".
  const RunResult probe = [&] {
    RunOptions options;
    options.binary = wrapper;
    return RunVeldan(dir.path(), " Q", options);
  }();
  if (probe.exitStatus != 0) {
    why = "the program cannot run as nobody here: " + probe.stderrText;
    return false;
  }
  fs::permissions(dir.path(), fs::perms::others_write | fs::perms::group_write,
                  fs::perm_options::remove);
  RunOptions options;
  options.binary = wrapper;
  run = RunVeldan(dir.path(), script, options);
  return true;
}

TEST(WriteFaultTest, FolderWithoutWritePermissionIsRuntimeError5) {
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    InitFolder(dir.path());
    RunResult run;
    std::string why;
    if (!RunWithoutWritePermission(dir, c.script, run, why)) GTEST_SKIP() << why;
    ExpectRuntimeError(run, 5);
    EXPECT_FALSE(fs::exists(dir / c.file));
  }
}

}  // namespace
}  // namespace veldan::test
