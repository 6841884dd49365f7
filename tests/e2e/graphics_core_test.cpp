// Starting graphics in the real program: the driver file checked at every start,
// and the mode the menu chose entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

const Frame* FindGraphics(const RunResult& run) {
  for (const Frame& frame : run.frames) {
    if (frame.kind == "graphics") return &frame;
  }
  return nullptr;
}

TEST(GraphicsCoreE2eTest, EachModeChosenAtTheMenuIsEntered) {
  struct Case {
    char key;
    std::string header;
  };
  const Case cases[] = {{'0', "--- graphics 320x200 mode 0"},
                        {'5', "--- graphics 640x350 mode 5"},
                        {'6', "--- graphics 1280x1024 mode 6"}};
  for (const Case& c : cases) {
    TempDir dir;
    InitFolder(dir.path());
    // Title key, display the colour map, the mode, any key to leave the grid, quit.
    const RunResult run = RunVeldan(dir.path(), std::string(" DC") + c.key + " Q");
    const Frame* graphics = FindGraphics(run);
    ASSERT_NE(graphics, nullptr) << run.stdoutText;
    EXPECT_EQ(graphics->header, c.header);
    EXPECT_EQ(run.exitLine, 0) << run.stdoutText;
  }
}

TEST(GraphicsCoreE2eTest, DriverFileReplacedByAForeignOneIsRefusedAtTheStartOfGraphics) {
  TempDir dir;
  InitFolder(dir.path());
  // Present at start-up, so the program runs; not ours when graphics start.
  WriteFile(dir / "SVGA256.BGI", "a driver of some other program\r\n\x1a");
  const RunResult run = RunVeldan(dir.path(), " DC0 Q");
  EXPECT_EQ(FindGraphics(run), nullptr);
  EXPECT_EQ(run.exitLine, 1) << run.stdoutText;
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("SVGA256.BGI is not this program's driver file"), std::string::npos)
      << run.stderrText;
  EXPECT_NE(run.stderrText.find("veldan-init --force"), std::string::npos) << "how to mend it";
}

// Found by the start-up look-up but not readable as a file when graphics start:
// the file layer's runtime error, not a "foreign driver".
TEST(GraphicsCoreE2eTest, DriverFileThatCannotBeReadEndsWithTheFileLayersError) {
  TempDir dir;
  InitFolder(dir.path());
  std::filesystem::remove(dir / "SVGA256.BGI");
  std::filesystem::create_directory(dir / "SVGA256.BGI");
  const RunResult run = RunVeldan(dir.path(), " DC0 Q");
  EXPECT_EQ(FindGraphics(run), nullptr);
  EXPECT_EQ(run.exitLine, 5) << run.stdoutText;
  EXPECT_EQ(run.exitStatus, 5);
  const std::vector<std::string>& rows = run.LastText().lines;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Runtime error 5"), 1) << run.stdoutText;
  EXPECT_NE(run.stderrText.find("Runtime error 5"), std::string::npos) << run.stderrText;
}

}  // namespace
}  // namespace veldan::test
