/*
 * Drives the four settings screens (Z-scale, repeat scale, symmetry and hide type) with scripted
 * keys and checks both the text shown and the value stored. Each test calls StartWithSettings with
 * the keys first, then adjusts state(), then calls one Edit function, which reads the old value
 * from the state and leaves the new one there. The two number screens read a line, ask again until
 * its first word is a number, and bring that number into range. The two choice screens take a
 * single key and fall back to a default on a key they do not know.
 */
#include "screens/settings/effect_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace veldan::test {
namespace {

using EffectSettingsTest = ShellTest;

// The old value is set to 0.5 so that it can be told from the typed 1.25, and it is shown with
// three decimals. Row 12 is blank because Enter ends the prompt's line and nothing is written
// after it.
TEST_F(EffectSettingsTest, ZScaleScreen) {
  StartWithSettings("1.25\n");
  state().zScale = 0.5;
  EditZScale(program);
  EXPECT_EQ(Rows(1, 12),
            (std::vector<std::string>{
                "The Z-Scale Multiplier controls the apparent depth or 3D-ness of the picture",
                "It is used to enhance the quality of the hidden image",
                "Too much depth distorts the screen, too little makes images hard to see", "",
                "A setting of 2 gives maximum allowable depth",
                "  1 is the original depth of the file", "  0 makes everything flat", "",
                "Current Z-Scale Setting: 0.500", "", "Set Z-Scale (0..2): 1.25", ""}));
  EXPECT_EQ(state().zScale, 1.25);
}

// The upper bound in the prompt is the pattern width, not a fixed 100. The old scale is 77 so that
// the two numbers cannot be mistaken for each other on the screen.
TEST_F(EffectSettingsTest, RepeatScaleScreen) {
  StartWithSettings("64\n");
  state().patternWidth = 100;
  state().repeatScale = 77;
  EditRepeatScale(program);
  EXPECT_EQ(Rows(1, 7),
            (std::vector<std::string>{
                "The Repeat Scale Factor controls the apparent distance of the picture",
                "A large setting gives maximum distance, small brings it closer", "",
                "Current Repeat Scale Setting: 77", "", "Set Repeat Scale (30..100): 64", ""}));
  EXPECT_EQ(state().repeatScale, 64);
}

// The screen opens on SYMM, the setting in force, while the LTR named in the prompt is what an
// unknown key selects.
TEST_F(EffectSettingsTest, SymmetryScreen) {
  StartWithSettings("r");
  EditSymmetry(program);
  EXPECT_EQ(Rows(1, 9),
            (std::vector<std::string>{
                "Current Symmetry Setting: SYMM", "", "Possible Algorithms:", "(L)eft To Right",
                "(S)ymmetric", "(R)ight To Left", "", "Set New Algorithm (Default is LTR):", ""}));
  // The key is not echoed; the cursor stays after the prompt.
  EXPECT_EQ(pc.text.CursorRow(), 7);
  // Columns count from 0: the prompt has 35 characters and a blank after it, which the row text
  // above does not show.
  EXPECT_EQ(pc.text.CursorColumn(), 36);
}

TEST_F(EffectSettingsTest, HideTypeScreen) {
  StartWithSettings("i");
  EditHideType(program);
  EXPECT_EQ(Rows(1, 7), (std::vector<std::string>{
                            "Current Type of Hide Setting: NORMAL", "", "(N)ormal", "(I)nverted",
                            "", "Set New Type of Hide (Default is Normal):", ""}));
  // 41 characters of prompt and one blank; the typed key adds nothing.
  EXPECT_EQ(pc.text.CursorColumn(), 42);
}

struct ZCase {
  const char* script;
  double zScale;
};

class ZScaleTest : public ShellTest, public testing::WithParamInterface<ZCase> {};

TEST_P(ZScaleTest, StoresTheNumberWithinZeroToTwo) {
  StartWithSettings(GetParam().script);
  EditZScale(program);
  EXPECT_DOUBLE_EQ(state().zScale, GetParam().zScale) << GetParam().script;
  // A negative zero would show as "-0.000" on the menu.
  EXPECT_FALSE(std::signbit(state().zScale)) << GetParam().script;
}

// Numbers outside 0..2 are moved to the nearer end without a new question, even 1e999, which is
// too large for a double. Only the first word of a line counts: "1.5 and more words" gives 1.5,
// but "x 1" is refused for its x, and the 1 is not looked at. "1,5" is no number either, so the
// next line's .5 is taken.
INSTANTIATE_TEST_SUITE_P(Table, ZScaleTest,
                         testing::Values(ZCase{"2.5\n", 2.0}, ZCase{"-1\n", 0.0},
                                         ZCase{"1.5\n", 1.5}, ZCase{"0\n", 0.0}, ZCase{"2\n", 2.0},
                                         ZCase{"1.5 and more words\n", 1.5},
                                         ZCase{"   0.75   \n", 0.75}, ZCase{"\n\n  \n0.25\n", 0.25},
                                         ZCase{"1e999\n", 2.0}, ZCase{"-1e999\n", 0.0},
                                         ZCase{"2.0000001\n", 2.0}, ZCase{"abc\n1.5\n", 1.5},
                                         ZCase{"1,5\n.5\n", 0.5}, ZCase{"x 1\ny\n1.75\n", 1.75},
                                         ZCase{"15E-1\n", 1.5}, ZCase{"-0\n", 0.0},
                                         ZCase{"-0.000\n", 0.0}));

// The hint and the new prompt go below the refused line, so the user still sees what was typed.
TEST_F(EffectSettingsTest, ZScaleNotANumberHintsAndAsksAgain) {
  StartWithSettings("abc\n1.5\n");
  state().zScale = 0.5;
  EditZScale(program);
  EXPECT_EQ(Rows(11, 14), (std::vector<std::string>{"Set Z-Scale (0..2): abc",
                                                    "Please type a number, such as 1.5",
                                                    "Set Z-Scale (0..2): 1.5", ""}));
  EXPECT_EQ(state().zScale, 1.5);
}

struct RepeatCase {
  const char* script;
  std::int16_t patternWidth;
  std::int16_t repeatScale;
};

class RepeatScaleTest : public ShellTest, public testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatScaleTest, BoundsUpTo30ThenDownToThePatternWidth) {
  const RepeatCase& c = GetParam();
  StartWithSettings(c.script);
  state().patternWidth = c.patternWidth;
  // No row expects 12, so a screen that stored nothing would fail on each of them.
  state().repeatScale = 12;
  EditRepeatScale(program);
  EXPECT_EQ(state().repeatScale, c.repeatScale) << c.script << " width " << c.patternWidth;
}

