// A command on an input or pattern that was not found (the name NUL) says so, waits
// for a key and returns to the menu with every setting kept; before, its first read
// ended the program with "Runtime error 100".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_screens.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

const std::string kNoInput =
    "No input file: choose one with C or generate one with G -- press a key";
const std::string kNoPattern =
    "No pattern file: choose one with C or generate one with G -- press a key";

struct Case {
  const char* what;
  std::vector<std::string> removed;  // start files taken out of the folder
  std::string keys;                  // after the title key and Z set to 0.5
  std::string message;
};

TEST(NoFileE2eTest, CommandsOnAFileNotFoundSayItAndReturnToTheMenu) {
  const Case kCases[] = {
      {"H, input NUL", {"TORUS.BMP"}, "H", kNoInput},
      {"H, pattern NUL", {"PT1.BMP"}, "H", kNoPattern},
      {"H, both NUL: the input first", {"TORUS.BMP", "PT1.BMP"}, "H", kNoInput},
      {"H after a typo at C I", {}, "CINOSUCH.BMP\nH", kNoInput},
      {"G O, pattern NUL", {"PT1.BMP"}, "GO", kNoPattern},
      {"D I", {"TORUS.BMP"}, "DI", kNoInput},
      {"D P", {"PT1.BMP"}, "DP", kNoPattern},
      {"I I", {"TORUS.BMP"}, "II", kNoInput},
      {"I P", {"PT1.BMP"}, "IP", kNoPattern},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    InitFolder(dir.path());
    for (const std::string& name : c.removed) std::filesystem::remove(dir / name);
    WriteFile(dir / "HIDDEN.BMP", "an earlier image");
    // The Up arrow at the message: taken whole, its scan code ('H') starts nothing.
    const RunResult run = RunVeldan(dir.path(), " Z0.5\n" + c.keys + "{Up}Q");
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.exitLine, 0);

    const Frame* shown = run.FindText(c.message);
    ASSERT_NE(shown, nullptr) << run.stdoutText;
    std::vector<std::string> want(25, "");
    want[0] = c.message;
    EXPECT_EQ(shown->lines, want);
    // One message, then the menu with the settings as they were: nothing was drawn.
    int messages = 0;
    for (const Frame& frame : run.frames) {
      EXPECT_EQ(frame.kind, "text");
      messages += &frame != shown && frame.lines == want;
    }
    EXPECT_EQ(messages, 0);
    const auto at = static_cast<std::size_t>(shown - run.frames.data());
    ASSERT_LT(at + 1, run.frames.size());
    const Frame& menu = run.frames[at + 1];
    EXPECT_TRUE(IsMenuScreen(menu.lines)) << menu.header;
    EXPECT_NE(menu.Row(19).find("Z-Scale Multiplier: 0.500"), std::string::npos) << menu.Row(19);
    EXPECT_EQ(ReadFile(dir / "HIDDEN.BMP"), "an earlier image");
  }
}

}  // namespace
}  // namespace veldan::test
