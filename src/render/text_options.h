#pragma once
// --text: letters of any font as the depth map, its checks and its drawing.
#include "render/drawn_depth.h"
#include "render/options.h"

namespace veldan {

// UsageError for --font, --font-size or --text-profile without --text, an empty text or
// one too long.
void CheckTextOptions(const Options& o);

// The letters drawn at width x height (a warning when they pass its edges); TextError
// for a font or text that cannot be drawn.
DrawnDepth DrawTextDepth(const Options& o, int width, int height);

}  // namespace veldan
