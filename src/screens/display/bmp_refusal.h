#pragma once
// Refusing a BMP file before anything is drawn or created: a message, a key, and
// the caller goes back to the main menu with every setting kept.
#include <string_view>

#include "services/program.h"

namespace veldan {

// For a BMP file the program cannot show or use (readable_bmp.h): says which
// file, what it is and what to do, waits for a key, and returns true. A file that
// cannot be opened or whose headers are cut short passes: its reader then fails
// as every failed file operation does.
bool RefuseUnreadableBmp(Program& program, std::string_view name);

}  // namespace veldan
