#pragma once
// --reveal HIDDEN -o DEPTH: the depth map back out of a hidden image, as a run.
#include "render/options.h"
#include "render/standard_streams.h"

namespace veldan {

// The run's exit code; UsageError for options that do not go with --reveal.
int RunReveal(const Options& o, const ClosedStreams& closed);

}  // namespace veldan
