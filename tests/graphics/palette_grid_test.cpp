// The colour map shown as a 16 x 16 grid of cells.
#include "screens/display/palette_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "palette_fixture.h"
#include "pc/font8x8.h"
#include "screens/display/video_mode.h"

namespace veldan::test {
namespace {

// A letter and a number (built by appending: GCC 12 warns falsely on "R" + string).
std::string Labelled(char letter, int value) {
  std::string text(1, letter);
  text += std::to_string(value);
  return text;
}

class PaletteGridTest : public PaletteTest {
 protected:
  // A map whose entry k is (k, 255 - k, k * 3 mod 256).
  PaletteGridTest() {
    std::string text;
    for (int k = 0; k < 256; ++k) {
      text += std::to_string(k) + " " + std::to_string(255 - k) + " " +
              std::to_string(k * 3 % 256) + "\r\n";
    }
    WriteMap("GRID.MAP", text);
    program.state.colorMapName = "GRID.MAP";
  }
  void ShowInMode(char mode) {
    presenter.Type(std::string(1, mode) + "k");
    StartGraphics(program);
    ShowPaletteGrid(program);
  }
  int Pixel(int x, int y) const { return pc.framebuffer.Row(y)[x]; }

  // Checks the rows y0..lastRow of a text written at (x0, y0) in the 8x8 font:
  // glyph pixels in `ink`, the others in `paper`.
  void ExpectText(int x0, int y0, int lastRow, const std::string& text, int ink, int paper) {
    for (int y = y0; y <= std::min(lastRow, y0 + 7); ++y) {
      for (std::size_t c = 0; c < text.size(); ++c) {
        const std::uint8_t bits =
            Glyph8x8(static_cast<std::uint8_t>(text[c]))[static_cast<std::size_t>(y - y0)];
        for (int col = 0; col < 8; ++col) {
          const int x = x0 + 8 * static_cast<int>(c) + col;
          const bool lit = (bits & (0x80u >> col)) != 0;
          ASSERT_EQ(Pixel(x, y), lit ? ink : paper) << text << " at " << x << "," << y;
        }
      }
    }
  }
};

TEST_F(PaletteGridTest, ModeZeroShowsOnlyTheCells) {
  ShowInMode('0');
  EXPECT_FALSE(graphics.Active());  // closed after the key
  EXPECT_EQ(presenter.keyWaits, 2);
  EXPECT_TRUE(presenter.keys.empty());
  // 320 x 200: cells of 20 x 12; row j holds 16j .. 16j + 15 from left to right.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int i = std::min(x / 20, 15);
      const int j = y / 12;
      // Each bar reaches one pixel into its right and lower neighbour, which
      // covers it again; only the last row's lower edge stays (y = 192).
      const int expected = j < 16 ? 16 * j + i : (y == 192 ? 240 + i : 0);
      ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
    }
  }
  // The colour map is in the display and in ScreenPalette.
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(program.screenPalette[static_cast<std::size_t>(k)], Entry(k, 255 - k, k * 3 % 256));
    EXPECT_EQ(Display(k),
              (Rgb6{static_cast<std::uint8_t>(k / 4), static_cast<std::uint8_t>((255 - k) / 4),
                    static_cast<std::uint8_t>(k * 3 % 256 / 4)}));
  }
}

TEST_F(PaletteGridTest, AboveModeZeroEachCellCarriesItsNumbers) {
  ShowInMode('1');  // 640 x 400: cells of 40 x 25
  const int cells[] = {0, 1, 15, 16, 200, 239};
  for (int p : cells) {
    const int x = (p % 16) * 40;
    const int y = (p / 16) * 25;
    const int ink = (p + 127) % 256;  // 127 for cell 0, 71 for cell 200
    const int bottom = y + 24;        // the cell below covers the rest
    ExpectText(x, y, bottom, std::to_string(p), ink, p);
    ExpectText(x, y + 8, bottom, Labelled('R', p), ink, p);
    ExpectText(x, y + 16, bottom, Labelled('G', 255 - p), ink, p);
    ExpectText(x, y + 24, bottom, Labelled('B', p * 3 % 256), ink, p);
  }
}

TEST_F(PaletteGridTest, NumbersComeFromScreenPaletteAsTheMapLeavesIt) {
  // A short map changes only its own entries; the others keep ScreenPalette's.
  WriteMap("GRID.MAP", "1 2 3\r\n");
  program.screenPalette[1] = Entry(77, 88, 99);
  ShowInMode('5');  // 640 x 350: cells of 40 x 21
  EXPECT_EQ(program.screenPalette[0], Entry(1, 2, 3));
  ExpectText(0, 8, 20, "R1", 127, 0);
  ExpectText(40, 8, 20, "R77", 128, 1);
  ExpectText(40, 16, 20, "G88", 128, 1);
  // 16 rows of 21 pixels leave 14 rows below the grid: the blue line of the last
  // row of cells stays there on the background.
  ExpectText(400, 15 * 21 + 24, 349, "B0", (250 + 127) % 256, 0);
}

}  // namespace
}  // namespace veldan::test
