#pragma once
// --animate into a video (-o FILE.mp4 or FILE.webm): the palette cycling of one depth
// map, or one frame for each depth map or turn of a turntable, made and encoded one
// after another, never all held; --fps, or one frame every --delay milliseconds.
#include <string>
#include <vector>

#include "render/options.h"
#include "render/progress_bar.h"
#include "render/render_job.h"

namespace veldan {

// UsageError for what an animated video cannot be made of.
void CheckAnimatedVideo(const Options& o);

// Makes the video; an ImageError names the depth map it is of.
void MakeAnimatedVideo(const Options& o, const std::vector<RenderJob>& jobs,
                       const RenderContext& context, ProgressBar& bar);

}  // namespace veldan
