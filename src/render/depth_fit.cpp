/*
 * Helps choose and judge the scale that turns depths into pixel shifts: it parses the depth
 * fraction, tells maps of palette indices from others, finds a map's largest index and warns of
 * shifts too wide for the repeat.
 */
#include "render/depth_fit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "render/depth_values.h"
#include "render/open_image.h"

namespace veldan {

std::optional<double> ParseDepthFraction(const std::string& text) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // stod stops at the first character it can't use, so "0.8x" gives 0.8 with 3 of 4 characters
  // used and is refused.
  if (used != text.size() || !std::isfinite(value) || value <= 0 || value > 1) return std::nullopt;
  return value;
}

bool DepthsAreIndices(const ImageInfo& info, DepthMode mode) {
  return info.kind == PixelKind::kIndexed &&
         (mode == DepthMode::kAuto || mode == DepthMode::kIndex);
}

std::optional<std::string> TooDeep(int largest, double zScale, int repeat) {
  const int shift = DepthShift(largest, zScale, HideType::kNormal);
  // Exactly half still passes: with a repeat of 100, a shift of 50 is accepted and 51 is told.
  if (2 * shift <= repeat) return std::nullopt;
  return "depths up to " + std::to_string(largest) + " shift up to " + std::to_string(shift) +
         " pixels, more than half the repeat of " + std::to_string(repeat) +
         ": the picture may not fuse (leave out -z to fit them)";
}

std::optional<int> LargestIndex(const std::string& path) {
  // Only a plain file can be read twice: from a pipe or a FIFO this read would take
  // the bytes the render waits for.
  struct stat info {};
  if (path == "-" || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  std::unique_ptr<ImageRows> image = OpenImage(path);
  // One row is held at a time, whatever the height; a picture without pixels gives 0.
  std::vector<std::uint8_t> row(image->Info().RowBytes());
  int largest = 0;
  for (std::int64_t y = 0; y < image->Info().height; ++y) {
    image->ReadRow(row);
    if (!row.empty()) largest = std::max<int>(largest, *std::max_element(row.begin(), row.end()));
  }
  return largest;
}

}  // namespace veldan
