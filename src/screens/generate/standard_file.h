#pragma once
// The close of every standard file the generators write.
#include "core/file/replacing_file.h"
#include "services/program.h"

namespace veldan {

// The palette keys, then the palette they leave written at byte 54 of `file`
// (256 entries), the file put in place of its name and graphics closed.
void FinishStandardFile(Program& program, ReplacingFile& file);

}  // namespace veldan
