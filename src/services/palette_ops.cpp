#include "services/palette_ops.h"

#include <algorithm>

#include "core/palette/color_count.h"
#include "core/palette/random_palette.h"
#include "core/palette/start_palette.h"

namespace veldan {
namespace {

// The display takes 6-bit components: the two low bits are dropped.
void SetDisplayEntry(Program& program, int index, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue) {
  program.graphics.SetRgbPalette(index, red / 4, green / 4, blue / 4);
}

}  // namespace

void SetScreenPaletteEntry(Program& program, int index, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue) {
  if (index < 0 || index >= static_cast<int>(program.screenPalette.size())) return;
  program.screenPalette[static_cast<std::size_t>(index)] = PaletteEntry{blue, green, red, 0};
  program.screenPaletteChosen = true;
}

Palette PaletteToWrite(const Program& program) {
  return program.screenPaletteChosen ? program.screenPalette : StartPaletteTable();
}

void ApplyFilePalette(Program& program) {
  // The readers accept 1, 4 and 8 bits per pixel (2, 16, 256 colours). For other
  // counts the colour count is bounded by the table: 9..15 bits take all 256
  // entries, 16 bits and more (no colour table) change nothing, 0 bits entry 0.
  const int count = std::min<int>(ColorCount(program.inputHeaders.info.biBitCount),
                                  static_cast<int>(program.filePalette.size()));
  for (int i = 0; i < count; ++i) {
    const PaletteEntry& entry = program.filePalette[static_cast<std::size_t>(i)];
    SetDisplayEntry(program, i, entry.red, entry.green, entry.blue);
    SetScreenPaletteEntry(program, i, entry.red, entry.green, entry.blue);
  }
}

std::uint8_t PerturbComponent(Program& program, std::uint16_t degree, std::uint8_t c) {
  return PerturbComponent(program.random, degree, c);
}

void RandomizePalette(Program& program, std::uint16_t degree) {
  const Palette palette = RandomWalkPalette(program.random, degree);
  for (int index = 0; index < 256; ++index) {
    const PaletteEntry& e = palette[static_cast<std::size_t>(index)];
    SetDisplayEntry(program, index, e.red, e.green, e.blue);
    SetScreenPaletteEntry(program, index, e.red, e.green, e.blue);
  }
}

void Beep(Program& program) {
  program.console.Tone(1000);
  program.console.Delay(100);
  program.console.NoTone();
}

}  // namespace veldan
