/*
 * Draws the text screen cell by cell into a caller's ARGB buffer. Each cell's attribute gives two
 * palette colours, and each font row is built once as eight pixels and then copied to two output
 * rows. The target size is checked once at the start, so the loops write without further checks.
 */
#include "platform/pixels/text_render.h"

#include <array>
#include <cstddef>

#include "pc/font8x8.h"
#include "platform/pixels/frame_convert.h"

namespace veldan {
namespace {

// Entry 6 is brown: its green is 0x55, not the 0xAA that the pattern of the other dark colours
// would give.
constexpr std::array<std::uint32_t, 16> kTextPalette = {
    Argb(0x00, 0x00, 0x00), Argb(0x00, 0x00, 0xAA), Argb(0x00, 0xAA, 0x00), Argb(0x00, 0xAA, 0xAA),
    Argb(0xAA, 0x00, 0x00), Argb(0xAA, 0x00, 0xAA), Argb(0xAA, 0x55, 0x00), Argb(0xAA, 0xAA, 0xAA),
    Argb(0x55, 0x55, 0x55), Argb(0x55, 0x55, 0xFF), Argb(0x55, 0xFF, 0x55), Argb(0x55, 0xFF, 0xFF),
    Argb(0xFF, 0x55, 0x55), Argb(0xFF, 0x55, 0xFF), Argb(0xFF, 0xFF, 0x55), Argb(0xFF, 0xFF, 0xFF),
};

constexpr int kCursorFontRow = 7;

}  // namespace

std::uint32_t TextColorArgb(int color) {
  // The mask keeps the index inside the table for any int, so 16 wraps to 0.
  return kTextPalette[static_cast<std::size_t>(color & 15)];
}

void RenderTextScreen(const TextScreen& screen, bool showCursor, std::span<std::uint32_t> dest,
                      int pitchPixels) {
  const std::size_t pitch = static_cast<std::size_t>(pitchPixels);
  // All or nothing, unlike ConvertFrame: at pitch 640 anything below 640 * 399 + 640 = 256000
  // pixels draws nothing.
  if (pitchPixels < kTextWidthPx || dest.size() < pitch * (kTextHeightPx - 1) + kTextWidthPx) {
    return;
  }
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      const TextCell& cell = screen.Cell(column, row);
      // Attribute 0x1F gives colour 15 on colour 1, and so does 0x9F.
      const std::uint32_t fg = TextColorArgb(cell.attr & 0x0F);
      // The top bit of the attribute is blinking on the PC, not a bright background.
      const std::uint32_t bg = TextColorArgb((cell.attr >> 4) & 0x07);
      const std::span<const std::uint8_t, 8> glyph = Glyph8x8(cell.ch);
      const bool cursorHere =
          showCursor && column == screen.CursorColumn() && row == screen.CursorRow();
      for (int fontRow = 0; fontRow < 8; ++fontRow) {
        const std::uint8_t bits =
            (cursorHere && fontRow == kCursorFontRow) ? std::uint8_t{0xFF} : glyph[fontRow];
        std::array<std::uint32_t, kCellWidthPx> line{};
        for (int x = 0; x < kCellWidthPx; ++x) line[x] = (bits & (0x80 >> x)) != 0 ? fg : bg;
        for (int twice = 0; twice < 2; ++twice) {
          // The last cell row ends at 24 * 16 + 7 * 2 + 1 = 399, the bottom line.
          const std::size_t y = static_cast<std::size_t>(row * kCellHeightPx + fontRow * 2 + twice);
          std::uint32_t* out = dest.data() + y * pitch + static_cast<std::size_t>(column) * 8;
          for (int x = 0; x < kCellWidthPx; ++x) out[x] = line[x];
        }
      }
    }
  }
}

}  // namespace veldan
