#pragma once
// The random palette of the palette keys: a random walk through colour space.
#include <cstdint>

#include "core/palette/palette.h"
#include "core/random.h"

namespace veldan {

// (c + 256 + degree - random(2 * degree)) mod 256.
std::uint8_t PerturbComponent(Random& random, std::uint16_t degree, std::uint8_t c);
// All 256 entries of a walk of the given degree (1..256), drawn in the program's order.
Palette RandomWalkPalette(Random& random, std::uint16_t degree);

}  // namespace veldan
