#pragma once
// Letters given depth: a coverage map (0 outside, 255 inside, the outline anti-aliased)
// raised flat, or with its edges rounded or bevelled by each pixel's distance from
// the outline.
#include <cstdint>
#include <vector>

namespace veldan {

enum class ReliefProfile { kFlat, kRound, kBevel };

// The Euclidean distance of every pixel of `inside` (non-zero) to the nearest pixel
// outside it, 0 for pixels outside; pixels beyond the map's edges count as outside.
std::vector<float> DistanceInside(const std::vector<std::uint8_t>& inside, int width, int height);

// Depths 0..255 for `coverage`: flat, the coverage itself; round, a quarter circle
// from the outline up to the middle of the widest stroke; bevel, a straight slope up
// to a flat top at half that width.
std::vector<std::uint8_t> Relief(const std::vector<std::uint8_t>& coverage, int width, int height,
                                 ReliefProfile profile);

}  // namespace veldan
