#pragma once
// One run of the program: title, start-up, the menu loop, the closing screen.
#include "services/program.h"

namespace veldan {

// Returns the exit code of a normal end; other ends throw ProgramExit.
int RunProgram(Program& program);

}  // namespace veldan
