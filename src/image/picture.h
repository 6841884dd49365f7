#pragma once
// A picture kept in memory whole, as the renderer makes one for a frame or a reveal.
#include <cstdint>
#include <vector>

namespace veldan {

// Rows top row first, of indices or red, green, blue.
struct RenderedPicture {
  int width = 0;
  int height = 0;
  bool indexed = true;
  std::vector<std::uint8_t> pixels;
};

}  // namespace veldan
