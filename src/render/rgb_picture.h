#pragma once
// A whole picture in memory as red, green, blue bytes, top row first: what the
// revealer compares (indexed pixels through their colour table, grey as grey).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/image_rows.h"

namespace veldan {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
  const std::uint8_t* Row(int y) const {
    return rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
  }
};

// The most pixels a picture read whole may have.
inline constexpr std::int64_t kMaxWholePixels = std::int64_t{1} << 24;

// Reads `path` (any format the renderer reads); an ImageError says what is wrong.
RgbPicture ReadRgbPicture(const std::string& path);

// A picture of any size read a row at a time as red, green, blue bytes, top row first.
class RgbRowReader {
 public:
  // An ImageError when `path` cannot be read, or its rows come bottom row first and
  // its reader cannot turn them over.
  explicit RgbRowReader(const std::string& path);
  int Width() const { return static_cast<int>(rows_->Info().width); }
  int Height() const { return static_cast<int>(rows_->Info().height); }
  std::size_t RowBytes() const { return static_cast<std::size_t>(Width()) * 3; }
  // The next row into `out` (RowBytes() bytes).
  void Next(std::uint8_t* out);

 private:
  std::unique_ptr<ImageRows> rows_;
  std::vector<std::uint8_t> row_;
};

}  // namespace veldan
