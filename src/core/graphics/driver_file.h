#pragma once
// SVGA256.BGI: the program's own driver file, checked at every start of graphics.
#include <cstdint>
#include <span>
#include <string>

namespace veldan {

// The bytes veldan-init writes.
std::string DriverFileContents();
// True when `bytes` begin with our signature line.
bool IsDriverFile(std::span<const std::uint8_t> bytes);

}  // namespace veldan
