#include "render/video_frames.h"

#include <cmath>

#include "core/views/side_by_side.h"
#include "render/drawn_depth.h"
#include "render/view_run.h"

namespace veldan {

FrameMaker::FrameMaker(const Options& o, const RenderContext& context, int width, double fps)
    : context_(context), width_(width), fps_(fps), view_(o.View()) {
  if (!view_) return;
  settings_ = ViewSettingsOf(o);
  if (settings_.kind == ViewKind::kWiggle) viewpoints_ = WiggleViewpoints(settings_.frames);
}

int FrameMaker::Width() const {
  const bool pair =
      view_ && (settings_.kind == ViewKind::kPair || settings_.kind == ViewKind::kCross);
  return pair ? SideBySideWidth(width_, settings_.halfWidth) : width_;
}

VideoFrame FrameMaker::Make(const RenderJob& job, std::int64_t n) const {
  if (!view_) return VideoFrame{RenderPicture(job, context_), context_.palette};
  const DrawnDepth& drawn = *job.drawn;
  // A video's grey depths span 0..255, as a grey depth map's do.
  const DepthPicture depth{drawn.width, drawn.height, drawn.pixels, 255};
  double viewpoint = 0;
  if (!viewpoints_.empty()) {
    const auto step = static_cast<std::int64_t>(
        std::floor(static_cast<double>(n) * 1000.0 / (fps_ * settings_.delayMs)));
    viewpoint = viewpoints_[static_cast<std::size_t>(step) % viewpoints_.size()];
  }
  return VideoFrame{ViewPicture(settings_, depth, context_.texture, viewpoint), {}};
}

}  // namespace veldan
