#pragma once
// The two palette tables and the operations that change the display palette.
#include <cstdint>

#include "services/program.h"

namespace veldan {

// Sets ScreenPalette[index]; does not touch the display.
void SetScreenPaletteEntry(Program& program, int index, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue);
// The colour table every writer puts into its file: ScreenPalette once a palette
// operation has set it, until then the start palette the screen shows.
Palette PaletteToWrite(const Program& program);
// The O key: the file palette of the picture read last, into the display and ScreenPalette.
void ApplyFilePalette(Program& program);
// A random walk through colour space of the given degree (1..256).
void RandomizePalette(Program& program, std::uint16_t degree);
// (c + 256 + degree - random(2 * degree)) mod 256.
std::uint8_t PerturbComponent(Program& program, std::uint16_t degree, std::uint8_t c);
// 1000 Hz for 100 ms, then silence.
void Beep(Program& program);

}  // namespace veldan
