#include "pc/framebuffer.h"

#include <algorithm>

namespace veldan {

void Framebuffer::SetMode(int width, int height, const std::array<Rgb6, 256>& startPalette) {
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  palette_ = startPalette;
  MarkChanged();
}

}  // namespace veldan
