/*
 * Transforms a line in place, choosing the fast or the plain method by its length, and builds the
 * grid transform from line transforms over rows and then columns. Both methods leave their sums
 * unscaled; the division for the inverse happens once, in the shared caller.
 */
#include "core/patterns/dft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace veldan {
namespace {

void Radix2(std::vector<Complex>& a, bool inverse) {
  const std::size_t n = a.size();
  // Puts the elements in bit-reversed order, which the in-place passes below need. j counts with
  // its bits mirrored: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a
  // pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1 : -1);
    const Complex step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      Complex w(1);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const Complex u = a[i + k];
        const Complex v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

void Direct(std::vector<Complex>& a, bool inverse) {
  const std::size_t n = a.size();
  std::vector<Complex> turn(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double angle =
        2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n) * (inverse ? 1 : -1);
    turn[k] = Complex(std::cos(angle), std::sin(angle));
  }
  std::vector<Complex> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    Complex sum = 0;
    // The factors repeat every n steps, so the product is reduced into the table: n = 5, k = 3, j
    // = 4 uses turn[2].
    for (std::size_t j = 0; j < n; ++j) sum += a[j] * turn[(k * j) % n];
    out[k] = sum;
  }
  a = std::move(out);
}

}  // namespace

void Dft(std::vector<Complex>& line, bool inverse) {
  const std::size_t n = line.size();
  if (n < 2) return;
  if ((n & (n - 1)) == 0) {
    Radix2(line, inverse);
  } else {
    Direct(line, inverse);
  }
  if (inverse) {
    for (Complex& c : line) c /= static_cast<double>(n);
  }
}

void Dft2(std::vector<Complex>& grid, int width, int height, bool inverse) {
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  std::vector<Complex> line(w);
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) line[x] = grid[y * w + x];
    Dft(line, inverse);
    for (std::size_t x = 0; x < w; ++x) grid[y * w + x] = line[x];
  }
  // The inverse divides by w in the row pass and by h here, so by w * h in total.
  line.resize(h);
  for (std::size_t x = 0; x < w; ++x) {
    for (std::size_t y = 0; y < h; ++y) line[y] = grid[y * w + x];
    Dft(line, inverse);
    for (std::size_t y = 0; y < h; ++y) grid[y * w + x] = line[y];
  }
}

}  // namespace veldan
