#pragma once
// The shape menu and the seven standard depth-map shapes, drawn on the screen.
#include "services/program.h"

namespace veldan {

void GenerateDepthMap(Program& program);

}  // namespace veldan
