/*
 * Builds the joint picture row by row, copying each view's pixels or averaging them in pairs into
 * its own half.
 */
#include "core/views/side_by_side.h"

namespace veldan {

std::vector<std::uint8_t> SideBySide(std::span<const std::uint8_t> first,
                                     std::span<const std::uint8_t> second, int width, int height,
                                     bool half) {
  // An odd width loses its last column when halved: width 5 gives part 2 and outWidth 4.
  const int part = half ? width / 2 : width;
  const int outWidth = 2 * part;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(outWidth) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int side = 0; side < 2; ++side) {
      const std::uint8_t* src =
          (side == 0 ? first : second).data() + static_cast<std::size_t>(y) * width * 3;
      std::uint8_t* dst = out.data() + (static_cast<std::size_t>(y) * outWidth + side * part) * 3;
      for (int x = 0; x < part; ++x) {
        for (int c = 0; c < 3; ++c) {
          // Output pixel x averages source pixels 2x and 2x + 1; the + 1 rounds halves up, so 10
          // and 13 give 12.
          dst[3 * x + c] =
              half ? static_cast<std::uint8_t>((src[6 * x + c] + src[6 * x + 3 + c] + 1) / 2)
                   : src[3 * x + c];
        }
      }
    }
  }
  return out;
}

}  // namespace veldan
