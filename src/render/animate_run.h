#pragma once
// --animate -o FILE.gif (or a video: video_animation.h): one depth map gives the random palette
// walk turning once round over --frames frames, the pixels fixed; several give one frame each, all
// made with one pattern and one seed so that what stands still keeps its dots.
#include <vector>

#include "render/options.h"
#include "render/progress_bar.h"
#include "render/render_job.h"
#include "render/run_summary.h"
#include "render/signal_watch.h"

namespace veldan {

// The walk turned by `shift` entries: index i shows the colour of i + shift.
Colors256 Turned(const Colors256& colors, std::size_t shift);

// UsageError unless one depth map's animation has a random walk to cycle, and an
// indexed picture to cycle it in.
void CheckCycling(const RenderContext& context);
void CheckCycled(const RenderedPicture& picture);

// The run's exit code.
int Animate(const Options& o, const std::vector<RenderJob>& jobs, const RenderContext& context,
            ProgressBar& bar, const SignalWatch& watch, const RunSummary& summary);

}  // namespace veldan
