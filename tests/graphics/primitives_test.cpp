// Pixels, bars, rectangles and lines of the graphics device, checked as small
// pictures of the screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "graphics_fixture.h"

namespace veldan::test {
namespace {

// Draws on screens of a few pixels and mostly compares the whole screen with a picture in text,
// where a dot is colour 0 and a digit is that colour. A whole picture also catches pixels painted
// where none belong. Colour, fill style and line style are set on the device first and apply to
// the drawing calls that follow. Coordinates count from 0 and both ends of a shape belong to it.
class PrimitivesTest : public GraphicsTest {};

TEST_F(PrimitivesTest, PutPixelUsesTheLowEightBitsOfTheColour) {
  Screen(4, 1);
  struct Case {
    int color;
    std::uint8_t stored;
  };
  const Case cases[] = {{7, 7}, {256 + 7, 7}, {0x1FF, 255}, {-1, 255}, {256, 0}};
  for (const Case& c : cases) {
    // Another colour goes in first, so each case has to store its own value; otherwise 263 would
    // pass on the 7 left by the case before.
    device.PutPixel(1, 0, 99);
    device.PutPixel(1, 0, c.color);
    EXPECT_EQ(device.GetPixel(1, 0), c.stored) << "colour " << c.color;
  }
}

TEST_F(PrimitivesTest, PointsOffTheScreenAreIgnoredAndReadAsZero) {
  Screen(3, 2);
  // In a buffer addressed as y * width + x, the point (3, 0) would land on (0, 1) of this 3 pixel
  // wide screen, so x needs its own check. The last pair holds the largest and smallest int, where
  // such a sum could overflow.
  const std::array<std::array<int, 2>, 6> outside = {
      {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {-100000, 5}, {2147483647, -2147483647 - 1}}};
  for (const auto& p : outside) {
    device.PutPixel(p[0], p[1], 5);
    EXPECT_EQ(device.GetPixel(p[0], p[1]), 0);
  }
  EXPECT_EQ(Whole(), (Art{"...", "..."}));
}

TEST_F(PrimitivesTest, MaximumXAndYAreTheLastColumnAndRow) {
  Screen(320, 200);
  EXPECT_EQ(device.GetMaxX(), 319);
  EXPECT_EQ(device.GetMaxY(), 199);
}

TEST_F(PrimitivesTest, PutRowAndGetRowAreClippedToTheScreen) {
  Screen(4, 2);
  const std::vector<std::uint8_t> longRow = {1, 2, 3, 4, 5, 6};
  device.PutRow(1, longRow);
  device.PutRow(2, longRow);   // below the screen
  device.PutRow(-1, longRow);  // above it
  EXPECT_EQ(Whole(), (Art{"....", "1234"}));

  // Filled with 9 so that the zeros expected below must have been written by GetRow and were not
  // there already.
  std::vector<std::uint8_t> read(6, 9);
  device.GetRow(1, read);
  EXPECT_EQ(read, (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0}));
  device.GetRow(5, read);
  EXPECT_EQ(read, (std::vector<std::uint8_t>(6, 0)));

