#pragma once
// Where and how big the caption of a hidden image is: shared by the generation run
// and the command-line renderer.
#include <cmath>

namespace veldan {

inline constexpr int kCaptionColor = 100;
// The program's name and its major.minor version.
inline constexpr char kCaptionText[] = " VELDAN v" VELDAN_SHOWN_VERSION;

// Text size of the caption in each video mode; 0 leaves the style as it was.
constexpr int CaptionSize(int videoMode) {
  switch (videoMode) {
    case 0:
      return 2;
    case 1:
    case 2:
    case 3:
    case 5:
      return 4;
    case 4:
    case 6:
      return 5;
    default:
      return 0;
  }
}

// The caption is kept over the rows after this one (a real number, compared as such):
// the bottom fifth of the picture.
inline double BottomFifthAfter(int pictureHeight) {
  return 0.8 * pictureHeight;
}

// Placed by the picture's height, not the screen's; a half goes to the even row.
inline int CaptionTop(int pictureHeight) {
  return static_cast<int>(std::nearbyint(pictureHeight * 0.91));
}

}  // namespace veldan
