#pragma once
// Animated GIF output: frames of one size, each with its own colours, looped forever.
#include <string>
#include <vector>

#include "render/output_palette.h"
#include "render/render_job.h"

namespace veldan {

struct GifFrame {
  RenderedPicture picture;  // true colour is cut to 256 colours of its own
  Colors256 palette{};      // an indexed picture's colours
};

// Writes the frames to `path` (through OutputFile: whole or not at all), each shown
// for `delayMs` milliseconds (GIF keeps hundredths). OutputError on failure.
void WriteGif(const std::string& path, const std::vector<GifFrame>& frames, int delayMs,
              bool inPlace);

}  // namespace veldan
