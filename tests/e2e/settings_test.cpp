// The file-name and effect editors behind the menu, seen through the whole program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

const char kHint1[] = "Be sure to type the entire filename (e.g. VELDAN.BMP)";
const char kHint2[] = "Standard files can be made with the (G)enerate feature in Main Menu";

// Copies rows 1 to `rows` so that a whole block can be compared at once and a mismatch prints both
// lists. `rows` must not exceed the number of lines in the frame, since the end iterator is not
// checked.
std::vector<std::string> Top(const Frame& frame, std::size_t rows) {
  return std::vector<std::string>(frame.lines.begin(), frame.lines.begin() + rows);
}

// GoogleTest builds a new fixture for each test and for each row of a table, so every case starts
// with its own folder and no file leaks from one to the next.
class SettingsE2eTest : public testing::Test {
 protected:
  // The driver file has to be there before the program starts: without it the run ends at the
  // title screen with exit code 1 and no editor is reached.
  void SetUp() override { WriteDriverFile(dir_.path()); }
  // Runs past the first title screen with `script`, then quits.
  RunResult Run(const std::string& script) {
    // The leading "x" is the key that leaves the title screen, and the final "q" must arrive at
    // the main menu. A script therefore has to answer every editor it opens: "ci\n" runs as
    // "xci\nq", while "ci" alone would leave the q to be typed into the file name.
    RunResult run = RunVeldan(dir_.path(), "x" + script + "q");
    // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a RunResult.
    EXPECT_EQ(run.exitLine, 0) << run.stdoutText;
    return run;
  }
  // The menu frame shown last before the end.
  const Frame& LastMenu(const RunResult& run) {
    // Searches backwards because the closing title screen follows the last menu. The reference
    // returned points into `run.frames`, so the caller has to keep the RunResult in a variable for
    // as long as it uses the menu.
    for (auto it = run.frames.rbegin(); it != run.frames.rend(); ++it) {
      if (it->kind == "text" && it->Row(18) == "CURRENT SETTINGS") return *it;
    }
    // There is no frame to refer to here; the exception makes GoogleTest fail the test and print
    // the transcript.
    throw std::runtime_error("no menu in:\n" + run.stdoutText);
  }
  TempDir dir_;
};

struct ScreenCase {
  const char* what;
  // Carries an answer as well, such as the "1\n" in "z1\n", because the q added by Run must find
  // the menu again.
  const char* script;  // up to the editor's read
  const char* prompt;  // finds the editor's frame
  // Rows from row 1 down to the prompt; the test expects the rest of the 25 rows to be blank.
  std::vector<std::string> top;
};

class EditorScreenE2eTest : public SettingsE2eTest,
                            public testing::WithParamInterface<ScreenCase> {};

TEST_P(EditorScreenE2eTest, ShowsItsTextBeforeTheRead) {
  const ScreenCase& c = GetParam();
  // These are the names the program picks up at start, so they appear as the current settings. The
  // pattern's width of 100 is also the upper limit in "Set Repeat Scale (30..100):".
  WriteFile(dir_ / "TORUS.BMP", HeaderOnlyBmp(640, 480));
  WriteFile(dir_ / "PT1.BMP", HeaderOnlyBmp(100, 100));
  WriteFile(dir_ / "VEL1.MAP", "0 0 0\n");
  RunResult run = Run(std::string(c.script));
  const Frame* frame = run.FindText(c.prompt);
  ASSERT_NE(frame, nullptr) << c.what << "\n" << run.stdoutText;
  EXPECT_EQ(Top(*frame, c.top.size()), c.top) << c.what;
  // Row() counts from 1, so a seven-row screen is checked for blanks from row 8 to row 25. Text
  // left over from the menu, which was on the screen before, would show up here.
  for (std::size_t row = c.top.size() + 1; row <= 25; ++row) {
    EXPECT_EQ(frame->Row(static_cast<int>(row)), "") << c.what << " row " << row;
  }
}

