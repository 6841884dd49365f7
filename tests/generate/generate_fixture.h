#pragma once
// The program harness for the standard-file generators: the graphics screen kept
// at every key wait and the random numbers from a fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/graphics/graphics_device.h"
#include "core/palette/start_palette.h"
#include "support/program_harness.h"

namespace veldan::test {

class GenerateTest : public ProgramTest {
 protected:
  GenerateTest() {
    presenter.keepGraphicsScreens = true;
    program.random.Seed(2024);
  }

  // A graphics screen of mode `mode` in the start palette without a start of
  // graphics, for drawing a shape straight away; outlines thick, as the shape
  // menu leaves them.
  void DrawingScreen(int mode) {
    const VideoModeSize size = ModeSize(mode);
    pc.framebuffer.SetMode(size.width, size.height, StartPalette());
    graphics.SetLineStyle(0, 0, 3);
  }
  void Fill(std::uint8_t value) {
    for (std::uint8_t& p : pc.framebuffer.MutablePixels()) p = value;
  }
  std::uint8_t Pixel(int x, int y) const { return graphics.GetPixel(x, y); }
  int Highest() const {
    int highest = 0;
    for (std::uint8_t p : pc.framebuffer.Pixels()) highest = std::max<int>(highest, p);
    return highest;
  }
  bool AllZero() const {
    for (std::uint8_t p : pc.framebuffer.Pixels()) {
      if (p != 0) return false;
    }
    return true;
  }
};

}  // namespace veldan::test
