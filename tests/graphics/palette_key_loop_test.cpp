// The palette keys after every finished picture.
#include "screens/palette/palette_key_loop.h"

#include <gtest/gtest.h>

#include "core/palette/start_palette.h"
#include "palette_fixture.h"
#include "services/palette_ops.h"

namespace veldan::test {
namespace {

// Feeds scripted keys to PaletteKeyLoop and judges it by what remains afterwards: the sounds
// logged by the presenter, the keys still queued, and the colours in program.screenPalette and the
// display. A queued script ends with a key that leaves the loop, so the call returns. Sounds pile
// up across calls until a test clears them, which the beep counts rely on.
class PaletteKeyLoopTest : public PaletteTest {
 protected:
  PaletteKeyLoopTest() {
    pc.framebuffer.SetMode(320, 200, StartPalette());
    pc.graphicsMode = true;
  }
  // Counts only the tone entry, since one beep logs three sounds: tone, wait and silence.
  int Beeps() const {
    int n = 0;
    for (const std::string& s : presenter.sounds) n += s == "tone 1000";
    return n;
  }
};

TEST_F(PaletteKeyLoopTest, BeepsFirstAndAfterEveryKeyTheLeavingKeyIncluded) {
  // Key reads are logged among the sounds, so the order of beeps and reads can be compared and not
  // just their number.
  presenter.logKeys = true;
  presenter.Type("3oO\x1B");
  PaletteKeyLoop(program);
  const std::vector<std::string> beep = {"tone 1000", "wait 100", "silence"};
  std::vector<std::string> expected = beep;
  for (int key = 0; key < 4; ++key) {
    expected.push_back("key");
    expected.insert(expected.end(), beep.begin(), beep.end());
  }
  EXPECT_EQ(presenter.sounds, expected);
  EXPECT_TRUE(presenter.keys.empty());
}

TEST_F(PaletteKeyLoopTest, AnyOtherKeyLeavesAtOnce) {
  const char* leaving[] = {"9", "\x1B", "\r", "x", " ", "H", "\x03"};
  for (const char* key : leaving) {
    presenter.sounds.clear();
    // The trailing "1" would itself be a palette key: a loop that read on would consume it and
    // randomize the zeroed palette.
    presenter.Type(std::string(key) + "1");
    program.screenPalette.fill(PaletteEntry{});
    PaletteKeyLoop(program);
    EXPECT_EQ(Beeps(), 2) << int(key[0]);
    ASSERT_EQ(presenter.keys.size(), 1u) << int(key[0]);  // the "1" is not read
    presenter.keys.clear();
    // Leaving without a palette key keeps ScreenPalette as it was.
    for (const PaletteEntry& e : program.screenPalette) EXPECT_EQ(e, PaletteEntry{});
  }
}

TEST_F(PaletteKeyLoopTest, DigitsRandomizeWithDegreeTwoToTheDigit) {
  Palette previous{};
  for (int digit = 0; digit <= 8; ++digit) {
    program.random.Seed(500);
    presenter.Type(std::string(1, static_cast<char>('0' + digit)) + "q");
    PaletteKeyLoop(program);
    const Palette fromKey = program.screenPalette;
    // Copied before the direct call below overwrites the display palette.
    const auto display = pc.framebuffer.Palette();

    program.random.Seed(500);
    // The same seed and a direct call must give the same colours. Digit 0 means degree 1, digit 3
    // means 8 and digit 8 means 256, which no longer fits in a byte.
    RandomizePalette(program, static_cast<std::uint16_t>(1 << digit));
    EXPECT_EQ(program.screenPalette, fromKey) << "digit " << digit;
    EXPECT_EQ(pc.framebuffer.Palette(), display) << "digit " << digit;
    // Each degree gives its own walk from the same seed.
    EXPECT_NE(fromKey, previous) << "digit " << digit;
    previous = fromKey;
  }
}

TEST_F(PaletteKeyLoopTest, MAndOInEitherCaseLoadTheMapAndTheFilePalette) {
  WriteMap("TEST.MAP", "4 8 12\r\n16 20 24\r\n");
  program.state.colorMapName = "TEST.MAP";
  program.inputHeaders.info.biBitCount = 1;
  program.filePalette[0] = Entry(200, 100, 40);
  program.filePalette[1] = Entry(44, 88, 132);
  program.filePalette[2] = Entry(9, 9, 9);  // beyond the 2 colours of the picture

  for (const char* keys : {"m", "M"}) {
    program.screenPalette.fill(PaletteEntry{});
    presenter.Type(std::string(keys) + "x");
    PaletteKeyLoop(program);
    EXPECT_EQ(program.screenPalette[0], Entry(4, 8, 12)) << keys;
    EXPECT_EQ(program.screenPalette[1], Entry(16, 20, 24)) << keys;
    EXPECT_EQ(Display(1), (Rgb6{4, 5, 6})) << keys;
    EXPECT_EQ(program.screenPalette[2], PaletteEntry{}) << keys;
  }
  for (const char* keys : {"o", "O"}) {
    program.screenPalette.fill(PaletteEntry{});
    presenter.Type(std::string(keys) + "x");
    PaletteKeyLoop(program);
    EXPECT_EQ(program.screenPalette[0], Entry(200, 100, 40)) << keys;
    EXPECT_EQ(program.screenPalette[1], Entry(44, 88, 132)) << keys;
    EXPECT_EQ(Display(0), (Rgb6{50, 25, 10})) << keys;
    EXPECT_EQ(program.screenPalette[2], PaletteEntry{}) << keys;
  }
  // Several palette keys in one stay: the last one counts.
  presenter.Type("OMx");
  PaletteKeyLoop(program);
  EXPECT_EQ(program.screenPalette[0], Entry(4, 8, 12));
  // Nothing cleared the sounds in this test: four runs of two keys gave 3 beeps each, the last run
  // of three keys gave 4, so 16 in all.
  EXPECT_EQ(Beeps(), 4 * 3 + 4);
}

TEST_F(PaletteKeyLoopTest, AnExtendedKeyEndsTheLoopOnItsZero) {
  // One extended key is read as two values, a zero and then its scan code; the zero alone is
  // enough to leave.
  presenter.keys.push_back(KeyInput::Extended(scan::kUp));
  PaletteKeyLoop(program);
  EXPECT_EQ(Beeps(), 2);
  // The scan code is the next key the program reads.
  EXPECT_EQ(console.ReadKey(), scan::kUp);
  EXPECT_EQ(presenter.keyWaits, 1);
}

}  // namespace
}  // namespace veldan::test
