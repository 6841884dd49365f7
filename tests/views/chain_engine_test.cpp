// Rows of chains, every linked pair equal; tileable rows, joined round the width.
#include "core/stereo/chain_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/stereo/tileable_engine.h"

namespace veldan {
namespace {

HiddenRowSettings Settings(int repeat, int patternWidth) {
  HiddenRowSettings s;
  s.zScale = 1.0;
  s.repeatScale = static_cast<std::int16_t>(repeat);
  s.patternWidth = static_cast<std::int16_t>(patternWidth);
  return s;
}

TEST(ChainEngine, LinkedPixelsAreEqual) {
  std::mt19937 bits(3);
  constexpr int kWidth = 240;
  constexpr int kRepeat = 60;
  std::vector<std::uint8_t> pattern(kRepeat);
  for (std::uint8_t& p : pattern) p = static_cast<std::uint8_t>(bits());
  ChainEngine engine;
  engine.Start(Settings(kRepeat, kRepeat), kWidth, RowPixels::kIndices);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<std::uint8_t> depth(kWidth);
    for (std::uint8_t& d : depth) d = static_cast<std::uint8_t>(bits() % 20);
    std::vector<std::uint8_t> out(kWidth);
    engine.Make(depth, pattern, out);
    for (int x = 0; x < kWidth; ++x) {
      const int s = kRepeat - depth[static_cast<std::size_t>(x)];
      const int l = x - s / 2;
      const int r = l + s;
      if (l < 0 || r >= kWidth) continue;
      ASSERT_EQ(out[static_cast<std::size_t>(l)], out[static_cast<std::size_t>(r)]) << x;
    }
  }
}

TEST(ChainEngine, AFlatRowRepeatsThePatternFromItsRoots) {
  ChainEngine engine;
  engine.Start(Settings(8, 8), 30, RowPixels::kIndices);
  const std::vector<std::uint8_t> depth(30, 0);
  std::vector<std::uint16_t> roots(30);
  engine.Roots(depth, roots);
  for (int x = 0; x < 30; ++x) EXPECT_EQ(roots[static_cast<std::size_t>(x)], x % 8) << x;
}

// Each pixel against the pixel one (scaled) separation to its right, round the join
// for the pixels near the right edge: the share of equal pairs across the join is the
// share inside.
TEST(TileableEngine, RowsJoinRoundTheWidthAsInside) {
  std::mt19937 bits(5);
  constexpr int kWidth = 320;
  constexpr int kRepeat = 80;
  std::vector<std::uint8_t> pattern(kRepeat);
  for (std::uint8_t& p : pattern) p = static_cast<std::uint8_t>(bits());
  TileableEngine engine;
  engine.Start(Settings(kRepeat, kRepeat), kWidth, RowPixels::kIndices);
  int across = 0, acrossEqual = 0, inside = 0, insideEqual = 0;
  for (int trial = 0; trial < 40; ++trial) {
    // A raised block of random width and height: each row holds a fraction of a repeat
    // more than the far plane would.
    std::vector<std::uint8_t> depth(kWidth, 0);
    const int from = static_cast<int>(bits() % 200);
    const int to = from + 20 + static_cast<int>(bits() % 100);
    const auto height = static_cast<std::uint8_t>(5 + bits() % 20);
    for (int x = from; x < to; ++x) depth[static_cast<std::size_t>(x)] = height;
    std::vector<std::uint8_t> out(kWidth);
    engine.Make(depth, pattern, out);
    std::vector<double> phase(kWidth);
    double scale = 1;
    engine.Phases(depth, phase, scale);
    EXPECT_NEAR(scale, 1.0, 0.5 * kRepeat / kWidth);
    for (int x = 0; x < kWidth; ++x) {
      if (depth[static_cast<std::size_t>(x)] != 0) continue;
      const int partner = x + static_cast<int>(std::lround(kRepeat / scale));
      const bool equal =
          out[static_cast<std::size_t>(x)] == out[static_cast<std::size_t>(partner % kWidth)];
      // Only pairs with the far plane all between them are linked at its separation.
      bool flat = true;
      for (int t = x; t <= partner; ++t)
        flat = flat && depth[static_cast<std::size_t>(t % kWidth)] == 0;
      if (!flat) continue;
      (partner >= kWidth ? across : inside) += 1;
      (partner >= kWidth ? acrossEqual : insideEqual) += equal;
    }
  }
  ASSERT_GT(across, 1000);
  const double acrossShare = static_cast<double>(acrossEqual) / across;
  const double insideShare = static_cast<double>(insideEqual) / inside;
  EXPECT_GT(insideShare, 0.6);  // a scaled separation falls between pixels
  EXPECT_NEAR(acrossShare, insideShare, 0.05);
}

TEST(TileableEngine, AFarPlaneRowIsThePatternRepeated) {
  TileableEngine engine;
  engine.Start(Settings(8, 8), 32, RowPixels::kIndices);
  const std::vector<std::uint8_t> pattern{0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<std::uint8_t> depth(32, 0);
  std::vector<std::uint8_t> out(32);
  engine.Make(depth, pattern, out);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(out[static_cast<std::size_t>(x)], x % 8) << x;
}

TEST(TileableRepeat, TheNearestDivisorOfTheWidth) {
  struct Case {
    int width, repeat;
    std::optional<int> want;
  };
  for (const Case& c : {Case{640, 100, 80}, Case{640, 128, 128}, Case{600, 100, 100},
                        Case{641, 100, std::nullopt}, Case{300, 110, 100}, Case{90, 100, 90}}) {
    EXPECT_EQ(TileableRepeat(c.width, c.repeat), c.want) << c.width << " " << c.repeat;
  }
}

}  // namespace
}  // namespace veldan
