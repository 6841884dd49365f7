// The studio makes no videos (the browser's build has no FFmpeg libraries): a depth video is
// veldan-render's on the command line.
#include "render/video_run.h"

namespace veldan {

bool IsVideoRun(const Options&) {
  return false;
}

void CheckVideo(const Options&) {}

int RenderVideo(const Options&, const std::vector<RenderJob>&, const RenderContext&, ProgressBar&,
                const SignalWatch&, const RunSummary&) {
  throw UsageError("videos are made by veldan-render on the command line");
}

}  // namespace veldan
