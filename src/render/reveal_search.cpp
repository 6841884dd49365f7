#include "render/reveal_search.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/threads/worker_pool.h"
#include "core/threads/workers.h"
#include "render/vector_steps.h"

namespace veldan {
namespace {

// A separation far from the best so far must beat it clearly to replace it: twice
// and three times the true separation match almost as well.
constexpr float kClearly = 0.7f;
// Columns searched together: a tile's state (32 rows x 256 columns x 32 bytes) stays
// in a core's cache over every separation.
constexpr int kTileColumns = 256;
constexpr int kWindowColumns = 2 * kHalfWindowX + 1;
// The pair differences are taken in runs of this many, past the row's end too.
constexpr int kPad = 32;
// The window's rows of horizontal sums and the one leaving it.
constexpr int kRing = 2 * kHalfWindowY + 2;
// Fewer pairs inside the picture than this leave a window's cost unknown.
constexpr float kMinValid = (2 * kHalfWindowX + 1) * (kHalfWindowY + 1);

// The separations searched, and whether the costs about the best and another
// valley's are kept too.
struct Separations {
  int lo = 0;
  int hi = 0;
  bool valleys = true;
};

// A tile's search, one array per field so that a row of it is updated in vector steps.
struct TileState {
  std::vector<float> best, before, after, second, sum, previous;
  std::vector<std::int32_t> separation, count;

