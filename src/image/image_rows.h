#pragma once
// A picture read one row at a time: what every reader of the renderer delivers.
// Rows come as one byte per pixel (a palette index or a grey value) or three
// (red, green, blue); alpha is dropped and 16-bit samples are scaled to 8 bits, unless
// a grey picture's reader is asked to keep them (Widen).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "pc/rgb.h"

namespace veldan {

enum class PixelKind { kIndexed, kGrey, kRgb };

// The colours of an indexed picture, one for each index.
using Colors256 = std::array<Rgb8, 256>;

// The widest and tallest picture any reader accepts, and the most pixels.
inline constexpr std::int64_t kMaxImageSide = 65535;

struct ImageInfo {
  std::int64_t width = 0;
  std::int64_t height = 0;
  PixelKind kind = PixelKind::kGrey;
  std::vector<Rgb8> palette;  // kIndexed: the colour table (at most 256 entries)
  bool bottomUp = false;      // rows come bottom row first
  // A BMP file the program's header rule applies to (indexed, an info header of 40
  // bytes or more, rows bottom-up): its first 14 + 40 bytes as the program's records,
  // so that a hidden image made from it copies the fields the program copies.
  std::optional<BmpHeaders> programHeaders;
  // Grey rows of 16-bit samples, two bytes a pixel in the machine's order (Widen).
  bool wide = false;
  int BytesPerPixel() const { return kind == PixelKind::kRgb ? 3 : wide ? 2 : 1; }
  std::size_t RowBytes() const { return static_cast<std::size_t>(width) * BytesPerPixel(); }
};

// What a reader throws for a file it cannot read: the message says what is wrong
// ("not a PNG file", "truncated: row 7 of 10 is missing").
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ImageRows {
 public:
  virtual ~ImageRows() = default;
  virtual const ImageInfo& Info() const = 0;
  // The next row in the reader's order (Info().bottomUp), RowBytes() bytes.
  virtual void ReadRow(std::span<std::uint8_t> row) = 0;
  // Rows from now on come in the other order (Info().bottomUp says which), where
  // the reader can turn them over; false where it cannot. Only before the first row.
  virtual bool Reverse() { return false; }
  // Rows from now on keep a grey picture's samples of more than 8 bits, scaled to
  // 0..65535 (Info().wide); false where the picture holds no such samples. Only before
  // the first row.
  virtual bool Widen() { return false; }
};

}  // namespace veldan
