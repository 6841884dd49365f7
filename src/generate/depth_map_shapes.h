#pragma once
// The shape menu and the seven standard depth-map shapes, drawn on the screen.
#include "shell/program.h"

namespace veldan {

void GenerateDepthMap(Program& program);

}  // namespace veldan
