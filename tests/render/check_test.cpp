// veldan-render --check and --reveal --true-depth: the figures of how well a hidden
// image reads, and the warning where its shifts pass what the repeat holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// The correlation a check printed, or -2 where it printed none.
double CorrelationIn(const std::string& said) {
  // The text searched for is 13 characters long, so the number starts at + 13; stod stops at the
  // first character that can't belong to it. A correlation lies in -1..1, so -2 can't be mistaken
  // for one.
  const auto at = said.find("reads at r = ");
  if (at == std::string::npos) return -2;
  return std::stod(said.substr(at + 13));
}

// The share of pixels within one depth step a check printed (0..1), or -1.
double ShareIn(const std::string& said) {
  // The number stands before the text found, so its start is sought backwards from the percent
  // sign: in ", 93.5% of pixels within one depth step" the rfind lands on the comma, + 2 skips the
  // comma and space, and 93.5 becomes 0.935. The figure must therefore follow a comma and a space.
  const auto pct = said.find("% of pixels within one depth step");
  if (pct == std::string::npos) return -1;
  const auto at = said.rfind(", ", pct);
  return std::stod(said.substr(at + 2, pct - at - 2)) / 100;
}

TEST(RenderCheck, FiguresFallWhereTheShiftsPassTheRepeat) {
  TempDir dir;
  struct Case {
    std::string label;
    std::vector<std::string> args;
    // True: no warning and both figures high. False: the warning and both figures low.
    bool readsWell;
  };
  const std::vector<Case> cases = {
      {"a sphere whose shifts stay within half the repeat",
       {"--shape", "sphere", "-r", "100", "-z", "1", "--caption", "none"},
       true},
      {"the same, hidden-surface rows",
       {"--shape", "sphere", "-r", "100", "-z", "1", "--algorithm", "hsr"},
       true},
      {"the same, its shifts passing half the repeat",
       {"--shape", "sphere", "-r", "100", "-z", "2", "--caption", "none"},
       false},
  };
  // The cases share one folder, so each run writes hidden.ppm anew and its check must be of the
  // file just made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = c.args;
    // The fixed seed gives each run the same random pattern, so the figures don't vary between
    // test runs. The check's line is expected even under -q.
    for (const char* a : {"-p", "random", "--seed", "5", "-o", "hidden.ppm", "--check", "-q"})
      args.emplace_back(a);
    const RenderRun run = RunRender(dir.path(), args);
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_NE(run.stderrText.find("checked hidden.ppm: "), std::string::npos) << run.stderrText;
    const double r = CorrelationIn(run.stderrText);
    const bool poorly = run.stderrText.find("hidden.ppm reads poorly") != std::string::npos;
    EXPECT_EQ(poorly, !c.readsWell) << run.stderrText;
    // The bounds leave a gap between good and poor (0.9 to 0.95 for r, 0.2 to 0.8 for the share),
    // so a figure that drifts to the middle fails whichever case it belongs to.
    if (c.readsWell) {
      EXPECT_GE(r, 0.95) << run.stderrText;
      EXPECT_GE(ShareIn(run.stderrText), 0.8) << run.stderrText;
    } else {
      EXPECT_LT(r, 0.9) << run.stderrText;
      EXPECT_LT(ShareIn(run.stderrText), 0.2) << run.stderrText;
    }
  }
}

TEST(RenderCheck, RevealComparesWithATrueDepthMap) {
  TempDir dir;
  // One run writes both the picture and its depth map, so truth.png is the very depth hidden.png
  // holds. No --size is given; the size message expected further down shows that this makes
  // 640x480.
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "doughnut", "-p", "random", "--seed", "5", "-r",
                                   "100", "-z", "1", "--caption", "none", "-s", "ltr", "-o",
                                   "hidden.png", "--save-depth", "truth.png", "-q"})
                .exitStatus,
            0);
  // A picture a quarter of the area, only there to be set against the larger truth.png.
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "sphere", "--size", "320x240", "-p", "random", "-o",
                                   "small.png", "--save-depth", "small_truth.png", "-q"})
                .exitStatus,
            0);
  // The reveal is given the same -s ltr as the render it reads.
  const RenderRun run = RunRender(dir.path(), {"--reveal", "hidden.png", "--true-depth",
                                               "truth.png", "-s", "ltr", "-o", "out.pgm", "-q"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_GE(CorrelationIn(run.stderrText), 0.95) << run.stderrText;
  EXPECT_NE(run.stderrText.find("% of pixels within one depth step"), std::string::npos);
  // Compared with another map, the figure says so.
  const RenderRun other = RunRender(
      dir.path(), {"--reveal", "small.png", "--true-depth", "truth.png", "-o", "out2.pgm", "-q"});
  // A size mismatch is a failure of the run (1), not bad usage (2), and it must leave no output
  // behind.
  EXPECT_EQ(other.exitStatus, 1);
  EXPECT_NE(other.stderrText.find("truth.png: 640x480, not small.png's size (320x240)"),
            std::string::npos)
      << other.stderrText;
  EXPECT_FALSE(std::filesystem::exists(dir / "out2.pgm"));
}

TEST(RenderCheck, WhereEachGoes) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  // The test creates none of these input files. Exit 2 with the option's own message shows that
  // the options are judged before a missing file could fail the run with 1.
  const std::vector<Case> cases = {
      {{"--reveal", "x.png", "--check", "-o", "y.pgm"}, "--check goes with a render"},
      {{"--shape", "sphere", "--true-depth", "x.png", "-o", "y.ppm"},
       "--true-depth goes with --reveal"},
      {{"--shape", "sphere", "--check", "-o", "-"}, "--check reads the picture back"},
  };
  for (const Case& c : cases) {
    const RenderRun run = RunRender(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.said), std::string::npos) << run.stderrText;
  }
  // Here -s ltr draws a message but is no error: the render still succeeds, and -q doesn't silence
  // the message.
  const RenderRun hsr = RunRender(
      dir.path(), {"--shape", "sphere", "--algorithm", "hsr", "-s", "ltr", "-o", "h.ppm", "-q"});
  EXPECT_EQ(hsr.exitStatus, 0);
  EXPECT_NE(hsr.stderrText.find("--algorithm hsr centres every depth on its pair: -s ltr"),
            std::string::npos)
      << hsr.stderrText;
}

}  // namespace
}  // namespace veldan::test
