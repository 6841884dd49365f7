#pragma once
// G then I: draws a shape and saves the screen as VELDAN.BMP.
#include "services/program.h"

namespace veldan {

void SaveDepthMap(Program& program);

}  // namespace veldan
