#include "core/views/relief.h"

#include <algorithm>
#include <cmath>

namespace veldan {

std::vector<std::uint8_t> ShadeRelief(std::span<const std::uint8_t> depth, int width, int height,
                                      double height255) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                3);
  const double scale = height255 / 255.0;
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return scale * depth[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)];
  };
  // The light falls from the upper left, 45 degrees up: rows run downward.
  const double light[3] = {-1 / std::sqrt(3.0), -1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
  constexpr double kAmbient = 0.25;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (at(x + 1, y) - at(x - 1, y)) / 2;
      const double dy = (at(x, y + 1) - at(x, y - 1)) / 2;
      const double n = std::sqrt(dx * dx + dy * dy + 1);
      // The surface's normal is (-dx, -dy, 1) over n.
      const double lit = std::max(0.0, (-dx * light[0] - dy * light[1] + light[2]) / n);
      // A flat surface is lit at 1/sqrt(3): scaled so that it shows mid-grey.
      const double v = kAmbient + (1 - kAmbient) * std::min(1.0, lit * std::sqrt(3.0) * 0.6);
      const auto g = static_cast<std::uint8_t>(std::lround(255 * std::min(1.0, v)));
      std::uint8_t* p = out.data() + 3 * (static_cast<std::size_t>(y) * width + x);
      p[0] = p[1] = p[2] = g;
    }
  }
  return out;
}

}  // namespace veldan
