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

}  // namespace veldan
