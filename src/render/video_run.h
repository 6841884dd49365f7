#pragma once
// A depth video made into a stereogram video (-o FILE.mp4 or FILE.webm), or into a
// video of one of its views: frame by frame, the one pattern tile in the same phase in
// every frame so that still parts stay still. Sound is not carried over. And --animate
// written as a video.
#include <vector>

#include "render/options.h"
#include "render/progress_bar.h"
#include "render/render_job.h"
#include "render/run_summary.h"
#include "render/signal_watch.h"

namespace veldan {

// Whether the run reads a depth video or writes a video.
bool IsVideoRun(const Options& o);

// UsageError for what a video run cannot do.
void CheckVideo(const Options& o);

// The video of a depth video, or of --animate's `jobs`; the run's exit code.
int RenderVideo(const Options& o, const std::vector<RenderJob>& jobs, const RenderContext& context,
                ProgressBar& bar, const SignalWatch& watch, const RunSummary& summary);

}  // namespace veldan
