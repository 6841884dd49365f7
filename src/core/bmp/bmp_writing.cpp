/*
 * Writes the parts of a BMP file at the file's current position, without seeking, so the caller's
 * order of calls makes the layout. Rows and colour table are brought to their stored length here.
 */
#include "core/bmp/bmp_writing.h"

#include <algorithm>
#include <array>

namespace veldan {

void WriteBmpHeaders(ByteFile& file, const BmpHeaders& headers) {
  file.Write(EncodeFileHeader(headers.file));
  file.Write(EncodeInfoHeader(headers.info));
}

void WriteBmpRow(ByteFile& file, std::span<const std::uint8_t> row, std::int64_t rowBytes) {
  static constexpr std::array<std::uint8_t, 64> kZeros{};
  // A negative rowBytes keeps 0 bytes and also skips the filler loop.
  const auto kept = static_cast<std::size_t>(
      std::clamp<std::int64_t>(rowBytes, 0, static_cast<std::int64_t>(row.size())));
  file.Write(row.first(kept));
  // Filler goes out in blocks of at most 64: a 5-byte row stored in 8 gets 3 zeros, and 100
  // missing bytes take 64, then 36.
  for (std::int64_t left = rowBytes - static_cast<std::int64_t>(kept); left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, kZeros.size()));
    file.Write(std::span<const std::uint8_t>(kZeros.data(), n));
    left -= static_cast<std::int64_t>(n);
  }
}

void WriteColorTable(ByteFile& file, const Palette& palette, std::size_t entries) {
  // Keeps the loop inside both the palette and the 256-entry block.
  entries = std::min(entries, palette.size());
  constexpr std::size_t kEntry = kColorTableEntryBytes;
  std::array<std::uint8_t, 256 * kEntry> bytes{};
  for (std::size_t i = 0; i < entries; ++i) {
    bytes[i * kEntry + 0] = palette[i].blue;
    bytes[i * kEntry + 1] = palette[i].green;
    bytes[i * kEntry + 2] = palette[i].red;
    bytes[i * kEntry + 3] = palette[i].reserved;
  }
  file.Write(std::span<const std::uint8_t>(bytes.data(), entries * kEntry));
}

}  // namespace veldan
