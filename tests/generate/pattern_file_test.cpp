// G then P: PTVELDAN.BMP, 100 x 100 values scattered about a ramp, one random
// draw per pixel in writing order, shown under the message while it is made.
#include "screens/generate/pattern_file.h"

#include <gtest/gtest.h>

#include <string>

#include "generate/generate_fixture.h"

namespace veldan::test {
namespace {

class PatternFileTest : public GenerateTest {
 protected:
  std::string Generate(const std::string& keys) {
    Type(keys);
    GeneratePatternFile(program);
    return ReadFile(dir / "PTVELDAN.BMP");
  }
  // Value at image row r (0 = top) and column c; the file's first row is r = 99.
  static int At(const std::string& file, int r, int c) {
    return static_cast<std::uint8_t>(
        file[1078 + static_cast<std::size_t>(99 - r) * 100 + static_cast<std::size_t>(c)]);
  }
};

TEST_F(PatternFileTest, FileIsTheSameSizeInEveryModeAndBecomesThePattern) {
  for (char mode : std::string("026")) {
    SCOPED_TRACE(std::string("mode ") + mode);
    program.state.repeatScale = 55;
    program.state.patternWidth = 60;
    program.state.patternName = "PT1.BMP";
    program.state.inputName = "TORUS.BMP";
    program.patternHeaders.info.biWidth = 60;
    WriteFile(dir / "PTVELDAN.BMP", std::string(20000, 'q'));
    const std::string file = Generate(std::string(1, mode) + "x");
    ASSERT_EQ(file.size(), 11078u);
    BmpHeaders written;
    written.file = DecodeFileHeader(
        std::span<const std::uint8_t, 14>(reinterpret_cast<const std::uint8_t*>(file.data()), 14));
    written.info = DecodeInfoHeader(std::span<const std::uint8_t, 40>(
        reinterpret_cast<const std::uint8_t*>(file.data()) + 14, 40));
    BmpHeaders want;
    SetStandardHeader(want);
    want.file.bfSize = 11078;
    want.info.biWidth = 100;
    want.info.biHeight = 100;
    want.info.biSizeImage = 10000;
    EXPECT_EQ(written.file, want.file);
    EXPECT_EQ(written.info, want.info);
    EXPECT_EQ(program.inputHeaders.info, want.info);
    EXPECT_EQ(program.state.patternName, "PTVELDAN.BMP");
    EXPECT_EQ(program.state.patternWidth, 100);
    EXPECT_EQ(program.state.repeatScale, 100);
    EXPECT_EQ(program.state.inputName, "TORUS.BMP");
    EXPECT_EQ(program.patternHeaders.info.biWidth, 60);  // not read or filled
    EXPECT_FALSE(graphics.Active());
  }
}

TEST_F(PatternFileTest, EveryValueIsTheRampMovedByADrawnMultipleOfTheDistanceFromTheMiddle) {
  Random replay = program.random;
  const std::string file = Generate("0x");
  for (int c = 0; c < 100; ++c) EXPECT_EQ(At(file, 50, c), (50 - c + 256) % 256) << c;
  EXPECT_EQ(At(file, 50, 0), 50);
  EXPECT_EQ(At(file, 50, 50), 0);
  EXPECT_EQ(At(file, 50, 51), 255);
  EXPECT_EQ(At(file, 50, 99), 207);
  // Rows are made bottom first, columns left to right, one random(5) each. The
  // five offsets k (50 - r), k = -2..2, differ modulo 256, so k can be read back.
  for (int r = 99; r >= 0; --r) {
    for (int c = 0; c < 100; ++c) {
      const int k = static_cast<int>(replay.Next(5)) - 2;
      if (r == 50) continue;
      const int offset = ((At(file, r, c) - (50 - c)) % 256 + 256) % 256;
      int found = -99;
      for (int j = -2; j <= 2; ++j) {
        if (((j * (50 - r)) % 256 + 256) % 256 == offset) found = j;
      }
      ASSERT_NE(found, -99) << "row " << r << " column " << c << " is off the five offsets";
      ASSERT_EQ(found, k) << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(program.random.Next(1u << 30), replay.Next(1u << 30));  // no draw more
}

TEST_F(PatternFileTest, TileIsShownUprightUnderTheMessage) {
  const std::string file = Generate("0x");
  ASSERT_EQ(presenter.graphicsScreens.size(), 2u);  // mode menu, palette loop
  const Snapshot& shown = presenter.graphicsScreens[1];
  ASSERT_EQ(shown.height, 200);
  // Top left corner at (0, maxY/2 = 99); the file's first row is screen row 198.
  for (int r = 0; r < 100; ++r) {
    for (int c = 0; c < 100; ++c) {
      ASSERT_EQ(shown.At(c, 99 + r), At(file, r, c)) << r << "," << c;
    }
  }
  int message = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 320; ++x) message += shown.At(x, y) == 255;
  }
  EXPECT_GT(message, 100);
  EXPECT_EQ(shown.At(200, 150), 0);
}

TEST_F(PatternFileTest, PaletteWrittenIsTheOneTheLoopLeaves) {
  program.screenPaletteChosen = true;  // as after a palette key in an earlier run
  for (int i = 0; i < 256; ++i) {
    program.screenPalette[static_cast<std::size_t>(i)] =
        PaletteEntry{static_cast<std::uint8_t>(i ^ 0x55), static_cast<std::uint8_t>(i),
                     static_cast<std::uint8_t>(255 - i), 0};
  }
  for (const std::string keys : {"0x", "03x"}) {
    SCOPED_TRACE(keys);
    const std::string file = Generate(keys);
    for (int i = 0; i < 256; ++i) {
      const PaletteEntry& e = program.screenPalette[static_cast<std::size_t>(i)];
      const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
      ASSERT_EQ(static_cast<std::uint8_t>(file[at]), e.blue) << i;
      ASSERT_EQ(static_cast<std::uint8_t>(file[at + 1]), e.green) << i;
      ASSERT_EQ(static_cast<std::uint8_t>(file[at + 2]), e.red) << i;
      ASSERT_EQ(static_cast<std::uint8_t>(file[at + 3]), e.reserved) << i;
    }
  }
}

}  // namespace
}  // namespace veldan::test
