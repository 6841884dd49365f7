#pragma once
// The start of every BMP read: the two headers, then the colour table.
#include "core/bmp/bmp_headers.h"
#include "core/file/byte_file.h"
#include "core/palette/palette.h"

namespace veldan {

// Reads the 14-byte and the 40-byte header from the file's current position.
BmpHeaders ReadBmpHeaders(ByteFile& file);

// Entries of the colour table read for `bitCount` bits per pixel: 2 to that power
// (1 for 0 bits). Above 8 bits the table does not fit a palette and none is read.
int ColorTableEntries(std::uint16_t bitCount);

// Reads `entries` 4-byte entries (blue, green, red, reserved) into `palette` from
// entry 0; the other entries keep their values. At most the palette's 256.
void ReadColorTable(ByteFile& file, int entries, Palette& palette);

}  // namespace veldan
