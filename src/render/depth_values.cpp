/*
 * Turns picture rows into depth bytes by a method chosen once, from the pixel kind and the mode.
 * The constructor sets the flags and, where a palette must be looked through, fills a table;
 * Convert then only follows them, so one object serves all rows of its picture.
 */
#include "render/depth_values.h"

#include <algorithm>

namespace veldan {

DepthValues::DepthValues(const ImageInfo& info, DepthMode mode) {
  switch (info.kind) {
    case PixelKind::kGrey:
      identity_ = true;
      return;
    case PixelKind::kIndexed:
      if (mode == DepthMode::kAuto || mode == DepthMode::kIndex) return;
      identity_ = false;
      for (std::size_t i = 0; i < table_.size(); ++i) {
        // Indices past the palette's end get a default colour, so any byte in a row finds an
        // entry.
        const Rgb8 c = i < info.palette.size() ? info.palette[i] : Rgb8{};
        table_[i] = mode == DepthMode::kLuma ? Luma(c.red, c.green, c.blue)
                                             : GrayMean(c.red, c.green, c.blue);
      }
      return;
    case PixelKind::kRgb:
      if (mode == DepthMode::kIndex) throw ImageError("has no palette indices (try --depth luma)");
      identity_ = false;
      rgb_ = true;
      // kAuto counts as luma here. Pure green gives (587 * 255 + 500) / 1000 = 150 by luma, but 85
      // by the mean.
      luma_ = mode != DepthMode::kGray;
      return;
  }
}

void DepthValues::Convert(std::span<const std::uint8_t> row, std::span<std::uint8_t> depth) const {
  const std::size_t w = depth.size();
  if (identity_) {
    std::copy_n(row.begin(), w, depth.begin());
  } else if (!rgb_) {
    for (std::size_t x = 0; x < w; ++x) depth[x] = table_[row[x]];
  } else if (luma_) {
    for (std::size_t x = 0; x < w; ++x) depth[x] = Luma(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
  } else {
    for (std::size_t x = 0; x < w; ++x)
      depth[x] = GrayMean(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
  }
}

}  // namespace veldan
