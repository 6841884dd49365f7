#pragma once
// Clipped pixel writes into the framebuffer, shared by the drawing primitives.
// They do not mark the framebuffer changed: each primitive does that once.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pc/framebuffer.h"

namespace veldan::raster {

// Pixels x0..x1 (both included, either order) of row y; the part off the screen
// is dropped. Coordinates are 64-bit so that far-off shapes cannot overflow.
inline void Span(Framebuffer& fb, std::int64_t y, std::int64_t x0, std::int64_t x1,
                 std::uint8_t color) {
  if (y < 0 || y >= fb.Height()) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max<std::int64_t>(x0, 0);
  x1 = std::min<std::int64_t>(x1, fb.Width() - 1);
  if (x0 > x1) return;
  std::uint8_t* row = fb.Row(static_cast<int>(y));
  std::fill(row + x0, row + x1 + 1, color);
}

inline void Point(Framebuffer& fb, std::int64_t x, std::int64_t y, std::uint8_t color) {
  if (x < 0 || y < 0 || x >= fb.Width() || y >= fb.Height()) return;
  fb.Row(static_cast<int>(y))[x] = color;
}

// Every pixel of the rectangle with corners (x0, y0) and (x1, y1), both included.
inline void Block(Framebuffer& fb, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                  std::int64_t y1, std::uint8_t color) {
  if (y0 > y1) std::swap(y0, y1);
  y0 = std::max<std::int64_t>(y0, 0);
  y1 = std::min<std::int64_t>(y1, fb.Height() - 1);
  for (std::int64_t y = y0; y <= y1; ++y) Span(fb, y, x0, x1, color);
}

// The largest whole number whose square is at most n.
inline std::uint64_t FloorSqrt(std::uint64_t n) {
  if (n == 0) return 0;
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  // The double may be a step off either way for large n; settle it exactly.
  while (root > 0 && root > n / root) --root;
  while ((root + 1) <= n / (root + 1)) ++root;
  return root;
}

}  // namespace veldan::raster
