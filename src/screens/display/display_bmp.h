#pragma once
// Shows a BMP file on the graphics screen; leaves graphics open.
#include <string_view>

#include "core/file/byte_file.h"
#include "services/program.h"

namespace veldan {

// With `keep`, the file is not closed but handed over there, its bytes read ahead
// whole: a reader that goes on with the same file reads it no second time.
void DisplayBmpFile(Program& program, std::string_view name, ByteFile* keep = nullptr);

}  // namespace veldan
