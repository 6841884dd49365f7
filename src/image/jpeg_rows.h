#pragma once
// JPEG files read row by row through libjpeg: greyscale and colour (YCbCr, RGB).
#include <memory>

#include "image/byte_source.h"
#include "image/image_rows.h"

namespace veldan {

class JpegRows : public ImageRows {
 public:
  explicit JpegRows(std::unique_ptr<ByteSource> source);
  ~JpegRows() override;
  const ImageInfo& Info() const override;
  void ReadRow(std::span<std::uint8_t> row) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True when `bytes` start with a JPEG start-of-image marker.
bool LooksLikeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace veldan