// The order of the two bounds matters: 10 with width 0 is first raised to 30 and then lowered to
// 0, where the reverse order would end at 30. Numbers that fit 16 bits are bounded silently, so
// 32767 becomes 100, while 40000 is asked for again, and 1.5 is refused and not cut to 1.
INSTANTIATE_TEST_SUITE_P(
    Table, RepeatScaleTest,
    testing::Values(RepeatCase{"10\n", 100, 30}, RepeatCase{"150\n", 100, 100},
                    RepeatCase{"50\n", 100, 50}, RepeatCase{"30\n", 100, 30},
                    RepeatCase{"100\n", 100, 100}, RepeatCase{"-32768\n", 100, 30},
                    RepeatCase{"32767\n", 100, 100}, RepeatCase{"50 60\n", 100, 50},
                    RepeatCase{"\n\n75\n", 100, 75},
                    // A pattern narrower than 30 (none found: 0) wins over the 30.
                    RepeatCase{"50\n", 0, 0}, RepeatCase{"10\n", 0, 0}, RepeatCase{"32767\n", 0, 0},
                    RepeatCase{"50\n", 20, 20}, RepeatCase{"50\n", -5, -5},
                    // Not a whole number, or beyond 16 bits: asked again.
                    RepeatCase{"40000\n60\n", 100, 60}, RepeatCase{"-40000\n60\n", 100, 60},
                    RepeatCase{"99999999999999999999\n60\n", 100, 60},
                    RepeatCase{"1.5\n60\n", 100, 60}, RepeatCase{"abc\n45\n", 100, 45}));

// The hint gives the 16-bit range and not the prompt's 30..100, because only a number beyond 16
// bits is turned down; 150 would be accepted and stored as 100.
TEST_F(EffectSettingsTest, RepeatScaleOutOfRangeHintsAndAsksAgain) {
  StartWithSettings("40000\n60\n");
  state().patternWidth = 100;
  EditRepeatScale(program);
  EXPECT_EQ(Rows(6, 9), (std::vector<std::string>{"Set Repeat Scale (30..100): 40000",
                                                  "Please type a whole number from -32768 to 32767",
                                                  "Set Repeat Scale (30..100): 60", ""}));
  EXPECT_EQ(state().repeatScale, 60);
}

// Shared by the symmetry and hide type tables: the key to press and the setting it must leave.
struct KeyCase {
  const char* script;
  const char* value;
};

class SymmetryTest : public ShellTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(SymmetryTest, OneKeyChoosesAndAnyOtherGivesLtr) {
  // The added z is the next key. An extended key arrives as 0 and then a scan code, so a screen
  // that read only the 0 would leave the scan code to be read in place of z.
  StartWithSettings(std::string(GetParam().script) + "z");
  EditSymmetry(program);
  EXPECT_EQ(state().symmetry, GetParam().value) << GetParam().script;
  // One key only, taken whole: the next key is still there.
  EXPECT_EQ(program.console.ReadKey(), 'z') << GetParam().script;
}

// Del has the scan code 0x53, which is the letter 'S': taken for a letter, it would choose SYMM
// and not the default.
INSTANTIATE_TEST_SUITE_P(Table, SymmetryTest,
                         testing::Values(KeyCase{"l", "LTR"}, KeyCase{"L", "LTR"},
                                         KeyCase{"x", "LTR"}, KeyCase{"\n", "LTR"},
                                         KeyCase{"s", "SYMM"}, KeyCase{"S", "SYMM"},
                                         KeyCase{"r", "RTL"}, KeyCase{"R", "RTL"},
                                         KeyCase{"{Esc}", "LTR"}, KeyCase{"{Up}", "LTR"},
                                         KeyCase{"{Del}", "LTR"}));

class HideTypeTest : public ShellTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(HideTypeTest, OneKeyChoosesAndAnyOtherGivesNormal) {
  StartWithSettings(std::string(GetParam().script) + "z");
  // Starting from INVERT means the rows that expect NORMAL pass only if the screen really stores
  // it.
  state().hideType = "INVERT";
  EditHideType(program);
  EXPECT_EQ(state().hideType, GetParam().value) << GetParam().script;
  EXPECT_EQ(program.console.ReadKey(), 'z') << GetParam().script;
}

// PgUp's scan code is 'I': read whole, it does not invert.
INSTANTIATE_TEST_SUITE_P(Table, HideTypeTest,
                         testing::Values(KeyCase{"i", "INVERT"}, KeyCase{"I", "INVERT"},
                                         KeyCase{"n", "NORMAL"}, KeyCase{"N", "NORMAL"},
                                         KeyCase{"x", "NORMAL"}, KeyCase{"\n", "NORMAL"},
                                         KeyCase{"{PgUp}", "NORMAL"}));

}  // namespace
}  // namespace veldan::test
