#pragma once
// A graphics device over a fresh virtual PC, and helpers that show a part of the
// screen as rows of characters so that tests read like the pictures they check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "core/palette/start_palette.h"
#include "pc/null_presenter.h"
#include "pc/virtual_pc.h"

namespace veldan::test {

// Counts mode changes; has no keys.
class QuietPresenter : public NullPresenter {
 public:
  void ModeChanged() override { ++modeChanges; }
  int modeChanges = 0;
};

class GraphicsTest : public ::testing::Test {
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

  VirtualPc pc;
  QuietPresenter presenter;
  GraphicsDevice device{pc, presenter};
};

using Art = std::vector<std::string>;

}  // namespace veldan::test
