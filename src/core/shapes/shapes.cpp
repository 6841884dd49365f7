/*
 * Draws the shapes with the device's primitives, the colour number standing for the depth. Where
 * figures overlap the later one covers the earlier, so the order of each loop is part of the
 * shape. The doughnut and the sphere share DrawRings and differ only in the depth and radius they
 * give for each step.
 */
#include "core/shapes/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pc/font8x8.h"

namespace veldan {
namespace {

// The message's characters are 8 times this many pixels square.
int MessageSize(const GraphicsDevice& graphics) {
  return graphics.GetMaxX() / 64;
}

// Under the default rounding mode a half goes to the even number: 2.5 gives 2, 3.5 gives 4.
int Round(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// Concentric thick circles about the screen centre, one per step of t.
template <typename DepthAndRadius>
void DrawRings(GraphicsDevice& graphics, DepthAndRadius ring) {
  const int cx = graphics.GetMaxX() / 2;
  const int cy = graphics.GetMaxY() / 2;
  // With i / 100 the steps cover about half a turn, 0 to 3.14; with i / 200 about a quarter, 0 to
  // 1.57.
  for (int i = 0; i <= 314; ++i) {
    auto [depth, radius] = ring(i);
    graphics.SetColor(depth);
    graphics.Circle(cx, cy, radius);
  }
}

}  // namespace

// With maxY 479, a is 68 and b 136: the rings run from radius 204 at depth 0, through 136 at depth
// 23, to 68 at depth 0, leaving the hole undrawn.
void DrawDoughnut(GraphicsDevice& graphics) {
  const int a = graphics.GetMaxY() / 7;
  const int b = 2 * a;
  DrawRings(graphics, [a, b](int i) {
    const double t = i / 100.0;
    return std::pair{Round(a * std::sin(t) / 3), Round(b + a * std::cos(t))};
  });
}

// With maxY 479 the rings shrink from radius 216 at depth 10 to radius 0 at depth 32, so the rim
// stands clear of the background.
void DrawSphere(GraphicsDevice& graphics) {
  const double a = 0.45 * graphics.GetMaxY();
  DrawRings(graphics, [a](int i) {
    const double t = i / 200.0;
    return std::pair{Round(a * std::sin(t) / 10 + 10), Round(a * std::cos(t))};
  });
}

void DrawPyramid(GraphicsDevice& graphics) {
  const int cx = graphics.GetMaxX() / 2;
  const int cy = graphics.GetMaxY() / 2;
  const int m = graphics.GetMaxY() / 2;
  if (m <= 0) return;  // no screen to speak of; the depth formula would divide by zero
  // From the edge inward, so that where thick outlines overlap the higher depth stays: 0 at i = m,
  // 30 at the centre.
  for (int i = m; i >= 0; --i) {
    graphics.SetColor(30 - (30 * i) / m);
    graphics.Rectangle(cx - i, cy - i, cx + i, cy + i);
  }
}

void DrawWaves(GraphicsDevice& graphics) {
  const int width = graphics.GetMaxX() + 1;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y <= graphics.GetMaxY(); ++y) {
    for (int x = 0; x < width; ++x) {
      const double wave = std::cos(x / 64.0) * std::sin(y / 64.0);
      // The square keeps the value within 0..16, so it fits a byte, and puts a crest where the
      // wave is lowest too.
      row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(Round(16 * wave * wave));
    }
    graphics.PutRow(y, row);
  }
}

void DrawColumns(GraphicsDevice& graphics, Random& random) {
  const auto maxX = static_cast<std::uint32_t>(graphics.GetMaxX());
  const auto maxY = static_cast<std::uint32_t>(graphics.GetMaxY());
  // Depths climb from 0 at i = 1 to 30 at i = 90, so a later column is never lower than one it
  // covers.
  for (int i = 1; i <= 90; ++i) {
    // Three draws per column, in this order: radius, then x, then y.
    const int r = static_cast<int>(random.Next(50));
    const int x = static_cast<int>(random.Next(maxX));
    const int y = static_cast<int>(random.Next(maxY));
    const int depth = Round(i / 3.0);
    graphics.SetColor(depth);
    graphics.SetFillStyle(1, depth);
    graphics.FillEllipse(x, y, r, r);
  }
}

void DrawTestPattern(GraphicsDevice& graphics) {
  // Whole-number cells: a width of 640 gives 40 pixels each, and a remainder is left undrawn at
  // the right and bottom.
  const int cw = (graphics.GetMaxX() + 1) / 16;
  const int ch = (graphics.GetMaxY() + 1) / 16;
  for (int col = 0; col < 16; ++col) {
    for (int row = 0; row < 16; ++row) {
      graphics.SetFillStyle(1, row * 16 + col);
      graphics.Bar(col * cw, row * ch, (col + 1) * cw, (row + 1) * ch);
    }
  }
}

void DrawMessage(GraphicsDevice& graphics, std::string_view text) {
  DrawMessage(graphics, text, MessageSize(graphics));
}

void DrawMessage(GraphicsDevice& graphics, std::string_view text, int size) {
  graphics.SetTextJustify(1, 1);
  graphics.SetColor(10);
  graphics.SetTextStyle(0, 0, size);
  graphics.OutTextXY(graphics.GetMaxX() / 2, graphics.GetMaxY() / 2, text);
}

bool MessageIsCut(const GraphicsDevice& graphics, std::string_view text) {
  // Placed as OutTextXY centres it; only lit pixels count, so a message whose box
  // reaches past an edge by a glyph's blank column is whole.
  const std::int64_t size = std::max(MessageSize(graphics), 1);
  // Counted in 64 bits so that a long text cannot overflow. On 640 columns nine characters make
  // cells of 72 and left = -5: the text is cut if the first glyph lights its first column or the
  // last glyph its last.
  const std::int64_t cell = 8 * size;
  const std::int64_t left =
      graphics.GetMaxX() / 2 - cell * static_cast<std::int64_t>(text.size()) / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // All eight rows merged into one byte: a bit is set if its column is lit anywhere in the
    // glyph.
    std::uint8_t columns = 0;
    for (std::uint8_t row : Glyph8x8(static_cast<std::uint8_t>(text[i]))) columns |= row;
    for (int bit = 0; bit < 8; ++bit) {
      if ((columns & (0x80u >> bit)) == 0) continue;
      const std::int64_t x0 = left + static_cast<std::int64_t>(i) * cell + bit * size;
      if (x0 < 0 || x0 + size - 1 > graphics.GetMaxX()) return true;
    }
  }
  return false;
}

}  // namespace veldan
