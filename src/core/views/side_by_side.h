#pragma once
// Two views in one picture, side by side.
#include <cstdint>
#include <span>
#include <vector>

namespace veldan {

// `first` | `second` (each width x height red, green, blue bytes); `half`: each
// squeezed to half its width (pixel pairs averaged), as 3D TVs' side-by-side mode
// takes it, so the picture keeps the views' width. Width 2 x width, or width.
std::vector<std::uint8_t> SideBySide(std::span<const std::uint8_t> first,
                                     std::span<const std::uint8_t> second, int width, int height,
                                     bool half);

// The width of SideBySide's picture.
inline int SideBySideWidth(int width, bool half) {
  return half ? width / 2 * 2 : 2 * width;
}

}  // namespace veldan
