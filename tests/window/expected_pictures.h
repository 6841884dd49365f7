#pragma once
// What the window must show, worked out straight from the PC's screens: shared by
// the window tests and the end-to-end display test.
#include <array>
#include <cstdint>

#include "pc/font8x8.h"
#include "pc/framebuffer.h"
#include "pc/text_screen.h"

namespace veldan::test {

// The standard VGA text colours, in the PC's order, as ARGB.
inline constexpr std::array<std::uint32_t, 16> kVgaText = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// Pixel (x, y) of the 640x400 text picture of a cell with character `ch` and
// attribute `attr`; the cursor, when in this cell, lights the last font row.
inline std::uint32_t ExpectedCellPixel(std::uint8_t ch, std::uint8_t attr, int xInCell, int yInCell,
                                       bool cursorHere) {
  const int fontRow = yInCell / 2;
  bool lit = ((Glyph8x8(ch)[fontRow] >> (7 - xInCell)) & 1) != 0;
  if (cursorHere && fontRow == 7) lit = true;
  return lit ? kVgaText[attr & 15] : kVgaText[(attr >> 4) & 7];
}

inline std::uint32_t ExpectedTextPixel(const TextScreen& screen, int x, int y, bool cursor) {
  const int column = x / 8;
  const int row = y / 16;
  const TextCell& cell = screen.Cell(column, row);
  const bool here = cursor && column == screen.CursorColumn() && row == screen.CursorRow();
  return ExpectedCellPixel(cell.ch, cell.attr, x % 8, y % 16, here);
}

// Pixel (x, y) of the graphics screen shown at a whole `scale`.
inline std::uint32_t ExpectedFramePixel(const Framebuffer& frame, int x, int y, int scale) {
  const Rgb6 c = frame.Palette()[frame.Row(y / scale)[x / scale]];
  // A 6-bit component reaches 8 bits by repeating its top bits: 63 becomes 255.
  const auto spread = [](std::uint8_t v) -> std::uint32_t { return (v << 2) | (v >> 4); };
  return 0xFF000000u | (spread(c.red) << 16) | (spread(c.green) << 8) | spread(c.blue);
}

}  // namespace veldan::test
