#pragma once
// PNG files read row by row through libpng: grey of 1 to 16 bits, palette, RGB and
// RGBA (alpha is dropped, 16-bit samples scaled to 8 bits unless a grey picture's are
// kept (Widen), small greys widened).
#include <memory>

#include "image/byte_source.h"
#include "image/image_rows.h"

namespace veldan {

class PngRows : public ImageRows {
 public:
  // Reads and checks the header; an ImageError says what is wrong.
  explicit PngRows(std::unique_ptr<ByteSource> source);
  ~PngRows() override;
  const ImageInfo& Info() const override;
  void ReadRow(std::span<std::uint8_t> row) override;
  bool Widen() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True when `bytes` start with the PNG signature.
bool LooksLikePng(std::span<const std::uint8_t> bytes);

}  // namespace veldan
