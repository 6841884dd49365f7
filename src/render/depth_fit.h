#pragma once
// Depths fitted to the repeat, so that any depth map makes a picture the eyes can
// fuse: the nearest separation a share (the depth fraction) of the farthest.
#include <optional>
#include <string>

#include "image/image_rows.h"
#include "render/render_settings.h"

namespace veldan {

struct DepthScale {
  double zScale = 1.0;  // the shift of each depth step, in pixels
  bool fitted = false;  // an indexed map's depths were too deep and were fitted
  int largest = 0;      // then: its largest depth
};

// The depth fraction --depth-fraction TEXT gives: a number above 0 and at most 1,
// or nothing.
std::optional<double> ParseDepthFraction(const std::string& text);

// Whether a picture's depths are its palette indices (the program's own depth maps).
bool DepthsAreIndices(const ImageInfo& info, DepthMode mode);

// The z-scale of a map on `repeat`: the settings' own unless they fit depths. Grey
// and colour maps put their scale's full range, 0..255, at the depth fraction;
// maps of indices keep the program's z-scale unless their deepest shift,
// `largest()` x z, would pass half the repeat (the eyes could then fuse the near
// pattern at twice its separation as well): their largest depth is then put there.
template <typename Largest>
DepthScale ScaleDepths(const RenderSettings& s, int repeat, bool indices, Largest largest) {
  DepthScale scale{s.zScale, false, 0};
  if (!s.fitDepth) return scale;
  const bool canPassHalf = 2.0 * 255 * s.zScale > repeat;
  const double room = (1.0 - s.depthFraction) * repeat;
  if (!indices) {
    scale.zScale = room / 255.0;
    return scale;
  }
  if (!canPassHalf) return scale;  // the map need not be read twice
  const std::optional<int> deepest = largest();
  if (!deepest || *deepest <= 0 || 2.0 * *deepest * s.zScale <= repeat) return scale;
  scale.zScale = room / *deepest;
  scale.fitted = true;
  scale.largest = *deepest;
  return scale;
}

// What a picture made with the program's z-scale says when its deepest depth shifts
// more than half the repeat, where the eyes may fuse it at the wrong depth or not at
// all; nothing when it is sound.
std::optional<std::string> TooDeep(int largest, double zScale, int repeat);

// The largest palette index the picture at `path` holds; nothing for standard input, a
// pipe or a FIFO, which cannot be read twice.
std::optional<int> LargestIndex(const std::string& path);

}  // namespace veldan
