#pragma once
// A run of hidden images: one depth map, a batch, or an animation, from the options to
// the files made and the summary.
#include "render/options.h"
#include "render/standard_streams.h"

namespace veldan {

// The run's exit code; UsageError for options that do not go together.
int Run(const Options& options, const ClosedStreams& closed);

}  // namespace veldan
