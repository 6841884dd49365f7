/*
 * Takes a run from parsed options to an exit code, doing the checks and the shared preparation
 * before any picture is made. Run settles the settings, plans the jobs and compares input and
 * output files, then builds the pattern, palette, optional texture and optional drawn depth map.
 * These stay in Run's locals and reach the renderers by reference or pointer through one
 * RenderContext, so they must outlive the rendering. Control then passes to one of three makers:
 * video, animation, or the batch loop, which renders and optionally checks one job after another.
 * The signal watch's cancel flag is shared throughout, and progress and warnings both go through
 * the same bar.
 */
#include "render/render_run.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "image/output_file.h"
#include "image/size_text.h"
#include "render/animate_run.h"
#include "render/drawn_depth.h"
#include "render/model_depth.h"
#include "render/model_options.h"
#include "render/output_folder.h"
#include "render/output_palette.h"
#include "render/pattern_tile.h"
#include "render/progress_bar.h"
#include "render/render_check.h"
#include "render/render_job.h"
#include "render/run_plan.h"
#include "render/run_settings.h"
#include "render/run_summary.h"
#include "render/signal_watch.h"
#include "render/text_options.h"
#include "render/texture.h"
#include "render/video_run.h"

namespace veldan {
namespace {

// The pattern as the settings ask, checked against the repeat, the oversampling and
// the palette.
PatternTile PreparedPattern(const Options& options, const RenderSettings& settings) {
  PatternTile pattern = Magnify(MakePattern(options.pattern.empty() ? "random" : options.pattern,
                                            settings.seed, settings.repeat),
                                settings.magnify);
  // The checks wait until the pattern exists because a repeat of 0 stands for the pattern's width,
  // and the width that counts is the one after Magnify.
  CheckRepeat(settings.repeat, pattern.width);
  CheckOversample(settings.oversample, settings.repeat, pattern.width);
  if (pattern.trueColor && settings.palette != PaletteSource::kPattern) {
    throw UsageError("--palette " + options.palette +
                     " colours the indices of an indexed pattern: " + options.pattern +
                     " is true-colour");
  }
  return pattern;
}

// --shape, --message or --text: the depth map drawn, and kept with --save-depth; one 3D
// model drawn before the render to be kept; a DEPTH map of letters given --text-profile. An exit
// code when the run ends here.
std::optional<int> Draw(const Options& options, const RenderSettings& settings, Size size,
                        const SignalWatch& watch, std::optional<DrawnDepth>& drawn) {
  // The first branch that applies wins; the last one draws a shape, and an empty shape name there
  // means a message.
  if (KeepsModelDepth(options)) {
    try {
      drawn = DrawnModel(options.depths.front(), settings.model, watch.Cancel());
    } catch (const ImageError& e) {
      Report(options.depths.front() + ": " + e.what());
      return kExitFailed;
    }
  } else if (options.text) {
    drawn = DrawTextDepth(options, size.width, size.height);
  } else if (ProfilesDepthMap(options)) {
    try {
      drawn = ProfiledDepthMap(options);
    } catch (const ImageError& e) {
      Report(options.depths.front() + ": " + e.what());
      return kExitFailed;
    }
  } else {
    const Shape shape = options.shape.empty() ? Shape::kMessage : *ShapeNamed(options.shape);
    drawn = DrawDepth(shape, size.width, size.height, settings.seed, options.message.value_or(""));
  }
  // Tested before the save, so a run interrupted while drawing writes no depth file.
  if (watch.Cancel().load()) return watch.Interrupted(options.output);
  if (drawn->messageCut) {
    Report("--message: the text is wider than " + std::to_string(size.width) +
           " pixels even at its smallest size: its ends are cut");
  }
  // An empty result means the run goes on, with `drawn` filled for the first job.
  if (options.saveDepth.empty()) return std::nullopt;
  try {
    SaveDrawnDepth(*drawn, options.saveDepth, *FormatNamed(LowerExtension(options.saveDepth)),
                   options.inPlace);
  } catch (const OutputError& e) {
    Report(options.saveDepth + ": " + e.what());
    return kExitFailed;
  }
  if (watch.Cancel().load()) return watch.Interrupted(options.output);
  return std::nullopt;
}

// Every job in turn: a bad file is told and the others are made. With `check`, each
// picture made is read back and its figures told.
int RenderBatch(const std::vector<RenderJob>& jobs, const RenderContext& context, bool check,
                ProgressBar& bar, const SignalWatch& watch, const RunSummary& summary) {
  int made = 0;
  int failed = 0;
  std::uint64_t written = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const RenderJob& job = jobs[i];
    bar.StartFile(job.depthPath, static_cast<int>(i + 1), static_cast<int>(jobs.size()));
    try {
      // A throw skips both the byte total and the count, so `written` covers finished pictures
      // alone.
      written += RenderFile(job, context);
      ++made;
      if (check) {
        bar.Clear();
        try {
          const DepthCheck figures = CheckRendered(job, context.settings, watch.Cancel());
          if (!watch.Cancel().load()) SayCheck(job.outputPath, figures);
        } catch (const ImageError& e) {
          // A failed check does not undo the picture: it stays counted as made and leaves the exit
          // code as it was.
          Report(job.outputPath + ": not checked: " + e.what());
        }
      }
    } catch (const RenderCancelled&) {
      bar.Clear();
      return watch.Interrupted(job.outputPath);
    } catch (const ClosedPipe&) {
      // Unlike a bad depth map or output, a closed pipe ends the whole batch, with no message and
      // no summary.
      bar.Clear();
      return kExitClosedPipe;
    } catch (const ImageError& e) {
      bar.Clear();
      Report(job.depthPath + ": " + e.what());
      ++failed;
    } catch (const OutputError& e) {
      bar.Clear();
      Report(job.outputPath + ": " + e.what());
      ++failed;
    }
  }
  bar.Clear();
  // With three jobs and one unreadable map, made is 2 and failed is 1: the summary still gives the
  // size of the two, and the exit code is kExitFailed.
  summary.Made(made, static_cast<int>(jobs.size()), failed,
               made > 0 ? SizeText(written) : std::string());
  return failed > 0 ? kExitFailed : 0;
}

}  // namespace

