#pragma once
// Reads one stored row of a BMP file: uncompressed 1, 4, 8 bits, or RLE8.
#include "bmp/bmp_headers.h"
#include "bmp/byte_file.h"
#include "shell/program.h"

namespace veldan {

// Fills `row` from index 0 with the row's bytes and leaves `file` after the row.
// `pair` is the RLE8 decoder's only state.
void ReadBmpRow(ByteFile& file, const BmpInfoHeader& info, RowBuffer& row, RlePair& pair);
// The same on the program's RowBuffer and RlePair.
inline void ReadBmpRow(Program& program, ByteFile& file, const BmpInfoHeader& info) {
  ReadBmpRow(file, info, program.rowBuffer, program.rlePair);
}

}  // namespace veldan
