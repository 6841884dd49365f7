#pragma once
// BMP files of every kind in use, read row by row: 1, 2, 4 and 8 bits with their
// colour tables (found after the info header, whatever its size), RLE4 and RLE8
// with their delta and end codes, top-down rows, 16, 24 and 32 bits with or
// without bit fields, and info headers of 12 (OS/2 1.x), 16 to 64 (OS/2 2.x),
// 40, 52, 56, 108 and 124 bytes.
#include <memory>

#include "image/byte_source.h"
#include "image/image_rows.h"

namespace veldan {

class BmpRows : public ImageRows {
 public:
  // Reads the headers and the colour table and checks them; an ImageError says
  // what is wrong ("not a BMP file", "truncated: ...", "unsupported: ...").
  explicit BmpRows(std::unique_ptr<ByteSource> source);
  ~BmpRows() override;

  const ImageInfo& Info() const override;
  void ReadRow(std::span<std::uint8_t> row) override;

  // Uncompressed files that can seek turn over in place; compressed ones are found
  // row by row first, or, from a pipe, decoded into memory.
  bool Reverse() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True when `bytes` start like a BMP file.
bool LooksLikeBmp(std::span<const std::uint8_t> bytes);

}  // namespace veldan
