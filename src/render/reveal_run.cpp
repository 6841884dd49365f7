#include "render/reveal_run.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "image/output_file.h"
#include "render/depth_map_read.h"
#include "render/grey_picture.h"
#include "render/open_image.h"
#include "render/progress_bar.h"
#include "render/render_check.h"
#include "render/reveal.h"
#include "render/reveal_bands.h"
#include "render/rgb_picture.h"
#include "render/run_plan.h"
#include "render/run_settings.h"
#include "render/run_summary.h"
#include "render/signal_watch.h"
#include "render/unwritten_output.h"
#include "render/view_run.h"

namespace veldan {
namespace {

// The fewest rows a hidden image may have to be revealed.
constexpr int kRevealRows = 4;

// The output's format (none for a view, which has its own); UsageError for what does
// not go with --reveal.
const ImageFormat* CheckRevealUsage(const Options& o) {
  if (!o.depths.empty() || o.Drawn()) {
    throw UsageError(
        "--reveal reads its hidden image: give no DEPTH file, --shape, --message or --text");
  }
  if (o.output.empty()) throw UsageError("--reveal takes -o FILE for the depth map");
  if (!o.pattern.empty()) throw UsageError("--reveal needs no pattern: leave out -p");
  if (o.depthFraction) throw UsageError("--depth-fraction goes with a render, not --reveal");
  if (o.View()) return nullptr;
  const ImageFormat* format =
      o.format.empty() ? FormatNamed(LowerExtension(o.output)) : FormatNamed(o.format);
  if (!format) throw UsageError(UnwrittenOutput(o.output));
  return format;
}

// Whether a hidden image of this size can be revealed (if not, reported). --repeat must
// fit it.
bool SizeRevealable(const Options& o, int width, int height) {
  if (width < 12) {
    Report(o.reveal + ": too narrow to reveal: " + std::to_string(width) +
           " pixels wide, at least 12 are needed");
    return false;
  }
  if (o.repeat != 0 && (o.repeat < 4 || o.repeat > width / 3)) {
    throw UsageError("--repeat " + std::to_string(o.repeat) + " is outside 4.." +
                     std::to_string(width / 3) + " (a third of " + o.reveal + "'s width)");
  }
  // Fewer rows give the search's windows too little to match: nothing is ever found.
  if (height < kRevealRows) {
    Report(o.reveal + ": too short to reveal: " + std::to_string(height) +
           (height == 1 ? " row" : " rows") + " high, at least " + std::to_string(kRevealRows) +
           " are needed");
    return false;
  }
  return true;
}

// The hidden image, or why it cannot be revealed (reported).
std::optional<RgbPicture> ReadHidden(const Options& o) {
  RgbPicture picture;
  try {
    picture = ReadRgbPicture(o.reveal);
  } catch (const ImageError& e) {
    Report(o.reveal + ": " + e.what());
    return std::nullopt;
  }
  if (!SizeRevealable(o, picture.width, picture.height)) return std::nullopt;
  return picture;
}

// Whether the hidden image is a file (read twice) of more pixels than are read whole;
// false for a stream, read once, and where it cannot be read: ReadHidden says why.
bool TooLargeToHold(const std::string& path) {
  std::error_code error;
  if (path == "-" || !std::filesystem::is_regular_file(path, error)) return false;
  try {
    const std::unique_ptr<ImageRows> rows = OpenImage(path);
    return rows->Info().width * rows->Info().height > kMaxWholePixels;
  } catch (const ImageError&) {
    return false;
  }
}

RevealSettings RevealSettingsOf(const Options& o) {
  RevealSettings settings;
  settings.repeatHint = o.repeat;
  settings.crossEyed = o.invert;
  if (o.symmetryGiven) {
    settings.anchor = o.symmetry == "ltr"   ? RevealSettings::Anchor::kLtr
                      : o.symmetry == "rtl" ? RevealSettings::Anchor::kRtl
                                            : RevealSettings::Anchor::kSymm;
  } else {
    settings.findAnchor = true;
  }
  settings.jobs = o.jobs;
  return settings;
}

// " in S s, LINKS: separations from N (near, white) to F pixels (far, black), far plane
// at P". LINKS says where the depths were placed, as -s said or as the picture told;
// when it tells nothing, they were read at the pairs' centres.
std::string Found(const Revealed& revealed, double seconds) {
  const char* links = revealed.anchor == RevealSettings::Anchor::kLtr   ? "links from the left"
                      : revealed.anchor == RevealSettings::Anchor::kRtl ? "links from the right"
                      : revealed.anchor == RevealSettings::Anchor::kSymm
                          ? "links from the centre"
                          : "depths at the pairs' centres";
  char found[224];
  std::snprintf(found, sizeof found,
                " in %.2f s, %s: separations from %.1f (near, white) to %.1f pixels (far, "
                "black), far plane at %d",
                seconds, links, revealed.nearest, revealed.farthest, revealed.farPlane);
  return found;
}

// --true-depth's map, the hidden image's size; nothing when it is not given. false when
// it cannot be used (reported).
bool ReadTruth(const Options& o, const RgbPicture& picture, std::optional<DepthMap>& truth) {
  if (o.trueDepth.empty()) return true;
  try {
    truth = ReadDepthMap(o.trueDepth, DepthModeOf(o));
  } catch (const ImageError& e) {
    Report(o.trueDepth + ": " + e.what());
    return false;
  }
  if (truth->width != picture.width || truth->height != picture.height) {
    Report(o.trueDepth + ": " + std::to_string(truth->width) + "x" + std::to_string(truth->height) +
           ", not " + o.reveal + "'s size (" + std::to_string(picture.width) + "x" +
           std::to_string(picture.height) + "): nothing to compare");
    return false;
  }
  return true;
}

// A picture too large to hold, revealed in bands of rows and written as they come.
int RunRevealInBands(const Options& o, const ImageFormat* format, const SignalWatch& watch) {
  const std::string whole = " of more than " + std::to_string(kMaxWholePixels) + " pixels";
  if (!format)
    throw UsageError("--view takes a hidden image" + whole + " whole: reveal it to a file");
  if (!o.trueDepth.empty()) {
    throw UsageError("--true-depth compares a hidden image" + whole + " whole: leave it out");
  }
  ProgressBar bar(!o.quiet);
  const RunSummary summary(o.quiet, o.verbose);
  Revealed revealed;
  try {
    const RgbRowReader size(o.reveal);
    if (!SizeRevealable(o, size.Width(), size.Height())) return kExitFailed;
    GreyRowWriter writer(o.output, *format, size.Width(), size.Height(), o.inPlace);
    bar.StartFile(o.reveal, 1, 1);
    revealed = RevealInBands(
        o.reveal, RevealSettingsOf(o), BandRows{}, watch.Cancel(),
        [&bar](double share) { bar.Rows(static_cast<std::int64_t>(share * 1000), 1000); },
        [&writer](int y, std::span<const std::uint8_t> row) { writer.Row(y, row); });
    bar.Clear();
    if (watch.Cancel().load()) return watch.Interrupted(o.output);
    if (!revealed.found) {
      Report(o.reveal + ": no part of it repeats as a hidden image does: nothing was made");
      return kExitFailed;
    }
    writer.Finish();
  } catch (const ImageError& e) {
    bar.Clear();
    Report(o.reveal + ": " + e.what());
    return kExitFailed;
  } catch (const ClosedPipe&) {
    return kExitClosedPipe;
  } catch (const OutputError& e) {
    bar.Clear();
    Report(o.output + ": " + e.what());
    return kExitFailed;
  }
  summary.Say("revealed " + o.reveal + Found(revealed, summary.Seconds()));
  return 0;
}

}  // namespace

int RunReveal(const Options& o, const ClosedStreams& closed) {
  const ImageFormat* format = CheckRevealUsage(o);
  std::optional<ViewSettings> view;
  if (o.View()) view = ViewSettingsOf(o);
  if (const auto fault = CheckFiles(RunInputs(o), {RunFile{"-o", o.output, {}}}, closed)) {
    Report(*fault);
    return kExitFailed;
  }
  SignalWatch watch;
  if (TooLargeToHold(o.reveal)) return RunRevealInBands(o, format, watch);
  const std::optional<RgbPicture> picture = ReadHidden(o);
  if (!picture) return kExitFailed;
  std::optional<DepthMap> truth;
  if (!ReadTruth(o, *picture, truth)) return kExitFailed;

  ProgressBar bar(!o.quiet);
  const RunSummary summary(o.quiet, o.verbose);
  bar.StartFile(o.reveal, 1, 1);
  const Revealed revealed =
      Reveal(*picture, RevealSettingsOf(o), watch.Cancel(),
             [&bar](double share) { bar.Rows(static_cast<std::int64_t>(share * 1000), 1000); });
  bar.Clear();
  if (watch.Cancel().load()) return watch.Interrupted(o.output);
  if (!revealed.found) {
    Report(o.reveal + ": no part of it repeats as a hidden image does: nothing was made");
    return kExitFailed;
  }
  if (view) {
    // The revealed depth, near bright, is the view's depth map.
    return MakeView(o, *view, DepthPicture{revealed.width, revealed.height, revealed.grey, 255});
  }
  try {
    WriteGreyPicture(o.output, *format, revealed.width, revealed.height, revealed.grey,
                     std::nullopt, o.inPlace);
  } catch (const ClosedPipe&) {
    return kExitClosedPipe;
  } catch (const OutputError& e) {
    Report(o.output + ": " + e.what());
    return kExitFailed;
  }
  summary.Say("revealed " + o.reveal + Found(revealed, summary.Seconds()));
  if (truth) {
    const int margin = o.repeat > 0 ? o.repeat : revealed.farPlane;
    SayCheck(o.reveal, CheckDepth(revealed, truth->depths, o.invert, margin));
  }
  return 0;
}

}  // namespace veldan
