#include "core/graphics/driver_file.h"

#include <algorithm>
#include <string_view>

namespace veldan {
namespace {
constexpr std::string_view kSignature = "VELDAN SVGA256 256-colour driver 1\r\n";
}

std::string DriverFileContents() {
  return std::string(kSignature) +
         "Modes 0..6: 320x200 640x400 640x480 800x600 1024x768 640x350 1280x1024, 256 colours.\r\n"
         "Kept for the program's start-up check; the drawing itself is built in.\r\n"
         "\x1a";
}

bool IsDriverFile(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace veldan
