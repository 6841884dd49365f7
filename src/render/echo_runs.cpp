#include "render/echo_runs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace veldan {

void UntrustEchoRuns(int width, int height, int halfWindow, const std::vector<float>& sep,
                     std::vector<bool>& trusted) {
  constexpr float kLevel = 0.5f;  // pixels of separation within one run
  constexpr float kApart = 2.0f;  // a run's separation from either side's: more than a slope's
  const auto W = static_cast<std::size_t>(width);
  struct Run {
    int first = 0;
    int last = 0;  // one past
    float value = 0;
  };
  std::vector<Run> runs;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * W;
    runs.clear();
    for (int x = 0; x < width; ++x) {
      if (!trusted[row + static_cast<std::size_t>(x)]) continue;
      const float v = sep[row + static_cast<std::size_t>(x)];
      if (!runs.empty() && runs.back().last + 2 * halfWindow >= x &&
          std::abs(runs.back().value - v) <= kLevel) {
        runs.back().last = x + 1;
      } else {
        runs.push_back(Run{x, x + 1, v});
      }
    }
    for (std::size_t k = 1; k + 1 < runs.size(); ++k) {
      const Run& a = runs[k - 1];
      const Run& r = runs[k];
      const Run& b = runs[k + 1];
      const float lower = std::min(a.value, b.value);
      const float upper = std::max(a.value, b.value);
      const bool between = r.value > lower + kApart && r.value < upper - kApart;
      // Or narrower than both beside a step from a narrower separation on its left to
      // a wider one on its right, where such echoes stand (a stroke on one surface,
      // the same on both sides, is no such thing).
      const bool belowStep = r.value < lower - kApart && a.value < b.value - kApart;
      const float band = (upper - lower) / 2 + 2 * halfWindow + 1;
      // Between two flat surfaces: on a slope every run lies between its neighbours.
      const auto wide = [band](const Run& run) {
        return static_cast<float>(run.last - run.first) > band;
      };
      if (!(between || belowStep) || wide(r) || !wide(a) || !wide(b)) continue;
      for (int x = r.first; x < r.last; ++x) trusted[row + static_cast<std::size_t>(x)] = false;
    }
  }
}

}  // namespace veldan
