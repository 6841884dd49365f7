#pragma once
// Depth maps written out: one byte a pixel, grey value = depth.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/bmp/bmp_headers.h"
#include "image/image_format.h"

namespace veldan {

// `pixels` (width x height, top row first) to `path` in `format` safely: an
// indexed picture with a grey colour table (PNG, an 8-bit BMP with `headers` when
// given), a PPM of greys or a PGM. OutputError when it cannot be written; `inPlace`
// as for OutputFile.
void WriteGreyPicture(const std::string& path, const ImageFormat& format, int width, int height,
                      std::span<const std::uint8_t> pixels,
                      const std::optional<BmpHeaders>& headers = std::nullopt,
                      bool inPlace = false);

}  // namespace veldan
