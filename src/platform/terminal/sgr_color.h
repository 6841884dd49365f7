#pragma once
// Colours as the terminal's select-graphic-rendition numbers, at whatever depth it has.
#include <cstdint>
#include <string>

#include "pc/rgb.h"
#include "platform/terminal/frame_image.h"

namespace veldan {

// The numbers that set `c` as the foreground or background (no "ESC [" or "m"): direct
// colour, the nearest of the 6x6x6 cube, or the nearest of the 16 or 8 ANSI colours.
void AppendSgrColor(std::string& out, bool background, Rgb8 c, ImageColors colors);

}  // namespace veldan
