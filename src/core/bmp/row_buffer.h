#pragma once
// The row storage of the readers: one stored row and the RLE8 decoder's state.
#include <array>
#include <cstddef>
#include <cstdint>

namespace veldan {

inline constexpr std::size_t kRowBufferSize = 2048;
using RowBuffer = std::array<std::uint8_t, kRowBufferSize>;

struct RlePair {
  std::uint8_t count = 0;
  std::uint8_t value = 0;
};

}  // namespace veldan
