#pragma once
// Pictures of the graphics screen for the headless transcript.
#include <cstdint>
#include <string>

#include "pc/framebuffer.h"
#include "pc/text_screen.h"

namespace veldan {

// The 8-bit component the display shows for a 6-bit palette component: the top
// bits repeat into the low ones, so 63 is full white (255), not 252.
constexpr std::uint8_t DisplayComponent(std::uint8_t six) {
  return static_cast<std::uint8_t>(((six & 0x3F) << 2) | ((six & 0x3F) >> 4));
}

// Writes `frame` to `path` as a 256-colour palette PNG, its palette converted
// with DisplayComponent. Returns an empty string, or why the file was not written.
std::string WritePngSnapshot(const Framebuffer& frame, const std::string& path);

// Writes the text screen to `path` as a 640x400 RGB PNG, drawn as the window and the
// page draw it (font, colours and cursor). Returns an empty string, or why not.
std::string WriteTextPngSnapshot(const TextScreen& screen, const std::string& path);

}  // namespace veldan
