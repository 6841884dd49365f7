#pragma once
// --check: a hidden image just made, revealed as it was made and measured against
// the depth map that made it.
#include <atomic>
#include <string>

#include "render/depth_check.h"
#include "render/render_job.h"
#include "render/render_settings.h"

namespace veldan {

// Reads `job`'s output back and its depth map (or drawn depths), reveals the one
// with the links `settings` made it with and compares it with the other; an
// ImageError when either cannot be read whole.
DepthCheck CheckRendered(const RenderJob& job, const RenderSettings& settings,
                         const std::atomic<bool>& cancel);

// The figures of a check on standard error, and a warning where the picture reads poorly.
void SayCheck(const std::string& picture, const DepthCheck& check);

// How the reveal finds the depths of a picture made with `settings`.
RevealSettings RevealAsMade(const RenderSettings& settings);

}  // namespace veldan
