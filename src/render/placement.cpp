#include "render/placement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace veldan {
namespace {

// Rows looked at, spread over the picture: enough to tell, few enough to be quick.
constexpr int kRows = 96;
// Pixels that no pair reaches from one side, fewer than this tell nothing.
constexpr int kFewest = 40;
// The share of them that must show the pattern where the links start, and how much
// more often than under the next placement.
constexpr double kShare = 0.3;
constexpr double kClearly = 1.8;

// A pixel that matches no pixel on one side at any separation in use, but some on
// the other: a link left it out (it starts no pair leftward, or ends none rightward).
struct Orphan {
  int x = 0;
  bool noLeft = false;  // no pixel to its left matches it
};

bool Same(const std::uint8_t* row, int a, int b) {
  return std::memcmp(row + 3 * a, row + 3 * b, 3) == 0;
}

// Whether x pairs with x + d, as a neighbour does with its own: a single equal pixel
// may be chance.
bool Paired(const std::uint8_t* row, int x, int d) {
  return Same(row, x, x + d) && (Same(row, x - 1, x - 1 + d) || Same(row, x + 1, x + 1 + d));
}

std::vector<Orphan> OrphansOf(const std::uint8_t* row, int width, int lo, int hi) {
  std::vector<Orphan> out;
  for (int x = hi + 1; x < width - hi - 1; ++x) {
    bool left = false;
    bool right = false;
    for (int s = lo; s <= hi && !(left && right); ++s) {
      left = left || Paired(row, x, -s);
      right = right || Paired(row, x, s);
    }
    if (left != right) out.push_back(Orphan{x, !left});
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

Placement FindPlacement(const RgbPicture& picture, int narrowest, int widest) {
  const int lo = std::max(1, narrowest);
  const int hi = std::max(lo, widest);
  if (picture.width <= 2 * hi + 1) return Placement{};
  const int rows = std::min(picture.height, kRows);
  std::vector<std::vector<Orphan>> orphans(static_cast<std::size_t>(rows));
  std::vector<int> ys(static_cast<std::size_t>(rows));
  for (int k = 0; k < rows; ++k) {
    const int y = static_cast<int>(std::int64_t{picture.height} * (2 * k + 1) / (2 * rows));
    ys[static_cast<std::size_t>(k)] = y;
    orphans[static_cast<std::size_t>(k)] = OrphansOf(picture.Row(y), picture.width, lo, hi);
  }
  // The repeat is among the separations in use (the far plane's, when depth 0 shifts
  // nothing): the one whose pattern columns agree best.
  std::array<double, 3> best{};
  for (int repeat = std::max(2, lo - 3); repeat <= hi + 3; ++repeat) {
    Tally tally;
    for (int k = 0; k < rows; ++k) {
      Count(picture.Row(ys[static_cast<std::size_t>(k)]), picture.width,
            orphans[static_cast<std::size_t>(k)], repeat, lo, tally);
    }
    for (std::size_t p = 0; p < 3; ++p) {
      if (tally.orphans[p] < kFewest) continue;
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
