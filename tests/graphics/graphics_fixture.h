#pragma once
// The program harness for the drawing primitives, with helpers that show a part
// of the screen as rows of characters so that tests read like the pictures they
// check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "core/palette/start_palette.h"
#include "support/program_harness.h"

namespace veldan::test {

class GraphicsTest : public ProgramTest {
 protected:
  // A screen of any size, so that clipping at the edges shows in a few pixels.
  void Screen(int width, int height) { pc.framebuffer.SetMode(width, height, StartPalette()); }

  // Rows y0..y1 of columns x0..x1: '.' for colour 0, the digit for 1..9, '#' for
  // anything else.
  std::vector<std::string> Picture(int x0, int y0, int x1, int y1) const {
    std::vector<std::string> rows;
    for (int y = y0; y <= y1; ++y) {
      std::string row;
      for (int x = x0; x <= x1; ++x) {
        const int v = device.GetPixel(x, y);
        row += v == 0 ? '.' : (v < 10 ? static_cast<char>('0' + v) : '#');
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> Whole() const {
    return Picture(0, 0, device.GetMaxX(), device.GetMaxY());
  }

  GraphicsDevice& device = graphics;
};

using Art = std::vector<std::string>;

}  // namespace veldan::test
