#pragma once
// The header fields and colour table of a BMP file on the text screen.
#include <string_view>

#include "services/program.h"

namespace veldan {

void ShowFileInfo(Program& program, std::string_view name);

}  // namespace veldan
