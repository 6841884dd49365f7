#pragma once
// Noise patterns made over a periodic grid, so that a tile joins itself with no seam
// both ways: white noise shaped in frequency so that its power falls as 1 (white),
// 1/f (pink) or 1/f^2 (brown).
#include <cstdint>
#include <vector>

namespace veldan {

enum class NoiseColour { kWhite, kPink, kBrown };

// width x height pixels of `channels` (1 grey, 3 red, green, blue) bytes, top row
// first, from `seed`: each channel of mean 128 and standard deviation 40, clipped.
std::vector<std::uint8_t> NoiseTile(NoiseColour colour, int width, int height, int channels,
                                    std::uint32_t seed);

}  // namespace veldan
