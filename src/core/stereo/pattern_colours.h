#pragma once
// The pixels of a row of pattern columns, for the algorithms that link columns
// rather than colours.
#include <cstdint>
#include <span>

#include "core/stereo/row_engine.h"

namespace veldan {

// out[x]: column columns[x] of `patternRow` (which holds every column named), its
// index or its red, green and blue.
void PatternColours(std::span<const std::uint16_t> columns,
                    std::span<const std::uint8_t> patternRow, RowPixels pixels,
                    std::span<std::uint8_t> out);

}  // namespace veldan
