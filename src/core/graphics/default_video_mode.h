#pragma once
// The video mode a picture is shown in unless the user picks another.
#include <cstdint>

namespace veldan {

// The smallest mode 0..6 that holds a picture of w x h, else 0.
std::int16_t DefaultVideoMode(std::int32_t width, std::int32_t height);

}  // namespace veldan
