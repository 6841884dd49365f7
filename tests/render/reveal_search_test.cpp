// The reveal's block matching by running sums, tile by tile and band by band, against
// the search of each pixel's window on its own: every field of every pixel alike, at
// the picture's edges (windows cut, pairs outside), across tiles and bands, with and
// without the valleys, over all columns and a few.
#include "render/reveal_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace veldan::test {
namespace {

// A hidden image 300 x 40 (two tiles wide): each pixel repeats the one 20 (left) or
// 26 (right) to its left, and a patch of noise repeats nothing.
RgbPicture Hidden() {
  RgbPicture p{300, 40, std::vector<std::uint8_t>(300 * 40 * 3)};
  std::mt19937 rng(3);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int s = x < 150 ? 20 : 26;
      const bool noise = x < s || (x >= 200 && x < 230 && y >= 10 && y < 25);
      for (int c = 0; c < 3; ++c) {
        const auto at = static_cast<std::size_t>((y * p.width + x) * 3 + c);
        p.rgb[at] = noise ? static_cast<std::uint8_t>(rng()) : p.rgb[at - 3 * s];
      }
    }
  }
  return p;
}

// One pixel's search, window by window: the mean difference over the window's
// pairs inside the picture, unknown with fewer than 28 of them.
PixelSearch ByWindows(const RgbPicture& p, int x, int y, int lo, int hi) {
  PixelSearch ps;
  float previous = kNone;
  for (int s = lo; s <= hi; ++s) {
    int sum = 0;
    int n = 0;
    for (int r = std::max(0, y - 3); r <= std::min(p.height - 1, y + 3); ++r) {
      for (int c = std::max(0, x - 3); c <= std::min(p.width - 1, x + 3); ++c) {
        const int u = c - s / 2;
        if (u < 0 || u + s >= p.width) continue;
        for (int k = 0; k < 3; ++k)
          sum += std::abs(p.Row(r)[3 * u + k] - p.Row(r)[3 * (u + s) + k]);
        ++n;
      }
    }
    if (n < 28) {
      previous = kNone;
      continue;
    }
    const float cost = static_cast<float>(sum) / static_cast<float>(n);
    ps.sum += cost;
    ++ps.count;
    const bool take = cost < ps.best && (s <= ps.separation + 2 || cost < 0.7f * ps.best - 0.5f);
    const bool otherValley = s > ps.separation + 2 && cost < previous;
    if (take) {
      if (otherValley) ps.second = std::min(ps.second, ps.best);
      ps.before = previous;
      ps.best = cost;
      ps.separation = s;
      ps.after = kNone;
    } else {
      if (s == ps.separation + 1) ps.after = cost;
      if (otherValley) ps.second = std::min(ps.second, cost);
    }
    previous = cost;
  }
  return ps;
}

TEST(RevealSearch, RunningSumsFindWhatEachWindowFinds) {
  const RgbPicture p = Hidden();
  constexpr int kLo = 8;
  constexpr int kHi = 70;
  struct Case {
    std::string label;
    SearchScope scope;
  };
  SearchScope few;
  few.fromColumn = 40;
  few.toColumn = 290;
  few.valleys = false;
  const std::vector<Case> cases = {{"every column, with the valleys", SearchScope{}},
                                   {"columns 40..289, the best alone", few}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<PixelSearch> results(static_cast<std::size_t>(p.width * p.height));
    // Bands of uneven heights: the windows reach across their edges.
    const std::vector<Band> bands = {{0, 17, results.data()},
                                     {17, 40, results.data() + 17 * p.width}};
    const std::atomic<bool> cancel{false};
    int done = 0;
    SearchBands(p, bands, kLo, kHi, 2, cancel, nullptr, c.scope,
                [&](const Band&, int, int, PixelSearch*) { ++done; });
    EXPECT_GE(done, 2);
    int matched = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const PixelSearch& got = results[static_cast<std::size_t>(y * p.width + x)];
        const bool searched = x >= c.scope.fromColumn && x < c.scope.toColumn;
        PixelSearch want = searched ? ByWindows(p, x, y, kLo, kHi) : PixelSearch{};
        if (searched && !c.scope.valleys) want.before = want.after = want.second = kNone;
        SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
        ASSERT_EQ(got.separation, want.separation);
        ASSERT_EQ(got.best, want.best);
        ASSERT_EQ(got.before, want.before);
        ASSERT_EQ(got.after, want.after);
        ASSERT_EQ(got.second, want.second);
        ASSERT_EQ(got.sum, want.sum);
        ASSERT_EQ(got.count, want.count);
        if (searched && (want.separation == 20 || want.separation == 26)) ++matched;
      }
    }
    // The fixture hides something: most pixels find their repeat.
    EXPECT_GT(matched, p.width * p.height / 2);
  }
}

}  // namespace
}  // namespace veldan::test
