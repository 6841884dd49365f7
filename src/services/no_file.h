#pragma once
// A file the settings name as NUL (looked up and not found) cannot be read: the
// command says so instead of ending the program, and every setting is kept.
#include <string_view>

#include "services/program.h"

namespace veldan {

// For `name` NUL: says that there is no `kind` file ("input", "pattern") and how to
// get one, waits for a key and returns true; the caller goes back to the menu.
// Any other name returns false at once.
bool RefuseNoFile(Program& program, std::string_view kind, std::string_view name);

}  // namespace veldan
