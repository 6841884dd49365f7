#include "core/views/anaglyph.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veldan {
namespace {

// Dubois's matrices (E. Dubois, "A projection method to generate anaglyph stereo
// images", ICASSP 2001, and the matrices for green-magenta and amber-blue glasses
// published with it): the least-squares fit, in the CIE XYZ space, of what each eye
// sees through its filter on a typical display to what it would see of its own view.
// They are given to three decimals, as published; each pair sums, row by row, to
// about one, so a picture with the same view for both eyes keeps its colours.
constexpr AnaglyphMatrices kRedCyan{
    {{0.437, 0.449, 0.164}, {-0.062, -0.062, -0.024}, {-0.048, -0.050, -0.017}},
    {{-0.011, -0.032, -0.007}, {0.377, 0.761, 0.009}, {-0.026, -0.093, 1.234}}};
constexpr AnaglyphMatrices kGreenMagenta{
    {{-0.062, -0.158, -0.039}, {0.284, 0.668, 0.143}, {-0.015, -0.027, 0.021}},
    {{0.529, 0.705, 0.024}, {-0.016, -0.015, -0.065}, {0.009, 0.075, 0.937}}};
constexpr AnaglyphMatrices kAmberBlue{
    {{1.062, -0.205, 0.299}, {-0.026, 0.908, 0.068}, {-0.038, -0.173, 0.022}},
    {{-0.016, -0.123, -0.017}, {0.006, 0.062, -0.017}, {0.094, 0.185, 0.911}}};

// The display's transfer, a power of 2.2: the matrices work on light, not on bytes.
struct Gamma {
  std::array<double, 256> linear{};
  Gamma() {
    for (int i = 0; i < 256; ++i) linear[static_cast<std::size_t>(i)] = std::pow(i / 255.0, 2.2);
  }
  static std::uint8_t Encode(double v) {
    return static_cast<std::uint8_t>(
        std::lround(255.0 * std::pow(std::clamp(v, 0.0, 1.0), 1 / 2.2)));
  }
};

}  // namespace

const AnaglyphMatrices& MatricesOf(AnaglyphColours colours) {
  switch (colours) {
    case AnaglyphColours::kGreenMagenta:
      return kGreenMagenta;
    case AnaglyphColours::kAmberBlue:
      return kAmberBlue;
    case AnaglyphColours::kRedCyan:
      break;
  }
  return kRedCyan;
}

std::vector<std::uint8_t> MakeAnaglyph(std::span<const std::uint8_t> left,
                                       std::span<const std::uint8_t> right,
                                       AnaglyphColours colours) {
  static const Gamma gamma;
  const AnaglyphMatrices& m = MatricesOf(colours);
  const std::size_t n = std::min(left.size(), right.size()) / 3 * 3;
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; i += 3) {
    double l[3];
    double r[3];
    for (std::size_t c = 0; c < 3; ++c) {
      l[c] = gamma.linear[left[i + c]];
      r[c] = gamma.linear[right[i + c]];
    }
    for (std::size_t k = 0; k < 3; ++k) {
      double v = 0;
      for (std::size_t c = 0; c < 3; ++c) v += m.left[k][c] * l[c] + m.right[k][c] * r[c];
      out[i + k] = Gamma::Encode(v);
    }
  }
  return out;
}

}  // namespace veldan
