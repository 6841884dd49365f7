/*
 * Checks what the program does before its menus: the title screen, start-up settings, reading of
 * the pattern's headers, file name lookup and the check for the abort key. A test puts files into
 * the harness's folder, gives the key script with Start, calls one function and then looks at the
 * shared program state, the screen or the keys left over. Files, and any state a test plants, must
 * be in place before that call. Start-up resolves names and loads the pattern headers, so later
 * tests take those two steps alone and try their edge cases from tables.
 */
#include "screens/menu/startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/random.h"
#include "pc/program_exit.h"
#include "screens/settings/pattern_headers.h"
#include "services/poll_abort_key.h"
#include "services/resolve_file_name.h"
#include "shell_fixture.h"
#include "support/expected_screens.h"

namespace veldan::test {
namespace {

using StartUpTest = ShellTest;

// The fixture begins without the driver file, so StartUp returns false before it gives any
// setting: the names stay empty and zScale stays 0.0, where a successful start gives 1.0.
TEST_F(StartUpTest, MissingDriverWritesTheMessageUnderTheTitleAndSetsNothing) {
  Start("");
  ShowTitleScreen(program);
  EXPECT_FALSE(StartUp(program));
  // Comparing all 25 rows also catches stray text anywhere else on the screen.
  EXPECT_EQ(Rows(1, 25), TitleScreenWith(kDriverMissingLine));
  EXPECT_EQ(Color(1, 4), 15);
  EXPECT_EQ(state().outputName, "");
  EXPECT_EQ(state().zScale, 0.0);
  EXPECT_EQ(state().symmetry, "");
}

TEST_F(StartUpTest, TitleIsTwoLightBlueLinesWithNameAndVersion) {
  Start("");
  ShowTitleScreen(program);
  EXPECT_NE(Row(1).find("VELDAN"), std::string::npos);
  EXPECT_NE(Row(1).find("1.9"), std::string::npos);
  EXPECT_EQ(Rows(1, 2), TitleRows());
  EXPECT_EQ(ColorOf(Row(1), 1), 9);
  EXPECT_EQ(ColorOf(Row(2), 2), 9);
  EXPECT_EQ(Row(3), "");
  // The title leaves the colour white and the cursor under the empty line.
  EXPECT_EQ(pc.text.Foreground(), 15);
  // Cursor positions count from 0 but Row counts from 1, so 3 here is row 4, the row where the
  // missing-driver message goes.
  EXPECT_EQ(pc.text.CursorRow(), 3);
  EXPECT_EQ(pc.text.CursorColumn(), 0);
}

TEST_F(StartUpTest, WithoutStartFilesNamesAreNulAndTheRepeatScaleIsZero) {
  WriteDriverFile(dir.path());
  Start("");
  // Whatever was there before, start-up gives every setting its start value.
  state().outputCreated = true;
  state().abortRequested = true;
  // 55 and 44 differ from each other and from the expected 0, so a field that start-up skips shows
  // up by its own value.
  state().patternWidth = 55;
  state().repeatScale = 44;
  ASSERT_TRUE(StartUp(program));
  EXPECT_EQ(state().inputName, "NUL");
  EXPECT_EQ(state().patternName, "NUL");
  EXPECT_EQ(state().colorMapName, "NUL");
  EXPECT_EQ(state().outputName, "HIDDEN.BMP");
  EXPECT_EQ(state().patternWidth, 0);
  EXPECT_EQ(state().repeatScale, 0);
  EXPECT_EQ(state().zScale, 1.0);
  EXPECT_EQ(state().symmetry, "SYMM");
  EXPECT_EQ(state().hideType, "NORMAL");
  EXPECT_FALSE(state().outputCreated);
  EXPECT_FALSE(state().abortRequested);
  EXPECT_FALSE(state().quitRequested);
}

TEST_F(StartUpTest, StartFilesFoundGiveTheirNamesAndThePatternWidth) {
  WriteDriverFile(dir.path());
  Put("TORUS.BMP", HeaderOnlyBmp(640, 480));
  // 9000 is 100 x 90, one byte for each 8-bit pixel.
  Put("PT1.BMP", HeaderOnlyBmp(100, 90, 9000));
  Put("VEL1.MAP", "0 0 0\n");
  // HIDDEN.BMP and PT1.BMP both come before TORUS.BMP by name, so an input chosen as simply the
  // first BMP in the folder would fail below.
  Put("HIDDEN.BMP", "");
  Start("");
  ASSERT_TRUE(StartUp(program));
  EXPECT_EQ(state().inputName, "TORUS.BMP");
  EXPECT_EQ(state().patternName, "PT1.BMP");
  EXPECT_EQ(state().colorMapName, "VEL1.MAP");
  EXPECT_EQ(state().patternWidth, 100);
  EXPECT_EQ(state().repeatScale, 100);
  // The file starts with the bytes 'B' (0x42) and 'M' (0x4D); read as a little-endian 16-bit
  // number they give 0x4D42.
  EXPECT_EQ(program.patternHeaders.file.bfType, 0x4D42);
  EXPECT_EQ(program.patternHeaders.file.bfOffBits, 1078);
  EXPECT_EQ(program.patternHeaders.info.biHeight, 90);
  EXPECT_EQ(program.patternHeaders.info.biBitCount, 8);
}

// The names come back spelled as the directory holds them. The pattern is opened by that name, so
// an upper-case one would not be found where file names are case-sensitive.
TEST_F(StartUpTest, StartFilesInLowerCaseAreFoundAndThePatternIsRead) {
  Put("svga256.bgi", "");
  Put("torus.bmp", HeaderOnlyBmp(640, 480));
  Put("pt1.bmp", HeaderOnlyBmp(64, 64));
  Start("");
  ASSERT_TRUE(StartUp(program));
  EXPECT_EQ(state().inputName, "torus.bmp");
  EXPECT_EQ(state().patternName, "pt1.bmp");
  EXPECT_EQ(state().patternWidth, 64);
  EXPECT_EQ(state().repeatScale, 64);
}

TEST_F(StartUpTest, FixedSeedSeedsTheGenerator) {
  WriteDriverFile(dir.path());
  Start("");
  program.fixedSeed = 1234;
  ASSERT_TRUE(StartUp(program));
  Random expected;
  expected.Seed(1234);
  // Equal draws need more than the same seed: if start-up drew a number after seeding, the two
  // sequences would be one step apart.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(program.random.Next(1000), expected.Next(1000));
}

struct WidthCase {
  std::int32_t biWidth;
  std::int16_t width;
};

class PatternWidthTest : public ShellTest, public testing::WithParamInterface<WidthCase> {};

// The header holds 32 bits and the setting 16. Cutting off the high bits would turn 65636 into 100
// (65636 - 65536), a believable but wrong width; clamping gives 32767. The loaded header keeps the
// full value.
TEST_P(PatternWidthTest, WidthBeyond16BitsIsHeldAtTheNearestEnd) {
  Put("PATTERN.BMP", HeaderOnlyBmp(GetParam().biWidth, 10));
  Start("");
  state().patternName = "PATTERN.BMP";
  LoadPatternHeaders(program);
  EXPECT_EQ(state().patternWidth, GetParam().width);
  EXPECT_EQ(state().repeatScale, GetParam().width);
  EXPECT_EQ(program.patternHeaders.info.biWidth, GetParam().biWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PatternWidthTest,
    testing::Values(WidthCase{100, 100}, WidthCase{0, 0}, WidthCase{-5, -5},
                    WidthCase{32767, 32767}, WidthCase{-32768, -32768}, WidthCase{32768, 32767},
                    WidthCase{65636, 32767}, WidthCase{-32769, -32768},
                    WidthCase{std::numeric_limits<std::int32_t>::max(), 32767},
                    WidthCase{std::numeric_limits<std::int32_t>::min(), -32768}));

struct BadPatternCase {
  const char* what;
  // How many leading bytes of a good header are kept; all 54 (14 + 40) are needed, so 53 is the
  // longest file that must fail.
  int bytes;  // -1: a folder of that name
  int exitCode;
};

class BadPatternTest : public ShellTest, public testing::WithParamInterface<BadPatternCase> {};

TEST_P(BadPatternTest, EndsWithARuntimeError) {
  const BadPatternCase& c = GetParam();
  WriteDriverFile(dir.path());
  if (c.bytes < 0) {
    // Name lookup matches folders too, so this one is found and the failure comes at reading, with
    // code 5 instead of 100.
    std::filesystem::create_directory(dir / "PT1.BMP");
  } else {
    Put("PT1.BMP", HeaderOnlyBmp(100, 100).substr(0, static_cast<std::size_t>(c.bytes)));
  }
  Start("");
  try {
    StartUp(program);
    FAIL() << c.what << ": start-up went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, c.exitCode) << c.what;
    EXPECT_EQ(exit.message, "Runtime error " + std::to_string(c.exitCode)) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadPatternTest,
                         testing::Values(BadPatternCase{"empty", 0, 100},
                                         BadPatternCase{"file header only", 14, 100},
                                         BadPatternCase{"one byte short", 53, 100},
                                         BadPatternCase{"a folder", -1, 5}));

TEST_F(ShellTest, LoadPatternHeadersOfAMissingFileIsRuntimeError2) {
  Start("");
  // Set directly, because start-up turns a pattern it cannot find into NUL and would not reach
  // this error.
  state().patternName = "GONE.BMP";
  try {
    LoadPatternHeaders(program);
    FAIL() << "a missing pattern was read";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 2);
  }
}

struct ResolveCase {
  const char* name;
  const char* resolved;
};

class ResolveTest : public ShellTest, public testing::WithParamInterface<ResolveCase> {};

// The order ignores case: by byte value 'B' (66) would come before 'a' (97), yet "*.BMP" must give
// a.bmp. B.BMP is also created first, so creation order would fail as well.
TEST_P(ResolveTest, GivesTheFirstMatchAsTheDirectoryHoldsItOrNul) {
  Put("B.BMP", "");
  Put("a.bmp", "");
  Put("C.MAP", "");
  Put("LONGFILENAME.BMP", "");  // no 8.3 name: never seen
  std::filesystem::create_directory(dir / "DIR.BMP");
  std::string name = GetParam().name;
  // The name is replaced in place, hence the std::string copy of the table's text.
  ResolveFileName(name);
  EXPECT_EQ(name, GetParam().resolved) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveTest,
    testing::Values(ResolveCase{"*.BMP", "a.bmp"}, ResolveCase{"*.*", "a.bmp"},
                    ResolveCase{"b.bmp", "B.BMP"}, ResolveCase{"A.BMP", "a.bmp"},
                    ResolveCase{"?.MAP", "C.MAP"}, ResolveCase{"D*.BMP", "DIR.BMP"},
                    ResolveCase{"X.BMP", "NUL"}, ResolveCase{"", "NUL"},
                    ResolveCase{"*.TXT", "NUL"}, ResolveCase{"LONGFILENAME.BMP", "NUL"},
                    // A drive or directory typed in front is dropped.
                    ResolveCase{"C:\\PICS\\C.MAP", "C.MAP"},
                    ResolveCase{"/somewhere/else/B.BMP", "B.BMP"}));

struct PollCase {
  const char* script;
  bool flagBefore;
  bool flagAfter;
  // Tells whether the poll consumed a key: in "{poll 0}xy" the x is taken and 'y' is left, while
  // in "{Esc}y" nothing is taken and 27 is still there.
  int nextKey;  // what the next blocking read gives
};

class PollAbortKeyTest : public ShellTest, public testing::WithParamInterface<PollCase> {};

// The poll can raise the flag but does not clear it: with the flag already set, taking x leaves it
// true.
TEST_P(PollAbortKeyTest, TakesOnlyAWaitingKeyAndSetsTheFlagOnEsc) {
  const PollCase& c = GetParam();
  Start(c.script);
  state().abortRequested = c.flagBefore;
  PollAbortKey(program);
  EXPECT_EQ(state().abortRequested, c.flagAfter) << c.script;
  EXPECT_EQ(program.console.ReadKey(), c.nextKey) << c.script;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PollAbortKeyTest,
    testing::Values(PollCase{"{poll 0}{Esc}y", false, true, 'y'},
                    PollCase{"{poll 0}xy", false, false, 'y'},
                    PollCase{"{poll 0}xy", true, true, 'y'},
                    // Keys typed ahead are not waiting during the operation.
                    PollCase{"{Esc}y", false, false, 27}, PollCase{"y", true, true, 'y'},
                    // An extended key is taken whole: its scan code is not a key of its own.
                    PollCase{"{poll 0}{Up}y", false, false, 'y'},
                    PollCase{"{poll 0}{#0}y", false, false, 'y'},
                    // A key seen only at a later check is not there yet.
                    PollCase{"{poll 1}{Esc}y", false, false, 27}));

// A blocking read on a used-up script ends the program with ProgramExit, so returning normally
// shows that the poll looks for a key before reading one.
TEST_F(ShellTest, PollAbortKeyWithNothingWaitingReturnsAtOnce) {
  Start("");
  PollAbortKey(program);
  EXPECT_FALSE(state().abortRequested);
}

}  // namespace
}  // namespace veldan::test
