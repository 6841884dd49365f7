#pragma once
// SVGA256.BGI: the program's own driver file, checked at every start of graphics.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace veldan {

inline constexpr char kDriverFileName[] = "SVGA256.BGI";

// The line the driver file begins with; a check reads this many bytes and no more.
inline constexpr std::string_view kDriverSignature = "VELDAN SVGA256 256-colour driver 1\r\n";

// The bytes veldan-init writes.
std::string DriverFileContents();
// True when `bytes` begin with our signature line.
bool IsDriverFile(std::span<const std::uint8_t> bytes);

// Loads the driver file of folder `path` ("" is the current directory) as every
// start of graphics does. It is found by the program's one look-up of names and
// read through the file layer, so a driver that cannot be read ends the run with
// that layer's runtime error; a missing one, or one not ours, is refused with
// exit code 1 (ProgramExit).
void CheckDriverFile(std::string_view path);

}  // namespace veldan
