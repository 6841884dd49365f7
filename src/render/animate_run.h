#pragma once
// --animate -o FILE.gif: one depth map gives the random palette walk turning once round
// over --frames frames, the pixels fixed; several give one frame each, all made with
// one pattern and one seed so that what stands still keeps its dots.
#include <vector>

#include "render/options.h"
#include "render/progress_bar.h"
#include "render/render_job.h"
#include "render/run_summary.h"
#include "render/signal_watch.h"

namespace veldan {

// The run's exit code.
int Animate(const Options& o, const std::vector<RenderJob>& jobs, const RenderContext& context,
            ProgressBar& bar, const SignalWatch& watch, const RunSummary& summary);

}  // namespace veldan
