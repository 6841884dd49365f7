#include "core/patterns/dot_tile.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace veldan {
namespace {

// Hue h (0..1) at full saturation, brightness `value`.
Rgb8 Hue(double h, double value) {
  const double r = std::clamp(std::fabs(h * 6 - 3) - 1, 0.0, 1.0);
  const double g = std::clamp(2 - std::fabs(h * 6 - 2), 0.0, 1.0);
  const double b = std::clamp(2 - std::fabs(h * 6 - 4), 0.0, 1.0);
  auto byte = [value](double c) { return static_cast<std::uint8_t>(std::lround(255 * c * value)); };
  return Rgb8{byte(r), byte(g), byte(b)};
}

}  // namespace

DotTile MakeDotTile(int width, int height, int colours, std::uint32_t seed) {
  DotTile tile;
  std::mt19937 bits(seed);
  // Hues evenly round the wheel from a random start, brightness alternating, so that
  // neighbouring colours of the list still differ.
  const double start = static_cast<double>(bits()) / 4294967296.0;
  for (int i = 0; i < colours; ++i) {
    const double value = i % 2 == 0 ? 1.0 : 0.55;
    tile.colours.push_back(Hue(std::fmod(start + static_cast<double>(i) / colours, 1.0), value));
  }
  if (colours == 2) tile.colours = {Rgb8{0, 0, 0}, Rgb8{255, 255, 255}};
  tile.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const auto n = static_cast<std::uint64_t>(colours);
  for (std::uint8_t& p : tile.indices) p = static_cast<std::uint8_t>((bits() * n) >> 32);
  return tile;
}

}  // namespace veldan
