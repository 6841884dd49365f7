// Text of the graphics device: the 8x8 font scaled by a whole number.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "core/graphics/graphics_device.h"
#include "core/graphics/raster.h"
#include "pc/font8x8.h"

namespace veldan {
namespace {

// Larger sizes would only draw one pixel block over the whole screen.
constexpr int kMaxTextSize = 1024;

int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::min<std::int64_t>(value, std::numeric_limits<int>::max()));
}

// Out of line, so that the glyph loop above is compiled as it would be without it.
[[gnu::noinline]] void RecordText(Framebuffer& fb, TextEntry entry) {
  fb.Texts().Record(std::move(entry));
}

}  // namespace

void GraphicsDevice::SetTextJustify(int horizontal, int vertical) {
  if (horizontal >= 0 && horizontal <= 2) justifyH_ = horizontal;
  if (vertical >= 0 && vertical <= 2) justifyV_ = vertical;
}

void GraphicsDevice::SetTextStyle(int /*font*/, int /*direction*/, int size) {
  textSize_ = std::clamp(size, 1, kMaxTextSize);
}

int GraphicsDevice::TextHeight(std::string_view /*text*/) const {
  return 8 * textSize_;
}

int GraphicsDevice::TextWidth(std::string_view text) const {
  return ClampToInt(std::int64_t{8} * textSize_ * static_cast<std::int64_t>(text.size()));
}

void GraphicsDevice::OutTextXY(int x, int y, std::string_view text) {
  Framebuffer& fb = pc_.framebuffer;
  const std::int64_t n = textSize_;
  const std::int64_t cell = 8 * n;
  const std::int64_t width = cell * static_cast<std::int64_t>(text.size());
  std::int64_t left = x;
  if (justifyH_ == static_cast<int>(HorizontalJustify::kCenter)) left = x - width / 2;
  if (justifyH_ == static_cast<int>(HorizontalJustify::kRight)) left = x - width + 1;
  std::int64_t top = y;
  if (justifyV_ == static_cast<int>(VerticalJustify::kCenter)) top = y - cell / 2;
  if (justifyV_ == static_cast<int>(VerticalJustify::kBottom)) top = y - cell + 1;
  if (top >= fb.Height() || top + cell <= 0) return;

  const std::uint8_t color = DrawColor();
  // Only the characters that reach the screen are drawn.
  const std::int64_t firstChar = std::max<std::int64_t>(0, (-left) / cell);
  for (std::size_t i = static_cast<std::size_t>(firstChar); i < text.size(); ++i) {
    const std::int64_t charLeft = left + static_cast<std::int64_t>(i) * cell;
    if (charLeft >= fb.Width()) break;
    if (charLeft + cell <= 0) continue;
    const std::span<const std::uint8_t, 8> glyph = Glyph8x8(static_cast<std::uint8_t>(text[i]));
    for (std::int64_t row = 0; row < 8; ++row) {
      const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
      if (bits == 0) continue;
      const std::int64_t rowTop = top + row * n;
      // Each run of lit pixels becomes one n-pixel-high block.
      for (int column = 0; column < 8;) {
        if ((bits & (0x80u >> column)) == 0) {
          ++column;
          continue;
        }
        int runEnd = column;
        while (runEnd + 1 < 8 && (bits & (0x80u >> (runEnd + 1))) != 0) ++runEnd;
        raster::Block(fb, charLeft + column * n, rowTop, charLeft + (runEnd + 1) * n - 1,
                      rowTop + n - 1, color);
        column = runEnd + 1;
      }
    }
  }
  // Kept beside the pixels for presenters that cannot show 8x8 glyphs; it goes again
  // when something else draws in its box.
  RecordText(
      fb, TextEntry{std::string(text), left, top, cell, color, static_cast<TextAnchor>(justifyH_)});
  Changed();
}

}  // namespace veldan
