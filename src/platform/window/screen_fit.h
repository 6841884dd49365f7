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

// The picture centred in the output at the largest whole scale that fits. When
// even scale 1 does not fit, the picture is shrunk to fit with its shape kept, so
// that nothing of it is cut off.
ScreenRect FitPicture(int width, int height, int outputWidth, int outputHeight);

// The window's first size on a display whose usable area is `usableWidth` x
// `usableHeight` (its frame included): the text screen of `width` x `height` at
// the largest whole scale that fits, or shrunk with its shape kept when even
// scale 1 does not. The window keeps this size until the user changes it.
ScreenRect FirstWindowSize(int width, int height, int usableWidth, int usableHeight);

}  // namespace veldan
