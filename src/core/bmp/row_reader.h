#pragma once
// Reads one stored row of a BMP file: uncompressed 1, 4, 8 bits, or RLE8.
#include <cstdint>
#include <span>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/row_buffer.h"
#include "core/file/byte_file.h"

namespace veldan {

// Fills `row` from index 0 with the row's bytes and leaves `file` after the row.
// `pair` is the RLE8 decoder's only state. Returns the part of `row` this read
// stored into: every stored byte of an uncompressed row (at most the buffer), the
// pixels an RLE8 row's pairs gave (none when the file had ended). The bytes after
// it keep what an earlier row left there.
std::span<std::uint8_t> ReadBmpRow(ByteFile& file, const BmpInfoHeader& info, RowBuffer& row,
                                   RlePair& pair);

// Turns a stored row of 1 or 4 bits per pixel into one colour index per pixel, in
// place: the first min(width, kRowBufferSize) pixels, the most significant bits
// being the leftmost pixel. Rows of 8 bits are left as they are.
void UnpackPixels(RowBuffer& row, std::uint16_t bitCount, std::int64_t width);

// ReadBmpRow, then UnpackPixels: the row as one colour index per pixel, for the
// readers that draw or use pixels. Returns the pixels this read stored into.
std::span<std::uint8_t> ReadPixelRow(ByteFile& file, const BmpInfoHeader& info, RowBuffer& row,
                                     RlePair& pair);

}  // namespace veldan
