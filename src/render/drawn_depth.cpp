/*
 * Draws a depth map in memory and then serves it either as image rows, like a file that was read,
 * or as a saved grey picture. DrawDepth comes first; the rows and the saved file both take their
 * pixels from its result.
 */
#include "render/drawn_depth.h"

#include <algorithm>
#include <span>

#include "core/random.h"
#include "render/grey_picture.h"

namespace veldan {
namespace {

class DrawnRowsImpl : public ImageRows {
 public:
  DrawnRowsImpl(const DrawnDepth& depth, bool bottomUp) : depth_(depth) {
    info_.width = depth.width;
    info_.height = depth.height;
    info_.kind = depth.grey ? PixelKind::kGrey : PixelKind::kIndexed;
    info_.bottomUp = bottomUp;
    if (depth.grey) return;
    // Entry i is the grey i, so index and colour agree: pixel 10 shows as grey 10.
    info_.palette.resize(256);
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<std::uint8_t>(i);
      info_.palette[static_cast<std::size_t>(i)] = Rgb8{v, v, v};
    }
  }
  const ImageInfo& Info() const override { return info_; }
  void ReadRow(std::span<std::uint8_t> row) override {
    // Pixels are stored top row first, so a bottom-up reader starts at the last row. Each call
    // moves on one row, so no more than height calls may be made.
    const std::int64_t y = info_.bottomUp ? depth_.height - 1 - next_ : next_;
    ++next_;
    const auto width = static_cast<std::size_t>(depth_.width);
    const auto from = depth_.pixels.begin() + static_cast<std::ptrdiff_t>(y * depth_.width);
    std::copy(from, from + static_cast<std::ptrdiff_t>(width), row.begin());
  }

 private:
  // A reference, not a copy: the DrawnDepth must outlive the rows that DrawnRows returns.
  const DrawnDepth& depth_;
  ImageInfo info_;
  std::int64_t next_ = 0;
};

}  // namespace

DrawnDepth DrawDepth(Shape shape, int width, int height, std::uint32_t seed,
                     const std::string& message) {
  Random random;
  random.Seed(seed);
  DrawnDepth depth;
  depth.width = width;
  depth.height = height;
  const std::string text = shape == Shape::kMessage && message.empty() ? kDefaultMessage : message;
  int size = MessageTextSize(width);
  // Shrinks the text until it fits: 30 characters on a width of 640 need 720 pixels at size 3, but
  // 480 at size 2.
  if (shape == Shape::kMessage) {
    // The 8x8 font: 8 x size pixels a character.
    const auto wide = [&](int s) { return std::int64_t{8} * s * std::ssize(text) > width; };
    while (size > 1 && wide(size)) --size;
    // True when even size 1 is too wide, as with 100 characters (800 pixels) on 640.
    depth.messageCut = wide(size);
  }
  depth.pixels = ShapeDepthMap(shape, width, height, random, text, size);
  depth.headers = DepthMapHeaders(width, height);
  return depth;
}

std::unique_ptr<ImageRows> DrawnRows(const DrawnDepth& depth, bool bottomUp) {
  return std::make_unique<DrawnRowsImpl>(depth, bottomUp);
}

void SaveDrawnDepth(const DrawnDepth& depth, const std::string& path, const ImageFormat& format,
                    bool inPlace) {
  WriteGreyPicture(path, format, depth.width, depth.height, depth.pixels, depth.headers, inPlace);
}

}  // namespace veldan