// Listed names are right-aligned: the first ends at column 14 and the second at column 34, which
// gives PT1.BMP seven leading blanks and VEL1.MAP six. Each list holds just the files that suit
// its editor, so TORUS.BMP is missing from the patterns. The default in a prompt is a fixed name
// and need not be the current one.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorScreenE2eTest,
    testing::Values(
        ScreenCase{"input",
                   "ci\n",
                   "Input BMP Filename",
                   {"File(s) Available:", "       PT1.BMP           TORUS.BMP", kHint1, kHint2, "",
                    "Current Input: TORUS.BMP", "Input BMP Filename (Default is VELDAN.BMP):"}},
        ScreenCase{
            "pattern",
            "cp\n",
            "Input Pattern Filename",
            {"File(s) Available:", "       PT1.BMP", kHint1, kHint2, "", "Current Pattern: PT1.BMP",
             "Input Pattern Filename (Default is PTVELDAN.BMP):"}},
        ScreenCase{"output",
                   "co\n",
                   "Output Filename",
                   {"Filename NUL cancels Output File Creation -- Screen still Visible",
                    "Current Output: HIDDEN.BMP", "Output Filename (Default is HIDDEN.BMP):"}},
        ScreenCase{"colour map",
                   "cc\n",
                   "Color Map Filename",
                   {"File(s) Available:", "      VEL1.MAP", kHint1, kHint2, "",
                    "Current Color Map: VEL1.MAP", "Color Map Filename (Default is VELDAN.MAP):"}},
        ScreenCase{"z-scale",
                   "z1\n",
                   "Set Z-Scale",
                   {"The Z-Scale Multiplier controls the apparent depth or 3D-ness of the picture",
                    "It is used to enhance the quality of the hidden image",
                    "Too much depth distorts the screen, too little makes images hard to see", "",
                    "A setting of 2 gives maximum allowable depth",
                    "  1 is the original depth of the file", "  0 makes everything flat", "",
                    "Current Z-Scale Setting: 1.000", "", "Set Z-Scale (0..2):"}},
        ScreenCase{"repeat scale",
                   "r50\n",
                   "Set Repeat Scale",
                   {"The Repeat Scale Factor controls the apparent distance of the picture",
                    "A large setting gives maximum distance, small brings it closer", "",
                    "Current Repeat Scale Setting: 100", "", "Set Repeat Scale (30..100):"}},
        ScreenCase{"symmetry",
                   "sl",
                   "Set New Algorithm",
                   {"Current Symmetry Setting: SYMM", "", "Possible Algorithms:", "(L)eft To Right",
                    "(S)ymmetric", "(R)ight To Left", "", "Set New Algorithm (Default is LTR):"}},
        ScreenCase{"hide type",
                   "tn",
                   "Set New Type of Hide",
                   {"Current Type of Hide Setting: NORMAL", "", "(N)ormal", "(I)nverted", "",
                    "Set New Type of Hide (Default is Normal):"}}));

struct MenuValueCase {
  const char* script;
  int row;
  const char* shown;  // the row from column 42
};

class EffectE2eTest : public SettingsE2eTest, public testing::WithParamInterface<MenuValueCase> {};

TEST_P(EffectE2eTest, MenuShowsTheValueStored) {
  // The width of 100 gives the repeat scale a usable range of 30 to 100; without a pattern every
  // repeat scale case would end at 0.
  WriteFile(dir_ / "PT1.BMP", HeaderOnlyBmp(100, 100));
  RunResult run = Run(GetParam().script);
  // Offset 41 is column 42, where the right half of the menu starts. substr throws if the row has
  // fewer than 41 characters, which also fails the case.
  EXPECT_EQ(LastMenu(run).Row(GetParam().row).substr(41), GetParam().shown) << GetParam().script;
}

// Numbers outside the range are moved to the nearest limit: 2.5 becomes 2.000 and 10 becomes 30.
// Blank lines, words and 99999 are not stored; the editor reads again, so the next line supplies
// the value. For symmetry and hide type, any key tried that is not a listed choice gives the
// default, LTR or NORMAL. The hide type starts as NORMAL, so its last two cases first switch to
// INVERT to make the change back visible.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectE2eTest,
    testing::Values(
        MenuValueCase{"z2.5\n", 19, "Z-Scale Multiplier: 2.000"},
        MenuValueCase{"z-1\n", 19, "Z-Scale Multiplier: 0.000"},
        MenuValueCase{"z1.5\n", 19, "Z-Scale Multiplier: 1.500"},
        MenuValueCase{"z1.5 and more words\n", 19, "Z-Scale Multiplier: 1.500"},
        MenuValueCase{"z\n  \n0.25\n", 19, "Z-Scale Multiplier: 0.250"},
        MenuValueCase{"zdeep\n1.75\n", 19, "Z-Scale Multiplier: 1.750"},
        MenuValueCase{"r10\n", 20, "Repeat Scale: 30"},
        MenuValueCase{"r150\n", 20, "Repeat Scale: 100"},
        MenuValueCase{"r50\n", 20, "Repeat Scale: 50"},
        MenuValueCase{"r99999\n40\n", 20, "Repeat Scale: 40"},
        MenuValueCase{"rfar\n60\n", 20, "Repeat Scale: 60"},
        MenuValueCase{"sl", 21, "Symmetry: LTR"}, MenuValueCase{"sL", 21, "Symmetry: LTR"},
        MenuValueCase{"sx", 21, "Symmetry: LTR"}, MenuValueCase{"s\n", 21, "Symmetry: LTR"},
        MenuValueCase{"ss", 21, "Symmetry: SYMM"}, MenuValueCase{"sr", 21, "Symmetry: RTL"},
        MenuValueCase{"ti", 22, "Type Hide: INVERT"},
        MenuValueCase{"tiTn", 22, "Type Hide: NORMAL"},
        MenuValueCase{"tiTx", 22, "Type Hide: NORMAL"}));

