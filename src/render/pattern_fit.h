#pragma once
// True-colour patterns sized to the picture: a photograph as wide as the picture
// would repeat about once, so it is scaled down to a repeat the eyes can fuse.
#include "render/pattern_tile.h"

namespace veldan {

// The repeat a true-colour pattern `patternWidth` wide takes on a picture
// `pictureWidth` wide: `given` (-r) when not 0; else the pattern's width when it is
// at most a sixth of the picture's, otherwise an eighth of the picture's (at least
// 30); never wider than the pattern.
int PatternRepeat(int patternWidth, int pictureWidth, int given);

// `tile` scaled down to `width` columns (at most its own) keeping its aspect, each
// pixel the mean of the area of the tile it covers.
PatternTile ScaledDown(const PatternTile& tile, int width);

}  // namespace veldan
