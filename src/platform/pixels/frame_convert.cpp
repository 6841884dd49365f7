/*
 * Turns palette indices into ARGB words through a 256-entry table rebuilt for each frame, so a
 * palette change shows in the next conversion.
 */
#include "platform/pixels/frame_convert.h"

#include <algorithm>
#include <cstddef>

namespace veldan {

ArgbPalette ToArgbPalette(const std::array<Rgb6, 256>& palette) {
  ArgbPalette argb{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const Rgb6& c = palette[i];
    argb[i] = Argb(Widen6(c.red), Widen6(c.green), Widen6(c.blue));
  }
  return argb;
}

void ConvertFrame(const Framebuffer& frame, std::span<std::uint32_t> dest, int pitchPixels) {
  const ArgbPalette lut = ToArgbPalette(frame.Palette());
  const int width = frame.Width();
  if (pitchPixels < width) return;
  // Only whole rows that fit are written, so a short target is never overrun.
  const std::size_t pitch = static_cast<std::size_t>(pitchPixels);
  // The last row needs only its width, not a full pitch: with width 80, pitch 100 and 280 pixels,
  // (280 + 20) / 100 gives 3 rows.
  const int rows = std::min<std::size_t>(frame.Height(), (dest.size() + pitch - width) / pitch);
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* src = frame.Row(y);
    std::uint32_t* out = dest.data() + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) out[x] = lut[src[x]];
  }
}

}  // namespace veldan