  void Reset(std::size_t n) {
    for (auto* v : {&best, &before, &after, &second, &previous}) v->assign(n, kNone);
    sum.assign(n, 0);
    separation.assign(n, 0);
    count.assign(n, 0);
  }
};

// One thread's buffers. The sums fit 16 bits: a window holds 49 pairs of at most
// 3 x 255 each.
struct BandWork {
  int rows = 0;                      // of the planes: the band and the window's reach
  std::vector<std::uint8_t> planes;  // red, green, blue planes of those rows
  std::vector<std::uint16_t> diff;   // one row's pair differences
  // For each of the two separations folded together:
  std::array<std::vector<std::uint16_t>, 2> ring;    // kRing rows of horizontal window sums
  std::array<std::vector<std::uint16_t>, 2> column;  // their sums over the window's rows
  std::array<std::vector<float>, 2> inside;  // columns of each window with pairs in the picture
  TileState state;
};

// The band's rows r0..r1 - 1 as three planes.
void SplitPlanes(const RgbPicture& p, int r0, int r1, BandWork& w) {
  const auto W = static_cast<std::size_t>(p.width);
  w.rows = r1 - r0;
  w.planes.resize(3 * static_cast<std::size_t>(w.rows) * W + kPad);
  for (int r = r0; r < r1; ++r) {
    const std::uint8_t* in = p.Row(r);
    for (std::size_t c = 0; c < 3; ++c) {
      std::uint8_t* out =
          w.planes.data() +
          (c * static_cast<std::size_t>(w.rows) + static_cast<std::size_t>(r - r0)) * W;
      for (std::size_t x = 0; x < W; ++x) out[x] = in[3 * x + c];
    }
  }
}

// The pair differences of n pixels of one row, red, green and blue added: pairs
// (a[i], a[i + s]) in each plane, the planes `plane` apart.
[[gnu::always_inline]] inline void PairDifferences(const std::uint8_t* __restrict a,
                                                   std::size_t plane, int s, int n,
                                                   std::uint16_t* __restrict out) {
  const auto far = static_cast<std::size_t>(s);
  const auto apart = [](std::uint8_t u, std::uint8_t v) {
    return static_cast<std::uint16_t>(std::max(u, v) - std::min(u, v));
  };
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    out[i] = static_cast<std::uint16_t>(apart(a[i], a[i + far]) +
                                        apart(a[plane + i], a[plane + i + far]) +
                                        apart(a[2 * plane + i], a[2 * plane + i + far]));
  }
}

// Which columns a row's pairs at separation s cover, as the pixels x whose pair
// (x - s/2, x - s/2 + s) lies inside the picture: from..to - 1.
struct Inside {
  int from = 0;
  int to = 0;
};

Inside InsideAt(int width, int s) {
  const int half = s / 2;
  return Inside{half, std::max(half, width - s + half)};
}

// The horizontal window sums at separation s of plane row `row` (of the band's
// planes) for the tile's columns x0..x1 - 1, into `out`.
[[gnu::always_inline]] inline void RowSums(BandWork& w, int width, int row, int s, int x0, int x1,
                                           Inside in, std::uint16_t* out) {
  const int from = x0 - kHalfWindowX;  // diff[i] is column from + i
  const int n = x1 - x0 + 2 * kHalfWindowX;
  const int a = std::clamp(in.from, from, from + n);
  const int b = std::clamp(in.to, a, from + n);
  std::fill(w.diff.begin(), w.diff.begin() + (a - from), std::uint16_t{0});
  if (a < b) {
    const auto plane = static_cast<std::size_t>(w.rows) * static_cast<std::size_t>(width);
    const std::uint8_t* start = w.planes.data() +
                                static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(a - s / 2);
    // In whole vector steps, kPad at most past b (the buffers have room, and the
    // pixels past b are cleared next): a loop's scalar tail cost a sixth of the search.
    PairDifferences(start, plane, s, (b - a + kPad - 1) / kPad * kPad, w.diff.data() + (a - from));
  }
  std::fill(w.diff.begin() + (b - from), w.diff.begin() + n, std::uint16_t{0});
  const std::uint16_t* __restrict d = w.diff.data();
  for (int i = 0; i < x1 - x0; ++i) {
    out[i] = static_cast<std::uint16_t>(d[i] + d[i + 1] + d[i + 2] + d[i + 3] + d[i + 4] +
                                        d[i + 5] + d[i + 6]);
  }
}

// One row's costs at a separation s: the window sums and each window's columns whose
// pairs lie inside the picture.
struct RowCosts {
  const std::uint16_t* columns = nullptr;
  const float* inside = nullptr;
  int s = 0;
};

// Folds one row's costs at kSteps separations (1 or 2, in order) into its search,
// the window's rows inside the picture `rows`. Two at a time, a pixel's search is
// read and written once for both. The fields come as parameters: only there does
// the compiler take __restrict at its word.
template <int kSteps>
[[gnu::always_inline]] inline void FoldCosts(const std::array<RowCosts, 2>& costs, float rows,
                                             int n, float* __restrict best,
                                             float* __restrict before, float* __restrict after,
                                             float* __restrict second, float* __restrict sum,
                                             float* __restrict previous,
                                             std::int32_t* __restrict separation,
                                             std::int32_t* __restrict count) {
  const std::uint16_t* __restrict columns0 = costs[0].columns;
  const std::uint16_t* __restrict columns1 = costs[1].columns;
  const float* __restrict inside0 = costs[0].inside;
  const float* __restrict inside1 = costs[1].inside;
  for (int i = 0; i < n; ++i) {
    float b = best[i];
    float prev = previous[i];
    float sec = second[i];
    float bef = before[i];
    float aft = after[i];
    float total = sum[i];
    std::int32_t sep = separation[i];
    std::int32_t tried = count[i];
    const auto step = [&](std::uint16_t window, float inside, int s) {
      const float pairs = rows * inside;
      // Without pairs the quotient is no number, and goes unused.
      const float cost = static_cast<float>(window) / pairs;
      const std::int32_t valid = Mask(pairs >= kMinValid);
      const std::int32_t near = Mask(s <= sep + 2);
      const std::int32_t take =
          valid & Mask(cost < b) & (near | Mask(cost < kClearly * b - kClearMargin));
      // Another valley's cost counts while it descends, so that the slope of the best
      // valley is not taken for a second match.
      const std::int32_t otherValley = valid & ~near & Mask(cost < prev);
      const std::int32_t follows = valid & Mask(s == sep + 1);
      sec = std::min(sec, Pick(otherValley, Pick(take, b, cost), kNone));
      bef = Pick(take, prev, bef);
      aft = Pick(take, kNone, Pick(follows, cost, aft));
      b = Pick(take, cost, b);
      sep = Pick(take, s, sep);
      total += Pick(valid, cost, 0.0f);
      tried -= valid;
      prev = Pick(valid, cost, kNone);
    };
    step(columns0[i], inside0[i], costs[0].s);
    if constexpr (kSteps == 2) step(columns1[i], inside1[i], costs[1].s);
    best[i] = b;
    previous[i] = prev;
    second[i] = sec;
    before[i] = bef;
    after[i] = aft;
    sum[i] = total;
    separation[i] = sep;
    count[i] = tried;
  }
}

// The best alone: the separation, its cost and the mean cost, without the costs
// about it or another valley's.
template <int kSteps>
[[gnu::always_inline]] inline void FoldBest(const std::array<RowCosts, 2>& costs, float rows, int n,
                                            float* __restrict best, float* __restrict sum,
                                            std::int32_t* __restrict separation,
                                            std::int32_t* __restrict count) {
  const std::uint16_t* __restrict columns0 = costs[0].columns;
  const std::uint16_t* __restrict columns1 = costs[1].columns;
  const float* __restrict inside0 = costs[0].inside;
  const float* __restrict inside1 = costs[1].inside;
  for (int i = 0; i < n; ++i) {
    float b = best[i];
    float total = sum[i];
    std::int32_t sep = separation[i];
    std::int32_t tried = count[i];
    const auto step = [&](std::uint16_t window, float inside, int s) {
      const float pairs = rows * inside;
      const float cost = static_cast<float>(window) / pairs;
      const std::int32_t valid = Mask(pairs >= kMinValid);
      const std::int32_t take =
          valid & Mask(cost < b) & (Mask(s <= sep + 2) | Mask(cost < kClearly * b - kClearMargin));
      b = Pick(take, cost, b);
      sep = Pick(take, s, sep);
      total += Pick(valid, cost, 0.0f);
      tried -= valid;
    };
    step(columns0[i], inside0[i], costs[0].s);
    if constexpr (kSteps == 2) step(columns1[i], inside1[i], costs[1].s);
    best[i] = b;
    sum[i] = total;
    separation[i] = sep;
    count[i] = tried;
  }
}

template <int kSteps>
[[gnu::always_inline]] inline void UpdateRow(const std::array<RowCosts, 2>& costs, float rows,
                                             int n, bool valleys, TileState& t, std::size_t at) {
  if (valleys) {
    FoldCosts<kSteps>(costs, rows, n, t.best.data() + at, t.before.data() + at, t.after.data() + at,
                      t.second.data() + at, t.sum.data() + at, t.previous.data() + at,
                      t.separation.data() + at, t.count.data() + at);
  } else {
    FoldBest<kSteps>(costs, rows, n, t.best.data() + at, t.sum.data() + at,
                     t.separation.data() + at, t.count.data() + at);
  }
}

// Searches the tile of columns x0..x1 - 1 of rows y0..y1 - 1 over separations lo..hi;
// the band's planes start at row r0 and end at r1. The loops above are inlined here,
// in each of its compilations.
VELDAN_WIDE_VECTOR_CLONES void SearchTile(const RgbPicture& p, int y0, int y1, int r0, int r1,
                                          int x0, int x1, const Separations& tried, BandWork& w,
                                          PixelSearch* results, const std::atomic<bool>& cancel) {
  const int n = x1 - x0;
  const auto N = static_cast<std::size_t>(n);
  w.state.Reset(static_cast<std::size_t>(y1 - y0) * N);
  // Two separations at a time, each with its own window sums.
  for (int s0 = tried.lo; s0 <= tried.hi && !cancel.load(std::memory_order_relaxed); s0 += 2) {
    const int steps = s0 + 1 <= tried.hi ? 2 : 1;
    std::array<Inside, 2> in{};
    std::array<RowCosts, 2> costs{};
    for (int k = 0; k < steps; ++k) {
      const int s = s0 + k;
      in[static_cast<std::size_t>(k)] = InsideAt(p.width, s);
      float* inside = w.inside[static_cast<std::size_t>(k)].data();
      for (int i = 0; i < n; ++i) {
        const int x = x0 + i;
        inside[i] = static_cast<float>(std::max(
            0, std::min(x + kHalfWindowX + 1, in[k].to) - std::max(x - kHalfWindowX, in[k].from)));
      }
      std::fill(w.column[static_cast<std::size_t>(k)].begin(),
                w.column[static_cast<std::size_t>(k)].begin() + n, std::uint16_t{0});
      costs[static_cast<std::size_t>(k)] =
          RowCosts{w.column[static_cast<std::size_t>(k)].data(), inside, s};
    }
    const auto slot = [&](int k, int r) {
      return w.ring[static_cast<std::size_t>(k)].data() + static_cast<std::size_t>(r % kRing) * N;
    };
    const auto add = [&](int r) {
      for (int k = 0; k < steps; ++k) {
        std::uint16_t* h = slot(k, r);
        RowSums(w, p.width, r - r0, s0 + k, x0, x1, in[static_cast<std::size_t>(k)], h);
        std::uint16_t* column = w.column[static_cast<std::size_t>(k)].data();
        for (int i = 0; i < n; ++i) column[i] += h[i];
      }
    };
    // The window of row y0 spans rows y0 - h .. y0 + h; later rows slide it.
    for (int r = r0; r < std::min(r1, y0 + kHalfWindowY); ++r) add(r);
    for (int y = y0; y < y1; ++y) {
      const int enter = y + kHalfWindowY;
      const int leave = y - kHalfWindowY - 1;
      if (enter < r1) add(enter);
      if (leave >= r0) {
        for (int k = 0; k < steps; ++k) {
          const std::uint16_t* h = slot(k, leave);
          std::uint16_t* column = w.column[static_cast<std::size_t>(k)].data();
          for (int i = 0; i < n; ++i) column[i] -= h[i];
        }
      }
      const auto rows = static_cast<float>(std::min(p.height, y + kHalfWindowY + 1) -
                                           std::max(0, y - kHalfWindowY));
      const std::size_t at = static_cast<std::size_t>(y - y0) * N;
      if (steps == 2) {
        UpdateRow<2>(costs, rows, n, tried.valleys, w.state, at);
      } else {
        UpdateRow<1>(costs, rows, n, tried.valleys, w.state, at);
      }
    }
  }
  const TileState& t = w.state;
  for (int y = y0; y < y1; ++y) {
    PixelSearch* line =
        results + static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(p.width);
    for (std::size_t i = 0; i < N; ++i) {
      const std::size_t k = static_cast<std::size_t>(y - y0) * N + i;
      line[static_cast<std::size_t>(x0) + i] = PixelSearch{
          t.best[k], t.before[k], t.after[k], t.separation[k], t.second[k], t.sum[k], t.count[k]};
    }
  }
}

// Searches rows y0..y1 - 1, columns x0..x1 - 1, over separations lo..hi, tile by tile.
void SearchBand(const RgbPicture& p, int y0, int y1, int x0, int x1, const Separations& tried,
                BandWork& w, PixelSearch* results, const std::atomic<bool>& cancel) {
  const int r0 = std::max(0, y0 - kHalfWindowY);
  const int r1 = std::min(p.height, y1 + kHalfWindowY);
  SplitPlanes(p, r0, r1, w);
  const auto tile = static_cast<std::size_t>(kTileColumns);
  w.diff.resize(tile + kWindowColumns + kPad);
  for (std::size_t k = 0; k < 2; ++k) {
    w.ring[k].resize(kRing * tile);
    w.column[k].resize(tile);
    w.inside[k].resize(tile);
  }
  for (int x = x0; x < x1; x += kTileColumns) {
    SearchTile(p, y0, y1, r0, r1, x, std::min(x1, x + kTileColumns), tried, w, results, cancel);
  }
}

// The pool's blocks: each band's columns from..to - 1 in `parts` runs of whole tiles,
// so that a few bands (a sample of the rows) still keep every thread busy.
struct Blocks {
  int from = 0;
  int to = 0;
  int parts = 1;
  int tilesPerPart = 1;
};

// One thread's search of blocks, with its own sums.
class BandSearch : public BlockWork {
 public:
  BandSearch(const RgbPicture& picture, const std::vector<Band>& bands, Blocks blocks,
             const Separations& tried, const std::atomic<bool>& cancel, const BlockDone& done)
      : picture_(picture),
        bands_(bands),
        blocks_(blocks),
        tried_(tried),
        cancel_(cancel),
        done_(done) {}