// With no pattern the width is 0 and the range reads 30..0. The upper limit has the last word: 10
// may be raised to 30 but must still come down to 0. Applying the lower limit last would store 30
// for all three numbers.
TEST_F(SettingsE2eTest, RepeatScaleWithoutAPatternIsAlwaysZero) {
  for (const char* number : {"50", "10", "32767"}) {
    RunResult run = Run(std::string("r") + number + "\n");
    EXPECT_EQ(LastMenu(run).Row(20).substr(41), "Repeat Scale: 0") << number;
    EXPECT_NE(run.FindText("Set Repeat Scale (30..0):"), nullptr) << number;
  }
}

TEST_F(SettingsE2eTest, NotANumberIsAnsweredWithAHintAndThePromptAgain) {
  // The "1" answers the second prompt, so that the editor ends and the q reaches the menu.
  RunResult run = Run("zabc\n1\n");
  const Frame* hint = run.FindText("Please type a number, such as 1.5");
  ASSERT_NE(hint, nullptr) << run.stdoutText;
  // The first prompt is on row 11 of this screen. It keeps the rejected text, and the new prompt
  // comes two rows below it, so the screen is continued and not drawn afresh.
  EXPECT_EQ(hint->Row(11), "Set Z-Scale (0..2): abc");
  EXPECT_EQ(hint->Row(13), "Set Z-Scale (0..2):");
}

struct NameCase {
  const char* what;
  std::vector<std::string> files;
  const char* script;
  int row;
  const char* shown;  // the row up to column 41, trailing blanks dropped
};

class NameE2eTest : public SettingsE2eTest, public testing::WithParamInterface<NameCase> {};

TEST_P(NameE2eTest, MenuShowsTheNameStored) {
  const NameCase& c = GetParam();
  // Every file gets BMP bytes, even those named .MAP, because these cases depend on the names and
  // not on what a colour map holds.
  for (const std::string& file : c.files) WriteFile(dir_ / file, HeaderOnlyBmp(64, 64));
  RunResult run = Run(c.script);
  // The left half is 41 columns wide. Its longest text, "Color Map: NUL-->Need to
  // Generate/Change", takes 40, so one blank still separates it from the right half.
  std::string left = LastMenu(run).Row(c.row).substr(0, 41);
  // For a blank field find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole string
  // is erased.
  left.erase(left.find_last_not_of(' ') + 1);
  EXPECT_EQ(left, c.shown) << c.what;
}

