/*
 * Builds the 256-entry start palette once, at compile time, from the text colours, two grey ramps
 * and a colour cube, all in 6-bit components. The 8-bit table is widened from that same constant,
 * so the two forms cannot drift apart.
 */
#include "core/palette/start_palette.h"

#include <cstdint>

namespace veldan {
namespace {

constexpr std::array<Rgb6, 16> kTextColors = {{
    {0, 0, 0},     // black
    {0, 0, 42},    // blue
    {0, 42, 0},    // green
    {0, 42, 42},   // cyan
    {42, 0, 0},    // red
    {42, 0, 42},   // magenta
    {42, 21, 0},   // brown: the dark yellow the PC shows
    {42, 42, 42},  // light grey
    {21, 21, 21},  // dark grey
    {21, 21, 63},  // light blue
    {21, 63, 21},  // light green
    {21, 63, 63},  // light cyan
    {63, 21, 21},  // light red
    {63, 21, 63},  // light magenta
    {63, 63, 21},  // yellow
    {63, 63, 63},  // white
}};

constexpr std::uint8_t Grey(int step, int steps) {
  // Adding half of the divisor rounds to nearest in integer arithmetic: step 2 of 5 gives (126 +
  // 2) / 5 = 25.
  return static_cast<std::uint8_t>((63 * step + steps / 2) / steps);
}

constexpr std::array<Rgb6, 256> BuildStartPalette() {
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 16; ++i) palette[i] = kTextColors[i];
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t g = Grey(i, 15);
    palette[16 + i] = {g, g, g};
  }
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        // The cube ends right before the last ramp: r = g = b = 5 lands on 32 + 180 + 30 + 5 =
        // 247.
        palette[32 + 36 * r + 6 * g + b] = {Grey(r, 5), Grey(g, 5), Grey(b, 5)};
      }
    }
  }
  for (int i = 0; i < 8; ++i) {
    const std::uint8_t g = static_cast<std::uint8_t>(35 + 4 * i);  // 35..63
    palette[248 + i] = {g, g, g};
  }
  return palette;
}

constexpr std::array<Rgb6, 256> kStartPalette = BuildStartPalette();
static_assert(kStartPalette[255] == Rgb6{63, 63, 63});

}  // namespace

const std::array<Rgb6, 256>& StartPalette() {
  return kStartPalette;
}

Palette StartPaletteTable() {
  Palette table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Rgb6& c = kStartPalette[i];
    table[i] = PaletteEntry{Widen6(c.blue), Widen6(c.green), Widen6(c.red), 0};
  }
  return table;
}

Rgb6 TextColor(int index) {
  // The mask keeps the lookup inside the table for every int: 16 wraps to 0.
  return kTextColors[static_cast<std::size_t>(index & 0x0F)];
}

}  // namespace veldan
