#pragma once
// The virtual PC that the program logic believes it runs on: one text screen,
// one graphics screen, and which of the two is on display.
#include "pc/framebuffer.h"
#include "pc/text_screen.h"

namespace veldan {

struct VirtualPc {
  TextScreen text;
  Framebuffer framebuffer;
  bool graphicsMode = false;  // true between the start and the close of graphics
  int videoMode = 0;          // mode number of the graphics screen, 0..6
};

}  // namespace veldan
