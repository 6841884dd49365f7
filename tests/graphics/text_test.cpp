// Text of the graphics device: placement by the justification, size, clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics_fixture.h"
#include "pc/font8x8.h"

namespace veldan::test {
namespace {

class TextTest : public GraphicsTest {
 protected:
  struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
  };
  // The smallest box round every pixel that is not 0.
  Box LitBox() const {
    Box box{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y <= device.GetMaxY(); ++y) {
      for (int x = 0; x <= device.GetMaxX(); ++x) {
        if (device.GetPixel(x, y) == 0) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
      }
    }
    return box;
  }
};

TEST_F(TextTest, GlyphPixelsOnlyInTheDrawingColour) {
  Screen(10, 9);
  device.SetFillStyle(1, 6);
  device.Bar(0, 0, 9, 8);
  device.SetColor(2);
  device.OutTextXY(1, 1, "T");           // left and top, as graphics start
  EXPECT_EQ(Whole(), (Art{"6666666666",  //
                          "6622222666",  //
                          "6666266666",  //
                          "6666266666",  //
                          "6666266666",  //
                          "6666266666",  //
                          "6666266666",  //
                          "6666266666",  //
                          "6666666666"}));
}

TEST_F(TextTest, JustificationPlacesTheTextBox) {
  // "HH" is 16 x 8 at size 1; 'H' lights columns 1..5 of its cell and rows 0..6.
  struct Case {
    int horizontal, vertical;
    int cellLeft, cellTop;  // where the 16 x 8 text box starts for the point (40, 30)
  };
  const Case cases[] = {
      {0, 2, 40, 30},  // left, top
      {1, 2, 32, 30},  // centre, top
      {2, 2, 25, 30},  // right: the last column on x
      {0, 1, 40, 26},  // left, centre
      {1, 1, 32, 26},  // centre both ways
      {0, 0, 40, 23},  // bottom: the last row on y
      {2, 0, 25, 23},
  };
  for (const Case& c : cases) {
    Screen(80, 60);
    device.SetColor(7);
    device.SetTextJustify(c.horizontal, c.vertical);
    device.OutTextXY(40, 30, "HH");
    const Box expected{c.cellLeft + 1, c.cellTop, c.cellLeft + 8 + 5, c.cellTop + 6};
    EXPECT_EQ(LitBox(), expected) << c.horizontal << "," << c.vertical;
  }
}

TEST_F(TextTest, JustificationOutsideTheRangeKeepsTheSetting) {
  Screen(80, 60);
  device.SetTextJustify(1, 1);
  device.SetTextJustify(3, -1);
  device.SetColor(7);
  device.OutTextXY(40, 30, "HH");
  EXPECT_EQ(LitBox(), (Box{33, 26, 45, 32}));
}

TEST_F(TextTest, SizeScalesEveryFontPixelToASquare) {
  for (int size : {1, 2, 5}) {
    Screen(8 * size * 3, 8 * size);
    device.SetColor(9);
    device.SetTextStyle(0, 0, size);
    EXPECT_EQ(device.TextHeight("Ag"), 8 * size);
    EXPECT_EQ(device.TextWidth("Ag"), 16 * size);
    EXPECT_EQ(device.TextWidth(""), 0);
    device.OutTextXY(0, 0, "Ag$");
    const std::string text = "Ag$";
    for (int y = 0; y < 8 * size; ++y) {
      for (int x = 0; x < 24 * size; ++x) {
        const int cell = x / (8 * size);
        const auto glyph = Glyph8x8(static_cast<std::uint8_t>(text[cell]));
        const int row = y / size;
        const int column = (x % (8 * size)) / size;
        const bool lit = (glyph[row] & (0x80 >> column)) != 0;
        ASSERT_EQ(device.GetPixel(x, y), lit ? 9 : 0) << size << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(TextTest, SizeBelowOneIsOne) {
  device.SetTextStyle(0, 0, 0);
  EXPECT_EQ(device.TextHeight("x"), 8);
  device.SetTextStyle(0, 0, -4);
  EXPECT_EQ(device.TextWidth("xy"), 16);
}

TEST_F(TextTest, TextIsClippedAtEveryEdgeWithoutWrapping) {
  struct Case {
    int x, y;
    Box expected;
  };
  // 'M' lights columns 1..5 and rows 0..6 of its cell; the screen is 20 x 12.
  const Case cases[] = {
      {16, 2, {17, 2, 19, 8}},              // right edge: the cut glyph stays on its rows
      {-3, 2, {0, 2, 2, 8}},                // left edge
      {5, -4, {6, 0, 10, 2}},               // top edge
      {5, 9, {6, 9, 10, 11}},               // bottom edge
      {20, 2, {1 << 20, 1 << 20, -1, -1}},  // wholly off: nothing
  };
  for (const Case& c : cases) {
    Screen(20, 12);
    device.SetColor(4);
    device.OutTextXY(c.x, c.y, "M");
    EXPECT_EQ(LitBox(), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(TextTest, LongTextRunningOffBothSidesDrawsOnlyWhatIsOnScreen) {
  Screen(40, 8);
  device.SetColor(4);
  device.SetTextJustify(1, 2);
  const std::string text(1000, 'I');  // 8000 pixels wide, centred on the screen
  device.OutTextXY(20, 0, text);
  // The text starts at x = 20 - 4000, so cells start at x = -4, 4, 12, ...; the
  // top row of 'I' lights columns 2..4 of its cell.
  EXPECT_EQ(Picture(0, 0, 15, 0), (Art{"4.....444.....44"}));
}

}  // namespace
}  // namespace veldan::test
