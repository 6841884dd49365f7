#pragma once
// Shows a BMP file on the graphics screen; leaves graphics open.
#include <string_view>

#include "core/bmp/bmp_headers.h"
#include "core/file/byte_file.h"
#include "services/program.h"

namespace veldan {

// With `keep`, the file is not closed but handed over there, its bytes read ahead
// whole: a reader that goes on with the same file reads it no second time.
// `known`: the file's headers, read already, so that they are not read again.
void DisplayBmpFile(Program& program, std::string_view name, ByteFile* keep = nullptr,
                    const BmpHeaders* known = nullptr);

}  // namespace veldan
