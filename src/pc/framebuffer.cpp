/*
 * Sets up the pixel storage for a screen mode, and checks a text entry against the pixels by
 * comparing font bits with stored palette indices. Both rest on the size set by the last SetMode.
 */
#include "pc/framebuffer.h"

#include <algorithm>

#include "pc/font8x8.h"

namespace veldan {

void Framebuffer::SetMode(int width, int height, const std::array<Rgb6, 256>& startPalette) {
  width_ = width;
  height_ = height;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (size > block_.size()) {
    block_ = ZeroedBlock();  // the old block goes before the new one comes
    block_ = ZeroedBlock(size);
  } else {
    // A reused block still holds the previous mode's pixels, so the part now in use is cleared.
    std::fill_n(block_.data(), size, std::uint8_t{0});
  }
  // Taken anew each time, since a replaced block would leave the old span dangling.
  pixels_ = block_.Bytes().first(size);
  palette_ = startPalette;
  texts_.Clear();
  MarkChanged();
}

bool Framebuffer::Shows(const TextEntry& entry) const {
  const std::int64_t n = entry.charSize / 8;
  // A size below 8 gives n = 0, which would be a divisor below.
  if (n <= 0) return false;
  const std::int64_t y0 = std::max<std::int64_t>(entry.top, 0);
  const std::int64_t y1 = std::min<std::int64_t>(entry.top + entry.charSize, height_);
  std::int64_t unlit = 0;
  std::int64_t unlitInk = 0;
  for (std::size_t i = 0; i < entry.text.size(); ++i) {
    const std::int64_t left = entry.left + static_cast<std::int64_t>(i) * entry.charSize;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t x1 = std::min<std::int64_t>(left + entry.charSize, width_);
    if (x0 >= x1) continue;
    const auto glyph = Glyph8x8(static_cast<std::uint8_t>(entry.text[i]));
    for (std::int64_t y = y0; y < y1; ++y) {
      const std::uint8_t bits = glyph[static_cast<std::size_t>((y - entry.top) / n)];
      const std::uint8_t* row = Row(static_cast<int>(y));
      for (std::int64_t x = x0; x < x1; ++x) {
        // With n = 2, x - left = 5 falls in font column 2, mask 0x20.
        const bool lit = (bits & (0x80u >> ((x - left) / n))) != 0;
        const bool ink = row[x] == entry.color;
        if (lit && !ink) return false;
        unlit += lit ? 0 : 1;
        unlitInk += !lit && ink ? 1 : 0;
      }
    }
  }
  // Of 40 unlit pixels, 9 in the ink colour pass (36 < 40) and 10 fail. Empty or wholly off-screen
  // text gives 0 < 0, so false.
  return 4 * unlitInk < unlit;
}

}  // namespace veldan
