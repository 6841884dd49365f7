#pragma once
// The screen's ARGB pixels in the byte order of a canvas's image data (R, G, B, A).
#include <cstdint>
#include <span>

namespace veldan {

// 0xAARRGGBB becomes 0xAABBGGRR, which a little-endian machine stores as R, G, B, A.
constexpr std::uint32_t ArgbToCanvas(std::uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

inline void ArgbToCanvas(std::span<std::uint32_t> pixels) {
  for (std::uint32_t& p : pixels) p = ArgbToCanvas(p);
}

}  // namespace veldan
