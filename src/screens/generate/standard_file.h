#pragma once
// The close of every standard file the generators write.
#include "core/file/byte_file.h"
#include "services/program.h"

namespace veldan {

// The palette keys, then the palette they leave written at byte 54 of `file`
// (256 entries), the file closed and graphics closed.
void FinishStandardFile(Program& program, ByteFile& file);

}  // namespace veldan
