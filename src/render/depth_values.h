#pragma once
// How a depth map's pixels become depths 0..255.
#include <array>
#include <cstdint>
#include <span>

#include "core/palette/luma.h"
#include "image/image_rows.h"
#include "render/render_settings.h"

namespace veldan {

class DepthValues {
 public:
  // kAuto: the palette index of an indexed picture (as the program does), the grey
  // value of a grey one, the luma of a colour one. kIndex on a colour picture is an
  // ImageError.
  DepthValues(const ImageInfo& info, DepthMode mode);
  // True when the reader's row already holds the depths.
  bool Identity() const { return identity_; }
  // Depths of one reader row (info's RowBytes) into `depth` (width bytes).
  void Convert(std::span<const std::uint8_t> row, std::span<std::uint8_t> depth) const;

 private:
  bool identity_ = true;
  bool rgb_ = false;
  bool luma_ = false;
  std::array<std::uint8_t, 256> table_{};  // indexed pictures through their palette
};

}  // namespace veldan
