#pragma once
// The writers of the renderer's outputs: rows in, a whole file out.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/bmp/bmp_headers.h"
#include "image/image_rows.h"
#include "image/output_file.h"

namespace veldan {

struct SinkShape {
  int width = 0;
  int height = 0;
  bool indexed = true;  // rows of palette indices; else red, green, blue
  Colors256 palette{};  // indexed
  // BMP: the depth map's headers when it is an 8-bit BMP, so that the fields the
  // program copies are copied the same way.
  std::optional<BmpHeaders> depthHeaders;
  // BMP: the rows come top row first and the output cannot place them, so the BMP
  // is written top-down.
  bool topDown = false;
};

class ImageSink {
 public:
  virtual ~ImageSink() = default;
  // Rows come in this order: bottom row first (BMP) or top row first (the others).
  virtual bool BottomUp() const = 0;
  // Picture row y (from the top), in any order where the output can place rows,
  // else in the order BottomUp() says.
  virtual void WriteRow(std::int64_t y, std::span<const std::uint8_t> row) = 0;
  // Everything after the last row; the file is then complete.
  virtual void Finish() = 0;
};

std::unique_ptr<ImageSink> MakeBmpSink(OutputFile& file, const SinkShape& shape);
std::unique_ptr<ImageSink> MakePngSink(OutputFile& file, const SinkShape& shape);
std::unique_ptr<ImageSink> MakePpmSink(OutputFile& file, const SinkShape& shape);
// Grey: indices through the palette's luma, or the luma of red, green, blue.
std::unique_ptr<ImageSink> MakePgmSink(OutputFile& file, const SinkShape& shape);

}  // namespace veldan
