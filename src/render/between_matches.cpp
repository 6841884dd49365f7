#include "render/between_matches.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace veldan {

bool ClearBetween(const PixelSearch& ps) {
  constexpr float kDeep = 0.4f;         // the floor below this share of the usual cost
  constexpr float kValley = 0.7f;       // and the best below this one
  constexpr float kUsualHeight = 0.8f;  // the farther neighbour above this one
  if (ps.count == 0 || ps.before == kNone || ps.after == kNone) return false;
  const float mean = ps.sum / static_cast<float>(ps.count);
  const float far = std::max(ps.before, ps.after);
  const float floor = ps.best - 0.5f * (far - std::min(ps.before, ps.after));
  return mean - floor >= 6.0f && floor <= kDeep * mean && ps.best <= kValley * mean &&
         far >= kUsualHeight * mean && ps.second - ps.best >= 0.3f * (mean - ps.best);
}

void TrustBetweenOnLines(int width, int height, const std::vector<float>& sep,
                         const std::vector<std::uint8_t>& kind, std::uint8_t between,
                         std::vector<bool>& trusted) {
  constexpr float kOffLine = 1.5f;  // pixels of separation
  const auto W = static_cast<std::size_t>(width);
  std::vector<int> next(W);  // the first trusted pixel from x on, or width
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * W;
    int after = width;
    for (int x = width; x-- > 0;) {
      if (trusted[row + static_cast<std::size_t>(x)]) after = x;
      next[static_cast<std::size_t>(x)] = after;
    }
    int last = -1;  // the last trusted pixel before x
    for (int x = 0; x < width; ++x) {
      const std::size_t i = row + static_cast<std::size_t>(x);
      if (trusted[i]) {
        last = x;
        continue;
      }
      const int to = next[static_cast<std::size_t>(x)];
      if (kind[i] != between || last < 0 || to == width) continue;
      const float a = sep[row + static_cast<std::size_t>(last)];
      const float b = sep[row + static_cast<std::size_t>(to)];
      const float t = static_cast<float>(x - last) / static_cast<float>(to - last);
      if (std::abs(sep[i] - (a + (b - a) * t)) <= kOffLine) {
        trusted[i] = true;
        last = x;
      }
    }
  }
}

}  // namespace veldan
