// Placing the PC's picture in the window and sizing the window for the desktop.
#include "platform/window/screen_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldan {
namespace {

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

TEST(ScreenFit, FirstWindowIsTheTextScreenAtTheLargestScaleThatFits) {
  struct Case {
    int usableWidth, usableHeight, width, height;
  };
  const std::vector<Case> cases = {
      {1024, 768, 640, 400},    {1600, 1200, 1280, 800}, {1920, 1050, 1280, 800},
      {2560, 1400, 1920, 1200}, {600, 400, 600, 375},  // smaller than the text: shrunk
      {0, 0, 640, 400},                                // nothing known: the text's own size
  };
  for (const Case& c : cases) {
    const ScreenRect size = FirstWindowSize(640, 400, c.usableWidth, c.usableHeight);
    EXPECT_EQ(size.width, c.width) << c.usableWidth << "x" << c.usableHeight;
    EXPECT_EQ(size.height, c.height) << c.usableWidth << "x" << c.usableHeight;
  }
}

}  // namespace
}  // namespace veldan
