#pragma once
// The palette keys after every finished picture: 0..8, M, O; any other key leaves.
#include "services/program.h"

namespace veldan {

void PaletteKeyLoop(Program& program);

}  // namespace veldan
