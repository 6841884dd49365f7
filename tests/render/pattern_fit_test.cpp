// A photograph scaled down to the repeat: every pixel the mean of the area of the
// tile it covers, whole pixels and parts of pixels alike, the aspect kept.
#include "render/pattern_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldan::test {
namespace {

// A true-colour tile whose rows (from the bottom) are given as one grey a pixel, the
// channels then grey, grey + 1, grey + 2 so that a mixed-up channel shows.
PatternTile Tile(int width, const std::vector<std::vector<int>>& rows) {
  PatternTile tile;
  tile.width = width;
  tile.height = static_cast<int>(rows.size());
  tile.trueColor = true;
  for (const auto& row : rows) {
    for (int v : row) {
      for (int c = 0; c < 3; ++c) tile.pixels.push_back(static_cast<std::uint8_t>(v + c));
    }
  }
  return tile;
}

TEST(PatternFit, ScaledDownIsTheMeanOfTheAreaEachPixelCovers) {
  struct Case {
    const char* label;
    PatternTile tile;
    int width;
    std::vector<std::vector<int>> want;  // rows from the bottom, the red channel
  };
  const std::vector<Case> cases = {
      {"halved: 2 x 2 blocks", Tile(4, {{0, 40, 100, 200}, {80, 120, 100, 0}}), 2, {{60, 100}}},
      // 3 to 2: each output takes one whole pixel and half of the middle one.
      {"three to two",
       Tile(3, {{0, 90, 180}, {0, 90, 180}, {0, 90, 180}}),
       2,
       {{30, 150}, {30, 150}}},
      {"one wide", Tile(5, {{10, 20, 30, 40, 50}}), 1, {{30}}},
      {"as wide: as it was", Tile(2, {{7, 9}}), 2, {{7, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PatternTile small = ScaledDown(c.tile, c.width);
    ASSERT_EQ(small.width, c.width);
    ASSERT_EQ(small.height, static_cast<int>(c.want.size()));
    EXPECT_TRUE(small.trueColor);
    for (std::size_t r = 0; r < c.want.size(); ++r) {
      for (std::size_t x = 0; x < c.want[r].size(); ++x) {
        const std::size_t at = (r * static_cast<std::size_t>(c.width) + x) * 3;
        for (int ch = 0; ch < 3; ++ch) {
          EXPECT_EQ(small.pixels[at + static_cast<std::size_t>(ch)], c.want[r][x] + ch)
              << "row " << r << " column " << x << " channel " << ch;
        }
      }
    }
  }
}

TEST(PatternFit, ThePhotographsRepeatSuitsThePicture) {
  struct Case {
    int pattern, picture, given, want;
  };
  const Case cases[] = {
      {100, 600, 0, 100},    // a sixth: its own width
      {101, 600, 0, 75},     // wider: an eighth of the picture
      {640, 160, 0, 30},     // at least 30
      {20, 100, 0, 20},      // never wider than the pattern
      {640, 800, 120, 120},  // -r rules
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternRepeat(c.pattern, c.picture, c.given), c.want)
        << c.pattern << " on " << c.picture << ", -r " << c.given;
  }
}

}  // namespace
}  // namespace veldan::test
