#pragma once
// A depth video made into a stereogram video (-o FILE.mp4 or FILE.webm): frame by frame,
// each frame's rows on every core, the one pattern tile in the same phase in every frame
// so that still parts stay still. Sound is not carried over.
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

int RenderVideo(const Options& o, const RenderContext& context, ProgressBar& bar,
                const SignalWatch& watch, const RunSummary& summary);

}  // namespace veldan
