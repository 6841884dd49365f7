#pragma once
// The check for Esc inside long drawing loops.
#include "services/program.h"

namespace veldan {

// Reads a waiting key, if any; Esc sets abortRequested. Never waits.
void PollAbortKey(Program& program);

}  // namespace veldan
