#pragma once
// The patterns the renderer makes itself as tiles: noise (grey ones indexed with a
// grey table, colour ones in true colour) and dots of N colours (indexed).
#include <cstdint>

#include "core/patterns/generated_pattern.h"
#include "render/pattern_tile.h"

namespace veldan {

PatternTile GeneratedTile(const GeneratedPattern& pattern, int width, int height,
                          std::uint32_t seed);

}  // namespace veldan
