#pragma once
// A depth map read whole, its pixels made depths as a render makes them: what a
// revealed depth is compared with.
#include <cstdint>
#include <string>
#include <vector>

#include "render/render_settings.h"

namespace veldan {

struct DepthMap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> depths;  // 0..255, top row first
};

// Reads `path` (any format the renderer reads); an ImageError says what is wrong,
// and that it is too large to hold whole.
DepthMap ReadDepthMap(const std::string& path, DepthMode mode);

}  // namespace veldan
