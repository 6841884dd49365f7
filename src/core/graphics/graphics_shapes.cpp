// The outline and filled shapes of the graphics device.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/graphics/graphics_device.h"
#include "core/graphics/raster.h"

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

// The 1-pixel midpoint circle of radius r, one row at a time. In the octant
// 0 <= x <= y the midpoint algorithm lights (x, G(x)) with G(x) the largest y
// for which x^2 + y^2 - y < r^2; the other octants are its mirror images. So
// row k = |dy| holds the run of x with G(x) = k (up to x = k) and, when k <= G(k),
// the single pixel x = G(k). Working it out per row keeps the cost to the rows
// on the screen, whatever the radius.
struct CircleRow {
  std::int64_t runFirst;  // |dx| of the run; runFirst > runLast when there is none
  std::int64_t runLast;
  std::int64_t side;  // |dx| of the single pixel, -1 when there is none
};
CircleRow ThinCircleRow(std::int64_t r, std::int64_t dy) {
  const std::int64_t k = std::llabs(dy);
  CircleRow row{1, 0, -1};
  if (k > r) return row;
  const std::int64_t r2 = r * r;
  // Run: r^2 - k^2 - k <= x^2 < r^2 - k^2 + k.
  const std::int64_t below = r2 - k * k + k;
  if (below > 0) {
    const std::int64_t low = std::max<std::int64_t>(0, r2 - k * k - k);
    std::int64_t first = static_cast<std::int64_t>(FloorSqrt(static_cast<std::uint64_t>(low)));
    if (first * first < low) ++first;
    const std::int64_t last = std::min<std::int64_t>(
        k, static_cast<std::int64_t>(FloorSqrt(static_cast<std::uint64_t>(below - 1))));
    row.runFirst = first;
    row.runLast = last;
  }
  // Side pixel: G(k), the largest y with y^2 - y < r^2 - k^2.
  const std::int64_t m = r2 - k * k;
  if (m > 0) {
    std::int64_t g =
        (1 + static_cast<std::int64_t>(FloorSqrt(static_cast<std::uint64_t>(4 * m - 3)))) / 2;
    while (g * g - g >= m) --g;
    while ((g + 1) * (g + 1) - (g + 1) < m) ++g;
    if (k <= g) row.side = g;
  }
  return row;
}

// Calls visit(dx, dy) for the pixels of the thin circle on the visible rows,
// with dx limited to [dxMin, dxMax] (the visible columns).
template <typename Visit>
void ForEachThinCirclePixel(std::int64_t r, std::int64_t dyMin, std::int64_t dyMax,
                            std::int64_t dxMin, std::int64_t dxMax, Visit visit) {
  if (r == 0) {  // the rule above has no pixel for it; the algorithm plots the centre
    if (dyMin <= 0 && dyMax >= 0 && dxMin <= 0 && dxMax >= 0) visit(0, 0);
    return;
  }
  dyMin = std::max(dyMin, -r);
  dyMax = std::min(dyMax, r);
  for (std::int64_t dy = dyMin; dy <= dyMax; ++dy) {
    const CircleRow row = ThinCircleRow(r, dy);
    for (const std::int64_t sign : {std::int64_t{-1}, std::int64_t{1}}) {
      // The run on this side, clipped to the visible columns.
      std::int64_t from = sign > 0 ? row.runFirst : -row.runLast;
      std::int64_t to = sign > 0 ? row.runLast : -row.runFirst;
      if (row.runFirst <= row.runLast) {
        from = std::max(from, dxMin);
        to = std::min(to, dxMax);
        for (std::int64_t dx = from; dx <= to; ++dx) {
          if (dx != 0 || sign > 0) visit(dx, dy);  // the middle pixel only once
        }
      }
      if (row.side >= 0) {
        const std::int64_t dx = sign * row.side;
        if (dx >= dxMin && dx <= dxMax && (dx != 0 || sign > 0)) visit(dx, dy);
      }
    }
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

// A line from (x1, y1) to (x2, y2), both ends included, `half` pixels wider on
// either side; 64-bit so that the ends of a far-reaching pie radius fit.
void DrawLine(Framebuffer& fb, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              std::int64_t half, std::uint8_t color) {
  const std::int64_t dx = std::llabs(x2 - x1);
  const std::int64_t dy = std::llabs(y2 - y1);
  // Along the main direction step i of 0..length lies at minor offset
  // round(i * minor / length), halves rounded up; only the steps whose position
  // along the main axis can touch the screen are visited. Thick lines widen
  // across the main direction, so they stay symmetric.
  const bool flat = dx >= dy;
  const std::int64_t length = flat ? dx : dy;
  const std::int64_t minor = flat ? dy : dx;
  const std::int64_t mainStart = flat ? x1 : y1;
  const std::int64_t mainStep = (flat ? x2 >= x1 : y2 >= y1) ? 1 : -1;
  const std::int64_t minorStart = flat ? y1 : x1;
  const std::int64_t minorStep = (flat ? y2 >= y1 : x2 >= x1) ? 1 : -1;
  const std::int64_t mainLimit = (flat ? fb.Width() : fb.Height()) - 1;
  std::int64_t first = 0;
  std::int64_t last = length;
  if (mainStep > 0) {
    first = std::max(first, -half - mainStart);
    last = std::min(last, mainLimit + half - mainStart);
  } else {
    first = std::max(first, mainStart - (mainLimit + half));
    last = std::min(last, mainStart + half);
  }
  using Wide = __int128;
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t offset =
        length == 0 ? 0
                    : static_cast<std::int64_t>((2 * static_cast<Wide>(i) * minor + length) /
                                                (2 * static_cast<Wide>(length)));
    const std::int64_t along = mainStart + mainStep * i;
    const std::int64_t across = minorStart + minorStep * offset;
    if (flat) {
      Block(fb, along, across - half, along, across + half, color);
    } else {
      Span(fb, along, across - half, across + half, color);
    }
  }
}

}  // namespace