  void Make(std::int64_t sequence, std::size_t) override {
    const Band& band = bands_[static_cast<std::size_t>(sequence / blocks_.parts)];
    const int x0 = blocks_.from +
                   static_cast<int>(sequence % blocks_.parts) * blocks_.tilesPerPart * kTileColumns;
    const int x1 = std::min(blocks_.to, x0 + blocks_.tilesPerPart * kTileColumns);
    PixelSearch* results = band.results;
    if (!results) {
      own_.resize(static_cast<std::size_t>(band.last - band.first) *
                  static_cast<std::size_t>(picture_.width));
      results = own_.data();
    }
    SearchBand(picture_, band.first, band.last, x0, x1, tried_, work_, results, cancel_);
    if (done_) done_(band, x0, x1, results);
  }

 private:
  const RgbPicture& picture_;
  const std::vector<Band>& bands_;
  const Blocks blocks_;
  const Separations tried_;
  const std::atomic<bool>& cancel_;
  const BlockDone& done_;
  BandWork work_;
  std::vector<PixelSearch> own_;  // the results of bands without a place for them
};

}  // namespace

void SearchBands(const RgbPicture& picture, const std::vector<Band>& bands, int lo, int hi,
                 int jobs, const std::atomic<bool>& cancel,
                 const std::function<void(double)>& progress, const SearchScope& scope,
                 const BlockDone& done) {
  Blocks blocks;
  blocks.from = std::clamp(scope.fromColumn, 0, picture.width);
  blocks.to = std::clamp(scope.toColumn, blocks.from, picture.width);
  const Separations tried{lo, hi, scope.valleys};
  std::int64_t rows = 0;
  for (const Band& band : bands) rows += band.last - band.first;
  // A pixel searched at one separation counts as one pixel of a picture.
  const int threads =
      jobs > 0 ? jobs : ComputeThreads(rows * (blocks.to - blocks.from) * (hi - lo + 1));
  // Four blocks a thread at least, where the tiles allow.
  const int tiles = std::max(1, (blocks.to - blocks.from + kTileColumns - 1) / kTileColumns);
  const auto wanted = static_cast<int>(
      std::max<std::int64_t>(1, (4 * std::int64_t{threads} + std::ssize(bands) - 1) /
                                    std::max<std::ptrdiff_t>(1, std::ssize(bands))));
  blocks.tilesPerPart = (tiles + std::min(wanted, tiles) - 1) / std::min(wanted, tiles);
  blocks.parts = (tiles + blocks.tilesPerPart - 1) / blocks.tilesPerPart;
  const std::int64_t count = std::ssize(bands) * blocks.parts;
  // A slot for every block: none waits for a slow one to be counted.
  WorkerPool pool(
      threads, static_cast<int>(std::max<std::int64_t>(count, 1)),
      [&] { return std::make_unique<BandSearch>(picture, bands, blocks, tried, cancel, done); },
      [&](std::int64_t sequence, std::size_t) {
        if (progress) progress(static_cast<double>(sequence + 1) / static_cast<double>(count));
      });
  pool.Run(count, [](std::int64_t, std::size_t) {});
}

}  // namespace veldan
