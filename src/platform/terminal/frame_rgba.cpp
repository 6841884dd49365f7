#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/terminal/frame_image.h"

namespace veldan {

void FrameToRgba(const Framebuffer& frame, std::vector<std::uint8_t>& rgba) {
  // One table lookup per pixel instead of three expansions.
  std::array<std::uint32_t, 256> lut{};
  for (std::size_t i = 0; i < lut.size(); ++i) {
    const Rgb6& c = frame.Palette()[i];
    const std::uint8_t bytes[4] = {Widen6(c.red), Widen6(c.green), Widen6(c.blue), 255};
    std::memcpy(&lut[i], bytes, 4);
  }
  auto pixels = frame.Pixels();
  rgba.resize(pixels.size() * 4);
  std::uint8_t* out = rgba.data();
  for (std::uint8_t index : pixels) {
    std::memcpy(out, &lut[index], 4);
    out += 4;
  }
}

CanvasSize FitCanvas(int width, int height, int maxColumns, int maxRows, int cellWidthPx,
                     int cellHeightPx) {
  if (width <= 0 || height <= 0 || maxColumns <= 0 || maxRows <= 0) return {};
  if (cellWidthPx <= 0 || cellHeightPx <= 0) {
    cellWidthPx = 8;
    cellHeightPx = 16;
  }
  // The picture's width over its height, counted in cells: `columns` cells show as
  // wide as `columns * cellWidthPx / cellHeightPx` rows.
  const double aspect =
      static_cast<double>(width) * cellHeightPx / (static_cast<double>(height) * cellWidthPx);
  int columns = maxColumns;
  int rows = static_cast<int>(std::lround(columns / aspect));
  if (rows > maxRows) {
    rows = maxRows;
    columns = static_cast<int>(std::lround(rows * aspect));
  }
  return {std::clamp(columns, 1, maxColumns), std::clamp(rows, 1, maxRows)};
}

}  // namespace veldan
