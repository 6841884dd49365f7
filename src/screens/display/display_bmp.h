#pragma once
// Shows a BMP file on the graphics screen; leaves graphics open.
#include <string_view>

#include "services/program.h"

namespace veldan {

void DisplayBmpFile(Program& program, std::string_view name);

}  // namespace veldan
