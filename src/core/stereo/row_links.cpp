/*
 * Finds the pattern column a position starts with, and tabulates the shifts of the 256 depths with
 * their extremes.
 */
#include "core/stereo/row_links.h"

#include <algorithm>

namespace veldan {

int FillColumn(std::int64_t x, int patternWidth, int repeat) {
  const std::int64_t q = std::int64_t{patternWidth} * x / repeat;  // truncated toward zero
  // The remainder keeps the dividend's sign: patternWidth 100, repeat 80, x -100 give q -125, r
  // -20 - 5 = -25, so 55.
  const auto r = static_cast<int>((patternWidth + q) % repeat);
  return r < 0 ? r + repeat : r;
}

DepthShifts DepthShiftsOf(const HiddenRowSettings& settings) {
  DepthShifts shifts;
  for (int depth = 0; depth < 256; ++depth) {
    const std::int16_t shift = DepthShift(depth, settings.zScale, settings.hideType);
    shifts.table[static_cast<std::size_t>(depth)] = shift;
    shifts.min = std::min<int>(shifts.min, shift);
    shifts.max = std::max<int>(shifts.max, shift);
  }
  return shifts;
}

}  // namespace veldan
