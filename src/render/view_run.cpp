/*
 * Checks the options that belong to views, turns them into ViewSettings, and makes a single view
 * from a file or a drawn depth map. RunView goes from checks to reading or drawing the depth and
 * then to MakeView, which loads the texture and writes the output. Conflicting options leave as
 * UsageError, while the file errors caught here are reported and become exit codes.
 * CheckViewOptions is meant to run first, since later steps take option values as already checked.
 */
#include "render/view_run.h"

#include <optional>
#include <string>

#include "image/output_file.h"
#include "render/drawn_depth.h"
#include "render/run_plan.h"
#include "render/run_settings.h"
#include "render/run_summary.h"
#include "render/signal_watch.h"
#include "render/texture.h"
#include "render/unwritten_output.h"
#include "render/video_run.h"

namespace veldan {
namespace {

void CheckAView(const Options& o) {
  if (o.animate) throw UsageError("--view makes its own pictures: leave out --animate");
  if (o.tileable) throw UsageError("--tileable makes hidden images, not a --view");
  if (!o.pattern.empty()) throw UsageError("a --view shows --texture or a relief: leave out -p");
  if (o.output.empty()) throw UsageError("--view makes one picture: give -o FILE");
  if (o.depths.size() > 1) throw UsageError("--view takes one depth map");
  // The options' own values cannot show whether the user gave them, so the Given flags are tested.
  if (o.pairWidthGiven && o.view != "pair" && o.view != "cross") {
    throw UsageError("--pair-width goes with --view pair or cross");
  }
  if (o.anaglyphColorsGiven && o.view != "anaglyph") {
    throw UsageError("--anaglyph-colors goes with --view anaglyph");
  }
  const bool wiggle = o.view == "wiggle";
  // Of a depth video, every view is a video (a wiggle's viewpoint moving every --delay).
  if (wiggle && LowerExtension(o.output) != "gif" && !IsVideoRun(o)) {
    throw UsageError("--view wiggle makes a GIF: give -o FILE.gif");
  }
  if (!wiggle && (o.framesGiven || o.delayGiven)) {
    throw UsageError("--frames and --delay go with --animate or --view wiggle");
  }
  // Only a count the user gave is tested. With 4 frames the third is the right view; with 3, none
  // would be.
  if (wiggle && o.framesGiven && o.frames % 2 != 0) {
    throw UsageError(
        "--view wiggle takes an even --frames, so that its middle frame is the right view, not " +
        std::to_string(o.frames));
  }
}

}  // namespace

// With --view, CheckAView decides alone. The rest is for runs without it, where options that only
// shape a view are refused rather than silently ignored.
void CheckViewOptions(const Options& o) {
  if (o.View()) {
    CheckAView(o);
    return;
  }
  if (o.separation) throw UsageError("--separation goes with --view");
  if (o.pairWidthGiven) throw UsageError("--pair-width goes with --view pair or cross");
  if (o.anaglyphColorsGiven) throw UsageError("--anaglyph-colors goes with --view anaglyph");
  // Either option replaces the usual linking of pixels, so both share the refusals that follow.
  const bool ownLinks = !o.texture.empty() || o.tileable;
  if (!o.texture.empty() && !o.pattern.empty()) {
    throw UsageError("--texture colours the picture: leave out -p");
  }
  if (ownLinks && (o.algorithm != "classic" || o.oversample > 1)) {
    throw UsageError(std::string(o.tileable ? "--tileable" : "--texture") +
                     " links chains of its own: leave out --algorithm and --oversample");
  }
  if (ownLinks && !o.reveal.empty()) {
    throw UsageError(
        "--reveal makes a depth map: --texture and --tileable go with --view or a render");
  }
}

// A view name other than pair, cross or wiggle becomes an anaglyph, and an unlisted colour name
// red-cyan, so wrong names have to be caught earlier. `format` stays null for a video and for a
// wiggle, which WriteView writes without it.
ViewSettings ViewSettingsOf(const Options& o) {
  ViewSettings v;
  v.kind = o.view == "pair"     ? ViewKind::kPair
           : o.view == "cross"  ? ViewKind::kCross
           : o.view == "wiggle" ? ViewKind::kWiggle
                                : ViewKind::kAnaglyph;
  v.halfWidth = o.pairWidth == "half";
  v.colours = o.anaglyphColors == "green-magenta" ? AnaglyphColours::kGreenMagenta
              : o.anaglyphColors == "amber-blue"  ? AnaglyphColours::kAmberBlue
                                                  : AnaglyphColours::kRedCyan;
  // Zero stands for not given and makes SurfaceOf choose a separation from the map's width.
  v.separation = o.separation.value_or(0);
  // Without --frames a wiggle has two frames, the left view and the right, whatever o.frames
  // holds.
  v.frames = o.framesGiven ? o.frames : 2;
  v.delayMs = o.delay;
  v.inPlace = o.inPlace;
  // Has to come before the lookup below, which would be asked for a picture format by a video's
  // extension.
  if (IsVideoRun(o)) {
    if (!o.format.empty()) throw UsageError("a video's format is its name's: leave out --format");
    return v;
  }
  if (v.kind == ViewKind::kWiggle) {
    if (!o.format.empty()) throw UsageError("--view wiggle writes a GIF: leave out --format");
    return v;
  }
  v.format = o.format.empty() ? FormatNamed(LowerExtension(o.output)) : FormatNamed(o.format);
  // WriteView dereferences the format for every kind but the wiggle, so an unknown one must end
  // here.
  if (v.format == nullptr) throw UsageError(UnwrittenOutput(o.output));
  return v;
}

int MakeView(const Options& o, const ViewSettings& view, const DepthPicture& depth) {
  const RunSummary summary(o.quiet, o.verbose);
  std::optional<Texture> texture;
  try {
    // Loaded before the output is touched, so a texture that cannot be read leaves an existing
    // output as it was. Without one, the null pointer passed below selects the shaded relief.
    if (!o.texture.empty()) texture = LoadTexture(o.texture);
  } catch (const ImageError& e) {
    Report(o.texture + ": " + e.what());
    return kExitFailed;
  }
  try {
    WriteView(o.output, view, depth, texture ? &*texture : nullptr);
  } catch (const ClosedPipe&) {
    // A reader that has gone away gets its own exit code and no message.
    return kExitClosedPipe;
  } catch (const OutputError& e) {
    Report(o.output + ": " + e.what());
    return kExitFailed;
  }
  summary.Made(1, 1, 0, o.view + " view");
  return 0;
}

int RunView(const Options& o, const ClosedStreams& closed) {
  CheckSources(o);
  const ViewSettings view = ViewSettingsOf(o);
  // Inputs and outputs are checked before any depth is read or drawn, so a fault costs no work.
  if (const auto fault = CheckFiles(RunInputs(o), RunOutputs(o, {}), closed)) {
    Report(*fault);
    return kExitFailed;
  }
  SignalWatch watch;
  const RenderSettings settings = SettingsOf(o);
  // Declared outside the branch because job.drawn points into it until the depth has been read.
  std::optional<DrawnDepth> drawn;
  RenderJob job;
  job.depthPath = o.depths.empty() ? "--shape " + o.shape : o.depths.front();
  job.outputPath = o.output;
  if (o.Drawn()) {
    const Size size = ParseSize(o.size);
    // An empty shape means the message is drawn. A name is dereferenced without a test, so it must
    // be a known one by now.
    const Shape shape = o.shape.empty() ? Shape::kMessage : *ShapeNamed(o.shape);
    drawn = DrawDepth(shape, size.width, size.height, settings.seed, o.message.value_or(""));
    job.drawn = &*drawn;
    // Saved before the view is made, so the depth file remains even if a later step fails.
    if (!o.saveDepth.empty()) {
      try {
        SaveDrawnDepth(*drawn, o.saveDepth, *FormatNamed(LowerExtension(o.saveDepth)), o.inPlace);
      } catch (const OutputError& e) {
        Report(o.saveDepth + ": " + e.what());
        return kExitFailed;
      }
    }
  }
  DepthPicture depth;
  try {
    depth = ReadDepthPicture(job, settings.depth);
  } catch (const ImageError& e) {
    Report(job.depthPath + ": " + e.what());
    return kExitFailed;
  }
  // The last look at the cancel flag: MakeView is not given the watch, so a signal that came
  // during reading must be answered here, before writing starts.
  if (watch.Cancel().load()) return watch.Interrupted(o.output);
  return MakeView(o, view, depth);
}

}  // namespace veldan
