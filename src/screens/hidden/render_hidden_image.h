#pragma once
// The main operation: the hidden image on the screen and in the output BMP.
#include <string>

#include "services/program.h"

namespace veldan {

void RenderHiddenImage(Program& program, std::string inputName, std::string patternName,
                       std::string outputName);

}  // namespace veldan
