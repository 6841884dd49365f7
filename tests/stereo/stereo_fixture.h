#pragma once
// A Program over a fresh virtual PC whose graphics screen is already in a mode,
// with keys from a list, for the drawing parts of the generation run.
#include <gtest/gtest.h>

#include <deque>

#include "core/graphics/graphics_device.h"
#include "pc/presenter.h"
#include "pc/virtual_pc.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"
#include "support/key_list_presenter.h"

namespace veldan::test {

class StereoDrawingTest : public ::testing::Test {
 protected:
  // The screen of video mode `mode`, all pixels 0, as graphics start leaves it.
  void EnterMode(int mode) {
    const VideoModeSize size = ModeSize(mode);
    pc.framebuffer.SetMode(size.width, size.height, {});
    pc.graphicsMode = true;
    pc.videoMode = mode;
    program.state.videoMode = static_cast<std::int16_t>(mode);
  }
  std::uint8_t Pixel(int x, int y) const { return pc.framebuffer.Row(y)[x]; }

  VirtualPc pc;
  KeyListPresenter presenter;
  Console console{pc, presenter};
  GraphicsDevice graphics{pc, presenter};
  DosServices dos{std::int64_t{1} << 30};
  Program program{console, graphics, dos};
};

}  // namespace veldan::test
