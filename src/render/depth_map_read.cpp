/*
 * Reads a whole picture into one array of depths, row by row, converting pixels by the given mode
 * and putting the top row first whatever order the file uses.
 */
#include "render/depth_map_read.h"

#include <memory>
#include <span>

#include "render/depth_values.h"
#include "render/open_image.h"
#include "render/rgb_picture.h"

namespace veldan {

DepthMap ReadDepthMap(const std::string& path, DepthMode mode) {
  std::unique_ptr<ImageRows> rows = OpenImage(path);
  const ImageInfo& info = rows->Info();
  // Tested before anything is allocated, and it also keeps the narrowing to int below within
  // range.
  if (info.width * info.height > kMaxWholePixels) {
    throw ImageError("too large to compare: " + std::to_string(info.width) + "x" +
                     std::to_string(info.height) + " is more than " +
                     std::to_string(kMaxWholePixels) + " pixels");
  }
  const DepthValues values(info, mode);
  DepthMap map;
  map.width = static_cast<int>(info.width);
  map.height = static_cast<int>(info.height);
  const auto width = static_cast<std::size_t>(info.width);
  map.depths.resize(width * static_cast<std::size_t>(info.height));
  std::vector<std::uint8_t> row(info.RowBytes());
  for (int t = 0; t < map.height; ++t) {
    rows->ReadRow(row);
    // In a bottom-up file of 3 rows, the first row read lands in row 2, the last in row 0.
    const int y = info.bottomUp ? map.height - 1 - t : t;
    const std::span<std::uint8_t> out(map.depths.data() + static_cast<std::size_t>(y) * width,
                                      width);
    // When the row already holds depths, its first width bytes are copied without conversion.
    if (values.Identity()) {
      std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(width), out.begin());
    } else {
      values.Convert(row, out);
    }
  }
  return map;
}

}  // namespace veldan
