#pragma once
// Colour map files: 256 lines of "red green blue", 8-bit components.
#include "services/program.h"

namespace veldan {

// Reads colorMapName into the display palette and ScreenPalette.
void LoadColorMap(Program& program);
// Lists colorMapName on the text screen (storing the values in ScreenPalette).
void ShowColorMapInfo(Program& program);

}  // namespace veldan
