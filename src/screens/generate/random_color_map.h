#pragma once
// G C: a random colour map, written to VELDAN.MAP and shown as the grid.
#include "services/program.h"

namespace veldan {

// Writes VELDAN.MAP with a random palette, makes it the colour map and shows it as the
// grid.
void GenerateRandomColorMap(Program& program);

}  // namespace veldan
