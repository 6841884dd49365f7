#pragma once
// Views of a depth map for those who do not free-view: a stereo pair, an anaglyph or
// a wiggle, the surface covered by a texture or shaded as a relief.
#include <cstdint>
#include <string>
#include <vector>

#include "core/views/anaglyph.h"
#include "image/image_format.h"
#include "image/picture.h"
#include "render/render_job.h"
#include "render/render_settings.h"
#include "render/texture.h"

namespace veldan {

enum class ViewKind { kStereogram, kPair, kCross, kAnaglyph, kWiggle };

struct ViewSettings {
  ViewKind kind = ViewKind::kAnaglyph;
  bool halfWidth = false;  // pair, cross: each view squeezed to half its width
  AnaglyphColours colours = AnaglyphColours::kRedCyan;
  double separation = 0;  // the nearest depth's disparity in pixels; 0: DefaultSeparation
  int frames = 2;         // wiggle: even, from the left view to the right and back
  int delayMs = 100;
  const ImageFormat* format = nullptr;  // not the wiggle's (a GIF)
  bool inPlace = false;
};

// A depth map held whole; depth `top` has the full separation.
struct DepthPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> depth;  // top row first
  int top = 255;
};

// The depth map of `job` (a file or drawn): palette indices are depths up to the
// largest in the map, grey values up to 255. ImageError when it cannot be read.
DepthPicture ReadDepthPicture(const RenderJob& job, DepthMode mode);

// The separation used when none is given: a 40th of the width, at least 2 pixels.
double DefaultSeparation(int width);

// The viewpoints of a wiggle's frames: 0 (left) evenly to 1 (right) and back, the
// middle frame the right view.
std::vector<double> WiggleViewpoints(int frames);

// The view of `depth` as red, green, blue: a pair, a crossed pair, an anaglyph, or a
// wiggle's view from `viewpoint` (0: the left eye .. 1: the right).
RenderedPicture ViewPicture(const ViewSettings& settings, const DepthPicture& depth,
                            const Texture* texture, double viewpoint = 0);

// Writes the view to `path` (whole or not at all); OutputError when it cannot.
void WriteView(const std::string& path, const ViewSettings& settings, const DepthPicture& depth,
               const Texture* texture);

}  // namespace veldan
