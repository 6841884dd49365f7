#pragma once
// Where the PC's picture goes inside the window, and how large the window is made.

namespace veldan {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The largest whole scale (at least 1) at which a `width` x `height` picture fits
// into `roomWidth` x `roomHeight`.
int WholeScale(int width, int height, int roomWidth, int roomHeight);

// The picture centred in the output at the largest whole scale that fits. When
// even scale 1 does not fit, the picture is shrunk to fit with its shape kept, so
// that nothing of it is cut off.
ScreenRect FitPicture(int width, int height, int outputWidth, int outputHeight);

}  // namespace veldan
