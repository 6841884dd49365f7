/*
 * Computes one row of colour bytes from a depth row and a pattern row in four passes. Positions
 * are first seeded from the pattern, depths are turned into shifts, colours are copied along links
 * one repeat apart less the shift, and the result is read half a repeat to the side. Both public
 * functions run the same code, and a flag decides whether the limits of the row buffer apply.
 */
#include "support/stereo_reference.h"

#include <algorithm>
#include <cmath>

namespace veldan::test {
namespace {

// Nearest whole number, an exact half going to the even neighbour.
double RoundHalfEven(double v) {
  // Since floor goes downwards, the fraction is never negative: 2.5 gives 2, 3.5 gives 4, and -2.5
  // has floor -3, which is odd, so it gives -2.
  const double below = std::floor(v);
  const double fraction = v - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1;
}

std::vector<std::uint8_t> Reference(std::span<const std::uint8_t> depth,
                                    std::span<const std::uint8_t> pattern,
                                    const HiddenRowSettings& settings, bool rowBuffer) {
  const int w = rowBuffer ? std::min<int>(static_cast<int>(depth.size()), 2048)
                          : static_cast<int>(depth.size());
  const int rs = settings.repeatScale;
  const int pw = settings.patternWidth;
  std::vector<std::uint8_t> hidden(static_cast<std::size_t>(w));
  if (w == 0) return hidden;

  const int lowest = -80000;
  const int highest = 80000;
  std::vector<int> colorRow(static_cast<std::size_t>(highest - lowest + 1));
  auto color = [&](int x) -> int& { return colorRow[static_cast<std::size_t>(x - lowest)]; };
  auto patternEntry = [&](long long i) -> int {
    return (i >= 0 && i < static_cast<long long>(pattern.size()))
               ? pattern[static_cast<std::size_t>(i)]
               : 0;
  };

  // Step 1, for every position.
  for (int x = lowest; x <= highest; ++x) {
    if (rs <= 0) {
      color(x) = patternEntry(0);
      continue;
    }
    // The product is taken in long long so that a wide pattern times a far position does not
    // overflow int. Division truncates toward zero, so left of 0 the remainder can be negative and
    // is moved up by one repeat: width 100, repeat 80 and x -161 give q -201, remainder -21 and
    // index 59.
    const long long q = static_cast<long long>(pw) * x / rs;
    long long index = (pw + q) % rs;
    if (index < 0) index += rs;
    color(x) = patternEntry(index);
  }

  // Step 2.
  std::vector<int> shiftRow(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) {
    double s = RoundHalfEven(depth[static_cast<std::size_t>(x)] * settings.zScale);
    // Limited before the conversion to int, and symmetrically, so that the negation for kInvert
    // stays in range.
    s = std::max(-32767.0, std::min(32767.0, s));
    int shift = static_cast<int>(s);
    if (settings.hideType == HideType::kInvert) shift = -shift;
    shiftRow[static_cast<std::size_t>(x)] = shift;
  }
  auto shiftOf = [&](int x) {
    return (x >= 0 && x < w) ? shiftRow[static_cast<std::size_t>(x)] : 0;
  };

  // Step 3.
  auto stored = [&](int x) { return !rowBuffer || (x >= -511 && x <= 2558); };
  auto linkRight = [&](int x) {
    // With a repeat of 80 and a shift of 5, position 100 gives its colour to position 175.
    const int target = x + rs - shiftOf(x);
    if (stored(x) && stored(target)) color(target) = color(x);
  };
  auto linkLeft = [&](int x) {
    const int target = x - rs + shiftOf(x);
    if (stored(x) && stored(target)) color(target) = color(x);
  };
  const int centerX = w / 2;
  const int halfRepeat = rs / 2;
  if (settings.symmetry == Symmetry::kLtr) {
    // The order matters: a colour copied to the right is itself copied on when the walk reaches
    // it, which carries the pattern across the row.
    for (int x = 0; x <= w - 1; ++x) linkRight(x);
  } else if (settings.symmetry == Symmetry::kRtl) {
    for (int x = w - 1; x >= 0; --x) linkLeft(x);
  } else {
    // The two walks start half the centre's shift away from the middle: for width 640 and shift
    // 10, one goes right from 325 and the other left from 315.
    const int h = shiftOf(centerX) / 2;
    for (int x = centerX + h; x <= w - 1; ++x) linkRight(x);
    for (int x = centerX - h; x >= 0; --x) linkLeft(x);
  }

  // Step 4.
  for (int x = 0; x < w; ++x) {
    // The side read is the one the links were carried to; under kSymm the left half reads to the
    // left and the rest to the right.
    int at = x + halfRepeat;
    if (settings.symmetry == Symmetry::kRtl ||
        (settings.symmetry == Symmetry::kSymm && x < centerX)) {
      at = x - halfRepeat;
    }
    hidden[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(color(at));
  }
  return hidden;
}

}  // namespace

std::vector<std::uint8_t> ReferenceHiddenRow(std::span<const std::uint8_t> depth,
                                             std::span<const std::uint8_t> pattern,
                                             const HiddenRowSettings& settings) {
  return Reference(depth, pattern, settings, true);
}

std::vector<std::uint8_t> ReferenceWideRow(std::span<const std::uint8_t> depth,
                                           std::span<const std::uint8_t> pattern,
                                           const HiddenRowSettings& settings) {
  return Reference(depth, pattern, settings, false);
}

}  // namespace veldan::test
