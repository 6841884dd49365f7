#pragma once
// Anaglyphs: two views in one picture for glasses with a colour filter before each
// eye, by Eric Dubois's least-squares projection method.
#include <cstdint>
#include <span>
#include <vector>

namespace veldan {

enum class AnaglyphColours { kRedCyan, kGreenMagenta, kAmberBlue };

// The 3x3 matrices, rows red, green, blue of the output, columns red, green, blue of a
// view, applied to linear light.
struct AnaglyphMatrices {
  double left[3][3];
  double right[3][3];
};
const AnaglyphMatrices& MatricesOf(AnaglyphColours colours);

// The anaglyph of two views of one size (red, green, blue bytes each).
std::vector<std::uint8_t> MakeAnaglyph(std::span<const std::uint8_t> left,
                                       std::span<const std::uint8_t> right,
                                       AnaglyphColours colours);

}  // namespace veldan
