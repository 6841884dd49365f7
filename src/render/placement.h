#pragma once
// Where a hidden image's maker placed each depth, from the picture alone. Links that
// start at one place (the left end, the centre or the right end, as this program's)
// copy the pattern on from there, and the pixels no link reaches keep the pattern as
// it was laid before any link: the same pattern column as the pixels where the links
// start, one repeat apart. Pictures made another way (depths at the pairs' centres,
// hidden-surface removal, other programs) show no such thing.
#include <vector>

#include "render/reveal.h"
#include "render/rgb_picture.h"

namespace veldan {

struct Placement {
  RevealSettings::Anchor anchor = RevealSettings::Anchor::kCentre;
  bool found = false;  // the picture told: else the pairs' centres, as a guess
};

// From `picture`, the best separation found at every pixel as a pair's centre (width x
// height, top row first; only pairs the picture repeats exactly count), the far
// plane's separation (about the repeat) and the widest separation searched (the
// repeat lies no farther).
Placement FindPlacement(const RgbPicture& picture, const std::vector<float>& separation,
                        int farPlane, int widest);

}  // namespace veldan