  const std::vector<std::uint8_t> shortRow = {7, 8};
  // Only two pixels are given, so the rest of row 0 keeps its colour.
  device.PutRow(0, shortRow);
  EXPECT_EQ(Whole(), (Art{"78..", "1234"}));
}

TEST_F(PrimitivesTest, EveryDrawingMarksTheScreenChanged) {
  Screen(8, 8);
  // Only growth of the version is required, not a certain amount per drawing.
  const std::uint64_t before = pc.framebuffer.Version();
  device.Bar(1, 1, 2, 2);
  const std::uint64_t afterBar = pc.framebuffer.Version();
  EXPECT_GT(afterBar, before);
  device.OutTextXY(0, 0, "A");
  EXPECT_GT(pc.framebuffer.Version(), afterBar);
}

TEST_F(PrimitivesTest, ClearDeviceSetsEveryPixelToZero) {
  Screen(3, 2);
  // The screen is filled first, as clearing a blank one would prove nothing.
  device.SetFillStyle(1, 4);
  device.Bar(0, 0, 2, 1);
  device.ClearDevice();
  EXPECT_EQ(Whole(), (Art{"...", "..."}));
}

TEST_F(PrimitivesTest, SetRgbPaletteShowsAtOnceWithSixBitComponents) {
  Screen(1, 1);
  const std::uint64_t before = pc.framebuffer.Version();
  // Components are given here in the range 0 to 63 and stored as they are, without the division by
  // 4 that the eight-bit palette tables need.
  device.SetRgbPalette(17, 1, 2, 63);
  EXPECT_EQ(pc.framebuffer.Palette()[17], (Rgb6{1, 2, 63}));
  EXPECT_GT(pc.framebuffer.Version(), before);
  // The DAC keeps six bits of each component; indices beyond the table are ignored.
  device.SetRgbPalette(18, 64 + 5, 255, 128);
  // The low six bits remain: 69 gives 5, 255 gives 63 and 128 gives 0, so large values wrap and
  // are not capped.
  EXPECT_EQ(pc.framebuffer.Palette()[18], (Rgb6{5, 63, 0}));
  const auto palette = pc.framebuffer.Palette();
  device.SetRgbPalette(256, 9, 9, 9);
  device.SetRgbPalette(-1, 9, 9, 9);
  EXPECT_EQ(pc.framebuffer.Palette(), palette);
}

TEST_F(PrimitivesTest, BarFillsBothCornersInEitherOrderWithoutOutline) {
  Screen(6, 5);
  device.SetColor(9);  // the drawing colour plays no part in a bar
  device.SetFillStyle(1, 2);
  device.Bar(1, 1, 3, 2);
  device.SetFillStyle(1, 3);
  device.Bar(5, 4, 4, 3);            // corners given the other way round
  EXPECT_EQ(Whole(), (Art{"......",  //
                          ".222..",  //
                          ".222..",  //
                          "....33",  //
                          "....33"}));
}

TEST_F(PrimitivesTest, BarIsClippedAtEachEdge) {
  struct Case {
    int x1, y1, x2, y2;
    Art expected;
  };
  // The bar from -3 to 1 keeps columns 0 and 1. The last case guards against clamping both corners
  // to the edge, which would paint column 3 although the bar lies wholly beyond it.
  const Case cases[] = {
      {-3, 1, 1, 2, {"....", "22..", "22..", "...."}},     // left
      {2, 1, 9, 2, {"....", "..22", "..22", "...."}},      // right
      {1, -5, 2, 0, {".22.", "....", "....", "...."}},     // top
      {1, 3, 2, 100, {"....", "....", "....", ".22."}},    // bottom
      {-9, -9, 99, 99, {"2222", "2222", "2222", "2222"}},  // all round
      {5, 0, 9, 3, {"....", "....", "....", "...."}},      // wholly off
  };
  for (const Case& c : cases) {
    // A new screen for each case, so no bar from an earlier one shows in the picture.
    Screen(4, 4);
    device.SetFillStyle(1, 2);
    device.Bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Whole(), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(PrimitivesTest, FillPatternZeroFillsWithTheBackground) {
  Screen(3, 1);
  device.SetFillStyle(1, 5);
  device.Bar(0, 0, 2, 0);
  // With pattern 0 the colour 5 is not used: the bar writes 0 over the middle pixel instead of
  // leaving it alone.
  device.SetFillStyle(0, 5);
  device.Bar(1, 0, 1, 0);
  EXPECT_EQ(Whole(), (Art{"5.5"}));
}

TEST_F(PrimitivesTest, RectangleOutlinesInTheDrawingColour) {
  Screen(7, 5);
  device.SetFillStyle(1, 2);  // the fill plays no part in an outline
  device.SetColor(4);
  // The lower right corner comes first, so the outline must not depend on the order of the
  // corners.
  device.Rectangle(5, 3, 1, 1);
  EXPECT_EQ(Whole(), (Art{".......",  //
                          ".44444.",  //
                          ".4...4.",  //
                          ".44444.",  //
                          "......."}));
}

TEST_F(PrimitivesTest, ThickRectangleLiesSymmetricAboutTheThinOne) {
  Screen(13, 11);
  device.SetLineStyle(0, 0, 3);
  device.SetColor(4);
  // Each side reaches one pixel to either side of the thin outline: the outer edge runs from (1,
  // 1) to (11, 9) and the hole from (4, 4) to (8, 6).
  device.Rectangle(2, 2, 10, 8);
  const Art expected = {".............",  //
                        ".44444444444.",  //
                        ".44444444444.",  //
                        ".44444444444.",  //
                        ".444.....444.",  //
                        ".444.....444.",  //
                        ".444.....444.",  //
                        ".44444444444.",  //
                        ".44444444444.",  //
                        ".44444444444.",  //
                        "............."};
  EXPECT_EQ(Whole(), expected);
}

TEST_F(PrimitivesTest, ThickRectangleTooSmallForAHoleIsSolidAndClipped) {
  Screen(6, 4);
  device.SetLineStyle(0, 0, 3);
  device.SetColor(4);
  // The left side covers columns 0 to 2 and the right side 2 to 4, so they meet and no hole is
  // left.
  device.Rectangle(1, 1, 3, 2);      // its inside is covered by the sides
  // This single point grows to columns 5 to 7 and rows -1 to 1, of which only column 5 in rows 0
  // and 1 is on the screen.
  device.Rectangle(6, 0, 6, 0);      // centred just right of the screen
  EXPECT_EQ(Whole(), (Art{"444444",  //
                          "444444",  //
                          "44444.",  //
                          "44444."}));
}

TEST_F(PrimitivesTest, LinesIncludeBothEnds) {
  Screen(6, 4);
  device.SetColor(5);
  device.Line(0, 0, 5, 0);
  // Drawn from right to left, and still both end pixels are set.
  device.Line(5, 3, 0, 3);
  device.Line(1, 1, 2, 2);
  EXPECT_EQ(Whole(), (Art{"555555",  //
                          ".5....",  //
                          "..5...",  //
                          "555555"}));
}

TEST_F(PrimitivesTest, ThickLinesWidenAcrossTheirDirection) {
  Screen(7, 7);
  device.SetLineStyle(0, 0, 3);
  device.SetColor(5);
  // Only the width grows: the line still ends at columns 1 and 5, unlike a thick rectangle, whose
  // corners reach one pixel further out.
  device.Line(1, 1, 5, 1);            // flat: one row above and below
  device.Line(3, 3, 3, 5);            // steep: one column either side
  EXPECT_EQ(Whole(), (Art{".55555.",  //
                          ".55555.",  //
                          ".55555.",  //
                          "..555..",  //
                          "..555..",  //
                          "..555..",  //
                          "......."}));
}

TEST_F(PrimitivesTest, LineStyleKeepsTheThicknessForWidthsOtherThanOneAndThree) {
  Screen(4, 4);
  device.SetLineStyle(0, 0, 3);
  // Width 2 is ignored and leaves 3 in force; the later change to 1 shows that an ignored width
  // does not block the next valid one.
  device.SetLineStyle(0, 0, 2);
  EXPECT_EQ(device.LineThickness(), 3);
  device.SetLineStyle(0, 0, 1);
  EXPECT_EQ(device.LineThickness(), 1);
}

}  // namespace
}  // namespace veldan::test
