/*
 * Reads a BMP's headers and colour table from an open file, allowing for headers of other sizes
 * than 40 bytes and for tables cut short by the rows. ReadBmpHeaders reads from the file's current
 * position, so it must be at the start. ReadColorTable then works from those headers alone: the
 * info size gives the table's place, and the bit count and row offset its length.
 */
#include "core/bmp/bmp_reading.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/bmp/bmp_layout.h"
#include "core/bmp/little_endian.h"
#include "core/palette/color_count.h"

namespace veldan {
namespace {

// Headers of a known kind are read as far as they go, those shorter than 40 bytes
// (OS/2 2.x) with their missing fields 0.
bool IsShortHeader(std::int32_t size) {
  return HeaderKindOf(size) == BmpHeaderKind::kOs2Version2 &&
         size < std::int32_t{BmpInfoHeader::kSize};
}

}  // namespace

BmpHeaders ReadBmpHeaders(ByteFile& file) {
  BmpHeaders headers;
  std::array<std::uint8_t, BmpFileHeader::kSize> fileBytes{};
  file.Read(fileBytes);
  headers.file = DecodeFileHeader(fileBytes);
  std::array<std::uint8_t, BmpInfoHeader::kSize> infoBytes{};
  const std::span<std::uint8_t> info(infoBytes);
  // The size field is read by itself because it decides how much may follow: a 16-byte header has
  // 12 more bytes, and reading 36 would run into the data behind it.
  file.Read(info.first(4));
  const auto size = static_cast<std::int32_t>(LittleU32(info, 0));
  file.Read(info.subspan(4, static_cast<std::size_t>(IsShortHeader(size) ? size : 40) - 4));
  headers.info = DecodeInfoHeader(infoBytes);
  return headers;
}

std::int64_t ColorTableOffset(const BmpInfoHeader& info) {
  const BmpHeaderKind kind = HeaderKindOf(info.biSize);
  // Unknown and 12-byte sizes get the fixed offset 54, as ReadBmpHeaders takes 40 bytes for them
  // too. A 108-byte header gives 14 + 108 = 122.
  if (kind == BmpHeaderKind::kUnknown || kind == BmpHeaderKind::kOs2Version1) {
    return kColorTableOffset;
  }
  return std::int64_t{BmpFileHeader::kSize} + info.biSize;
}

int ColorTableEntries(std::uint16_t bitCount) {
  return bitCount <= 8 ? ColorCount(bitCount) : 0;
}

int StoredColorTableEntries(const BmpHeaders& headers) {
  int entries = ColorTableEntries(headers.info.biBitCount);
  const std::int64_t start = ColorTableOffset(headers.info);
  const std::int64_t rows = headers.file.bfOffBits;
  // The table can't reach into the rows: with the start at 54 and rows at 118, only 64 / 4 = 16
  // entries remain even at 8 bits. A row offset before the table's start says nothing useful and
  // is ignored.
  if (rows >= start) {
    const std::int64_t room = (rows - start) / static_cast<std::int64_t>(kColorTableEntryBytes);
    entries = static_cast<int>(std::min<std::int64_t>(entries, room));
  }
  return entries;
}

int ReadColorTable(ByteFile& file, const BmpHeaders& headers, Palette& palette) {
  const int entries = StoredColorTableEntries(headers);
  const auto count = static_cast<std::size_t>(std::clamp(entries, 0, 256));
  // The seek is needed because a header longer than 40 bytes was read only in part, leaving the
  // file short of the table.
  file.Seek(ColorTableOffset(headers.info));
  // One block for the whole table; a file cut short fails as the first missing
  // entry would.
  constexpr std::size_t kEntry = kColorTableEntryBytes;
  std::vector<std::uint8_t> bytes(count * kEntry);
  file.Read(bytes);
  // The palette changes only once the whole block has been read, and entries from count on keep
  // their earlier colours.
  for (std::size_t i = 0; i < count; ++i) {
    palette[i].blue = bytes[kEntry * i];
    palette[i].green = bytes[kEntry * i + 1];
    palette[i].red = bytes[kEntry * i + 2];
    palette[i].reserved = bytes[kEntry * i + 3];
  }
  return static_cast<int>(count);
}

}  // namespace veldan
