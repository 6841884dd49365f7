// The text screen drawn as 640x400 pixels with the 8x8 font, rows doubled.
#include "platform/pixels/text_render.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pc/font8x8.h"
#include "window/expected_pictures.h"

namespace veldan {
namespace {

using test::ExpectedTextPixel;
using test::kVgaText;

TEST(TextRender, SixteenTextColoursInPcOrder) {
  for (int c = 0; c < 16; ++c) EXPECT_EQ(TextColorArgb(c), kVgaText[c]) << c;
}

// Compares all 640 by 400 pixels with the independently computed picture. The pitch counts pixels,
// not bytes, because it indexes 32-bit values.
void ExpectScreen(const TextScreen& screen, bool cursor, const std::vector<std::uint32_t>& pixels,
                  int pitch) {
  int wrong = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t want = ExpectedTextPixel(screen, x, y, cursor);
      const std::uint32_t got = pixels[static_cast<std::size_t>(y) * pitch + x];
      // Each mismatch is counted, but only the first five are printed, so a wholly wrong picture
      // does not flood the log.
      if (got != want && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << ", want "
                      << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(TextRender, EveryCellInItsColoursWithTheCursorUnderlined) {
  TextScreen screen;
  screen.Clear();
  // Every printable character in every colour somewhere, and the last cell too.
  for (int i = 0; i < 80 * 24; ++i) {
    // These 1920 characters fill rows 0 to 23 and leave the cursor at the start of row 24, so
    // nothing scrolls. The codes run from 33 to 126.
    screen.SetForeground(i % 16);
    screen.Put(static_cast<std::uint8_t>(33 + i % 94));
  }
  screen.SetForeground(14);
  screen.Write("end");
  screen.MoveCursor(3, 24);
  const int pitch = 648;  // wider than the picture: rows must land on their pitch
  // The fill value marks untouched pixels, which shows any write into the padding.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * 400, 0x01020304);
  RenderTextScreen(screen, true, pixels, pitch);
  ExpectScreen(screen, true, pixels, pitch);
  for (int y = 0; y < 400; ++y) {
    EXPECT_EQ(pixels[static_cast<std::size_t>(y) * pitch + 640], 0x01020304u)
        << "padding, row " << y;
  }
  // The cursor is a solid underline: the two bottom pixel rows of its cell.
  for (int x = 24; x < 32; ++x) {
    // Row 24 starts at pixel row 384, so the underline covers rows 398 and 399. It is drawn in
    // colour 7 although the current foreground is 14.
    EXPECT_EQ(pixels[static_cast<std::size_t>(24 * 16 + 14) * pitch + x], kVgaText[7]);
    EXPECT_EQ(pixels[static_cast<std::size_t>(24 * 16 + 15) * pitch + x], kVgaText[7]);
  }
  // Drawn over the same buffer, so the old underline must be painted out as well.
  RenderTextScreen(screen, false, pixels, pitch);
  ExpectScreen(screen, false, pixels, pitch);
}

TEST(TextRender, GlyphRowsAreDoubledAndBlanksShowTheBackground) {
  TextScreen screen;
  screen.Clear();
  screen.SetForeground(15);
  screen.Write("H");
  std::vector<std::uint32_t> pixels(640 * 400, 0);
  RenderTextScreen(screen, false, pixels, 640);
  const auto glyph = Glyph8x8('H');
  int lit = 0;
  for (int fontRow = 0; fontRow < 8; ++fontRow) {
    for (int x = 0; x < 8; ++x) {
      // The highest bit is the leftmost pixel. Font row 3, for example, fills pixel rows 6 and 7.
      const bool on = (glyph[fontRow] >> (7 - x)) & 1;
      lit += on;
      const std::uint32_t want = on ? kVgaText[15] : kVgaText[0];
      EXPECT_EQ(pixels[static_cast<std::size_t>(fontRow * 2) * 640 + x], want);
      EXPECT_EQ(pixels[static_cast<std::size_t>(fontRow * 2 + 1) * 640 + x], want);
    }
  }
  // Without this, an empty glyph would pass the comparison above.
  EXPECT_GT(lit, 8) << "the font must draw an H";
  for (int x = 8; x < 640; ++x) EXPECT_EQ(pixels[x], kVgaText[0]);
}

TEST(TextRender, ATargetTooSmallIsLeftUntouched) {
  TextScreen screen;
  // One pixel row short of 640 by 400: the renderer must draw nothing at all, not just the rows
  // that fit.
  std::vector<std::uint32_t> pixels(640 * 399, 7);
  RenderTextScreen(screen, true, pixels, 640);
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(640 * 399, 7));
}

}  // namespace
}  // namespace veldan
