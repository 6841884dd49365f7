/*
 * Fits one rectangle inside another in integer arithmetic, enlarging only by whole factors; the
 * first window size reuses that fit without its centring offsets.
 */
#include "platform/window/screen_fit.h"

#include <algorithm>
#include <cstdint>

namespace veldan {

ScreenRect FitPicture(int width, int height, int outputWidth, int outputHeight) {
  if (width <= 0 || height <= 0 || outputWidth <= 0 || outputHeight <= 0) return {};
  int scale = std::min(outputWidth / width, outputHeight / height);
  int w = width * scale;
  int h = height * scale;
  if (scale == 0) {
    // Shrink with the shape kept: the tighter of the two sides decides.
    std::int64_t byWidth = std::int64_t{outputWidth} * height;
    std::int64_t byHeight = std::int64_t{outputHeight} * width;
    // 640x400 into 500x300 compares 200000 with 192000, so the height decides: h = 300, w = 192000
    // / 400 = 480.
    if (byWidth <= byHeight) {
      w = outputWidth;
      h = static_cast<int>(byWidth / width);
    } else {
      h = outputHeight;
      w = static_cast<int>(byHeight / height);
    }
    // The division can round down to 0, as 400 / 640 does for 640x400 into 1x1.
    w = std::max(w, 1);
    h = std::max(h, 1);
  }
  return ScreenRect{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

ScreenRect FirstWindowSize(int width, int height, int usableWidth, int usableHeight) {
  ScreenRect size = FitPicture(width, height, usableWidth, usableHeight);
  // With no usable area the fit is empty, so the unscaled size is used.
  if (size.width <= 0 || size.height <= 0) return ScreenRect{0, 0, width, height};
  return ScreenRect{0, 0, size.width, size.height};
}

}  // namespace veldan
