#pragma once
// The guard and the close of every standard file the generators write.
#include <string>

#include "core/file/replacing_file.h"
#include "services/program.h"

namespace veldan {

// True (after saying why and waiting for a key) when the generator's file `name`
// is the same file as one its command reads: the colour map (for M at the palette
// keys, unless `readsColorMap` is false) or the graphics driver. Its own earlier
// file, which the settings may name as input or pattern, may be replaced.
bool RefuseStandardFile(Program& program, const std::string& name, bool readsColorMap = true);

// The palette keys, then the palette they leave written at byte 54 of `file`
// (256 entries), the file put in place of its name and graphics closed.
void FinishStandardFile(Program& program, ReplacingFile& file);

}  // namespace veldan
