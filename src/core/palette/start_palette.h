#pragma once
// The display palette every graphics mode starts with.
#include <array>

#include "core/palette/palette.h"
#include "pc/framebuffer.h"

namespace veldan {

// Entries 0..15 are the 16 colours of the text screen, 16..31 a grey ramp from
// black to white, 32..247 a 6 x 6 x 6 colour cube (red slowest, blue fastest,
// each component 0, 13, 25, 38, 50, 63) and 248..255 a light grey ramp ending in
// white, so that the start colour 255 draws white.
const std::array<Rgb6, 256>& StartPalette();

// The start palette as a colour table of 8-bit components, widened as the
// presenters show them (6 bits c become c * 4 + c / 16: 63 is 255), so that the
// display's 6 bits of each entry are the start palette's again.
Palette StartPaletteTable();

// The 16 colours of the text screen, 6-bit components, in the PC's order
// (0 black, 1 blue, 2 green, ... 14 yellow, 15 white).
Rgb6 TextColor(int index);

}  // namespace veldan
