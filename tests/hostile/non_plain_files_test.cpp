// Special files under the names the program reads: a pipe with no writer, which a
// plain open would wait on for ever, and a device, which may never end (or waits
// for a typist). Each is refused at once with Runtime error 5, as a file the user
// may not read is, by the program and by veldan-init's look at the driver file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

struct ReadCase {
  std::string file;    // the name the program reads
  std::string script;  // from the title key on
};

// Every file the program reads, each where it is first read: the driver at the
// start of graphics, the depth map by the information screen, the display and the
// hidden image, the pattern at start-up, the colour map by its list.
const ReadCase kReads[] = {
    {"SVGA256.BGI", " DI0xQ"}, {"TORUS.BMP", " II  Q"}, {"TORUS.BMP", " DI0xQ"},
    {"TORUS.BMP", " H0xQ"},    {"PT1.BMP", " Q"},       {"VEL1.MAP", " IC Q"},
};

enum class Special { kPipe, kDevice };

void Plant(const fs::path& name, Special special) {
  fs::remove(name);
  if (special == Special::kPipe) {
    ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
  } else {
    fs::create_symlink("/dev/zero", name);
  }
}

TEST(SpecialFiles, EveryFileReadIsRefusedAtOnceWithRuntimeError5) {
  for (const Special special : {Special::kPipe, Special::kDevice}) {
    for (const ReadCase& c : kReads) {
      SCOPED_TRACE(c.file + (special == Special::kPipe ? " a pipe" : " a device") + ", '" +
                   c.script + "'");
      TempDir dir;
      InitFolder(dir.path());
      Plant(dir / c.file, special);
      RunOptions options;
      options.timeoutSeconds = 10;
      const RunResult run = RunVeldan(dir.path(), c.script, options);
      EXPECT_EQ(run.termSignal, 0) << "killed by a signal (9 when it waited)";
      EXPECT_EQ(run.exitStatus, 5) << run.stderrText;
      EXPECT_NE(run.stderrText.find("Runtime error 5"), std::string::npos) << run.stderrText;
      EXPECT_LT(run.seconds, 2.0);
    }
  }
}

TEST(SpecialFiles, VeldanInitKeepsADriverFileItCannotReadAndSaysSo) {
  for (const Special special : {Special::kPipe, Special::kDevice}) {
    SCOPED_TRACE(special == Special::kPipe ? "a pipe" : "a device");
    TempDir dir;
    Plant(dir / "SVGA256.BGI", special);
    const fs::path log = dir / "init.log";
    // `timeout` ends a run that waits on the pipe (status 124).
    const std::string command = "timeout 10 '" + std::string(VELDAN_INIT_BINARY) + "' '" +
                                dir.path().string() + "' >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = ReadFile(log);
    EXPECT_NE(said.find("SVGA256.BGI cannot be read (Runtime error 5): kept"), std::string::npos)
        << said;
    EXPECT_EQ(fs::is_fifo(fs::symlink_status(dir / "SVGA256.BGI")), special == Special::kPipe);
    EXPECT_TRUE(fs::exists(dir / "TORUS.BMP")) << "the other files are written all the same";
  }
}

}  // namespace
}  // namespace veldan::test
