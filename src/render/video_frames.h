#pragma once
// What each frame of a depth video becomes: its stereogram, or the --view asked for
// (a pair, a crossed pair, an anaglyph, or a wiggle whose viewpoint moves on every
// --delay milliseconds of the video).
#include <cstdint>
#include <vector>

#include "render/options.h"
#include "render/render_job.h"
#include "render/video_stages.h"
#include "render/view_picture.h"

namespace veldan {

class FrameMaker {
 public:
  // Frames of `width` x `height` depths at `fps` frames a second.
  FrameMaker(const Options& o, const RenderContext& context, int width, double fps);

  // The width of the frames made (a pair's is the two views').
  int Width() const;
  // Frame `n` of the depths `job` draws.
  VideoFrame Make(const RenderJob& job, std::int64_t n) const;

 private:
  const RenderContext& context_;
  const int width_;
  const double fps_;
  const bool view_;
  ViewSettings settings_;
  std::vector<double> viewpoints_;  // a wiggle's
};

}  // namespace veldan
