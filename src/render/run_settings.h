#pragma once
// The command line's settings turned into the render's, each checked as it is read: a
// value the renderer cannot use is a UsageError naming the option.
#include <cstdint>
#include <string>

#include "render/options.h"
#include "render/pattern_tile.h"
#include "render/render_settings.h"

namespace veldan {

RenderSettings SettingsOf(const Options& o);
// How --depth turns pixels into depths.
DepthMode DepthModeOf(const Options& o);

// The pattern: a file, the program's random-dot generator at WxH (100x100), or a
// generated one (noise=, dots=) as wide as `repeat` (100 when 0).
PatternTile MakePattern(const std::string& text, std::uint32_t seed, int repeat);

// A repeat of 0 is the pattern's; another must be 30..the pattern's width (its width
// when narrower than 30).
void CheckRepeat(int repeat, int patternWidth);
// Oversampled rows hold the repeat and the pattern's width N times over in the row
// algorithm's 16-bit fields.
void CheckOversample(int oversample, int repeat, int patternWidth);

// A drawn depth map's size.
struct Size {
  int width = 640;  // the default video mode's
  int height = 480;
};

Size ParseSize(const std::string& text);

}  // namespace veldan
