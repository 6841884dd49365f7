#pragma once
// The video-mode menu shown at every start of graphics.
#include <cstdint>

#include "core/graphics/default_video_mode.h"
#include "services/program.h"

namespace veldan {

// Installs the driver with ChooseVideoMode as its detect routine and starts graphics.
void StartGraphics(Program& program);
// The menu on the text screen; returns the chosen mode 0..6 and stores it in videoMode.
std::int16_t ChooseVideoMode(Program& program);

}  // namespace veldan
