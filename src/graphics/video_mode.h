#pragma once
// The video-mode menu shown at every start of graphics.
#include <cstdint>

#include "shell/program.h"

namespace veldan {

// Installs the driver with ChooseVideoMode as its detect routine and starts graphics.
void StartGraphics(Program& program);
// The menu on the text screen; returns the chosen mode 0..6 and stores it in videoMode.
std::int16_t ChooseVideoMode(Program& program);
// The default mode for a picture of w x h: the smallest mode that holds it, else 0.
std::int16_t DefaultVideoMode(std::int32_t width, std::int32_t height);

}  // namespace veldan