void GraphicsDevice::Bar(int x1, int y1, int x2, int y2) {
  FilledOver(x1, y1, x2, y2);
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
  // A frame drawn round a text leaves the text standing.
  const auto side = [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    FilledOver(x0, y0, x1, y1);
    Block(fb, x0, y0, x1, y1, color);
  };
  if (bottom - top <= 2 * band + 1 || right - left <= 2 * band + 1) {
    side(left, top, right, bottom);  // no hole left inside
  } else {
    side(left, top, right, top + band);
    side(left, bottom - band, right, bottom);
    side(left, top + band + 1, left + band, bottom - band - 1);
    side(right - band, top + band + 1, right, bottom - band - 1);
  }
  Changed();
}

void GraphicsDevice::Line(int x1, int y1, int x2, int y2) {
  const int half = lineThickness_ / 2;
  DrawnOver(std::int64_t{std::min(x1, x2)} - half, std::int64_t{std::min(y1, y2)} - half,
            std::int64_t{std::max(x1, x2)} + half, std::int64_t{std::max(y1, y2)} + half);
  DrawLine(pc_.framebuffer, x1, y1, x2, y2, lineThickness_ / 2, DrawColor());
  Changed();
}

void GraphicsDevice::Circle(int x, int y, int radius) {
  if (radius < 0) return;
  Framebuffer& fb = pc_.framebuffer;
  const std::uint8_t color = DrawColor();
  const std::int64_t r = ClampRadius(radius);
  DrawnOver(x - r - 1, y - r - 1, x + r + 1, y + r + 1);
  if (lineThickness_ == 1) {
    ForEachThinCirclePixel(r, -std::int64_t{y}, fb.Height() - 1 - std::int64_t{y}, -std::int64_t{x},
                           fb.Width() - 1 - std::int64_t{x}, [&](std::int64_t dx, std::int64_t dy) {
                             fb.Row(static_cast<int>(y + dy))[x + dx] = color;
                           });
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
  DrawnOver(x - rx - half, y - ry - half, x + rx + half, y + ry + half);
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
  DrawnOver(x - r - 1 - half, y - r - 1 - half, x + r + 1 + half, y + r + 1 + half);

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
      ForEachThinCirclePixel(r, -std::int64_t{y}, fb.Height() - 1 - std::int64_t{y},
                             -std::int64_t{x}, fb.Width() - 1 - std::int64_t{x},
                             [&](std::int64_t dx, std::int64_t dy) {
                               if (sector.Contains(dx, dy)) {
                                 fb.Row(static_cast<int>(y + dy))[x + dx] = color;
                               }
                             });
    } else {
      const std::int64_t first = std::max<std::int64_t>(-r - 1, -std::int64_t{y});
      const std::int64_t last = std::min<std::int64_t>(r + 1, fb.Height() - 1 - std::int64_t{y});
      for (std::int64_t dy = first; dy <= last; ++dy) {
        const AnnulusRow row = ThickCircleRow(r, dy);
        const std::int64_t from = std::max<std::int64_t>(-row.outer, -std::int64_t{x});
        const std::int64_t to = std::min<std::int64_t>(row.outer, fb.Width() - 1 - std::int64_t{x});
        for (std::int64_t dx = from; dx <= to; ++dx) {
          if (std::llabs(dx) >= row.inner && sector.Contains(dx, dy)) {
            Point(fb, x + dx, y + dy, color);
          }
        }
      }
    }
  }

  // The two radii, drawn after the arc so that they reach the centre whole.
  const auto endX = [&](std::int64_t degrees) {
    return x + std::llround(static_cast<double>(r) * DegreeCos(degrees));
  };
  const auto endY = [&](std::int64_t degrees) {
    return y - std::llround(static_cast<double>(r) * DegreeSin(degrees));
  };
  DrawLine(fb, x, y, endX(start), endY(start), half, color);
  if (sweep < 360) DrawLine(fb, x, y, endX(start + sweep), endY(start + sweep), half, color);
  Changed();
}

}  // namespace veldan
