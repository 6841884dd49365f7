#pragma once
// Palette tables of 8-bit components, in the byte order of a BMP colour table.
#include <array>
#include <cstdint>

namespace veldan {

struct PaletteEntry {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
  bool operator==(const PaletteEntry&) const = default;
};

using Palette = std::array<PaletteEntry, 256>;

}  // namespace veldan
