// The main menu as a user sees it: its rows and colours, and what each key does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/expected_screens.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// Fixing the free bytes keeps row 23 from depending on the disk the test runs on. The default,
// 1048576, is 1024 KBytes, above the 800 at which the remark changes.
RunOptions Options(const std::string& freeBytes = "1048576") {
  RunOptions options;
  options.env["VELDAN_COLORS"] = "1";
  options.env["VELDAN_FREE_BYTES"] = freeBytes;
  return options;
}

bool IsMenu(const Frame& frame) {
  return frame.kind == "text" && IsMenuScreen(frame.lines);
}

bool IsTitle(const Frame& frame) {
  return frame.kind == "text" && IsTitleScreen(frame.lines);
}

// The folder holds the driver file but no pictures or colour map, which is why the menu marks
// those names as not found. GoogleTest builds a new fixture for each test, so no output file
// carries over.
class MainMenuE2eTest : public testing::Test {
 protected:
  void SetUp() override { WriteDriverFile(dir_.path()); }
  // The leading "x" answers the title screen, so scripts start at the menu: frames[0] is the title
  // and frames[1] the first menu.
  RunResult Run(const std::string& script, const RunOptions& options = Options()) {
    return RunVeldan(dir_.path(), "x" + script, options);
  }
  TempDir dir_;
};

// The colour of every cell of a row: 'F' white, 'E' yellow, 'B' light cyan,
// '9' light blue, '.' a blank cell whose colour does not matter.
std::string Painted(const Frame& frame, int row) {
  std::string colors;
  std::string text = frame.Row(row);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Rows count from 1 but frame.colors from 0, hence row - 1. at() throws if the frame has no
    // such row, while [i] is unchecked and relies on a colour for every character of the text.
    colors += text[i] == ' ' ? '.' : frame.colors.at(static_cast<std::size_t>(row - 1))[i];
  }
  return colors;
}

// The expected counterpart of Painted: blanks become '.' here too, so the two strings compare
// directly. Paint("Input: ", 'F') gives "FFFFFF.".
std::string Paint(const std::string& text, char color) {
  std::string colors;
  for (char c : text) colors += c == ' ' ? '.' : color;
  return colors;
}

const std::string kMark = std::string("NUL") + kNotFoundMark;

TEST_F(MainMenuE2eTest, EveryRowWithItsColours) {
  // 800 * 1024 is the smallest count that still gets the "Sufficient" remark, so row 23 is
  // expected with a white remark, not a yellow one.
  RunResult run = Run("q", Options(std::to_string(800 * 1024)));
  ASSERT_GE(run.frames.size(), 2u);
  const Frame& menu = run.frames[1];
  // Painted indexes the colours by row, so a frame without all 25 rows has to stop the test here.
  ASSERT_EQ(menu.colors.size(), 25u);
  const std::vector<std::string> texts = MenuRows({
      "Input: NUL-->Need to Generate/Change     Z-Scale Multiplier: 1.000",
      "Pattern: NUL-->Need to Generate/Change   Repeat Scale: 0",
      "Output: HIDDEN.BMP                       Symmetry: SYMM",
      "Color Map: NUL-->Need to Generate/Change Type Hide: NORMAL",
      std::string("Free Disk Space: 800") + kSpaceEnough,
  });
  // Every row white but these.
  const std::map<int, std::string> colors = {
      {1, Paint(texts[0], '9')},
      {2, Paint(texts[1], '9')},
      {4, "FFFB" + Paint(")ide Input with Current Pattern/Display on Screen/Create Hidden Output**",
                         'F')},
      {19, Paint("Input: ", 'F') + Paint(kMark, 'E') + std::string(5, '.') +
               Paint("Z-Scale Multiplier: ", 'F') + "EEEEE"},
      {20,
       Paint("Pattern: ", 'F') + Paint(kMark, 'E') + "..." + Paint("Repeat Scale: ", 'F') + "E"},
      {21, Paint("Output: ", 'F') + std::string(10, 'E') + std::string(23, '.') +
               Paint("Symmetry: ", 'F') + "EEEE"},
      {22,
       Paint("Color Map: ", 'F') + Paint(kMark, 'E') + "." + Paint("Type Hide: ", 'F') + "EEEEEE"},
      {23, Paint("Free Disk Space: ", 'F') + "EEE" + Paint(kSpaceEnough, 'F')},
  };
  // The expected rows come from a helper; these two checks pin the name and version in row 1 to
  // literals of their own.
  EXPECT_NE(menu.Row(1).find("VELDAN"), std::string::npos);
  EXPECT_NE(menu.Row(1).find("1.9"), std::string::npos);
  for (int row = 1; row <= 25; ++row) {
    const std::string& text = texts[static_cast<std::size_t>(row - 1)];
    EXPECT_EQ(menu.Row(row), text) << "row " << row;
    // A row missing from the map is expected to be white throughout, so a newly coloured row needs
    // an entry there.
    const auto special = colors.find(row);
    const std::string expected = special != colors.end() ? special->second : Paint(text, 'F');
    EXPECT_EQ(Painted(menu, row), expected) << "row " << row;
  }
}

