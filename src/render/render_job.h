#pragma once
// One hidden image made from one depth map: read row by row, rows computed on
// several threads, written in order to a new file renamed into place at the end.
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/image_format.h"
#include "image/picture.h"
#include "render/output_palette.h"
#include "render/pattern_tile.h"
#include "render/render_settings.h"

namespace veldan {

// The render was stopped by a signal; nothing was left behind.
class RenderCancelled : public std::runtime_error {
 public:
  RenderCancelled() : std::runtime_error("interrupted") {}
};

struct DrawnDepth;
struct Texture;

struct RenderJob {
  std::string depthPath;   // the depth map's file, or what drew it ("--shape sphere")
  std::string outputPath;  // "-": standard output
  const ImageFormat* format = &DefaultOutputFormat();
  const DrawnDepth* drawn = nullptr;  // a depth map drawn in memory instead of a file
  double turn = 0;  // a 3D model's turn about its vertical axis, in degrees (--turntable)
};

struct RenderContext {
  const RenderSettings& settings;
  const PatternTile& pattern;
  const Colors256& palette;         // indexed outputs
  const std::atomic<bool>& cancel;  // set by a signal
  // Called from one thread at a time with the rows written so far and the picture's height.
  std::function<void(std::int64_t done, std::int64_t total)> progress;
  // Called with what the user should know of a map's render ("fitted to ...").
  std::function<void(const std::string& warning)> warn;
  // Laid onto the surface instead of the pattern: each chain of linked pixels takes
  // its colour at the chain's root (texture.h).
  const Texture* texture = nullptr;
};

// Makes the output and gives its length in bytes; ImageError for a depth map that
// cannot be read, OutputError for an output that cannot be written, RenderCancelled
// when `cancel` is set.
std::uint64_t RenderFile(const RenderJob& job, const RenderContext& context);

// The hidden image of `job` (its output path unused) in memory.
RenderedPicture RenderPicture(const RenderJob& job, const RenderContext& context);

}  // namespace veldan
