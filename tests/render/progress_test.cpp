// The progress bar: on a terminal a run longer than half a second shows it, ends it
// at 100 % and clears its line before the summary; -q shows neither, and standard
// error that is no terminal gets neither, or the summary alone with -v.
#include <gtest/gtest.h>

#include <string>

#include "support/shell.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

constexpr char kClearLine[] = "\r\033[K";

// A picture large enough to take more than half a second on one thread.
std::string LongRender(const TempDir& dir, const std::string& extra) {
  return std::string(VELDAN_RENDER_BINARY) +
         " --shape doughnut --size 8000x8000 -p random -j 1 -o " + (dir / "big.png").string() +
         extra;
}

TEST(RenderProgress, ShownOnATerminalOnlyAndClearedBeforeTheSummary) {
  std::string probe;
  if (!RunShell("command -v script", probe)) GTEST_SKIP() << "script (util-linux) is missing";
  struct Case {
    const char* what;
    bool terminal;
    const char* extra;
    bool bar, summary;
  };
  const Case cases[] = {{"terminal", true, "", true, true},
                        {"terminal, -q", true, " -q", false, false},
                        {"no terminal", false, "", false, false},
                        {"no terminal, -v", false, " -v", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string render = LongRender(dir, c.extra);
    // script gives the run a terminal and copies what it shows to standard output.
    const std::string command =
        c.terminal ? "script -qec '" + render + "' /dev/null" : render + " 2>&1";
    std::string shown;
    ASSERT_TRUE(RunShell(command, shown)) << shown;
    const auto full = shown.find("] 100%");
    EXPECT_EQ(full != std::string::npos, c.bar) << shown;
    EXPECT_EQ(shown.find(kClearLine) != std::string::npos, c.bar) << shown;
    const auto summary = shown.find("veldan-render: 1 of 1 made");
    EXPECT_EQ(summary != std::string::npos, c.summary) << shown;
    if (c.bar && summary != std::string::npos) {
      // The bar's line is cleared just before the summary starts.
      EXPECT_LT(full, summary);
      EXPECT_EQ(shown.rfind(kClearLine, summary), summary - (sizeof kClearLine - 1)) << shown;
    }
  }
}

// A video's bar counts its frames and tells the time left at the pace so far.
TEST(RenderProgress, AVideoCountsItsFramesAndTheTimeLeft) {
  std::string probe;
  if (!RunShell("command -v script", probe)) GTEST_SKIP() << "script (util-linux) is missing";
  TempDir dir;
  const std::string depth = (dir / "depth.mp4").string();
  ASSERT_TRUE(
      RunShell("ffmpeg -v error -f lavfi -i testsrc=size=640x360:rate=30 -frames:v 150 "
               "-vf format=gray -c:v libx264 '" +
                   depth + "'",
               probe))
      << probe;
  const std::string render = std::string(VELDAN_RENDER_BINARY) + " " + depth +
                             " --view anaglyph -j 1 -o " + (dir / "hidden.mp4").string();
  std::string shown;
  ASSERT_TRUE(RunShell("script -qec '" + render + "' /dev/null", shown)) << shown;
  EXPECT_NE(shown.find("/150] "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
  EXPECT_NE(shown.find("] 100%"), std::string::npos) << shown;
  EXPECT_NE(shown.find("veldan-render: 1 of 1 made"), std::string::npos) << shown;
}

}  // namespace
}  // namespace veldan::test