// One value for the free space, the whole of row 23 it must give, and the colour of that row from
// the "--" on.
struct FreeCase {
  std::string bytes;
  std::string row;
  char remarkColor;
};

class FreeSpaceE2eTest : public MainMenuE2eTest, public testing::WithParamInterface<FreeCase> {};

TEST_P(FreeSpaceE2eTest, RemarkChangesAt800KBytes) {
  RunResult run = Run("q", Options(GetParam().bytes));
  ASSERT_GE(run.frames.size(), 2u);
  const Frame& menu = run.frames[1];
  EXPECT_EQ(menu.Row(23), GetParam().row);
  // The colour check starts at the "--", index 28 when the number has three digits. Searching for
  // it lets the number grow, as in the ten-digit case.
  std::size_t remark = menu.Row(23).find("--");
  ASSERT_NE(remark, std::string::npos);
  EXPECT_EQ(Painted(menu, 23).substr(remark),
            Paint(menu.Row(23).substr(remark), GetParam().remarkColor));
  // Row 24 must keep its own text even when row 23 fills all 80 columns; a remark that wrapped
  // would show up here.
  EXPECT_EQ(menu.Row(24), "See the file VELDAN.DOC for more information");
}

// The values sit around the limit: 819200 / 1024 is exactly 800, 819199 is one byte less and
// rounds down to 799, and 818176 is exactly 799 * 1024. A negative count shows as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FreeSpaceE2eTest,
    testing::Values(
        FreeCase{"819200",
                 "Free Disk Space: 800 KBytes -- Sufficient for creating up to 1024x768 images",
                 'F'},
        FreeCase{"819199", "Free Disk Space: 799 KBytes -- You may need more space", 'E'},
        FreeCase{"818176", "Free Disk Space: 799 KBytes -- You may need more space", 'E'},
        FreeCase{"-1", "Free Disk Space: 0 KBytes -- You may need more space", 'E'},
        // More than a signed 32-bit count of bytes; the row is cut at column 80.
        FreeCase{"5000000000000",
                 "Free Disk Space: 4882812500 KBytes -- Sufficient for creating up to 1024x768 ima",
                 'F'}));

// K brings up the title, Y leaves it and Q quits, which makes five frames: title, menu, title,
// menu and the closing screen.
TEST_F(MainMenuE2eTest, OtherKeyShowsTheTitleScreenUntilAKey) {
  RunResult run = Run("kyq");
  ASSERT_EQ(run.frames.size(), 5u) << run.stdoutText;
  EXPECT_TRUE(IsMenu(run.frames[1]));
  EXPECT_TRUE(IsTitle(run.frames[2]));
  EXPECT_EQ(run.frames[2].lines, run.frames[0].lines);
  EXPECT_TRUE(IsMenu(run.frames[3]));
  EXPECT_EQ(run.exitLine, 0);
}

TEST_F(MainMenuE2eTest, ExtendedKeyRedrawsTheMenuAtOnce) {
  // If such a key led to the title screen as K does, the "q" would only dismiss it and the run
  // would not end after four frames.
  for (const char* key : {"{Up}", "{F1}", "{Del}", "{PgUp}"}) {
    RunResult run = Run(std::string(key) + "q");
    // Title, menu, the menu again (no title screen waits between), the end.
    ASSERT_EQ(run.frames.size(), 4u) << key << "\n" << run.stdoutText;
    EXPECT_TRUE(IsMenu(run.frames[1])) << key;
    EXPECT_TRUE(IsMenu(run.frames[2])) << key;
    EXPECT_EQ(run.exitLine, 0) << key;
  }
}

TEST_F(MainMenuE2eTest, FileChoiceIgnoresEscAndEveryOtherKey) {
  // Q and X are among the ignored keys, so the Q that quits must come after the editor's Enter has
  // led back to the menu.
  RunResult run = Run("c{Esc}{Ctrl-C}qx{Up}{PgUp}o\nq");
  const Frame* choice = run.FindText("Select a file:");
  ASSERT_NE(choice, nullptr) << run.stdoutText;
  std::vector<std::string> top(choice->lines.begin(), choice->lines.begin() + 9);
  EXPECT_EQ(
      top, (std::vector<std::string>{"Change File Setting:", "", "Select a file:", "--------------",
                                     "(I)nput", "(P)attern", "(O)utput", "(C)olor Map", ""}));
  // Only the O led on: to the output editor, then back to the menu and out.
  ASSERT_NE(run.FindText("Output Filename (Default is HIDDEN.BMP):"), nullptr);
  EXPECT_EQ(run.FindText("File(s) Available:"), nullptr);
  EXPECT_NE(run.FindText("Back in the System..."), nullptr);
  EXPECT_EQ(run.exitLine, 0);
}

