#pragma once
// The start of every BMP read: the two headers, then the colour table.
#include "core/bmp/bmp_headers.h"
#include "core/file/byte_file.h"
#include "core/palette/palette.h"

namespace veldan {

// Reads the 14-byte file header and the info header from the file's current
// position. An OS/2 2.x header of 16 to 39 bytes is read as far as it goes and
// its missing bytes are 0 (no compression); any other size is read as 40 bytes,
// whatever follows them.
BmpHeaders ReadBmpHeaders(ByteFile& file);

// Where the colour table starts: straight after the info header, for the sizes
// in use (16 to 64 bytes, 108, 124). A size no BMP has (damage) and the OS/2 1.x
// header of 12 bytes, whose entries are 3 bytes each, take the 40-byte layout: 54.
std::int64_t ColorTableOffset(const BmpInfoHeader& info);

// Entries of the colour table for `bitCount` bits per pixel: 2 to that power (1
// for 0 bits) up to 8 bits; none above, as their table would not fit a palette.
int ColorTableEntries(std::uint16_t bitCount);

// Entries the file's colour table really holds: ColorTableEntries, fewer when the
// rows start before that table's end (a short table, common in files other
// programs write). biClrUsed plays no part: it is often wrong.
int StoredColorTableEntries(const BmpHeaders& headers);

// Seeks to the colour table and reads StoredColorTableEntries entries of
// kColorTableEntryBytes (blue, green, red, reserved) into `palette` from entry 0;
// the other entries keep their values. Returns the entry count.
int ReadColorTable(ByteFile& file, const BmpHeaders& headers, Palette& palette);

}  // namespace veldan
