/*
 * Judges matches that fall between whole separations, first by one pixel's search costs and then
 * by its row. The row pass sweeps from the right to find the next sure pixel, then from the left
 * carrying the last one. A row depends on no other row, so bands can run in parallel.
 */
#include "render/between_matches.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/threads/row_bands.h"

namespace veldan {

bool ClearBetween(const PixelSearch& ps) {
  constexpr float kDeep = 0.4f;         // the floor below this share of the usual cost
  constexpr float kValley = 0.7f;       // and the best below this one
  constexpr float kUsualHeight = 0.8f;  // the farther neighbour above this one
  // Without costs the mean would divide by zero; without both neighbours there is no V.
  if (ps.count == 0 || ps.before == kNone || ps.after == kNone) return false;
  const float mean = ps.sum / static_cast<float>(ps.count);
  const float far = std::max(ps.before, ps.after);
  // Costs 40, 20, 30 give a floor of 20 - 5 = 15. With a mean of 45 the limit is 18, and the
  // second best must be at least 27.5.
  const float floor = ps.best - 0.5f * (far - std::min(ps.before, ps.after));
  return mean - floor >= 6.0f && floor <= kDeep * mean && ps.best <= kValley * mean &&
         far >= kUsualHeight * mean && ps.second - ps.best >= 0.3f * (mean - ps.best);
}

void TrustBetweenOnLines(int width, int height, int threads, const std::vector<float>& sep,
                         std::uint8_t sure, std::uint8_t between, std::vector<std::uint8_t>& kind) {
  constexpr float kOffLine = 1.5f;  // pixels of separation
  const auto W = static_cast<std::size_t>(width);
  ForRowBands(height, threads, [&](int first, int last) {
    std::vector<int> next(W);  // the first sure pixel from x on, or width
    for (int y = first; y < last; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * W;
      int after = width;
      for (int x = width; x-- > 0;) {
        if (kind[row + static_cast<std::size_t>(x)] == sure) after = x;
        next[static_cast<std::size_t>(x)] = after;
      }
      int before = -1;  // the last sure pixel before x
      for (int x = 0; x < width; ++x) {
        const std::size_t i = row + static_cast<std::size_t>(x);
        if (kind[i] == sure) {
          before = x;
          continue;
        }
        const int to = next[static_cast<std::size_t>(x)];
        if (kind[i] != between || before < 0 || to == width) continue;
        const float a = sep[row + static_cast<std::size_t>(before)];
        const float b = sep[row + static_cast<std::size_t>(to)];
        const float t = static_cast<float>(x - before) / static_cast<float>(to - before);
        if (std::abs(sep[i] - (a + (b - a) * t)) <= kOffLine) {
          kind[i] = sure;
          // The promoted pixel anchors the line for the rest of the gap; `next` stays valid, as
          // promotions happen only behind the sweep.
          before = x;
        }
      }
    }
  });
}

}  // namespace veldan
