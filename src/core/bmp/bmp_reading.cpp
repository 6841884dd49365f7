/*
 * Reads the start of a BMP file, up to its colour table, while allowing for info headers of
 * different lengths. The size field is read first and decides how many header bytes follow; the
 * decoded headers then tell where the table starts and how many entries fit before the rows.
 * Reading the table seeks on its own, so it needs the headers but not the file position they left
 * behind.
 */
#include "core/bmp/bmp_reading.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/palette/color_count.h"

namespace veldan {
namespace {

// OS/2 2.x headers may stop after any of their fields from the bit count on:
// every field is 2 or 4 bytes, so their sizes are even.
constexpr std::int32_t kShortestOs2Header = 16;
constexpr std::int32_t kOs2Version1Header = 12;

bool IsInfoHeaderSizeInUse(std::int32_t size) {
  return (size >= kShortestOs2Header && size <= 64 && size % 2 == 0) || size == 108 || size == 124;
}

std::int32_t SizeField(std::span<const std::uint8_t> bytes) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

BmpHeaders ReadBmpHeaders(ByteFile& file) {
  BmpHeaders headers;
  std::array<std::uint8_t, BmpFileHeader::kSize> fileBytes{};
  file.Read(fileBytes);
  headers.file = DecodeFileHeader(fileBytes);
  std::array<std::uint8_t, BmpInfoHeader::kSize> infoBytes{};
  const std::span<std::uint8_t> info(infoBytes);
  file.Read(info.first(4));
  const std::int32_t size = SizeField(info);
  // Only sizes below 40 shorten the read. Longer headers are cut at 40 bytes, as BmpInfoHeader has
  // no fields for the rest.
  const bool shortHeader = IsInfoHeaderSizeInUse(size) && size < std::int32_t{BmpInfoHeader::kSize};
  // The 4 size bytes are already in place, so size 16 reads 12 more and the last 24 bytes of the
  // zeroed array stay 0.
  file.Read(info.subspan(4, static_cast<std::size_t>(shortHeader ? size : 40) - 4));
  headers.info = DecodeInfoHeader(infoBytes);
  return headers;
}

std::int64_t ColorTableOffset(const BmpInfoHeader& info) {
  if (!IsInfoHeaderSizeInUse(info.biSize) || info.biSize == kOs2Version1Header) {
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
  // An offset before the table's start says nothing about its length, so the full count then
  // stands. With start 54 and rows at 118 there is room for 64 / 4 = 16 entries, even at 8 bits.
  if (rows >= start) {
    const std::int64_t room = (rows - start) / static_cast<std::int64_t>(kColorTableEntryBytes);
    entries = static_cast<int>(std::min<std::int64_t>(entries, room));
  }
  return entries;
}

int ReadColorTable(ByteFile& file, const BmpHeaders& headers, Palette& palette) {
  const int entries = StoredColorTableEntries(headers);
  const auto count = static_cast<std::size_t>(std::clamp(entries, 0, 256));
  // The headers may have been read only in part: a 108-byte header puts the table at 122, while
  // reading stopped at 54.
  file.Seek(ColorTableOffset(headers.info));
  // One block for the whole table; a file cut short fails as the first missing
  // entry would.
  constexpr std::size_t kEntry = kColorTableEntryBytes;
  std::vector<std::uint8_t> bytes(count * kEntry);
  file.Read(bytes);
  // The palette is touched only after the whole block has been read, so a read that throws leaves
  // it as it was.
  for (std::size_t i = 0; i < count; ++i) {
    palette[i].blue = bytes[kEntry * i];
    palette[i].green = bytes[kEntry * i + 1];
    palette[i].red = bytes[kEntry * i + 2];
    palette[i].reserved = bytes[kEntry * i + 3];
  }
  return static_cast<int>(count);
}

}  // namespace veldan
