/*
 * Turns a row of column numbers into pixels, copying one byte for an index or three for a colour,
 * with no check of the column against the pattern row.
 */
#include "core/stereo/pattern_colours.h"

namespace veldan {

void PatternColours(std::span<const std::uint16_t> columns,
                    std::span<const std::uint8_t> patternRow, RowPixels pixels,
                    std::span<std::uint8_t> out) {
  if (pixels == RowPixels::kIndices) {
    for (std::size_t x = 0; x < columns.size(); ++x) out[x] = patternRow[columns[x]];
    return;
  }
  for (std::size_t x = 0; x < columns.size(); ++x) {
    // Column 5 starts at byte 15.
    const std::uint8_t* c = patternRow.data() + 3 * static_cast<std::size_t>(columns[x]);
    out[3 * x] = c[0];
    out[3 * x + 1] = c[1];
    out[3 * x + 2] = c[2];
  }
}

}  // namespace veldan
