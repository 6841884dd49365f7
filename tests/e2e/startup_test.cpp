// The run from the first title screen to the last: the driver check, the start
// files, the ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expected_screens.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// The tests here that call Frame::Color start the program with these options.
RunOptions WithColors() {
  RunOptions options;
  options.env["VELDAN_COLORS"] = "1";
  return options;
}

// The kind is tested first because a frame can also be a graphics snapshot, which has no text to
// compare.
bool IsTitle(const Frame& frame) {
  return frame.kind == "text" && IsTitleScreen(frame.lines);
}

bool IsMenu(const Frame& frame) {
  return frame.kind == "text" && IsMenuScreen(frame.lines);
}

TEST(StartupE2eTest, EmptyFolderShowsTheDriverMessageAndEndsWithExitCode1) {
  TempDir dir;
  // One key is enough: the program ends by itself after the message, so the script needs no q.
  RunResult run = RunVeldan(dir.path(), "x", WithColors());
  // An ASSERT, because the frames are indexed below and a shorter run would read past the end of
  // the vector.
  ASSERT_EQ(run.frames.size(), 2u) << run.stdoutText;
  EXPECT_TRUE(IsTitle(run.frames[0]));
  EXPECT_EQ(run.frames[0].Color(1, 1), 9);
  const Frame& last = run.frames[1];
  EXPECT_EQ(run.frames[0].lines, TitleScreenWith(""));
  EXPECT_EQ(last.lines, TitleScreenWith(kDriverMissingLine));
  // Color takes the column first and then the row, so this is the start of row 4, where the
  // message stands.
  EXPECT_EQ(last.Color(1, 4), 15);
  EXPECT_EQ(run.exitLine, 1);
  EXPECT_EQ(run.exitStatus, 1);
}

class QuitE2eTest : public testing::TestWithParam<const char*> {};

TEST_P(QuitE2eTest, QuitKeyEndsWithTheTitleAndBackInTheSystem) {
  TempDir dir;
  WriteDriverFile(dir.path());
  RunResult run = RunVeldan(dir.path(), std::string("x") + GetParam(), WithColors());
  // Title, menu and closing title, with no question in between: one key is enough to quit.
  ASSERT_EQ(run.frames.size(), 3u) << run.stdoutText;
  EXPECT_TRUE(IsTitle(run.frames[0]));
  EXPECT_TRUE(IsMenu(run.frames[1]));
  const Frame& last = run.frames[2];
  EXPECT_EQ(last.lines, TitleScreenWith(kClosingLine));
  EXPECT_EQ(last.Color(1, 4), 15);
  EXPECT_EQ(run.exitLine, 0);
  EXPECT_EQ(run.exitStatus, 0);
}

// Ctrl-C counts as an ordinary quit with exit code 0, unlike Ctrl-Break, which ends the program
// with 255.
INSTANTIATE_TEST_SUITE_P(Keys, QuitE2eTest, testing::Values("q", "Q", "{Esc}", "{Ctrl-C}"));

TEST(StartupE2eTest, CtrlBreakAtTheMenuEndsAtOnceWithoutTheClosingScreen) {
  TempDir dir;
  WriteDriverFile(dir.path());
  RunResult run = RunVeldan(dir.path(), "x{Ctrl-Break}");
  EXPECT_EQ(run.exitLine, 255);
  EXPECT_EQ(run.exitStatus, 255);
  EXPECT_EQ(run.FindText(kClosingLine), nullptr);
  // Row 18 holds the menu's settings heading, so text there means that the menu was still the last
  // screen shown.
  EXPECT_NE(run.LastText().Row(18), "");
}

TEST(StartupE2eTest, WithoutStartFilesTheMenuMarksEveryLookedUpName) {
  TempDir dir;
  WriteDriverFile(dir.path());
  RunResult run = RunVeldan(dir.path(), "xq", WithColors());
  ASSERT_GE(run.frames.size(), 2u);
  const Frame& menu = run.frames[1];
  ASSERT_TRUE(IsMenu(menu));
  // The left half is padded to 41 columns: "Input: " and the 29 characters of the marked NUL make
  // 36, so five blanks follow. The marked name fills columns 8 to 36, the range whose colour is
  // checked below. Output has no mark because its name is not looked up, and the repeat scale is 0
  // because no pattern gives it a width.
  EXPECT_EQ(menu.Row(19), "Input: NUL-->Need to Generate/Change     Z-Scale Multiplier: 1.000");
  EXPECT_EQ(menu.Row(20), "Pattern: NUL-->Need to Generate/Change   Repeat Scale: 0");
  EXPECT_EQ(menu.Row(21), "Output: HIDDEN.BMP                       Symmetry: SYMM");
  EXPECT_EQ(menu.Row(22), "Color Map: NUL-->Need to Generate/Change Type Hide: NORMAL");
  // "NUL" and its mark in yellow, with no blank between them.
  for (int column = 8; column <= 36; ++column) EXPECT_EQ(menu.Color(column, 19), 14) << column;
}

TEST(StartupE2eTest, StartFilesFoundGiveTheirNamesAndThePatternsWidth) {
  TempDir dir;
  WriteDriverFile(dir.path());
  WriteFile(dir / "TORUS.BMP", HeaderOnlyBmp(640, 480));
  // The width of 80 comes back as the repeat scale on row 20.
  WriteFile(dir / "PT1.BMP", HeaderOnlyBmp(80, 80));
  WriteFile(dir / "VEL1.MAP", "0 0 0\n");
  RunResult run = RunVeldan(dir.path(), "xq");
  ASSERT_GE(run.frames.size(), 2u);
  const Frame& menu = run.frames[1];
  EXPECT_EQ(menu.Row(19), "Input: TORUS.BMP                         Z-Scale Multiplier: 1.000");
  EXPECT_EQ(menu.Row(20), "Pattern: PT1.BMP                         Repeat Scale: 80");
  EXPECT_EQ(menu.Row(22), "Color Map: VEL1.MAP                      Type Hide: NORMAL");
}

TEST(StartupE2eTest, PatternTooShortForItsHeadersIsARuntimeErrorAtStartUp) {
  TempDir dir;
  WriteDriverFile(dir.path());
  // BMP headers take 54 bytes, 14 for the file and 40 for the picture, so 40 bytes end inside the
  // second one. The file does exist, so the run stops with an error where an absent pattern would
  // just be marked NUL.
  WriteFile(dir / "PT1.BMP", HeaderOnlyBmp(80, 80).substr(0, 40));
  RunResult run = RunVeldan(dir.path(), "x");
  EXPECT_EQ(run.exitLine, 100);
  EXPECT_EQ(run.exitStatus, 100);
  EXPECT_NE(run.stderrText.find("Runtime error 100"), std::string::npos);
}

TEST(StartupE2eTest, ArrowAtTheFirstTitleScreenIsTakenWhole) {
  // The Up arrow's scan code is 'H': left behind it would start a hidden-image run.
  TempDir dir;
  WriteDriverFile(dir.path());
  RunResult run = RunVeldan(dir.path(), "{Up}q");
  // A leftover H would add frames between the title and the closing screen; exactly three show
  // that the arrow counted as one key and that q reached the menu.
  ASSERT_EQ(run.frames.size(), 3u) << run.stdoutText;
  EXPECT_TRUE(IsMenu(run.frames[1]));
  EXPECT_EQ(run.exitLine, 0);
}

}  // namespace
}  // namespace veldan::test
