#pragma once
// G then P: the 100 x 100 random-dot pattern PTVELDAN.BMP.
#include "services/program.h"

namespace veldan {

void GeneratePatternFile(Program& program);

}  // namespace veldan
