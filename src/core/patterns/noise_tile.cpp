/*
 * Makes noise by filtering in the frequency domain: normal random values are transformed, scaled
 * by a power of their frequency and transformed back. Each channel is then normalised by its own
 * mean and deviation and written as interleaved bytes. The same arguments draw the same sequence
 * from the generator.
 */
#include "core/patterns/noise_tile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "core/patterns/dft.h"

namespace veldan {
namespace {

// Standard normal numbers by Box and Muller from the standard 32-bit Mersenne
// twister, whose output every library gives alike (the distributions differ).
class Normal {
 public:
  explicit Normal(std::uint32_t seed) : bits_(seed) {}
  double Next() {
    // Adding 1 keeps u1 above 0, where the logarithm would be infinite; the largest draw gives
    // exactly 1.
    const double u1 = (static_cast<double>(bits_()) + 1.0) / 4294967296.0;
    const double u2 = static_cast<double>(bits_()) / 4294967296.0;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
  }

 private:
  std::mt19937 bits_;
};

// The frequency of index k of n, in cycles a pixel, folded to -1/2 .. 1/2.
double Frequency(int k, int n) {
  // Indices past the middle stand for negative frequencies, and only the size is returned: k = 6
  // of n = 8 gives 2 / 8.
  return static_cast<double>(std::min(k, n - k)) / n;
}

std::vector<double> ShapedChannel(NoiseColour colour, int width, int height, Normal& normal) {
  const auto w = static_cast<std::size_t>(width);
  std::vector<Complex> grid(w * static_cast<std::size_t>(height));
  for (Complex& c : grid) c = normal.Next();
  const double exponent = colour == NoiseColour::kWhite  ? 0.0
                          : colour == NoiseColour::kPink ? 1.0
                                                         : 2.0;
  Dft2(grid, width, height, false);
  for (int v = 0; v < height; ++v) {
    for (int u = 0; u < width; ++u) {
      const double f = std::hypot(Frequency(u, width), Frequency(v, height));
      // Power f^-exponent: amplitude f^(-exponent / 2); no mean (f = 0).
      grid[static_cast<std::size_t>(v) * w + u] *= f > 0 ? std::pow(f, -exponent / 2) : 0.0;
    }
  }
  Dft2(grid, width, height, true);
  std::vector<double> out(grid.size());
  // The filter scales mirrored frequencies alike, so the result stays real and the imaginary parts
  // hold only rounding error.
  for (std::size_t i = 0; i < grid.size(); ++i) out[i] = grid[i].real();
  return out;
}

}  // namespace

std::vector<std::uint8_t> NoiseTile(NoiseColour colour, int width, int height, int channels,
                                    std::uint32_t seed) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> out(pixels * static_cast<std::size_t>(channels));
  // One generator serves all channels in turn, so each gets different noise; a fresh one per
  // channel would repeat it.
  Normal normal(seed);
  for (int c = 0; c < channels; ++c) {
    const std::vector<double> v = ShapedChannel(colour, width, height, normal);
    double sum = 0;
    double squares = 0;
    for (double x : v) {
      sum += x;
      squares += x * x;
    }
    const double mean = sum / static_cast<double>(pixels);
    // The floor keeps the divisor above 0 for a flat channel: a 1 x 1 tile has only the removed
    // mean, and comes out as 128.
    const double sd =
        std::sqrt(std::max(1e-12, squares / static_cast<double>(pixels) - mean * mean));
    for (std::size_t i = 0; i < pixels; ++i) {
      // Three deviations above the mean give 248; four would give 288 and are clamped to 255.
      const double g = 128 + 40 * (v[i] - mean) / sd;
      out[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>(std::lround(std::clamp(g, 0.0, 255.0)));
    }
  }
  return out;
}

}  // namespace veldan
