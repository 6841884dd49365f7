// Placing the PC's picture in the window and sizing the window for the desktop.
#include "platform/window/screen_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldan {
namespace {

TEST(ScreenFit, WholeScaleForTheDesktop) {
  struct Case {
    int width, height, roomWidth, roomHeight, scale;
  };
  const std::vector<Case> cases = {
      {320, 200, 1600, 1200, 5},  // width decides
      {320, 200, 1600, 1000, 5},  // exactly fits
      {320, 200, 1599, 1000, 4},   {640, 480, 1600, 1200, 2},
      {640, 350, 1920, 1040, 2},                                // height decides: 3 * 350 > 1040
      {1280, 1024, 1600, 1200, 1}, {1280, 1024, 1024, 768, 1},  // never below 1
      {640, 400, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeScale(c.width, c.height, c.roomWidth, c.roomHeight), c.scale)
        << c.width << "x" << c.height << " in " << c.roomWidth << "x" << c.roomHeight;
  }
}

TEST(ScreenFit, PictureCentredAtWholeScaleOrShrunkWhole) {
  struct Case {
    int width, height, outputWidth, outputHeight;
    ScreenRect expected;
  };
  const std::vector<Case> cases = {
      {640, 400, 640, 400, {0, 0, 640, 400}},       {320, 200, 640, 400, {0, 0, 640, 400}},
      {320, 200, 700, 450, {30, 25, 640, 400}},  // scale 2, black border around
      {320, 200, 1600, 1200, {0, 100, 1600, 1000}}, {640, 480, 1000, 1000, {180, 260, 640, 480}},
      {1280, 1024, 1024, 768, {32, 0, 960, 768}},  // too big: shrunk, shape kept
      {1280, 1024, 640, 1000, {0, 244, 640, 512}},  {640, 400, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.width, c.height, c.outputWidth, c.outputHeight), c.expected)
        << c.width << "x" << c.height << " in " << c.outputWidth << "x" << c.outputHeight;
  }
}

}  // namespace
}  // namespace veldan
