#pragma once
// The colours an indexed output is written with.
#include <array>

#include "image/image_rows.h"
#include "render/pattern_tile.h"
#include "render/render_settings.h"

namespace veldan {

// pattern: the pattern's own table (the O key); map=FILE: the colour map's entries,
// black after the last (the M key); random=N: the walk of degree 2^N seeded with the
// settings' seed (a digit key). An ImageError when the map cannot be read.
Colors256 OutputPalette(const RenderSettings& settings, const PatternTile& pattern);

// The program's start palette in 8-bit components: the colours the caption and the
// guide marks take in a true-colour output.
Colors256 StartColors();

}  // namespace veldan
