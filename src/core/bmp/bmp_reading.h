#pragma once
// The start of every BMP read: the two headers, then the colour table.
#include "core/bmp/bmp_headers.h"
#include "core/file/byte_file.h"
#include "core/palette/palette.h"

namespace veldan {

// Reads the 14-byte and the 40-byte header from the file's current position.
BmpHeaders ReadBmpHeaders(ByteFile& file);

// What a picture of more than 8 bits per pixel gets, whose 2 to the bit count
// entries would not fit a palette. The callers differ, as the old program did.
enum class DeepColorTable {
  kNone,          // no table at all (display, information screen)
  kWholePalette,  // all 256 entries of the palette (the generation run)
};

// Entries of the colour table for `bitCount` bits per pixel: 2 to that power (1
// for 0 bits) up to 8 bits; above, as `deep` says.
int ColorTableEntries(std::uint16_t bitCount, DeepColorTable deep);

// Reads `entries` entries of kColorTableEntryBytes (blue, green, red, reserved)
// into `palette` from entry 0; the other entries keep their values. At most the
// palette's 256.
void ReadColorTable(ByteFile& file, int entries, Palette& palette);

}  // namespace veldan