void Report(const std::string& message) {
  // The message is passed as an argument, not as the format, because warnings can hold a percent
  // sign, such as "80 % of the farthest".
  std::fprintf(stderr, "veldan-render: %s\n", message.c_str());
}

// A UsageError from the checks is left to the caller; the image and output errors caught here
// become a report and an exit code.
int Run(const Options& options, const ClosedStreams& closed) {
  CheckSources(options);
  RenderSettings settings = SettingsOf(options);
  if (options.symmetryGiven && settings.algorithm == "hsr") {
    Report("--algorithm hsr centres every depth on its pair: -s " + options.symmetry +
           " changes nothing");
  }
  const Size size = ParseSize(options.size);
  settings.model = ModelView(options, size.width, size.height);
  const bool video = IsVideoRun(options);
  std::vector<RenderJob> jobs;
  if (video) CheckVideo(options);
  // A video run without --animate leaves `jobs` empty, so code that takes the first job must not
  // run for it.
  if (!video || options.animate) jobs = PlanJobs(options);
  if (const auto fault = CheckFiles(RunInputs(options), RunOutputs(options, jobs), closed)) {
    Report(*fault);
    return kExitFailed;
  }
  // Heard from the first read on, before any new file exists; blocked before any
  // thread starts, so every thread leaves the signals to the watch.
  SignalWatch watch;
  const PatternTile pattern = PreparedPattern(options, settings);
  const Colors256 palette = OutputPalette(settings, pattern);
  std::optional<Texture> texture;
  if (!options.texture.empty()) {
    try {
      texture = LoadTexture(options.texture);
    } catch (const ImageError& e) {
      Report(options.texture + ": " + e.what());
      return kExitFailed;
    }
  }

  // Declared here rather than inside the branch because the first job keeps a pointer to it until
  // rendering ends.
  std::optional<DrawnDepth> drawn;
  if (options.Drawn() || KeepsModelDepth(options) || ProfilesDepthMap(options)) {
    if (const std::optional<int> end = Draw(options, settings, size, watch, drawn)) return *end;
    jobs.front().drawn = &*drawn;
  }
  // Made after the texture and the drawing, so a failure in either leaves no new folder behind.
  if (!options.outputDir.empty()) {
    try {
      MakeOutputFolder(options.outputDir);
    } catch (const OutputError& e) {
      Report(options.outputDir + ": " + e.what());
      return kExitFailed;
    }
  }

  ProgressBar bar(!options.quiet);
  const RunSummary summary(options.quiet, options.verbose);
  // The initialisers are positional and must follow the member order of RenderContext. The warning
  // callback clears the bar first so that its text does not run into a half-drawn line.
  const RenderContext context{
      settings,
      pattern,
      palette,
      watch.Cancel(),
      [&bar](std::int64_t done, std::int64_t total) { bar.Rows(done, total); },
      [&bar](const std::string& warning) {
        bar.Clear();
        Report(warning);
      },
      texture ? &*texture : nullptr};
  // Video is tested first, so a run that is both video and --animate goes to RenderVideo, with its
  // planned jobs.
  if (video) return RenderVideo(options, jobs, context, bar, watch, summary);
  if (options.animate) return Animate(options, jobs, context, bar, watch, summary);
  return RenderBatch(jobs, context, options.check, bar, watch, summary);
}

}  // namespace veldan
