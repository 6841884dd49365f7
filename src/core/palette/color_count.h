#pragma once
// The number of colours of a picture, as the video-mode menu and the O key work it out.
#include <cstdint>

namespace veldan {

// 2 to the power of `bitCount`, in 16 bits: 1, 4 and 8 give 2, 16 and 256; 0 gives
// 1; 16 and more give 0, as the bit shifts out of a 16-bit word.
constexpr std::uint16_t ColorCount(std::uint16_t bitCount) {
  return bitCount >= 16 ? std::uint16_t{0} : static_cast<std::uint16_t>(1u << bitCount);
}

}  // namespace veldan
