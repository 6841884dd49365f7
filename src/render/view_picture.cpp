/*
 * Reads a depth map whole, turns it into a surface of colours and disparities, and synthesizes
 * views of that surface from viewpoints between the left eye and the right. ReadDepthPicture
 * supplies the map and its `top`, SurfaceOf scales depths by that `top`, and the views are then
 * joined, overlaid or strung into a GIF. ViewPicture returns one picture in memory, while
 * WriteView puts the result into a file.
 */
#include "render/view_picture.h"

#include <algorithm>
#include <cmath>

#include "core/views/relief.h"
#include "core/views/side_by_side.h"
#include "core/views/view_synthesis.h"
#include "image/gif_writer.h"
#include "image/image_sink.h"
#include "image/output_file.h"
#include "render/depth_fit.h"
#include "render/depth_values.h"
#include "render/drawn_depth.h"
#include "render/open_image.h"
#include "render/rgb_picture.h"

namespace veldan {
namespace {

void WriteRgb(const std::string& path, const ImageFormat& format, int width, int height,
              const std::vector<std::uint8_t>& rgb, bool inPlace) {
  SinkShape shape;
  shape.width = width;
  shape.height = height;
  shape.indexed = false;
  OutputFile file(path, inPlace);
  std::unique_ptr<ImageSink> sink = format.write(file, shape);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  for (int k = 0; k < height; ++k) {
    // Rows are written in the order the format stores them: for a bottom-up sink of height 4, the
    // first row written is y = 3. The source stays top row first, so only the index turns round.
    const int y = sink->BottomUp() ? height - 1 - k : k;
    sink->WriteRow(y, std::span(rgb).subspan(static_cast<std::size_t>(y) * rowBytes, rowBytes));
  }
  sink->Finish();
  // The sink was made over `file`, so it is finished and destroyed before the file is committed.
  sink.reset();
  file.Commit();
}

}  // namespace

DepthPicture ReadDepthPicture(const RenderJob& job, DepthMode mode) {
  std::unique_ptr<ImageRows> rows =
      job.drawn != nullptr ? DrawnRows(*job.drawn, false) : OpenImage(job.depthPath);
  const ImageInfo info = rows->Info();
  // Tested before anything is allocated, and before width and height are narrowed to int below.
  if (info.width * info.height > kMaxWholePixels) {
    throw ImageError("too large for a view: " + std::to_string(info.width) + "x" +
                     std::to_string(info.height) + " (at most " + std::to_string(kMaxWholePixels) +
                     " pixels)");
  }
  const DepthValues values(info, mode);
  DepthPicture picture{static_cast<int>(info.width), static_cast<int>(info.height), {}, 255};
  const auto w = static_cast<std::size_t>(picture.width);
  picture.depth.resize(w * static_cast<std::size_t>(picture.height));
  std::vector<std::uint8_t> row(info.RowBytes());
  for (int k = 0; k < picture.height; ++k) {
    // Rows come in stored order but land top row first, so the code that follows need not know
    // about bottom-up files.
    const int y = info.bottomUp ? picture.height - 1 - k : k;
    const auto to = std::span(picture.depth).subspan(static_cast<std::size_t>(y) * w, w);
    // Samples that are depths already are read straight into the map; others go through the row
    // buffer, whose size follows the file's layout and not the width.
    if (values.Identity()) {
      rows->ReadRow(to);
    } else {
      rows->ReadRow(row);
      values.Convert(row, to);
    }
  }
  // The program's maps count depth in steps; a grey map spans 0..255.
  if (DepthsAreIndices(info, mode) || job.drawn != nullptr) {
    // The largest depth present becomes the full separation: in a map with indices 0 to 7, depth 7
    // counts as nearest. The floor of 1 keeps an all-zero map from causing a division by zero in
    // SurfaceOf.
    picture.top = std::max<int>(1, *std::max_element(picture.depth.begin(), picture.depth.end()));
  }
  return picture;
}

// A width of 640 gives 16 pixels; a width of 60 gives 1.5, which rounds to 2, also the least
// allowed.
double DefaultSeparation(int width) {
  return std::max(2.0, std::round(width / 40.0));
}

// The phase runs from 0 up to but not including 2 and is folded back at 1: 4 frames give 0, 0.5,
// 1, 0.5, and the loop's restart supplies the closing 0. An odd count misses the right view: 3
// frames give 0, 2/3, 2/3.
std::vector<double> WiggleViewpoints(int frames) {
  std::vector<double> t;
  for (int i = 0; i < frames; ++i) {
    const double phase = 2.0 * i / frames;
    t.push_back(phase <= 1 ? phase : 2 - phase);
  }
  return t;
}

namespace {

// The surface the views are taken of: its colours and each pixel's disparity.
struct Surface {
  std::vector<float> disparity;
  std::vector<std::uint8_t> colours;
  SurfacePicture Picture(int width, int height) const {
    return SurfacePicture{width, height, colours, disparity};
  }
};

// Scales each depth to a share of `top`, used twice: times the separation as disparity, and times
// 255 as the level for shading, so the relief looks alike whatever the map's range. With top 7 and
// separation 16, depth 3 has share 0.43, disparity 6.86 and level 109. Shares are capped at 1 for
// a map holding depths above its `top`.
Surface SurfaceOf(const ViewSettings& settings, const DepthPicture& depth, const Texture* texture) {
  const int w = depth.width;
  const int h = depth.height;
  const double separation = settings.separation > 0 ? settings.separation : DefaultSeparation(w);
  Surface surface;
  surface.disparity.resize(depth.depth.size());
  std::vector<std::uint8_t> level(depth.depth.size());
  for (std::size_t i = 0; i < surface.disparity.size(); ++i) {
    const double share = std::min(1.0, static_cast<double>(depth.depth[i]) / depth.top);
    surface.disparity[i] = static_cast<float>(share * separation);
    level[i] = static_cast<std::uint8_t>(std::lround(255 * share));
  }
  // A relief a fifth of the width high at its nearest: steep enough to read.
  surface.colours =
      texture != nullptr ? TextureOver(*texture, w, h) : ShadeRelief(level, w, h, w / 5.0);
  return surface;
}

// A pair, a crossed pair or an anaglyph of the two views.
RenderedPicture TwoViews(const ViewSettings& settings, const SurfacePicture& surface) {
  const int w = surface.width;
  const int h = surface.height;
  // Both views come from the one surface, at the two ends of the viewpoint range.
  const std::vector<std::uint8_t> left = SynthesizeView(surface, 0.0);
  const std::vector<std::uint8_t> right = SynthesizeView(surface, 1.0);
  if (settings.kind == ViewKind::kAnaglyph) {
    return RenderedPicture{w, h, false, MakeAnaglyph(left, right, settings.colours)};
  }
  // A crossed pair holds the same two views with their places exchanged.
  const bool cross = settings.kind == ViewKind::kCross;
  return RenderedPicture{
      SideBySideWidth(w, settings.halfWidth), h, false,
      SideBySide(cross ? right : left, cross ? left : right, w, h, settings.halfWidth)};
}

}  // namespace

// Only a wiggle uses `viewpoint`; the other kinds always take both ends.
RenderedPicture ViewPicture(const ViewSettings& settings, const DepthPicture& depth,
                            const Texture* texture, double viewpoint) {
  const Surface surface = SurfaceOf(settings, depth, texture);
  const SurfacePicture picture = surface.Picture(depth.width, depth.height);
  if (settings.kind == ViewKind::kWiggle) {
    return RenderedPicture{depth.width, depth.height, false, SynthesizeView(picture, viewpoint)};
  }
  return TwoViews(settings, picture);
}

void WriteView(const std::string& path, const ViewSettings& settings, const DepthPicture& depth,
               const Texture* texture) {
  if (settings.kind != ViewKind::kWiggle) {
    const RenderedPicture view = ViewPicture(settings, depth, texture);
    WriteRgb(path, *settings.format, view.width, view.height, view.pixels, settings.inPlace);
    return;
  }
  // The surface is built once for the whole wiggle instead of calling ViewPicture per frame, which
  // would shade or texture it anew each time.
  const Surface surface = SurfaceOf(settings, depth, texture);
  const SurfacePicture picture = surface.Picture(depth.width, depth.height);
  std::vector<RenderedPicture> pictures;
  for (double t : WiggleViewpoints(settings.frames)) {
    pictures.push_back(
        RenderedPicture{depth.width, depth.height, false, SynthesizeView(picture, t)});
  }
  std::vector<GifFrame> frames;
  // The GIF frames point into `pictures`, so they are gathered only once it has stopped growing; a
  // later push_back could move the pictures and leave the pointers dangling.
  for (const RenderedPicture& p : pictures) frames.push_back(GifFrame{&p, {}});
  WriteGif(path, frames, settings.delayMs, settings.inPlace);
}

}  // namespace veldan
