#include "core/bmp/bmp_reading.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/palette/color_count.h"

namespace veldan {

BmpHeaders ReadBmpHeaders(ByteFile& file) {
  BmpHeaders headers;
  std::array<std::uint8_t, BmpFileHeader::kSize> fileBytes{};
  file.Read(fileBytes);
  headers.file = DecodeFileHeader(fileBytes);
  std::array<std::uint8_t, BmpInfoHeader::kSize> infoBytes{};
  file.Read(infoBytes);
  headers.info = DecodeInfoHeader(infoBytes);
  return headers;
}

int ColorTableEntries(std::uint16_t bitCount, DeepColorTable deep) {
  if (bitCount <= 8) return ColorCount(bitCount);
  return deep == DeepColorTable::kWholePalette ? 256 : 0;
}

void ReadColorTable(ByteFile& file, int entries, Palette& palette) {
  const auto count = static_cast<std::size_t>(std::clamp(entries, 0, 256));
  // One block for the whole table; a file cut short fails as the first missing
  // entry would.
  constexpr std::size_t kEntry = kColorTableEntryBytes;
  std::vector<std::uint8_t> bytes(count * kEntry);
  file.Read(bytes);
  for (std::size_t i = 0; i < count; ++i) {
    palette[i].blue = bytes[kEntry * i];
    palette[i].green = bytes[kEntry * i + 1];
    palette[i].red = bytes[kEntry * i + 2];
    palette[i].reserved = bytes[kEntry * i + 3];
  }
}

}  // namespace veldan
