#pragma once
// One grey value for a colour of 8-bit components.
#include <cstdint>

namespace veldan {

// Rec. 601 luma, rounded.
inline std::uint8_t Luma(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}
inline std::uint8_t GrayMean(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>((r + g + b + 1u) / 3u);
}

}  // namespace veldan
