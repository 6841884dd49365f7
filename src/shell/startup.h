#pragma once
// Start-up, the title, and the small services of the program's spine.
#include <string>

#include "shell/program.h"

namespace veldan {

// Returns false when the driver file is missing (the message has been written).
bool StartUp(Program& program);
void ShowTitle(Program& program);
void ShowTitleScreen(Program& program);
void LoadPatternHeaders(Program& program);
// Replaces `name` with its first match in the current directory, or "NUL".
void ResolveFileName(std::string& name);
// Reads a waiting key, if any; Esc sets abortRequested. Never waits.
void PollAbortKey(Program& program);

}  // namespace veldan
