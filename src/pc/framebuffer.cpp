#include "pc/framebuffer.h"

#include <algorithm>

namespace veldan {

void Framebuffer::SetMode(int width, int height, const std::array<Rgb6, 256>& startPalette) {
  width_ = width;
  height_ = height;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (size > block_.size()) {
    block_ = ZeroedBlock();  // the old block goes before the new one comes
    block_ = ZeroedBlock(size);
  } else {
    std::fill_n(block_.data(), size, std::uint8_t{0});
  }
  pixels_ = block_.Bytes().first(size);
  palette_ = startPalette;
  texts_.Clear();
  MarkChanged();
}

}  // namespace veldan
