// The outline and filled shapes of the graphics device.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "graphics/graphics_device.h"
#include "graphics/raster.h"

namespace veldan {
namespace {

using raster::Block;
using raster::FloorSqrt;
using raster::Point;
using raster::Span;

// Radii beyond this are taken as this: far larger than any screen, and small
// enough that squares of coordinates stay exact in 64 bits.
constexpr std::int64_t kMaxRadius = std::int64_t{1} << 28;

std::int64_t ClampRadius(int radius) {
  return std::min<std::int64_t>(radius, kMaxRadius);
}

// Calls visit(dx, dy) for every pixel of the 1-pixel midpoint circle of radius r
// about the origin (points on the axes and diagonals may come twice).
template <typename Visit>
void ForEachCirclePixel(std::int64_t r, Visit visit) {
  std::int64_t x = 0;
  std::int64_t y = r;
  std::int64_t d = 1 - r;
  while (x <= y) {
    visit(x, y), visit(-x, y), visit(x, -y), visit(-x, -y);
    visit(y, x), visit(-y, x), visit(y, -x), visit(-y, -x);
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

// The thick circle of radius r: every pixel whose distance from the centre lies
// in [r - 1.5, r + 1.5), so that it is three pixels wide on the axes and
// symmetric about the thin circle, without gaps. For r <= 1 it is a full disc.
struct AnnulusRow {
  std::int64_t inner;  // first |dx| of the ring on this row; 0 when the row is solid
  std::int64_t outer;  // last |dx|; -1 when the row misses the ring
};
AnnulusRow ThickCircleRow(std::int64_t r, std::int64_t dy) {
  // 4 (dx^2 + dy^2) < (2r + 3)^2 and, for r >= 2, 4 (dx^2 + dy^2) >= (2r - 3)^2.
  const std::int64_t outerBound = (2 * r + 3) * (2 * r + 3);
  const std::int64_t dy4 = 4 * dy * dy;
  if (dy4 >= outerBound) return {0, -1};
  // Largest dx with 4dx^2 < outerBound - dy4; both sides even/odd so: 4dx^2 <= that - 1.
  const std::int64_t outer =
      static_cast<std::int64_t>(FloorSqrt(static_cast<std::uint64_t>((outerBound - dy4 - 1) / 4)));
  if (r < 2) return {0, outer};
  const std::int64_t innerBound = (2 * r - 3) * (2 * r - 3);
  if (dy4 >= innerBound) return {0, outer};
  // Smallest dx with 4dx^2 >= innerBound - dy4.
  const std::int64_t need = innerBound - dy4;
  std::int64_t inner = static_cast<std::int64_t>(FloorSqrt(static_cast<std::uint64_t>(need / 4)));
  while (4 * inner * inner < need) ++inner;
  return {inner, outer};
}

// Half-width of the filled ellipse on row dy, or -1 when the row is outside it.
// The ellipse reaches half a pixel beyond its radii, (dx / (rx + 1/2))^2 +
// (dy / (ry + 1/2))^2 <= 1, so that small ellipses come out round and a disc
// ends where the midpoint circle of its radius runs.
std::int64_t EllipseHalfWidth(std::int64_t rx, std::int64_t ry, std::int64_t dy) {
  if (rx < 0 || ry < 0) return -1;
  const std::int64_t ady = std::llabs(dy);
  if (ady > ry) return -1;
  // With a = 2rx + 1 and b = 2ry + 1: dx^2 <= a^2 (b^2 - 4dy^2) / (4 b^2), in 128 bits.
  using Wide = unsigned __int128;
  const Wide a = static_cast<Wide>(2 * rx + 1);
  const Wide b = static_cast<Wide>(2 * ry + 1);
  const Wide rest = b * b - 4 * static_cast<Wide>(ady) * static_cast<Wide>(ady);
  return static_cast<std::int64_t>(
      FloorSqrt(static_cast<std::uint64_t>(a * a * rest / (4 * b * b))));
}

// Degrees to a unit direction, reduced to the first quadrant so that mirrored
// angles (80 and 100) give exactly mirrored vectors.
double DegreeSin(std::int64_t degrees) {
  std::int64_t a = ((degrees % 360) + 360) % 360;
  double sign = 1.0;
  if (a >= 180) {
    a -= 180;
    sign = -1.0;
  }
  if (a > 90) a = 180 - a;
  if (a == 90) return sign;
  if (a == 0) return 0.0;
  return sign * std::sin(static_cast<double>(a) * 3.14159265358979323846 / 180.0);
}
double DegreeCos(std::int64_t degrees) {
  return DegreeSin(90 - degrees);
}

// Which pixels (dx, dy) of the screen, relative to the centre, lie in the sector
// from `start` sweeping `sweep` degrees anticlockwise (screen y grows downward).
class Sector {
 public:
  Sector(std::int64_t start, std::int64_t sweep)
      : sweep_(sweep),
        sx_(DegreeCos(start)),
        sy_(DegreeSin(start)),
        ex_(DegreeCos(start + sweep)),
        ey_(DegreeSin(start + sweep)) {}
  bool Contains(std::int64_t dx, std::int64_t dy) const {
    if (sweep_ >= 360) return true;
    const double px = static_cast<double>(dx);
    const double py = static_cast<double>(-dy);
    if (sweep_ <= 180) return sx_ * py - sy_ * px >= 0 && px * ey_ - py * ex_ >= 0;
    // A sweep over a half turn is everything but the narrower sector from end to start.
    return !(ex_ * py - ey_ * px > 0 && px * sy_ - py * sx_ > 0);
  }

 private:
  std::int64_t sweep_;
  double sx_, sy_, ex_, ey_;
};

}  // namespace

void GraphicsDevice::Bar(int x1, int y1, int x2, int y2) {
  Block(pc_.framebuffer, x1, y1, x2, y2, FillColor());
  Changed();
}

void GraphicsDevice::Rectangle(int x1, int y1, int x2, int y2) {
  Framebuffer& fb = pc_.framebuffer;
  const std::uint8_t color = DrawColor();
  const std::int64_t half = lineThickness_ / 2;
  const std::int64_t left = std::min(x1, x2) - half;
  const std::int64_t right = std::max(x1, x2) + half;
  const std::int64_t top = std::min(y1, y2) - half;
  const std::int64_t bottom = std::max(y1, y2) + half;
  const std::int64_t band = 2 * half;  // rows or columns of a side beyond its first
  if (bottom - top <= 2 * band + 1 || right - left <= 2 * band + 1) {
    Block(fb, left, top, right, bottom, color);  // no hole left inside
  } else {
    Block(fb, left, top, right, top + band, color);
    Block(fb, left, bottom - band, right, bottom, color);
    Block(fb, left, top + band + 1, left + band, bottom - band - 1, color);
    Block(fb, right - band, top + band + 1, right, bottom - band - 1, color);
  }
  Changed();
}

void GraphicsDevice::Line(int x1, int y1, int x2, int y2) {
  Framebuffer& fb = pc_.framebuffer;
  const std::uint8_t color = DrawColor();
  const std::int64_t half = lineThickness_ / 2;
  // A line that cannot touch the screen is skipped rather than walked.
  if (std::max(x1, x2) + half < 0 || std::min<std::int64_t>(x1, x2) - half >= fb.Width() ||
      std::max(y1, y2) + half < 0 || std::min<std::int64_t>(y1, y2) - half >= fb.Height()) {
    return;
  }
  std::int64_t x = x1;
  std::int64_t y = y1;
  const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
  const std::int64_t dy = std::llabs(std::int64_t{y2} - y1);
  const std::int64_t stepX = x1 < x2 ? 1 : -1;
  const std::int64_t stepY = y1 < y2 ? 1 : -1;
  // Thick lines widen across their main direction, so they stay symmetric.
  const bool flat = dx >= dy;
  std::int64_t error = dx - dy;
  for (;;) {
    if (flat) {
      Block(fb, x, y - half, x, y + half, color);
    } else {
      Span(fb, y, x - half, x + half, color);
    }
    if (x == x2 && y == y2) break;
    const std::int64_t twice = 2 * error;
    if (twice > -dy) {
      error -= dy;
      x += stepX;
    }
    if (twice < dx) {
      error += dx;
      y += stepY;
    }
  }
  Changed();
}

void GraphicsDevice::Circle(int x, int y, int radius) {
  if (radius < 0) return;
  Framebuffer& fb = pc_.framebuffer;
  const std::uint8_t color = DrawColor();
  const std::int64_t r = ClampRadius(radius);
  if (lineThickness_ == 1) {
    // Far-off circles are not walked.
    if (x + r < 0 || x - r >= fb.Width() || y + r < 0 || y - r >= fb.Height()) return;
    ForEachCirclePixel(r,
                       [&](std::int64_t dx, std::int64_t dy) { Point(fb, x + dx, y + dy, color); });
  } else {
    const std::int64_t reach = r + 1;
    const std::int64_t first = std::max<std::int64_t>(-reach, -std::int64_t{y});
    const std::int64_t last = std::min<std::int64_t>(reach, fb.Height() - 1 - std::int64_t{y});
    for (std::int64_t dy = first; dy <= last; ++dy) {
      const AnnulusRow row = ThickCircleRow(r, dy);
      if (row.outer < 0) continue;
      if (row.inner == 0) {
        Span(fb, y + dy, x - row.outer, x + row.outer, color);
      } else {
        Span(fb, y + dy, x - row.outer, x - row.inner, color);
        Span(fb, y + dy, x + row.inner, x + row.outer, color);
      }
    }
  }
  Changed();
}

void GraphicsDevice::FillEllipse(int x, int y, int xRadius, int yRadius) {
  if (xRadius < 0 || yRadius < 0) return;
  Framebuffer& fb = pc_.framebuffer;
  const std::int64_t rx = ClampRadius(xRadius);
  const std::int64_t ry = ClampRadius(yRadius);
  const std::int64_t half = lineThickness_ / 2;
  const std::int64_t first = std::max<std::int64_t>(-ry - half, -std::int64_t{y});
  const std::int64_t last = std::min<std::int64_t>(ry + half, fb.Height() - 1 - std::int64_t{y});
  const std::uint8_t fill = FillColor();
  const std::uint8_t color = DrawColor();
  for (std::int64_t dy = first; dy <= last; ++dy) {
    const std::int64_t w = EllipseHalfWidth(rx, ry, dy);
    if (w >= 0) Span(fb, y + dy, x - w, x + w, fill);
    // The outline: for thickness 1 the pixels of the ellipse that touch the
    // outside; for thickness 3 the band between the ellipses one larger and two
    // smaller, i.e. one pixel either side of the thin outline.
    std::int64_t outer = 0;
    std::int64_t inner = 0;  // the outline spans inner+1 .. outer on either side
    if (half == 0) {
      outer = w;
      inner = std::min({w - 1, EllipseHalfWidth(rx, ry, dy - 1), EllipseHalfWidth(rx, ry, dy + 1)});
    } else {
      outer = EllipseHalfWidth(rx + half, ry + half, dy);
      inner = EllipseHalfWidth(rx - 2 * half, ry - 2 * half, dy);
    }
    if (outer < 0) continue;
    if (inner < 0) {
      Span(fb, y + dy, x - outer, x + outer, color);
    } else if (inner < outer) {
      Span(fb, y + dy, x - outer, x - inner - 1, color);
      Span(fb, y + dy, x + inner + 1, x + outer, color);
    }
  }
  Changed();
}

void GraphicsDevice::PieSlice(int x, int y, int startAngle, int endAngle, int radius) {
  if (radius < 0) return;
  Framebuffer& fb = pc_.framebuffer;
  const std::int64_t r = ClampRadius(radius);
  const std::int64_t start = ((std::int64_t{startAngle} % 360) + 360) % 360;
  std::int64_t sweep = std::int64_t{endAngle} - startAngle;
  if (sweep < 0) sweep = ((sweep % 360) + 360) % 360;
  sweep = std::min<std::int64_t>(sweep, 360);
  const Sector sector(start, sweep);
  const std::uint8_t fill = FillColor();
  const std::uint8_t color = DrawColor();
  const std::int64_t half = lineThickness_ / 2;

  // The wedge of the filled disc.
  if (sweep > 0) {
    const std::int64_t first = std::max<std::int64_t>(-r, -std::int64_t{y});
    const std::int64_t last = std::min<std::int64_t>(r, fb.Height() - 1 - std::int64_t{y});
    for (std::int64_t dy = first; dy <= last; ++dy) {
      const std::int64_t w = EllipseHalfWidth(r, r, dy);
      const std::int64_t from = std::max<std::int64_t>(-w, -std::int64_t{x});
      const std::int64_t to = std::min<std::int64_t>(w, fb.Width() - 1 - std::int64_t{x});
      std::uint8_t* row = fb.Row(static_cast<int>(y + dy));
      for (std::int64_t dx = from; dx <= to; ++dx) {
        if (sector.Contains(dx, dy)) row[x + dx] = fill;
      }
    }
  }

  // The arc, in the same ring a circle of this radius and thickness has.
  if (sweep > 0) {
    if (half == 0) {
      ForEachCirclePixel(r, [&](std::int64_t dx, std::int64_t dy) {
        if (sector.Contains(dx, dy)) Point(fb, x + dx, y + dy, color);
      });
    } else {
      const std::int64_t first = std::max<std::int64_t>(-r - 1, -std::int64_t{y});
      const std::int64_t last = std::min<std::int64_t>(r + 1, fb.Height() - 1 - std::int64_t{y});
      for (std::int64_t dy = first; dy <= last; ++dy) {
        const AnnulusRow row = ThickCircleRow(r, dy);
        for (std::int64_t dx = -row.outer; dx <= row.outer; ++dx) {
          if (std::llabs(dx) >= row.inner && sector.Contains(dx, dy)) {
            Point(fb, x + dx, y + dy, color);
          }
        }
      }
    }
  }

  // The two radii, drawn after the arc so that they reach the centre whole.
  const auto end = [&](std::int64_t degrees) {
    return std::pair<int, int>{
        static_cast<int>(x + std::llround(static_cast<double>(r) * DegreeCos(degrees))),
        static_cast<int>(y - std::llround(static_cast<double>(r) * DegreeSin(degrees)))};
  };
  const auto [sx, sy] = end(start);
  const auto [ex, ey] = end(start + sweep);
  Line(x, y, sx, sy);
  if (sweep < 360) Line(x, y, ex, ey);
  Changed();
}

}  // namespace veldan
