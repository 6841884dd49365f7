#include "core/graphics/default_video_mode.h"

namespace veldan {

std::int16_t DefaultVideoMode(std::int32_t width, std::int32_t height) {
  // Each test that holds replaces the one before, so the last that holds wins:
  // the smallest screen that holds the picture (640x350 counts as smaller than
  // 640x400). Nothing holds a picture above 1280x1024, which then gets mode 0.
  std::int16_t mode = 0;
  if (width <= 1280 && height <= 1024) mode = 6;
  if (width <= 1024 && height <= 768) mode = 4;
  if (width <= 800 && height <= 600) mode = 3;
  if (width <= 640 && height <= 480) mode = 2;
  if (width <= 640 && height <= 400) mode = 1;
  if (width <= 640 && height <= 350) mode = 5;
  if (width <= 320 && height <= 200) mode = 0;
  return mode;
}

}  // namespace veldan
