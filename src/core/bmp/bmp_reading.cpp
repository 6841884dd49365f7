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

int ColorTableEntries(std::uint16_t bitCount) {
  if (bitCount > 8) return 0;
  return ColorCount(bitCount);
}

void ReadColorTable(ByteFile& file, int entries, Palette& palette) {
  const auto count = static_cast<std::size_t>(std::clamp(entries, 0, 256));
  // One block for the whole table; a file cut short fails as the first missing
  // entry would.
  std::vector<std::uint8_t> bytes(count * 4);
  file.Read(bytes);
  for (std::size_t i = 0; i < count; ++i) {
    palette[i].blue = bytes[4 * i];
    palette[i].green = bytes[4 * i + 1];
    palette[i].red = bytes[4 * i + 2];
    palette[i].reserved = bytes[4 * i + 3];
  }
}

}  // namespace veldan
