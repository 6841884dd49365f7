// The generated patterns: noise of the asked spectrum that tiles, dots of N colours,
// and the names that ask for them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/patterns/dft.h"
#include "core/patterns/dot_tile.h"
#include "core/patterns/generated_pattern.h"
#include "core/patterns/noise_tile.h"

namespace veldan {
namespace {

// The log-log slope of the radially averaged power spectrum of a grey tile, fitted
// over the frequencies from 2 cycles a tile to a quarter cycle a pixel.
double SpectralSlope(const std::vector<std::uint8_t>& tile, int n) {
  // The tile's mean is left in: it falls wholly into frequency 0, ring 0, which the fit leaves
  // out.
  std::vector<Complex> grid(tile.begin(), tile.end());
  Dft2(grid, n, n, false);
  std::vector<double> power(static_cast<std::size_t>(n), 0);
  std::vector<int> count(static_cast<std::size_t>(n), 0);
  for (int v = 0; v < n; ++v) {
    for (int u = 0; u < n; ++u) {
      // The upper indices are the negative frequencies: for n = 128, u = 127 is one cycle a tile,
      // as u = 1 is.
      const int fu = std::min(u, n - u);
      const int fv = std::min(v, n - v);
      // Rings one step wide. The corner is farthest: for n = 128, hypot(64, 64) rounds to 91,
      // still a bin among the n.
      const auto r = static_cast<std::size_t>(std::lround(std::hypot(fu, fv)));
      if (r >= power.size()) continue;
      power[r] += std::norm(grid[static_cast<std::size_t>(v * n + u)]);
      ++count[r];
    }
  }
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int m = 0;
  // Ring r holds at least the frequency (r, 0), so no count here is zero. The last ring is 32 for
  // a tile of 128 and 25 for one of 100.
  for (int r = 2; r <= n / 4; ++r) {
    const double x = std::log(r);
    const double y =
        std::log(power[static_cast<std::size_t>(r)] / count[static_cast<std::size_t>(r)]);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    ++m;
  }
  // The least-squares slope of y on x. A constant factor in the power, such as a transform's
  // scaling, shifts every y alike and leaves the slope as it is.
  return (m * sxy - sx * sy) / (m * sxx - sx * sx);
}

// The mean step across the tile's joins against the mean step between neighbours
// inside it: 1 when the join is like any other pair of neighbours.
double JoinRatio(const std::vector<std::uint8_t>& tile, int n) {
  double join = 0, inside = 0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int next = (x + 1) % n;
      // One step to the right in row y plus one down in column y, x and y changing roles; both
      // cross a join when next is 0.
      const double step = std::abs(tile[static_cast<std::size_t>(y * n + x)] -
                                   tile[static_cast<std::size_t>(y * n + next)]) +
                          std::abs(tile[static_cast<std::size_t>(x * n + y)] -
                                   tile[static_cast<std::size_t>(((x + 1) % n) * n + y)]);
      (next == 0 ? join : inside) += step;
    }
  }
  // Each y adds one term to join and n - 1 to inside. A term is two steps in both sums, so that
  // factor cancels.
  return (join / n) / (inside / (n * (n - 1.0)));
}

TEST(NoiseTile, PowerFallsAsAskedAndTheTileHasNoSeam) {
  struct Case {
    NoiseColour colour;
    double slope;
    int size;
  };
  // From 10 cycles to 20 the power of pink halves and that of brown falls to a quarter. Size 100
  // is no power of two.
  for (const Case& c : {Case{NoiseColour::kWhite, 0, 128}, Case{NoiseColour::kPink, -1, 128},
                        Case{NoiseColour::kBrown, -2, 128}, Case{NoiseColour::kPink, -1, 100}}) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      const std::vector<std::uint8_t> tile = NoiseTile(c.colour, c.size, c.size, 1, seed);
      // The asked slopes lie 1 apart, so a tolerance of 0.2 cannot take one colour for another.
      EXPECT_NEAR(SpectralSlope(tile, c.size), c.slope, 0.2)
          << static_cast<int>(c.colour) << " size " << c.size << " seed " << seed;
      // White noise has unrelated neighbours everywhere, so pink and brown are the rows that
      // really test the join.
      EXPECT_NEAR(JoinRatio(tile, c.size), 1.0, 0.2) << static_cast<int>(c.colour);
    }
  }
}