// The keys that choose the output under a menu command, and the first row of the screen on which
// that choice is made.
struct GuardCase {
  const char* script;
  const char* heading;
};

class OutputGuardE2eTest : public MainMenuE2eTest, public testing::WithParamInterface<GuardCase> {};

TEST_P(OutputGuardE2eTest, OutputBeforeAnyRunShowsTheGuardScreen) {
  RunResult run = Run(std::string(GetParam().script) + "kq");
  // Title, menu, file choice, guard, menu and closing screen: "k" answers the guard and "q" quits.
  ASSERT_EQ(run.frames.size(), 6u) << run.stdoutText;
  EXPECT_EQ(run.frames[2].Row(1), GetParam().heading);
  const Frame& guard = run.frames[3];
  EXPECT_EQ(guard.Row(1), "Hidden Output File Has Not Been Created Yet!!");
  // The guard stands alone, so nothing of the file choice before it may remain on the screen.
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(guard.Row(row), "") << row;
  // Any key leads back to the menu.
  EXPECT_TRUE(IsMenu(run.frames[4]));
  EXPECT_EQ(run.frames[5].lines, TitleScreenWith(kClosingLine));
}

INSTANTIATE_TEST_SUITE_P(Table, OutputGuardE2eTest,
                         testing::Values(GuardCase{"do", "Display File On-Screen:"},
                                         GuardCase{"dO", "Display File On-Screen:"},
                                         GuardCase{"io", "Information about File:"},
                                         GuardCase{"Io", "Information about File:"}));

// With the start files: a hidden-image run takes Enter at the mode menu and Esc
// in the palette loop.
class CommandE2eTest : public testing::Test {
 protected:
  void SetUp() override { InitFolder(dir_.path()); }
  TempDir dir_;
};

TEST_F(CommandE2eTest, GThenOMakesTheSameHiddenImageAsH) {
  // X leaves the title, H starts the run, Enter takes the offered mode, Esc leaves the palette
  // loop and Q quits.
  RunResult byH = RunVeldan(dir_.path(), "xh\n{Esc}q");
  ASSERT_EQ(byH.exitLine, 0) << byH.stdoutText;
  std::string fromH = ReadFile(dir_ / "HIDDEN.BMP");
  // Without this the second run could leave the first one's file in place, and the comparison
  // below would pass without G having made anything.
  std::filesystem::remove(dir_ / "HIDDEN.BMP");
  RunResult byG = RunVeldan(dir_.path(), "xgo\n{Esc}q");
  ASSERT_EQ(byG.exitLine, 0) << byG.stdoutText;
  EXPECT_NE(byG.FindText("Generate Standard Files:"), nullptr);
  // 1078 bytes are the 54 of the headers and the 1024 of a 256-entry colour table. A larger file
  // holds pixels too, so the comparison is not between two empty strings.
  EXPECT_GT(fromH.size(), 1078u);
  EXPECT_EQ(ReadFile(dir_ / "HIDDEN.BMP"), fromH);
}

TEST_F(CommandE2eTest, AfterARunDisplayOfTheOutputGoesAhead) {
  RunResult run = RunVeldan(dir_.path(), "xh\n{Esc}do\n{Esc}q");
  EXPECT_EQ(run.FindText("Hidden Output File Has Not Been Created Yet!!"), nullptr);
  int graphicsFrames = 0;
  // Each comparison adds 0 or 1. The run itself draws graphics, so a second graphics frame is
  // needed to show that the display went ahead too.
  for (const Frame& frame : run.frames) graphicsFrames += frame.kind == "graphics";
  EXPECT_GE(graphicsFrames, 2) << run.stdoutText;
  EXPECT_EQ(run.exitLine, 0);
}

TEST_F(CommandE2eTest, AfterARunTheOutputCommandsFollowTheNameAsItIsNow) {
  // The run has ended once, so information on the output is no longer guarded,
  // even though the name now given has no file: that is a runtime error 2.
  RunResult run = RunVeldan(dir_.path(), "xh\n{Esc}coOTHER.BMP\nio");
  EXPECT_EQ(run.FindText("Hidden Output File Has Not Been Created Yet!!"), nullptr);
  // The script has no Q: the program ends by itself on the missing file, and a status of 2 tells
  // that apart from a normal exit.
  EXPECT_EQ(run.exitLine, 2) << run.stdoutText;
  // Giving the name and asking for information must not create the file; only a run writes the
  // output.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "OTHER.BMP"));
}

}  // namespace
}  // namespace veldan::test
