// Rows of chains: every linked pair is equal, round the join too when the links wrap.
#include "core/stereo/chain_engine.h"

#include <gtest/gtest.h>

#include <random>

namespace veldan {
namespace {

HiddenRowSettings Settings(int repeat, int patternWidth) {
  HiddenRowSettings s;
  s.zScale = 1.0;
  s.repeatScale = static_cast<std::int16_t>(repeat);
  s.patternWidth = static_cast<std::int16_t>(patternWidth);
  return s;
}

TEST(ChainEngine, LinkedPixelsAreEqualAndWrappedLinksJoinTheEdges) {
  std::mt19937 bits(3);
  constexpr int kWidth = 240;
  constexpr int kRepeat = 60;
  std::vector<std::uint8_t> pattern(kRepeat);
  for (std::uint8_t& p : pattern) p = static_cast<std::uint8_t>(bits());
  for (bool wrap : {false, true}) {
    ChainEngine engine(wrap);
    engine.Start(Settings(kRepeat, kRepeat), kWidth, RowPixels::kIndices);
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<std::uint8_t> depth(kWidth);
      for (std::uint8_t& d : depth) d = static_cast<std::uint8_t>(bits() % 20);
      std::vector<std::uint8_t> out(kWidth);
      engine.Make(depth, pattern, out);
      int across = 0;
      for (int x = 0; x < kWidth; ++x) {
        const int s = kRepeat - depth[static_cast<std::size_t>(x)];
        int l = x - s / 2;
        int r = l + s;
        if (!wrap && (l < 0 || r >= kWidth)) continue;
        across += l < 0 || r >= kWidth;
        l = (l + kWidth) % kWidth;
        r %= kWidth;
        ASSERT_EQ(out[static_cast<std::size_t>(l)], out[static_cast<std::size_t>(r)])
            << "wrap " << wrap << " x " << x;
      }
      EXPECT_EQ(across > 0, wrap);
    }
  }
}

TEST(ChainEngine, AFlatRowRepeatsThePatternFromItsRoots) {
  ChainEngine engine(false);
  engine.Start(Settings(8, 8), 30, RowPixels::kIndices);
  const std::vector<std::uint8_t> depth(30, 0);
  std::vector<std::uint16_t> roots(30);
  engine.Roots(depth, roots);
  for (int x = 0; x < 30; ++x) EXPECT_EQ(roots[static_cast<std::size_t>(x)], x % 8) << x;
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