// Input, pattern and colour map names are looked up in the folder: the menu shows the name as the
// file has it, or NUL with a mark when nothing matches. "*.BMP" takes the first match in an order
// that ignores case, so moon.bmp comes before PT1.BMP. Output names are kept as typed, apart from
// the cut to 12 characters, so "*.bmp" stays although OLD.BMP matches. The output default case
// stores x.bmp first, because HIDDEN.BMP is also the start value.
INSTANTIATE_TEST_SUITE_P(
    Table, NameE2eTest,
    testing::Values(
        NameCase{"input default absent",
                 {"TORUS.BMP"},
                 "ci\n",
                 19,
                 "Input: NUL-->Need to Generate/Change"},
        NameCase{"input default found", {"VELDAN.BMP"}, "ci\n", 19, "Input: VELDAN.BMP"},
        NameCase{"pattern default absent",
                 {"PT1.BMP"},
                 "cp\n",
                 20,
                 "Pattern: NUL-->Need to Generate/Change"},
        NameCase{"pattern default found", {"PTVELDAN.BMP"}, "cp\n", 20, "Pattern: PTVELDAN.BMP"},
        NameCase{"colour map default absent",
                 {"VEL1.MAP"},
                 "cc\n",
                 22,
                 "Color Map: NUL-->Need to Generate/Change"},
        NameCase{"colour map default found", {"VELDAN.MAP"}, "cc\n", 22, "Color Map: VELDAN.MAP"},
        NameCase{"output default", {}, "cox.bmp\nco\n", 21, "Output: HIDDEN.BMP"},
        NameCase{"first BMP of the folder",
                 {"ZEBRA.BMP", "moon.bmp", "PT1.BMP"},
                 "ci*.BMP\n",
                 19,
                 "Input: moon.bmp"},
        NameCase{"typed in lower case", {"ZEBRA.BMP"}, "cizebra.bmp\n", 19, "Input: ZEBRA.BMP"},
        NameCase{"13 characters keep 12",
                 {"ABCDEFGH.BMP"},
                 "ciABCDEFGH.BMPX\n",
                 19,
                 "Input: ABCDEFGH.BMP"},
        NameCase{
            "output 13 characters keep 12", {}, "coABCDEFGHIJKLM\n", 21, "Output: ABCDEFGHIJKL"},
        NameCase{"output not looked up", {"OLD.BMP"}, "co*.bmp\n", 21, "Output: *.bmp"},
        NameCase{"output of a file not there", {}, "conew.bmp\n", 21, "Output: new.bmp"},
        NameCase{"output NUL has no mark", {}, "conul\n", 21, "Output: nul"}));

TEST_F(SettingsE2eTest, FoundPatternResetsTheRepeatScaleToItsWidth) {
  WriteFile(dir_ / "PT1.BMP", HeaderOnlyBmp(100, 100));
  WriteFile(dir_ / "PT2.BMP", HeaderOnlyBmp(64, 64));
  RunResult run = Run("r50\ncpPT2.BMP\n");
  // Makes sure that 50 was really stored before the pattern changed; otherwise the 64 below would
  // not show a reset.
  ASSERT_NE(run.FindText("Repeat Scale: 50"), nullptr);
  const Frame& menu = LastMenu(run);
  EXPECT_EQ(menu.Row(20), "Pattern: PT2.BMP                         Repeat Scale: 64");
}

TEST_F(SettingsE2eTest, MissingPatternLeavesWidthAndRepeatScale) {
  WriteFile(dir_ / "PT1.BMP", HeaderOnlyBmp(100, 100));
  // {Esc} at the number prompt does not leave the editor: the 60 typed after it is still read and
  // stored.
  RunResult run = Run("r50\ncpPT9.BMP\nr{Esc}60\n");
  const Frame* missing = run.FindText("Pattern: NUL-->Need to Generate/Change   Repeat Scale: 50");
  ASSERT_NE(missing, nullptr) << run.stdoutText;
  // The width of the pattern chosen before still bounds the repeat scale.
  EXPECT_NE(run.FindText("Set Repeat Scale (30..100):"), nullptr);
  // Had the missing file set the width to 0, the upper limit would have turned this 60 into 0.
  EXPECT_EQ(LastMenu(run).Row(20).substr(41), "Repeat Scale: 60");
}

TEST_F(SettingsE2eTest, EmptyFolderListsOnlyTheHeadingAndTheHints) {
  RunResult run = Run("ci\n");
  const Frame* list = run.FindText("File(s) Available:");
  ASSERT_NE(list, nullptr);
  // An empty list still takes up its row, hence the blank second line. The driver file is in the
  // folder too but is not listed. "NUL" stands here without the mark that the menu adds.
  EXPECT_EQ(Top(*list, 7), (std::vector<std::string>{
                               "File(s) Available:", "", kHint1, kHint2, "", "Current Input: NUL",
                               "Input BMP Filename (Default is VELDAN.BMP):"}));
}

TEST_F(SettingsE2eTest, OutputEditorNeverListsFiles) {
  // Gives a file listing something to show, so that its absence from every frame means something.
  WriteFile(dir_ / "OLD.BMP", "");
  RunResult run = Run("co\n");
  EXPECT_EQ(run.FindText("File(s) Available:"), nullptr);
  EXPECT_EQ(run.FindText("OLD.BMP"), nullptr);
}

}  // namespace
}  // namespace veldan::test
