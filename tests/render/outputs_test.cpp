// Where veldan-render's outputs go: an earlier file in a folder the user may not
// write in is refused rather than written over (unless --in-place), and whatever is
// not a regular file — standard output by any of its names, a FIFO, a process
// substitution — is written to, never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A shell command line that runs veldan-render with `args` (each quoted).
std::string RenderCommand(const std::vector<std::string>& args, const std::string& as = "") {
  std::string command = as + "'" VELDAN_RENDER_BINARY "'";
  for (const std::string& a : args) command += " '" + a + "'";
  return command;
}

int ExitOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::vector<std::string> kSphere = {"--shape", "sphere", "-p", "random", "--seed", "3", "-q"};

std::vector<std::string> SphereTo(const std::string& output, std::vector<std::string> more = {}) {
  std::vector<std::string> args = kSphere;
  args.insert(args.end(), {"-o", output, "-f", "ppm"});
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// How the runs below become a user who may not write in the folder: root, whom
// the permission bits do not stop, through setpriv as "nobody"; empty when that
// cannot be had (with `why`).
std::string AsUserWithoutTheFolder(const TempDir& dir, std::string& why) {
  if (geteuid() != 0) {
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
    return " ";
  }
  const std::string as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  if (std::system((as + "true 2>/dev/null").c_str()) != 0) {
    why = "running as root without setpriv to another user";
    return "";
  }
  if (std::system((as + RenderCommand({"--version"}) + " >/dev/null 2>&1").c_str()) != 0) {
    why = "veldan-render cannot run as nobody here (its folder is private)";
    return "";
  }
  return as;
}

TEST(RenderOutputs, AnEarlierFileInAFolderTheUserMayNotWriteInStaysAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool terminate;  // SIGTERM while it runs
    int exit;        // -1: 1 or 143, whichever comes first
  };
  const Case cases[] = {
      {"a render that fails", {"cut.png", "-p", "random", "-o", "o.ppm", "-q"}, false, 1},
      {"a render under SIGTERM", SphereTo("o.ppm", {"--size", "6000x6000", "-j", "1"}), true, -1},
      {"a drawn depth map kept there", SphereTo("x.ppm", {"--save-depth", "o.ppm"}), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A depth map that fails half-way down, once the output is begun.
    ASSERT_EQ(RunRender(dir.path(), SphereTo("x.ppm", {"--save-depth", "d.png"})).exitStatus, 0);
    const std::string png = ReadFile(dir / "d.png");
    WriteFile(dir / "cut.png", png.substr(0, png.size() / 2));
    fs::remove(dir / "d.png");
    fs::remove(dir / "x.ppm");
    WriteFile(dir / "o.ppm", "an earlier 20-byte fi");
    fs::permissions(dir / "o.ppm", static_cast<fs::perms>(0666));
    const std::vector<std::string> before = Names(dir.path());
    std::string why;
    const std::string as = AsUserWithoutTheFolder(dir, why);
    if (as.empty()) GTEST_SKIP() << why;
    const fs::path script = fs::temp_directory_path() / ("outputs-" + std::to_string(getpid()));
    std::string line = RenderCommand(c.args, as) + " 2> '" + script.string() + ".err'";
    if (c.terminate) line = "(" + line + ") & sleep 0.3; kill -TERM $! 2>/dev/null; wait $!";
    WriteFile(script, "cd '" + dir.path().string() + "' || exit 9\n" + line + "\n");
    const int exit = ExitOf(std::system(("bash '" + script.string() + "'").c_str()));
    const std::string err = ReadFile(script.string() + ".err");
    fs::remove(script);
    fs::remove(script.string() + ".err");
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
    if (c.exit >= 0) {
      EXPECT_EQ(exit, c.exit) << err;
    } else {
      EXPECT_TRUE(exit == 1 || exit == 143) << exit << " " << err;
    }
    EXPECT_EQ(ReadFile(dir / "o.ppm"), "an earlier 20-byte fi");
    EXPECT_EQ(Names(dir.path()), before);
    if (exit == 1 && c.exit == 1 && c.args.front() != "cut.png") {
      EXPECT_NE(err.find("o.ppm: its folder may not be written in"), std::string::npos) << err;
    }
  }
}

TEST(RenderOutputs, InPlaceWritesOverTheEarlierFileInALockedFolder) {
  TempDir dir;
  WriteFile(dir / "o.ppm", "earlier");
  fs::permissions(dir / "o.ppm", static_cast<fs::perms>(0666));
  std::string why;
  const std::string as = AsUserWithoutTheFolder(dir, why);
  if (as.empty()) GTEST_SKIP() << why;
  const int exit = ExitOf(std::system(("cd '" + dir.path().string() + "' && " +
                                       RenderCommand(SphereTo("o.ppm", {"--in-place"}), as))
                                          .c_str()));
  fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(ReadFile(dir / "o.ppm").substr(0, 12), "P6\n640 480\n2");
}

TEST(RenderOutputs, WhatIsNoRegularFileIsWrittenToAndNeverReplaced) {
  TempDir dir;
  ASSERT_EQ(RunRender(dir.path(), SphereTo("want.ppm")).exitStatus, 0);
  const std::string want = ReadFile(dir / "want.ppm");
  ASSERT_EQ(want.size(), 921615u);
  fs::create_directory(dir / "priv");
  fs::create_symlink("/proc/self/fd/1", dir / "priv/stdout");
  fs::create_symlink("priv/stdout", dir / "again");
  struct Case {
    const char* what;
    std::string output;  // -o
    std::string around;  // the shell's words around the command: {} is the command
  };
  const Case cases[] = {
      {"a planted link to /proc/self/fd/1, into a pipe", "priv/stdout", "{} | cat > got"},
      {"a planted link to /proc/self/fd/1, into a file", "priv/stdout", "{} > got"},
      {"a link to that link", "again", "{} > got"},
      {"/dev/stdout", "/dev/stdout", "{} | cat > got"},
      {"/dev/fd/1", "/dev/fd/1", "{} > got"},
      {"/proc/self/fd/1", "/proc/self/fd/1", "{} | cat > got"},
      {"a FIFO", "fifo", "mkfifo fifo; cat fifo > got & {}; wait"},
      {"a process substitution", ">(cat > got)", "{}; wait; sleep 0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "got");
    fs::remove(dir / "fifo");
    std::string run = RenderCommand(SphereTo(c.output == ">(cat > got)" ? "@" : c.output));
    if (c.output == ">(cat > got)") run.replace(run.find("'@'"), 3, c.output);
    std::string line = c.around;
    line.replace(line.find("{}"), 2, run);
    const std::string script = dir / "run.sh";
    WriteFile(script, "cd '" + dir.path().string() + "' || exit 9\n" + line + "\n");
    const int status = std::system(("bash '" + script + "' 2> '" + script + ".err'").c_str());
    EXPECT_EQ(ExitOf(status), 0) << ReadFile(script + ".err");
    EXPECT_TRUE(ReadFile(dir / "got") == want) << ReadFile(dir / "got").size() << " bytes";
    EXPECT_TRUE(fs::is_symlink(dir / "priv/stdout"));
    EXPECT_EQ(fs::read_symlink(dir / "priv/stdout"), "/proc/self/fd/1");
    EXPECT_TRUE(fs::is_symlink(dir / "again"));
  }
  // A link to a regular file is replaced, its target never written.
  WriteFile(dir / "target.ppm", "target");
  fs::create_symlink("target.ppm", dir / "link.ppm");
  EXPECT_EQ(RunRender(dir.path(), SphereTo("link.ppm")).exitStatus, 0);
  EXPECT_FALSE(fs::is_symlink(dir / "link.ppm"));
  EXPECT_EQ(ReadFile(dir / "link.ppm"), want);
  EXPECT_EQ(ReadFile(dir / "target.ppm"), "target");
  for (const std::string& name : Names(dir.path()))
    EXPECT_EQ(name.find(".veldan-"), 0u + std::string::npos);
}

TEST(RenderOutputs, AnOutputLargerThanTheFreeSpaceIsRefusedBeforeAnyPixel) {
  TempDir dir;
  fs::create_directory(dir / "small");
  WriteFile(dir / "small/o.bmp", "earlier");
  // A file system of 1 MB of its own, mounted where only this run sees it.
  const std::string mount = "unshare -rm sh -c \"mount -t tmpfs -o size=1m tmpfs small && ";
  if (std::system(
          ("cd '" + dir.path().string() + "' && " + mount + "true\" 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no file system of its own can be mounted here (unshare, tmpfs)";
  }
  struct Case {
    const char* format;
    const char* needs;
  };
  const Case cases[] = {{"bmp", "needs 2001078 bytes (1.9 MB)"},
                        {"ppm", "needs 6000017 bytes (5.7 MB)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string render = RenderCommand({"--shape", "sphere", "--size", "2000x1000", "-p",
                                              "random", "-q", "-f", c.format, "-o", "small/o"});
    // What the small file system holds after the run, listed inside it.
    const std::string line = "cd '" + dir.path().string() + "' && " + mount +
                             "echo earlier > small/o; " + render +
                             " 2> err; echo \\$? > status; ls -A small > names\"";
    std::system(line.c_str());
    EXPECT_EQ(ReadFile(dir / "status"), "1\n");
    const std::string err = ReadFile(dir / "err");
    // The earlier file keeps a block of the megabyte.
    EXPECT_NE(err.find(std::string("small/o: ") + c.needs +
                       " but its file system has 1044480 bytes (1020.0 KB) free"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadFile(dir / "names"), "o\n");
  }
}

}  // namespace
}  // namespace veldan::test
