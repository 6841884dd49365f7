/*
 * Reads a finished picture back, searches it for its hidden depths and scores them against the
 * depth map it was made from. CheckRendered runs the search with the settings RevealAsMade derives
 * from the render's own, and SayCheck reports the score.
 */
#include "render/render_check.h"

#include <cstdio>

#include "render/depth_map_read.h"
#include "render/drawn_depth.h"
#include "render/options.h"
#include "render/rgb_picture.h"

namespace veldan {

RevealSettings RevealAsMade(const RenderSettings& settings) {
  RevealSettings reveal;
  reveal.repeatHint = settings.repeat;
  reveal.crossEyed = settings.hideType == HideType::kInvert;
  reveal.jobs = settings.jobs;
  // Hidden-surface rows centre every depth on its pair, whatever the symmetry.
  reveal.anchor = RevealSettings::Anchor::kCentre;
  if (settings.algorithm == "hsr") return reveal;
  reveal.anchor = settings.symmetry == Symmetry::kLtr   ? RevealSettings::Anchor::kLtr
                  : settings.symmetry == Symmetry::kRtl ? RevealSettings::Anchor::kRtl
                                                        : RevealSettings::Anchor::kSymm;
  return reveal;
}

DepthCheck CheckRendered(const RenderJob& job, const RenderSettings& settings,
                         const std::atomic<bool>& cancel) {
  const RgbPicture picture = ReadRgbPicture(job.outputPath);
  // A drawn map is taken from memory; only without one is the depth file read.
  const DepthMap depth = job.drawn != nullptr
                             ? DepthMap{job.drawn->width, job.drawn->height, job.drawn->pixels}
                             : ReadDepthMap(job.depthPath, settings.depth);
  // Compared before the search, so a mismatch costs no search.
  if (depth.width != picture.width || depth.height != picture.height) {
    throw ImageError("its hidden image is not the depth map's size: nothing to compare");
  }
  const RevealSettings reveal = RevealAsMade(settings);
  const Revealed revealed = Reveal(picture, reveal, cancel, nullptr);
  // A repeat of 0 means none was given, so the far plane the search found sets the margin instead.
  const int margin = settings.repeat > 0 ? settings.repeat : revealed.farPlane;
  return CheckDepth(revealed, depth.depths, reveal.crossEyed, margin);
}

void SayCheck(const std::string& picture, const DepthCheck& check) {
  Report("checked " + picture + ": " + CheckText(check));
  // The advice follows only when the correlation is under the threshold, which is printed from the
  // same constant.
  if (check.correlation < kReadsWell) {
    char text[64];
    std::snprintf(text, sizeof text, "(r below %.2f)", kReadsWell);
    Report(picture + " reads poorly " + text +
           ": its depths may pass what the repeat holds; try a smaller -z or a larger -r");
  }
}

}  // namespace veldan
