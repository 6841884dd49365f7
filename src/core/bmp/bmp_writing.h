#pragma once
// The writer's side of a BMP file: headers, rows with their filler, the colour table.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/bmp/bmp_headers.h"
#include "core/file/byte_file.h"
#include "core/palette/palette.h"

namespace veldan {

// The 14-byte file header, then the 40-byte info header.
void WriteBmpHeaders(ByteFile& file, const BmpHeaders& headers);
// `row`, cut or filled with zero bytes to exactly `rowBytes` bytes.
void WriteBmpRow(ByteFile& file, std::span<const std::uint8_t> row, std::int64_t rowBytes);
// Entries 0..entries-1 of `palette` (at most 256), kColorTableEntryBytes each.
void WriteColorTable(ByteFile& file, const Palette& palette, std::size_t entries);

}  // namespace veldan
