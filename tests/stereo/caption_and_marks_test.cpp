#include "core/stereo/caption_and_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/graphics/default_video_mode.h"
#include "render/overlay.h"
#include "screens/hidden/caption.h"
#include "stereo_fixture.h"

namespace veldan::test {
namespace {

class CaptionTest : public StereoDrawingTest {};

struct Extent {
  int count = 0;
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Extent ExtentOf(const VirtualPc& pc, std::uint8_t color) {
  Extent e;
  const Framebuffer& fb = pc.framebuffer;
  for (int y = 0; y < fb.Height(); ++y) {
    for (int x = 0; x < fb.Width(); ++x) {
      if (fb.Row(y)[x] != color) continue;
      ++e.count;
      e.minX = std::min(e.minX, x);
      e.maxX = std::max(e.maxX, x);
      e.minY = std::min(e.minY, y);
      e.maxY = std::max(e.maxY, y);
    }
  }
  return e;
}

TEST_F(CaptionTest, SitsAtNineTenthsOfThePictureInTheModesTextSize) {
  struct Case {
    int mode;
    int height;
    int top;   // height x 0.91, a half to even
    int size;  // 8 x 8 glyphs scaled by this
  };
  const Case cases[] = {
      {0, 200, 182, 2}, {2, 480, 437, 4}, {5, 350, 318, 4},  {1, 400, 364, 4},
      {3, 600, 546, 4}, {4, 768, 699, 5}, {6, 1024, 932, 5}, {2, 100, 91, 4},
  };
  for (const Case& c : cases) {
    EnterMode(c.mode);
    std::fill(pc.framebuffer.MutablePixels().begin(), pc.framebuffer.MutablePixels().end(), 7);
    program.inputHeaders.info.biHeight = c.height;
    DrawCaption(program);
    const Extent e = ExtentOf(pc, 100);
    ASSERT_GT(e.count, 0) << "mode " << c.mode;
    EXPECT_EQ(e.minY, c.top) << "mode " << c.mode << " height " << c.height;
    // " VELDAN v1.9": the leading blank leaves one cell, 12 cells in all.
    EXPECT_GE(e.minX, 8 * c.size) << "mode " << c.mode;
    EXPECT_LT(e.maxX, 12 * 8 * c.size) << "mode " << c.mode;
    EXPECT_GT(e.maxX, 11 * 8 * c.size - 8 * c.size) << "mode " << c.mode;
    EXPECT_LT(e.maxY, c.top + 8 * c.size) << "mode " << c.mode;
    EXPECT_GE(e.maxY, c.top + 6 * c.size) << "mode " << c.mode;
    // Only the glyphs' pixels are drawn.
    EXPECT_EQ(ExtentOf(pc, 7).count + e.count, pc.framebuffer.Width() * pc.framebuffer.Height());
    EXPECT_EQ(graphics.GetColor(), 100);
  }
}

TEST_F(CaptionTest, UnknownModeKeepsTheTextSize) {
  EnterMode(2);
  graphics.SetTextStyle(0, 0, 3);
  program.state.videoMode = 9;
  program.inputHeaders.info.biHeight = 300;
  DrawCaption(program);
  const Extent e = ExtentOf(pc, 100);
  EXPECT_EQ(e.minY, 273);
  EXPECT_LT(e.maxY, 273 + 24);
  EXPECT_GE(e.maxY, 273 + 18);
}

class GuideMarksTest : public StereoDrawingTest {};

TEST_F(GuideMarksTest, TwoWedgesOneRepeatApartWithTheirPointsNearTheTop) {
  EnterMode(2);
  program.inputHeaders.info.biHeight = 480;  // radius and point height 24
  graphics.SetColor(100);
  DrawGuideMarks(graphics, PlaceGuideMarks(320, 50, program.inputHeaders.info.biHeight));
  const Framebuffer& fb = pc.framebuffer;
  // Every drawn pixel lies in one of two narrow wedges above y = 24 around the
  // points at 270 and 370; both are filled with 15 and reach toward the top.
  int left = 0;
  int right = 0;
  for (int y = 0; y < fb.Height(); ++y) {
    for (int x = 0; x < fb.Width(); ++x) {
      const std::uint8_t p = fb.Row(y)[x];
      if (p == 0) continue;
      ASSERT_LE(y, 24) << x << "," << y;
      ASSERT_GE(y, 0);
      const int dx = std::min(std::abs(x - 270), std::abs(x - 370));
      // 10 degrees either side of straight up: |dx| <= (24 - y) * tan(10) + 1.
      ASSERT_LE(dx, (24 - y) * 0.1763 + 1.5) << x << "," << y;
      if (p == 15) (x < 320 ? left : right)++;
    }
  }
  EXPECT_GT(left, 10);
  EXPECT_EQ(left, right);
  EXPECT_EQ(fb.Row(20)[270], 15);
  EXPECT_EQ(fb.Row(20)[370], 15);
  EXPECT_EQ(fb.Row(20)[320], 0);
}

// The renderer lays the caption and the marks over its rows from small drawings of its
// own; on a picture the screen holds, they are the pixels the program draws on its
// screen, in each video mode's caption size.
TEST_F(GuideMarksTest, TheRenderersOverlayIsTheProgramsDrawing) {
  struct Case {
    int width;
    int height;
    int repeat;
  };
  const Case cases[] = {{320, 200, 100}, {203, 147, 41},  {640, 350, 128},  {640, 400, 90},
                        {640, 480, 77},  {800, 600, 140}, {1024, 768, 201}, {1280, 1024, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EnterMode(DefaultVideoMode(c.width, c.height));
    program.inputHeaders.info.biHeight = c.height;
    DrawCaption(program);
    DrawGuideMarks(graphics, PlaceGuideMarks(c.width / 2, c.repeat / 2, c.height));

    const Overlay overlay(PlanOverlay(c.width, c.height, c.repeat, true, "", true), c.width,
                          c.height);
    int caption = 0;
    int marks = 0;
    for (int y = 0; y < c.height; ++y) {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(c.width), 0);
      overlay.Apply(y, row);
      const std::uint8_t* screen = pc.framebuffer.Row(y);
      ASSERT_TRUE(std::equal(row.begin(), row.end(), screen)) << "row " << y;
      caption += static_cast<int>(std::count(row.begin(), row.end(), 100));
      marks += static_cast<int>(std::count(row.begin(), row.end(), 15));
    }
    EXPECT_GT(caption, 0);
    EXPECT_GT(marks, 0);
  }
}

}  // namespace
}  // namespace veldan::test
