#pragma once
// Start-up, the title, and the small services of the program's spine.
#include <string>

#include "services/program.h"

namespace veldan {

// Returns false when the driver file is missing (the message has been written).
bool StartUp(Program& program);
void ShowTitle(Program& program);
void ShowTitleScreen(Program& program);

}  // namespace veldan
