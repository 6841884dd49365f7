// Rows of chains, every linked pair equal; tileable rows, joined round the width.
#include "core/stereo/chain_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>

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

// Depth rows of 640 pixels for a repeat of 80 (depths are pixels of shift).
std::vector<std::uint8_t> Block(int from, int to, int height) {
  std::vector<std::uint8_t> depth(640, 0);
  for (int x = from; x < to; ++x)
    depth[static_cast<std::size_t>(x % 640)] = static_cast<std::uint8_t>(height);
  return depth;
}

// Cells of 128 pixels at random depths, the join in the middle of one.
std::vector<std::uint8_t> RandomSteps(unsigned seed, int deepest) {
  std::mt19937 bits(seed);
  std::vector<int> cells(5);
  for (int& c : cells) c = static_cast<int>(bits() % static_cast<unsigned>(deepest + 1));
  std::vector<std::uint8_t> depth(640);
  for (int x = 0; x < 640; ++x) {
    depth[static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(cells[static_cast<std::size_t>((x + 64) % 640 / 128)]);
  }
  return depth;
}

std::vector<std::uint8_t> SphereRow(double halfChord, int deepest) {
  std::vector<std::uint8_t> depth(640, 0);
  for (int x = 0; x < 640; ++x) {
    const double r = (x - 320) / 200.0;
    const double inside = halfChord * halfChord - r * r;
    if (inside > 0)
      depth[static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::lround(deepest * std::sqrt(inside)));
  }
  return depth;
}

// Each pixel whose link spans one depth against the pixels a scaled separation to its
// right, round the join for the pixels near the right edge: one of the two whole
// pixels about it has its colour, across the join as inside. And the row keeps most
// of the colours a row of the same depths has in a picture that does not tile (its
// chains), where links honoured round the width would leave a handful.
TEST(TileableEngine, EveryPixelsColourComesAgainOneSeparationOnRoundTheJoin) {
  constexpr int kWidth = 640;
  constexpr int kRepeat = 80;
  std::vector<std::uint8_t> pattern(kRepeat);
  for (int i = 0; i < kRepeat; ++i)
    pattern[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> depth;
  };
  const std::vector<Case> cases = {
      {"the far plane", std::vector<std::uint8_t>(kWidth, 0)},
      {"a raised block", Block(100, 260, 15)},
      {"a block across the join", Block(590, 700, 20)},
      {"random steps", RandomSteps(1, 24)},
      {"other random steps", RandomSteps(4, 24)},
      {"deep random steps", RandomSteps(7, 38)},
      {"a sphere's row", SphereRow(0.8, 24)},
      {"a sphere's middle row", SphereRow(1.0, 24)},
  };
  TileableEngine engine;
  engine.Start(Settings(kRepeat, kRepeat), kWidth, RowPixels::kIndices);
  ChainEngine line;
  line.Start(Settings(kRepeat, kRepeat), kWidth, RowPixels::kIndices);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> out(kWidth);
    engine.Make(c.depth, pattern, out);
    std::vector<double> phase(kWidth);
    double scale = 1;
    engine.Phases(c.depth, phase, scale);
    // The separation of depth d, scaled as the row is.
    auto separation = [&](int at) {
      return (kRepeat - c.depth[static_cast<std::size_t>((at + kWidth) % kWidth)]) / scale;
    };
    int across = 0, inside = 0;
    double worst = 0;
    for (int x = 0; x < kWidth; ++x) {
      const double s = separation(x);
      // Only links over depths that change by a step at most from pixel to pixel: a
      // link over a depth's edge is the eyes' seeing round it.
      bool smooth = true, flat = true;
      for (int t = x - 1; t <= x + static_cast<int>(s) + 2; ++t) {
        const int a = c.depth[static_cast<std::size_t>((t + kWidth) % kWidth)];
        const int b = c.depth[static_cast<std::size_t>((t + 1 + kWidth) % kWidth)];
        smooth = smooth && std::abs(a - b) <= 1;
        flat = flat && a == b;
      }
      if (!smooth) continue;
      // The pixel of x's colour nearest its separation about their middle.
      double off = kRepeat;
      for (int y = x + kRepeat / 2; y < x + 2 * kRepeat; ++y) {
        if (out[static_cast<std::size_t>(y % kWidth)] != out[static_cast<std::size_t>(x)]) continue;
        const double middle = (separation((x + y) / 2) + separation((x + y + 1) / 2)) / 2;
        off = std::min(off, std::abs(y - x - middle));
      }
      // Over one depth, one of the two whole pixels about the separation; where the
      // depth slopes, within two pixels: the row's places follow the depth over the whole link.
      EXPECT_LT(off, flat ? 1.0 : 2.0) << "pixel " << x << " of separation " << s;
      worst = std::max(worst, off);
      (x + s >= kWidth ? across : inside) += 1;
    }
    EXPECT_GT(across, 20);
    EXPECT_GT(inside, 100);
    std::vector<std::uint16_t> roots(kWidth);
    line.Roots(c.depth, roots);
    const std::set<std::uint16_t> chains(roots.begin(), roots.end());
    const std::set<std::uint8_t> colours(out.begin(), out.end());
    EXPECT_GE(static_cast<double>(colours.size()), 0.6 * static_cast<double>(chains.size()));
    std::printf(
        "  tileable, %s: %zu colours a row (%zu chains in a row that does not tile), "
        "%d links inside and %d across the join, the farthest %.2f pixel off\n",
        c.name, colours.size(), chains.size(), inside, across, worst);
  }
}

// A repeat of 80 is no binary fraction: its phases miss whole steps by an ulp.
TEST(TileableEngine, AFarPlaneRowIsThePatternRepeated) {
  for (const int repeat : {8, 80}) {
    SCOPED_TRACE(repeat);
    const int width = 4 * repeat;
    TileableEngine engine;
    engine.Start(Settings(repeat, repeat), width, RowPixels::kIndices);
    std::vector<std::uint8_t> pattern(static_cast<std::size_t>(repeat));
    for (int i = 0; i < repeat; ++i)
      pattern[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const std::vector<std::uint8_t> depth(static_cast<std::size_t>(width), 0);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width));
    engine.Make(depth, pattern, out);
    for (int x = 0; x < width; ++x) EXPECT_EQ(out[static_cast<std::size_t>(x)], x % repeat) << x;
  }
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
