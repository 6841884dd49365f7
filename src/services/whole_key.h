#pragma once
// Single-key answers read as whole keys.
#include <cstdint>

#include "services/console.h"

namespace veldan {

// Reads one key; for an extended key returns 0 and drops its scan code as well.
// Used wherever one key answers a question ("press any key", the file kind, the
// one-key settings): left behind, the scan code would reach the main menu as a
// command letter (the Up arrow's scan code is 'H').
std::uint8_t ReadWholeKey(Console& console);

}  // namespace veldan
