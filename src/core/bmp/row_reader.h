#pragma once
// Reads one stored row of a BMP file: uncompressed 1, 4, 8 bits, or RLE8.
#include "core/bmp/bmp_headers.h"
#include "core/bmp/row_buffer.h"
#include "core/file/byte_file.h"

namespace veldan {

// Fills `row` from index 0 with the row's bytes and leaves `file` after the row.
// `pair` is the RLE8 decoder's only state.
void ReadBmpRow(ByteFile& file, const BmpInfoHeader& info, RowBuffer& row, RlePair& pair);

}  // namespace veldan
