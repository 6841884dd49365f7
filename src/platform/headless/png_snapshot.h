#pragma once
// Pictures of the graphics screen for the headless transcript.
#include <cstdint>
#include <string>

#include "pc/framebuffer.h"
#include "pc/text_screen.h"

namespace veldan {

// Writes `frame` to `path` as a 256-colour palette PNG, its palette converted
// with Widen6. Returns an empty string, or why the file was not written.
std::string WritePngSnapshot(const Framebuffer& frame, const std::string& path);

// Writes the text screen to `path` as a 640x400 RGB PNG, drawn as the window and the
// page draw it (font, colours and cursor). Returns an empty string, or why not.
std::string WriteTextPngSnapshot(const TextScreen& screen, const std::string& path);

}  // namespace veldan
