#include "render/placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace veldan {
namespace {

// Rows looked at, spread over the picture: enough to tell, few enough to be quick.
constexpr int kRows = 192;
// Pixels that no pair reaches from one side, fewer than this (and than one in a
// thousand of those looked at) tell nothing.
constexpr int kFewest = 40;
constexpr int kFewestShare = 1000;
// The share of them that must show the pattern where the links start, and how much
// more often than under the next placement.
constexpr double kShare = 0.3;
constexpr double kClearly = 1.8;

// A pixel that ends a pair found on one side but none on the other: a link left it
// out (it starts no pair leftward, or ends none rightward).
struct Orphan {
  int x = 0;
  bool noLeft = false;  // no pair found ends at it from the left
};

bool Same(const std::uint8_t* row, int a, int b) {
  return std::memcmp(row + 3 * a, row + 3 * b, 3) == 0;
}

// Whether x pairs with x + d, as a neighbour does with its own: a single equal pixel
// may be chance.
bool Paired(const std::uint8_t* row, int x, int d) {
  return Same(row, x, x + d) && (Same(row, x - 1, x - 1 + d) || Same(row, x + 1, x + 1 + d));
}

// The orphans of row y among pixels `margin` or more from the sides. The best pair
// found about each pixel (and those a pixel wider, narrower or either side, for the
// rounding) is looked up in the picture: only pairs that match mark their ends.
std::vector<Orphan> OrphansOf(const RgbPicture& picture, int y,
                              const std::vector<float>& separation, int margin, int widest) {
  const int width = picture.width;
  const std::uint8_t* row = picture.Row(y);
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  std::vector<std::uint8_t> left(static_cast<std::size_t>(width), 0);
  std::vector<std::uint8_t> right(static_cast<std::size_t>(width), 0);
  for (int c = 0; c < width; ++c) {
    const auto s = static_cast<int>(std::lround(separation[at + static_cast<std::size_t>(c)]));
    if (s < 2) continue;  // a pixel that found no pair
    for (int d = s - 1; d <= s + 1; ++d) {
      for (int u = c - d / 2 - 1; u <= c - d / 2 + 1; ++u) {
        if (u < 1 || u + d + 1 >= width || !Paired(row, u, d)) continue;
        right[static_cast<std::size_t>(u)] = 1;
        left[static_cast<std::size_t>(u + d)] = 1;
      }
    }
  }
  std::vector<Orphan> out;
  for (int x = margin; x < width - margin; ++x) {
    const bool l = left[static_cast<std::size_t>(x)] != 0;
    if (l == (right[static_cast<std::size_t>(x)] != 0)) continue;
    // The missing pair's centre, half a separation away, must have tried every
    // separation (`widest` half of it from the sides).
    const auto reach =
        (static_cast<int>(separation[at + static_cast<std::size_t>(x)]) + widest) / 2 + 2;
    if (l ? x + reach < width : x - reach >= 0) out.push_back(Orphan{x, !l});
  }
  return out;
}

// The pixel at the same pattern column as x, `repeat` apart, among the `repeat`
// pixels from `start` (where the links start).
int Origin(int x, int start, int repeat) {
  const int k = (x - start) % repeat;
  return start + (k < 0 ? k + repeat : k);
}

// Per placement (left, centre, right): orphans on the side links leave out, and how
// many of them show the pattern where the links start.
struct Tally {
  std::array<int, 3> orphans{};
  std::array<int, 3> origins{};
};

// Where links start, the pixels that no link reaches before the first: the first
// `repeat` at the left end, the last at the right end (as the far plane leaves them);
// about the centre, as many as the narrowest separation `lo`, whatever the depth there.
void Count(const std::uint8_t* row, int width, const std::vector<Orphan>& orphans, int repeat,
           int lo, Tally& tally) {
  const int centre = width / 2;
  const std::array<int, 3> starts = {0, centre - lo / 2, width - repeat};
  const std::array<int, 3> ends = {repeat, centre - lo / 2 + lo, width};
  for (const Orphan& o : orphans) {
    // Links from the left and the centre's right half run rightward: they leave out
    // pixels with no match to their left; leftward links the mirror.
    const bool rightward[3] = {true, o.x >= centre, false};
    for (std::size_t p = 0; p < 3; ++p) {
      if (o.noLeft != rightward[p]) continue;
      const int origin = Origin(o.x, starts[p], repeat);
      if (origin == o.x || origin >= ends[p]) continue;
      ++tally.orphans[p];
      if (Same(row, o.x, origin)) ++tally.origins[p];
    }
  }
}

}  // namespace

Placement FindPlacement(const RgbPicture& picture, const std::vector<float>& separation,
                        int farPlane, int widest) {
  const int margin = farPlane + 1;
  const int lo = farPlane / 2;  // the root's width about the centre, at least
  if (picture.width <= 2 * margin || farPlane < 4) return Placement{};
  const int rows = std::min(picture.height, kRows);
  std::vector<std::vector<Orphan>> orphans(static_cast<std::size_t>(rows));
  std::vector<int> ys(static_cast<std::size_t>(rows));
  for (int k = 0; k < rows; ++k) {
    const int y = static_cast<int>(std::int64_t{picture.height} * (2 * k + 1) / (2 * rows));
    ys[static_cast<std::size_t>(k)] = y;
    orphans[static_cast<std::size_t>(k)] = OrphansOf(picture, y, separation, margin, widest);
  }
  // The repeat is the far plane's separation (depth 0 shifts nothing), about the
  // farthest found or a little beyond (nothing may lie that far): the one whose
  // pattern columns agree best.
  const int fewest = std::max(kFewest, rows * picture.width / kFewestShare);
  std::array<double, 3> best{};
  const int beyond = std::min(widest, farPlane + std::max(3, farPlane / 16));
  for (int repeat = farPlane - 3; repeat <= beyond; ++repeat) {
    Tally tally;
    for (int k = 0; k < rows; ++k) {
      Count(picture.Row(ys[static_cast<std::size_t>(k)]), picture.width,
            orphans[static_cast<std::size_t>(k)], repeat, lo, tally);
    }
    for (std::size_t p = 0; p < 3; ++p) {
      if (tally.orphans[p] < fewest) continue;
      best[p] = std::max(best[p], static_cast<double>(tally.origins[p]) / tally.orphans[p]);
    }
  }
  const auto top =
      static_cast<std::size_t>(std::max_element(best.begin(), best.end()) - best.begin());
  double next = 0;
  for (std::size_t p = 0; p < 3; ++p) {
    if (p != top) next = std::max(next, best[p]);
  }
  if (best[top] < kShare || best[top] < kClearly * next) return Placement{};
  constexpr std::array<RevealSettings::Anchor, 3> kAnchors = {
      RevealSettings::Anchor::kLtr, RevealSettings::Anchor::kSymm, RevealSettings::Anchor::kRtl};
  return Placement{kAnchors[top], true};
}

}  // namespace veldan
