#pragma once
// Random dots of a few colours: every pixel of the tile one of N colours, at random.
#include <cstdint>
#include <vector>

#include "pc/rgb.h"

namespace veldan {

struct DotTile {
  std::vector<std::uint8_t> indices;  // width x height, top row first, each 0..N-1
  std::vector<Rgb8> colours;          // N colours, spread round the colour wheel
};

// `colours` 2..256, from `seed`.
DotTile MakeDotTile(int width, int height, int colours, std::uint32_t seed);

}  // namespace veldan
