#pragma once
// Refusing a BMP file before anything is drawn or created: a message, a key, and
// the caller goes back to the main menu with every setting kept.
#include <optional>
#include <string_view>

#include "core/bmp/bmp_headers.h"
#include "services/program.h"

namespace veldan {

// For a BMP file the program cannot show or use (readable_bmp.h): says which
// file, what it is and what to do, waits for a key, and returns true. A file that
// cannot be opened or whose headers are cut short passes: its reader then fails
// as every failed file operation does.
bool RefuseUnreadableBmp(Program& program, std::string_view name);
// The same for headers read already (PeekBmpHeaders): nothing to refuse without them.
bool RefuseUnreadableBmp(Program& program, std::string_view name,
                         const std::optional<BmpHeaders>& headers);

// The headers of the file `name`, or nothing when it cannot be opened or they are
// cut short (its reader then fails where it always did).
std::optional<BmpHeaders> PeekBmpHeaders(std::string_view name);

}  // namespace veldan
