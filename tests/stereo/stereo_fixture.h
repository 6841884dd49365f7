#pragma once
// The program harness for the drawing parts of the generation run, whose graphics
// screen is put straight into a mode (EnterMode).
#include <gtest/gtest.h>

#include <cstdint>

#include "support/program_harness.h"

namespace veldan::test {

class StereoDrawingTest : public ProgramTest {
 protected:
  std::uint8_t Pixel(int x, int y) const { return pc.framebuffer.Row(y)[x]; }
};

}  // namespace veldan::test