TEST(NoiseTile, ColourNoiseHasThreeChannelsOfTheirOwn) {
  const std::vector<std::uint8_t> tile = NoiseTile(NoiseColour::kPink, 64, 64, 3, 5);
  ASSERT_EQ(tile.size(), 64u * 64u * 3u);
  int same = 0;
  // Channels of their own still agree by chance now and then, so up to 408 of the 4096 pixels may;
  // one grey copied to all channels would give 4096.
  for (std::size_t i = 0; i < tile.size(); i += 3) same += tile[i] == tile[i + 1];
  EXPECT_LT(same, 64 * 64 / 10);
  EXPECT_EQ(tile, NoiseTile(NoiseColour::kPink, 64, 64, 3, 5));  // the seed decides
  EXPECT_NE(tile, NoiseTile(NoiseColour::kPink, 64, 64, 3, 6));
}

TEST(DotTile, EveryColourOfTheNIsUsedAndNoOther) {
  for (int n : {2, 3, 16, 256}) {
    const DotTile tile = MakeDotTile(100, 100, n, 9);
    ASSERT_EQ(tile.colours.size(), static_cast<std::size_t>(n));
    const std::set<std::uint8_t> used(tile.indices.begin(), tile.indices.end());
    EXPECT_EQ(used.size(), static_cast<std::size_t>(n));
    // The largest index is below n and n different ones occur, so together the two checks say the
    // indices are exactly 0 to n - 1.
    EXPECT_LT(*used.rbegin(), n);
    const std::set<std::tuple<int, int, int>> distinct = [&] {
      std::set<std::tuple<int, int, int>> s;
      for (const Rgb8& c : tile.colours) s.insert({c.red, c.green, c.blue});
      return s;
    }();
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(n)) << n;
  }
}

TEST(GeneratedPattern, Names) {
  struct Case {
    const char* text;
    // False for a plain file name, which gives no pattern and no error.
    bool generated;
    // True where the text asks for a generated pattern but wrongly, which throws.
    bool bad;
    GeneratedPattern::Kind kind;
    NoiseColour noise;
    bool grey;
    int colours;
  };
  using K = GeneratedPattern::Kind;
  const Case cases[] = {
      {"noise=pink", true, false, K::kNoise, NoiseColour::kPink, false, 0},
      {"noise=white,grey", true, false, K::kNoise, NoiseColour::kWhite, true, 0},
      {"noise=brown,gray", true, false, K::kNoise, NoiseColour::kBrown, true, 0},
      {"dots=2", true, false, K::kDots, NoiseColour::kPink, false, 2},
      {"dots=256", true, false, K::kDots, NoiseColour::kPink, false, 256},
      {"noise=red", true, true, K::kNoise, NoiseColour::kPink, false, 0},
      {"noise=pink,", true, true, K::kNoise, NoiseColour::kPink, false, 0},
      {"noise=", true, true, K::kNoise, NoiseColour::kPink, false, 0},
      {"dots=1", true, true, K::kDots, NoiseColour::kPink, false, 0},
      {"dots=257", true, true, K::kDots, NoiseColour::kPink, false, 0},
      {"dots=8x", true, true, K::kDots, NoiseColour::kPink, false, 0},
      {"dots=", true, true, K::kDots, NoiseColour::kPink, false, 0},
      {"PT1.BMP", false, false, K::kNoise, NoiseColour::kPink, false, 0},
      {"noise.png", false, false, K::kNoise, NoiseColour::kPink, false, 0},
  };
  for (const Case& c : cases) {
    // The remaining columns of a bad row are never compared; they only fill the table.
    if (c.bad) {
      EXPECT_THROW(ParseGeneratedPattern(c.text), std::invalid_argument) << c.text;
      continue;
    }
    const std::optional<GeneratedPattern> p = ParseGeneratedPattern(c.text);
    ASSERT_EQ(p.has_value(), c.generated) << c.text;
    if (!p) continue;
    EXPECT_EQ(p->kind, c.kind) << c.text;
    if (c.kind == K::kNoise) {
      EXPECT_EQ(p->noise, c.noise) << c.text;
      EXPECT_EQ(p->grey, c.grey) << c.text;
    } else {
      EXPECT_EQ(p->colours, c.colours) << c.text;
    }
  }
}

}  // namespace
}  // namespace veldan
