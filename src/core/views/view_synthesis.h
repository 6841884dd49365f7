#pragma once
// A view of a surface from a viewpoint between the two eyes: every pixel of a picture
// lying on the surface moves sideways by its share of the disparity, nearer pixels
// hide farther ones, and what no pixel reaches is filled from the farther side.
#include <cstdint>
#include <span>
#include <vector>

namespace veldan {

struct SurfacePicture {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgb;  // the colours on the surface, top row first
  std::span<const float> disparity;   // pixels between the eyes' views, larger nearer
};

// The view from `viewpoint` 0 (the left eye) .. 1 (the right eye): pixel x of the
// surface shows at x + (0.5 - viewpoint) x its disparity, so the left view less the
// right is the disparity. Red, green, blue bytes, top row first.
std::vector<std::uint8_t> SynthesizeView(const SurfacePicture& surface, double viewpoint);

}  // namespace veldan
