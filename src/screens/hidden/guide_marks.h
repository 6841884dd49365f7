#pragma once
// The two guide marks over a finished hidden image, one repeat apart, that help the
// eyes find the depth.
#include "core/graphics/graphics_device.h"

namespace veldan {

// Where the marks go: about the picture's centre, half a repeat either way, sized
// by the picture's height.
struct GuideMarkPlace {
  int centerX = 0;
  int halfRepeat = 0;
  int pictureHeight = 0;
};

void DrawGuideMarks(GraphicsDevice& graphics, const GuideMarkPlace& place);

}  // namespace veldan
