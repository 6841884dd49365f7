#pragma once
// A depth map seen as a relief: the surface shaded by a light from the upper left.
#include <cstdint>
#include <span>
#include <vector>

namespace veldan {

// Grey red, green, blue bytes for `depth` (width x height, top row first, 255 the
// nearest), the surface rising `height255` pixels from depth 0 to 255.
std::vector<std::uint8_t> ShadeRelief(std::span<const std::uint8_t> depth, int width, int height,
                                      double height255);

}  // namespace veldan
