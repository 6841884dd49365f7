#pragma once
// Animated GIF output: frames of one size, each with its own colours, looped forever.
#include <string>
#include <vector>

#include "image/image_rows.h"
#include "image/picture.h"

namespace veldan {

// A frame's pixels are the caller's, so that frames that only turn the palette
// share one picture: the GIF is then written in the memory of one frame.
struct GifFrame {
  const RenderedPicture* picture = nullptr;  // true colour is cut to 256 colours of its own
  Colors256 palette{};                       // an indexed picture's colours
};

// Writes the frames to `path` (through OutputFile: whole or not at all), each shown
// for `delayMs` milliseconds (GIF keeps hundredths). OutputError on failure.
void WriteGif(const std::string& path, const std::vector<GifFrame>& frames, int delayMs,
              bool inPlace);

}  // namespace veldan
