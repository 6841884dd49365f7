#pragma once
// The pattern's headers, read when the pattern is chosen: its width bounds the repeat.
#include "services/program.h"

namespace veldan {

// Reads patternName's headers into patternHeaders; patternWidth and repeatScale become
// the pattern's width.
void LoadPatternHeaders(Program& program);

}  // namespace veldan
