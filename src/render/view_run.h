#pragma once
// --view: a pair, an anaglyph or a wiggle of a depth map (a file or drawn) or, through
// the reveal run, of a hidden image's revealed depth; and what goes with --view,
// --texture and --tileable.
#include "render/options.h"
#include "render/standard_streams.h"
#include "render/view_picture.h"

namespace veldan {

// Called once the command line is parsed: UsageError for what does not go together.
void CheckViewOptions(const Options& o);

// The view asked for (o.View()); UsageError for an output it cannot write.
ViewSettings ViewSettingsOf(const Options& o);

// The view of `depth` into -o, with the --texture; the run's exit code.
int MakeView(const Options& o, const ViewSettings& view, const DepthPicture& depth);

// DEPTH --view KIND -o OUT: the run's exit code.
int RunView(const Options& o, const ClosedStreams& closed);

}  // namespace veldan
