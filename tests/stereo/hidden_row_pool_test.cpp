// The pool hands back every row made ahead as the row algorithm makes it, in order,
// whether workers make the blocks, the caller makes them (no worker could start,
// or none has taken a block yet), or both; rows filled without `ahead` are left
// alone, a block of such rows alone is refilled only once no thread is on it, and a
// pool dropped with rows still in flight ends cleanly.
#include "core/stereo/hidden_row_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/stereo/hidden_row.h"

namespace veldan {
namespace {

struct Rows {
  std::vector<std::vector<std::uint8_t>> depth, pattern;
};

Rows RandomRows(int count, int width, std::size_t patternEntries, unsigned seed) {
  std::mt19937 rng(seed);
  Rows rows;
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> depth(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> pattern(patternEntries);
    // Steps of random depth, so that the links differ from row to row.
    const int step = static_cast<int>(rng() % 60) + 1;
    for (int x = 0; x < width; ++x) depth[static_cast<std::size_t>(x)] = (x / step) % 2 ? 40 : 0;
    for (auto& p : pattern) p = static_cast<std::uint8_t>(rng());
    rows.depth.push_back(std::move(depth));
    rows.pattern.push_back(std::move(pattern));
  }
  return rows;
}

TEST(HiddenRowPool, EveryRowMadeAheadIsTheAlgorithmsRowInOrder) {
  // Which rows the caller leaves ahead: all but every fifth, or every other block
  // whole (a block of rows all the caller's own is never taken, only released).
  using Ahead = bool (*)(std::int64_t n);
  const Ahead fifths = [](std::int64_t n) { return n % 5 != 3; };
  const Ahead blocks = [](std::int64_t n) { return n / HiddenRowPool::kBlockRows % 2 == 0; };
  struct Case {
    int workers;
    int rows;
    Symmetry symmetry;
    Ahead ahead;
  };
  const Case cases[] = {{0, 37, Symmetry::kSymm, fifths},  {1, 16, Symmetry::kLtr, fifths},
                        {3, 101, Symmetry::kRtl, fifths},  {4, 1, Symmetry::kSymm, fifths},
                        {7, 250, Symmetry::kSymm, fifths}, {2, 64, Symmetry::kLtr, fifths},
                        {4, 300, Symmetry::kSymm, blocks}, {0, 50, Symmetry::kRtl, blocks}};
  constexpr int kWidth = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.rows << " rows");
    HiddenRowSettings settings;
    settings.repeatScale = 60;
    settings.patternWidth = 60;
    settings.zScale = 0.5;
    settings.symmetry = c.symmetry;
    HiddenRowWork work;
    StartHiddenRun(settings, kWidth, work);
    const Rows rows = RandomRows(c.rows, kWidth, work.PatternEntriesRead(), 7u + c.rows);
    HiddenRowPool pool(work, c.workers, c.workers + 2);
    std::int64_t filled = 0;
    for (std::int64_t n = 0; n < c.rows; ++n) {
      // The caller fills as far ahead as there is room, as the run does.
      while (filled < c.rows && filled < n + pool.Capacity() && pool.HasRoomFor(filled)) {
        const auto i = static_cast<std::size_t>(filled);
        std::copy(rows.pattern[i].begin(), rows.pattern[i].end(), pool.PatternOf(filled).begin());
        std::copy(rows.depth[i].begin(), rows.depth[i].end(), pool.DepthOf(filled).begin());
        pool.Filled(filled, c.ahead(filled));
        ++filled;
      }
      if (filled == c.rows) pool.Flush();
      if (c.ahead(n)) {
        const auto i = static_cast<std::size_t>(n);
        const HiddenRow want = ComputeHiddenRow(rows.depth[i], rows.pattern[i], settings);
        const auto got = pool.Hidden(n);
        ASSERT_TRUE(std::equal(got.begin(), got.end(), want.pixels.begin(), want.pixels.end()))
            << "row " << n;
      }
      pool.Release(n);
    }
  }
}

TEST(HiddenRowPool, DroppedWithBlocksInFlightItEndsCleanly) {
  HiddenRowSettings settings;
  settings.repeatScale = 80;
  settings.patternWidth = 80;
  HiddenRowWork work;
  StartHiddenRun(settings, 640, work);
  const Rows rows = RandomRows(96, 640, work.PatternEntriesRead(), 3);
  for (int round = 0; round < 20; ++round) {
    HiddenRowPool pool(work, 4, 6);
    for (std::int64_t n = 0; n < pool.Capacity(); ++n) {
      const auto i = static_cast<std::size_t>(n);
      std::copy(rows.pattern[i].begin(), rows.pattern[i].end(), pool.PatternOf(n).begin());
      std::copy(rows.depth[i].begin(), rows.depth[i].end(), pool.DepthOf(n).begin());
      pool.Filled(n, true);
    }
    // Only the first row is taken, as after an Esc; the rest is dropped with the pool.
    const HiddenRow want = ComputeHiddenRow(rows.depth[0], rows.pattern[0], settings);
    const auto got = pool.Hidden(0);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.pixels.begin(), want.pixels.end()));
  }
}

}  // namespace
}  // namespace veldan
