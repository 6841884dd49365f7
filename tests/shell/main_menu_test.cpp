/*
 * Drives the main menu with scripted keys and checks what it draws, which editor or screen a key
 * leads to, and how many keys are used up. One call of MainMenu draws the menu, handles one
 * command with the keys that command asks for, and returns. StartMenu must come first, since it
 * loads the script and fills the settings that the menu shows; a test then changes single fields
 * before the call. Many scripts end in '!', a marker that shows where reading stopped.
 */
#include "screens/menu/main_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/program_exit.h"
#include "shell_fixture.h"
#include "support/expected_screens.h"

namespace veldan::test {
namespace {

class MainMenuTest : public ShellTest {
 protected:
  // Sets the fields after Start, so a test that wants other values must assign them after this
  // call. The default free space is 2 GiB, far above the 800 KBytes at which the menu's remark
  // changes. The script needs a key for each read: running out ends the program with ProgramExit.
  void StartMenu(std::string script, std::int64_t freeBytes = std::int64_t{2} << 30) {
    Start(std::move(script), freeBytes);
    AppState& s = state();
    s.inputName = "TORUS.BMP";
    s.patternName = "PT1.BMP";
    s.outputName = "HIDDEN.BMP";
    s.colorMapName = "VEL1.MAP";
    s.patternWidth = 100;
    s.repeatScale = 100;
    s.zScale = 1.0;
    s.symmetry = "SYMM";
    s.hideType = "NORMAL";
  }
  // Draws the menu and leaves it on screen: the script's first key quits.
  void DrawMenu() {
    MainMenu(program);
    // A failed ASSERT returns from this helper only; the calling test goes on to its own checks.
    ASSERT_TRUE(state().quitRequested);
  }
};

TEST_F(MainMenuTest, MenuScreenRowByRow) {
  // The extra 1023 bytes are one short of another kilobyte, so the row must show 1000: the figure
  // is rounded down.
  StartMenu("{Esc}", std::int64_t{1000} * 1024 + 1023);
  DrawMenu();
  EXPECT_EQ(Rows(1, 25), MenuRows({
                             "Input: TORUS.BMP                         Z-Scale Multiplier: 1.000",
                             "Pattern: PT1.BMP                         Repeat Scale: 100",
                             "Output: HIDDEN.BMP                       Symmetry: SYMM",
                             "Color Map: VEL1.MAP                      Type Hide: NORMAL",
                             std::string("Free Disk Space: 1000") + kSpaceEnough,
                         }));
}

TEST_F(MainMenuTest, MenuColours) {
  StartMenu("{Esc}", std::int64_t{1000} * 1024);
  DrawMenu();
  EXPECT_EQ(ColorOf(Row(1), 1), 9);
  EXPECT_EQ(ColorOf(Row(2), 2), 9);
  EXPECT_EQ(ColorOf(Row(3), 3), 15);
  // Only the H of the hide command is light cyan.
  EXPECT_EQ(ColorOf("**(", 4), 15);
  EXPECT_EQ(Color(4, 4), 11);
  // The first four characters, "**(" and the H, are checked above, so the rest of the row starts
  // at index 4.
  EXPECT_EQ(ColorOf(Row(4).substr(4), 4), 15);
  for (int row = 6; row <= 18; ++row) {
    if (!Row(row).empty()) {
      EXPECT_EQ(ColorOf(Row(row), row), 15) << row;
    }
  }
  // Labels white, values yellow.
  EXPECT_EQ(ColorOf("Input: ", 19), 15);
  EXPECT_EQ(ColorOf("TORUS.BMP", 19), 14);
  EXPECT_EQ(ColorOf("Z-Scale Multiplier: ", 19), 15);
  EXPECT_EQ(ColorOf("1.000", 19), 14);
  EXPECT_EQ(ColorOf("Pattern: ", 20), 15);
  EXPECT_EQ(ColorOf("PT1.BMP", 20), 14);
  EXPECT_EQ(ColorOf("Repeat Scale: ", 20), 15);
  EXPECT_EQ(ColorOf("100", 20), 14);
  EXPECT_EQ(ColorOf("HIDDEN.BMP", 21), 14);
  EXPECT_EQ(ColorOf("SYMM", 21), 14);
  EXPECT_EQ(ColorOf("Color Map: ", 22), 15);
  EXPECT_EQ(ColorOf("VEL1.MAP", 22), 14);
  EXPECT_EQ(ColorOf("NORMAL", 22), 14);
  EXPECT_EQ(ColorOf("Free Disk Space: ", 23), 15);
  EXPECT_EQ(ColorOf("1000", 23), 14);
  EXPECT_EQ(ColorOf(" KBytes -- Sufficient for creating up to 1024x768 images", 23), 15);
  EXPECT_EQ(ColorOf(Row(24), 24), 15);
}

// NUL gets the yellow marker for input, pattern and colour map, which have to be found. For the
// output, NUL is a proper choice that cancels the file, so it stays bare. The longest case, "Color
// Map: " plus the marked name, takes 40 columns and leaves one blank before the right half.
TEST_F(MainMenuTest, NamesNotFoundAreMarkedInYellowButTheOutputIsNot) {
  StartMenu("{Esc}");
  state().inputName = "NUL";
  state().patternName = "NUL";
  state().colorMapName = "NUL";
  state().outputName = "NUL";
  state().patternWidth = 0;
  state().repeatScale = 0;
  DrawMenu();
  EXPECT_EQ(Rows(19, 22), (std::vector<std::string>{
                              "Input: NUL-->Need to Generate/Change     Z-Scale Multiplier: 1.000",
                              "Pattern: NUL-->Need to Generate/Change   Repeat Scale: 0",
                              "Output: NUL                              Symmetry: SYMM",
                              "Color Map: NUL-->Need to Generate/Change Type Hide: NORMAL"}));
  EXPECT_EQ(ColorOf("NUL-->Need to Generate/Change", 19), 14);
  EXPECT_EQ(ColorOf("NUL-->Need to Generate/Change", 20), 14);
  EXPECT_EQ(ColorOf("NUL-->Need to Generate/Change", 22), 14);
  EXPECT_EQ(ColorOf("Z-Scale Multiplier: ", 19), 15);
}

struct ZShowCase {
  double zScale;
  const char* shown;
};

class MenuZScaleTest : public MainMenuTest, public testing::WithParamInterface<ZShowCase> {};

TEST_P(MenuZScaleTest, ShowsThreeDecimals) {
  StartMenu("{Esc}");
  state().zScale = GetParam().zScale;
  DrawMenu();
  // The right half of a settings row begins at index 41, which is column 42.
  EXPECT_EQ(Row(19).substr(41), std::string("Z-Scale Multiplier: ") + GetParam().shown);
}

// The value is rounded, not cut off: 0.0005 shows as 0.001, and a third as 0.333.
INSTANTIATE_TEST_SUITE_P(Table, MenuZScaleTest,
                         testing::Values(ZShowCase{0.0, "0.000"}, ZShowCase{2.0, "2.000"},
                                         ZShowCase{1.5, "1.500"}, ZShowCase{0.0005, "0.001"},
                                         ZShowCase{1.0 / 3.0, "0.333"}));

struct FreeCase {
  std::int64_t bytes;
  std::string row;
  int remarkColor;
};

class FreeSpaceTest : public MainMenuTest, public testing::WithParamInterface<FreeCase> {};

TEST_P(FreeSpaceTest, KilobytesAndTheirRemark) {
  StartMenu("{Esc}", GetParam().bytes);
  DrawMenu();
  EXPECT_EQ(Row(23), GetParam().row);
  EXPECT_EQ(Row(24), "See the file VELDAN.DOC for more information");
  // Row 1 still holding the title shows that a long free space row has not scrolled the menu up.
  EXPECT_EQ(Row(1).substr(0, 6), "VELDAN");
  // The colour is taken from the "--" onwards, because the figure before it has its own. A row
  // without "--" would make substr throw.
  EXPECT_EQ(ColorOf(Row(23).substr(Row(23).find("--")), 23), GetParam().remarkColor);
}

// The remark changes at exactly 800 KBytes: 819200 bytes are enough, while 819199 round down to
// 799 and get the yellow warning. A negative count is shown as 0. The last case, 5 * 2^40 bytes,
// divided by 1024 gives 5368709120.
INSTANTIATE_TEST_SUITE_P(
    Table, FreeSpaceTest,
    testing::Values(
        FreeCase{800 * 1024, std::string("Free Disk Space: 800") + kSpaceEnough, 15},
        FreeCase{800 * 1024 - 1, std::string("Free Disk Space: 799") + kSpaceLow, 14},
        FreeCase{-1, std::string("Free Disk Space: 0") + kSpaceLow, 14},
        FreeCase{0, std::string("Free Disk Space: 0") + kSpaceLow, 14},
        // Six digits fill the row to column 80 exactly.
        FreeCase{std::int64_t{999999} * 1024, std::string("Free Disk Space: 999999") + kSpaceEnough,
                 15},
        // Beyond a signed 32-bit byte count: no wrap to a negative figure, and the row is
        // cut at column 80 rather than wrapped, so the menu does not scroll.
        FreeCase{std::int64_t{5} << 40,
                 "Free Disk Space: 5368709120 KBytes -- Sufficient for creating up to 1024x768 ima",
                 15}));

struct QuitCase {
  const char* script;
  bool quits;
};

class QuitKeyTest : public MainMenuTest, public testing::WithParamInterface<QuitCase> {};

TEST_P(QuitKeyTest, QuitsOnQEscAndCtrlC) {
  // The added "!" feeds the title screen's wait after "x"; without it the script would run out and
  // MainMenu would throw instead of returning. The quit keys leave it unread.
  StartMenu(std::string(GetParam().script) + "!");
  MainMenu(program);
  EXPECT_EQ(state().quitRequested, GetParam().quits) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(Table, QuitKeyTest,
                         testing::Values(QuitCase{"q", true}, QuitCase{"Q", true},
                                         QuitCase{"{Esc}", true}, QuitCase{"{Ctrl-C}", true},
                                         QuitCase{"x", false}, QuitCase{"{Up}", false}));

TEST_F(MainMenuTest, OtherKeyShowsTheTitleScreenAndWaitsForAKey) {
  StartMenu("xy!");
  MainMenu(program);
  EXPECT_FALSE(state().quitRequested);
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Row(4), "");
  EXPECT_NE(Row(1).find("VELDAN"), std::string::npos);
  // 'y' went to the wait; '!' is still there.
  EXPECT_EQ(program.console.ReadKey(), '!');
}

TEST_F(MainMenuTest, ExtendedKeyHasItsScanCodeTakenByTheTitleWait) {
  // The Up arrow's scan code is 'H': it must not start a run.
  StartMenu("{Up}!");
  MainMenu(program);
  EXPECT_EQ(program.console.ReadKey(), '!');
}

// Esc, Ctrl-C and q quit the main menu but do nothing here; the loop ends at c. For PgUp and End
// the scan code has to be read and dropped together with the zero before it, or it would be
// returned as a choice. The heading written beforehand stays, so AskFileKind does not clear the
// screen.
TEST_F(MainMenuTest, AskFileKindIgnoresEveryOtherKey) {
  // PgUp and End have the scan codes 'I' and 'O'; they choose nothing either.
  StartMenu("{Esc}{Ctrl-C}xq{Enter}{PgUp}{End}c!");
  pc.text.Write("Heading:\r\n");
  EXPECT_EQ(AskFileKind(program), 'C');
  EXPECT_EQ(Rows(1, 8),
            (std::vector<std::string>{"Heading:", "Select a file:", "--------------", "(I)nput",
                                      "(P)attern", "(O)utput", "(C)olor Map", ""}));
  EXPECT_EQ(program.console.ReadKey(), '!');
}

TEST_F(MainMenuTest, AskFileKindTakesEitherCase) {
  StartMenu("iPoC");
  EXPECT_EQ(AskFileKind(program), 'I');
  EXPECT_EQ(AskFileKind(program), 'P');
  EXPECT_EQ(AskFileKind(program), 'O');
  EXPECT_EQ(AskFileKind(program), 'C');
}

struct GuardCase {
  const char* script;
};

class OutputGuardTest : public MainMenuTest, public testing::WithParamInterface<GuardCase> {};

TEST_P(OutputGuardTest, OutputNotCreatedYetShowsTheGuardScreen) {
  // The first key picks display or information, the second the output file, and the arrow key
  // answers the guard's wait.
  StartMenu(std::string(GetParam().script) + "{Up}!");
  MainMenu(program);
  EXPECT_EQ(Rows(1, 3),
            (std::vector<std::string>{"Hidden Output File Has Not Been Created Yet!!", "", ""}));
  // The guard's wait took the whole arrow key.
  EXPECT_EQ(program.console.ReadKey(), '!');
  // The guard comes before any switch to graphics, so the message is readable on the text screen.
  EXPECT_FALSE(pc.graphicsMode);
}

INSTANTIATE_TEST_SUITE_P(Table, OutputGuardTest,
                         testing::Values(GuardCase{"do"}, GuardCase{"DO"}, GuardCase{"io"},
                                         GuardCase{"Io"}));

struct HeadingCase {
  const char* key;
  const char* heading;
};

class SubMenuTest : public MainMenuTest, public testing::WithParamInterface<HeadingCase> {};

TEST_P(SubMenuTest, WritesItsHeadingAboveTheFileChoice) {
  StartMenu(GetParam().key);  // the script ends at the file choice, as Ctrl-Break would
  // The exception leaves the screen as it was when the next key was wanted, so the heading and the
  // choice can still be read.
  EXPECT_THROW(MainMenu(program), ProgramExit) << GetParam().key;
  EXPECT_EQ(Rows(1, 4),
            (std::vector<std::string>{GetParam().heading, "", "Select a file:", "--------------"}))
      << GetParam().key;
}

INSTANTIATE_TEST_SUITE_P(Table, SubMenuTest,
                         testing::Values(HeadingCase{"c", "Change File Setting:"},
                                         HeadingCase{"d", "Display File On-Screen:"},
                                         HeadingCase{"i", "Information about File:"},
                                         HeadingCase{"g", "Generate Standard Files:"}));

struct DispatchCase {
  const char* script;
  std::string AppState::*field;
  std::string value;
};

class DispatchTest : public MainMenuTest, public testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, KeyReachesItsEditor) {
  // The lookups in the input, pattern and colour map editors need these files; otherwise they
  // would store NUL. The output case needs none.
  Put("MOON.BMP", HeaderOnlyBmp(50, 50));
  Put("PTX.BMP", HeaderOnlyBmp(64, 64));
  Put("SEA.MAP", "");
  StartMenu(GetParam().script);
  MainMenu(program);
  EXPECT_EQ(state().*GetParam().field, GetParam().value) << GetParam().script;
  EXPECT_FALSE(state().quitRequested);
}

// A script holds the menu key, for "c" also the file kind, and then the editor's own keys:
// "cimoon.bmp" is c, i and the name. In "s{Esc}r" the Esc goes to the symmetry editor, not to the
// menu, so quitRequested stays false.
INSTANTIATE_TEST_SUITE_P(
    Table, DispatchTest,
    testing::Values(DispatchCase{"cimoon.bmp\n", &AppState::inputName, "MOON.BMP"},
                    DispatchCase{"CPptx.bmp\n", &AppState::patternName, "PTX.BMP"},
                    DispatchCase{"coout.bmp\n", &AppState::outputName, "out.bmp"},
                    DispatchCase{"ccsea.map\n", &AppState::colorMapName, "SEA.MAP"},
                    DispatchCase{"s{Esc}r", &AppState::symmetry, "LTR"},
                    DispatchCase{"Sr", &AppState::symmetry, "RTL"},
                    DispatchCase{"ti", &AppState::hideType, "INVERT"},
                    DispatchCase{"Ti", &AppState::hideType, "INVERT"}));

TEST_F(MainMenuTest, ZAndRReachTheirEditors) {
  // Both calls read from one script. The first must stop right after its line end, so that R is
  // left as the second call's command.
  StartMenu("z1.5\nR50\n");
  MainMenu(program);
  EXPECT_EQ(state().zScale, 1.5);
  MainMenu(program);
  EXPECT_EQ(state().repeatScale, 50);
}

}  // namespace
}  // namespace veldan::test
