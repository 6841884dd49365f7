#pragma once
// --text: letters of any font as the depth map, its checks and its drawing.
#include "core/relief/relief.h"
#include "render/drawn_depth.h"
#include "render/options.h"

namespace veldan {

// UsageError for --font or --font-size without --text, --text-profile with neither --text
// nor one DEPTH map and -o, an empty text or one too long.
void CheckTextOptions(const Options& o);

// --text-profile with a DEPTH map instead of --text: the map's pixels are letters'
// coverage (0 outside, 255 inside, as a page draws typed text) given the profile.
bool ProfilesDepthMap(const Options& o);
// That map read whole and profiled; ImageError when it cannot be read.
DrawnDepth ProfiledDepthMap(const Options& o);
// How --text-profile shapes letters.
ReliefProfile ProfileOf(const Options& o);

// The letters drawn at width x height (a warning when they pass its edges); TextError
// for a font or text that cannot be drawn.
DrawnDepth DrawTextDepth(const Options& o, int width, int height);

}  // namespace veldan
