#pragma once
// Matches between two whole separations, as oversampled pictures' fractional shifts
// make and windows across a slope's whole-pixel steps: neither whole separation
// matches clearly, but the two beside each other do.
#include <cstdint>
#include <vector>

#include "render/reveal_search.h"

namespace veldan {

// Whether the V through the three costs about the best reaches as deep as a clear
// match's (its floor is the best less half the rise from the nearer neighbour to the
// farther one), the farther neighbour stands at about the pixel's usual cost, and no
// other valley matches about as well.
bool ClearBetween(const PixelSearch& ps);

// Pixels whose `kind` is `between` become `sure` (width x height, top row first)
// where their separation lies on the line between the sure ones before and after
// them in the row, as a slope's do; beside a step, in the band one eye sees, they
// would split the band the filling needs whole. Rows in bands on `threads` threads.
void TrustBetweenOnLines(int width, int height, int threads, const std::vector<float>& sep,
                         std::uint8_t sure, std::uint8_t between, std::vector<std::uint8_t>& kind);

}  // namespace veldan
