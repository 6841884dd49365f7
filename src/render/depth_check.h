#pragma once
// How well a hidden image reads: its revealed separations against the depth map that
// made it.
#include <cstdint>
#include <string>
#include <vector>

#include "render/reveal.h"

namespace veldan {

// Below this correlation a picture reads poorly: pictures whose depths the eyes can
// fuse reveal at 0.94 and more, and a picture whose near shifts pass half the repeat
// (so that the pattern also fuses at twice its separation) falls well below.
inline constexpr double kReadsWell = 0.9;

struct DepthCheck {
  double correlation = 0;   // Pearson's, nearness against depth: 1 is a perfect read
  double withinStep = 0;    // share of pixels within one depth step of the true depth
  std::int64_t pixels = 0;  // the pixels compared
};

// `depth` (revealed.width x revealed.height, top row first) against `revealed`, over
// the picture less `margin` columns at each side (the first repeat has no pair). A
// pixel is within one step when its separation lies within one depth level's
// separation, or a pixel where a level shifts less, of the straight line that best
// maps depths to separations.
DepthCheck CheckDepth(const Revealed& revealed, const std::vector<std::uint8_t>& depth,
                      bool crossEyed, int margin);

// "reads at r = 0.97, 93.1% of pixels within one depth step".
std::string CheckText(const DepthCheck& check);

}  // namespace veldan
