#pragma once
// A whole picture in memory as red, green, blue bytes, top row first: what the
// revealer compares (indexed pixels through their colour table, grey as grey).
#include <cstdint>
#include <string>
#include <vector>

namespace veldan {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
  const std::uint8_t* Row(int y) const {
    return rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
  }
};

// The most pixels a picture read whole may have.
inline constexpr std::int64_t kMaxWholePixels = std::int64_t{1} << 24;

// Reads `path` (any format the renderer reads); an ImageError says what is wrong.
RgbPicture ReadRgbPicture(const std::string& path);

}  // namespace veldan
