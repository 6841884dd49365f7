#pragma once
// The colour map shown as a 16 x 16 grid of cells; closes graphics itself.
#include "services/program.h"

namespace veldan {

void ShowPaletteGrid(Program& program);

}  // namespace veldan
