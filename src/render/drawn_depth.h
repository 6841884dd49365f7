#pragma once
// A depth map drawn in memory by the program's shape generators (--shape,
// --message): rendered as a depth-map file would be, and kept on request.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "core/shapes/shape_depth_map.h"
#include "image/image_format.h"
#include "image/image_rows.h"
#include "render/render_settings.h"

namespace veldan {

struct DrawnDepth {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // depths, top row first
  BmpHeaders headers;                // the shape menu's saved depth map's
  bool messageCut = false;           // the message is wider than the map even at size 1
  bool grey = false;                 // grey depths 0..255 (--text), not the shapes' palette indices
};

// The most pixels a drawn depth map may have (it is held whole in memory).
inline constexpr std::int64_t kMaxDrawnPixels = std::int64_t{1} << 28;

// `shape` at width x height, the columns' random numbers from `seed` as the
// interactive program started with that seed draws them; a message too wide for
// the shape menu's text size is drawn at the largest size that fits.
DrawnDepth DrawDepth(Shape shape, int width, int height, std::uint32_t seed,
                     const std::string& message);

// Rows of the drawn map as an indexed picture whose index is the depth (and whose
// colour is the grey of that value), or as a grey one, in the order asked for.
std::unique_ptr<ImageRows> DrawnRows(const DrawnDepth& depth, bool bottomUp);

// Writes the map to `path` in `format` (grey value = depth; an 8-bit BMP with the
// shape menu's headers); OutputError when it cannot be written, `inPlace` as for
// OutputFile.
void SaveDrawnDepth(const DrawnDepth& depth, const std::string& path, const ImageFormat& format,
                    bool inPlace);

}  // namespace veldan
