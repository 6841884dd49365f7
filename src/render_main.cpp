// veldan-render: hidden images from the command line, on the same core as veldan.
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/stereo/row_engine.h"
#include "image/gif_writer.h"
#include "image/image_format.h"
#include "image/image_rows.h"
#include "image/output_file.h"
#include "image/size_text.h"
#include "pc/fatal_signals.h"
#include "render/abrupt_end.h"
#include "render/depth_fit.h"
#include "render/depth_map_read.h"
#include "render/drawn_depth.h"
#include "render/grey_picture.h"
#include "render/output_clash.h"
#include "render/output_folder.h"
#include "render/output_palette.h"
#include "render/pattern_tile.h"
#include "render/plain_numbers.h"
#include "render/progress_bar.h"
#include "render/render_check.h"
#include "render/render_job.h"
#include "render/render_settings.h"
#include "render/reveal.h"
#include "render/rgb_picture.h"
#include "render/run_summary.h"
#include "render/standard_streams.h"
#include "render/unwritten_output.h"

namespace veldan {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitClosedPipe = 128 + SIGPIPE;  // what a shell shows for a closed pipe
constexpr char kHint[] = "Run with --help for more information.";
constexpr char kUsage[] =
    "usage: veldan-render DEPTH -p PATTERN -o FILE [options]\n"
    "       veldan-render DEPTH... -p PATTERN -O DIR [options]\n"
    "       veldan-render (--shape NAME | --message TEXT) -p PATTERN -o FILE [options]\n"
    "       veldan-render --reveal HIDDEN -o DEPTH [options]\n"
    "       veldan-render --help | --version\n";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::vector<std::string> depths;
  std::string pattern;
  std::string output;
  std::string outputDir;
  std::string format;
  double zScale = 1.0;
  int repeat = 0;
  std::string symmetry = "symm";
  bool invert = false;
  std::string palette = "pattern";
  std::string caption = "none";
  bool guideMarks = false;
  int magnify = 1;
  std::string depth;
  int jobs = 0;
  std::optional<std::uint32_t> seed;
  bool quiet = false;
  bool verbose = false;                // the summary even when standard error is no terminal
  std::string shape;                   // --shape NAME
  std::optional<std::string> message;  // --message TEXT
  std::string size;                    // --size WxH
  std::string saveDepth;               // --save-depth FILE
  std::string reveal;                  // --reveal HIDDEN
  std::string trueDepth;               // --true-depth DEPTH: with --reveal, compare
  bool check = false;                  // --check: reveal each picture made and compare
  bool symmetryGiven = false;
  int oversample = 1;
  std::string algorithm = "classic";
  bool animate = false;  // --animate: an animated GIF
  int frames = 32;       // --frames N: palette-cycling frames
  int delay = 100;       // --delay MS between frames

  bool zGiven = false;                       // -z: the program's z-scale, no fitting
  std::optional<std::string> depthFraction;  // --depth-fraction F
  bool magnifyGiven = false;                 // --magnify: the pattern's size is the user's
  bool inPlace = false;                      // --in-place
  bool Drawn() const { return !shape.empty() || message.has_value(); }
};

// The longest message the shape menu takes.
constexpr std::size_t kMaxMessage = 255;

// The still format written for an extension or a --format name, nullptr for none.
const ImageFormat* FormatNamed(const std::string& name) {
  return WrittenFormat(name);
}

int ParseWhole(const std::string& text, const std::string& what) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size())
    throw UsageError(what + ": " + text + " is not a whole number");
  return value;
}

void ParsePalette(const std::string& text, RenderSettings& s) {
  if (text == "pattern") {
    s.palette = PaletteSource::kPattern;
  } else if (text.rfind("map=", 0) == 0 && text.size() > 4) {
    s.palette = PaletteSource::kMap;
    s.mapFile = text.substr(4);
  } else if (text.rfind("random=", 0) == 0) {
    s.palette = PaletteSource::kRandom;
    s.randomDegree = ParseWhole(text.substr(7), "--palette random");
    if (s.randomDegree < 0 || s.randomDegree > 8) {
      throw UsageError("--palette random=N takes a degree 0..8, not " + text.substr(7));
    }
  } else {
    throw UsageError("--palette takes pattern, map=FILE or random=N, not " + text);
  }
}

// The pattern: a file, or the program's random-dot generator at WxH (100x100).
PatternTile MakePattern(const std::string& text, std::uint32_t seed) {
  if (text == "random" || text.rfind("random=", 0) == 0) {
    int width = 100;
    int height = 100;
    if (text.size() > 7) {
      const std::string size = text.substr(7);
      const std::size_t x = size.find('x');
      if (x == std::string::npos) throw UsageError("--pattern random=WxH, not " + text);
      width = ParseWhole(size.substr(0, x), "--pattern random width");
      height = ParseWhole(size.substr(x + 1), "--pattern random height");
      if (width < 1 || height < 1 || width > kMaxPatternWidth || height > 4096) {
        throw UsageError("--pattern random=WxH takes 1..32767 x 1..4096, not " + size);
      }
    }
    Random random;
    random.Seed(seed);
    return RandomPattern(width, height, random);
  }
  try {
    return LoadPattern(text);
  } catch (const ImageError& e) {
    throw ImageError(text + ": " + e.what());
  }
}

DepthMode DepthModeOf(const Options& o) {
  return o.depth == "index"  ? DepthMode::kIndex
         : o.depth == "gray" ? DepthMode::kGray
         : o.depth == "luma" ? DepthMode::kLuma
                             : DepthMode::kAuto;
}

RenderSettings SettingsOf(const Options& o) {
  RenderSettings s;
  s.zScale = o.zScale;
  s.repeat = o.repeat;
  s.symmetry = o.symmetry == "ltr"   ? Symmetry::kLtr
               : o.symmetry == "rtl" ? Symmetry::kRtl
                                     : Symmetry::kSymm;
  s.hideType = o.invert ? HideType::kInvert : HideType::kNormal;
  ParsePalette(o.palette, s);
  if (o.caption == "default") {
    s.caption = CaptionMode::kDefault;
  } else if (o.caption == "none" || o.caption.empty()) {
    s.caption = CaptionMode::kNone;
  } else {
    s.caption = CaptionMode::kText;
    s.captionText = o.caption;
  }
  s.guideMarks = o.guideMarks;
  s.magnify = o.magnify;
  s.depth = DepthModeOf(o);
  s.seed = o.seed.value_or(static_cast<std::uint32_t>(std::time(nullptr)));
  s.oversample = o.oversample;
  s.algorithm = o.algorithm;
  s.inPlace = o.inPlace;
  if (s.algorithm == "hsr" && o.oversample > 1) {
    throw UsageError("--oversample goes with --algorithm classic only");
  }
  s.jobs = o.jobs;  // 0: by the picture and the cores
  s.fitDepth = !o.zGiven;
  if (o.depthFraction) {
    const std::optional<double> f = ParseDepthFraction(*o.depthFraction);
    if (!f) {
      throw UsageError("--depth-fraction takes a number above 0 and at most 1, not " +
                       *o.depthFraction);
    }
    s.depthFraction = *f;
  }
  s.fitPattern = !o.magnifyGiven;
  return s;
}

// The repeat the program allows for a pattern of width w: 30..w (w itself when the
// pattern is narrower than 30).
// Oversampled rows hold the repeat and the pattern's width N times over in the row
// algorithm's 16-bit fields.
void CheckOversample(int oversample, int repeat, int patternWidth) {
  const int widest = std::max(repeat, patternWidth);
  if (oversample > 1 && std::int64_t{widest} * oversample > 32767) {
    throw UsageError("--oversample " + std::to_string(oversample) + " with a repeat or pattern " +
                     std::to_string(widest) +
                     " pixels wide passes 32767 fine pixels: use at most " +
                     std::to_string(std::max(1, 32767 / widest)));
  }
}

void CheckRepeat(int repeat, int patternWidth) {
  if (repeat == 0) return;
  const int low = std::min(30, patternWidth);
  if (repeat < low || repeat > patternWidth) {
    throw UsageError("--repeat " + std::to_string(repeat) + " is outside " + std::to_string(low) +
                     ".." + std::to_string(patternWidth) + " (30 up to the pattern's width)");
  }
}

struct Size {
  int width = 640;  // the default video mode's
  int height = 480;
};

Size ParseSize(const std::string& text) {
  if (text.empty()) return Size{};
  const std::size_t x = text.find('x');
  if (x == std::string::npos) throw UsageError("--size takes WxH, not " + text);
  Size size{ParseWhole(text.substr(0, x), "--size width"),
            ParseWhole(text.substr(x + 1), "--size height")};
  if (size.width < 1 || size.height < 1 || size.width > kMaxImageSide ||
      size.height > kMaxImageSide) {
    throw UsageError("--size takes 1..65535 x 1..65535, not " + text);
  }
  if (std::int64_t{size.width} * size.height > kMaxDrawnPixels) {
    throw UsageError("--size " + text + " is more than " + std::to_string(kMaxDrawnPixels) +
                     " pixels, the most a drawn depth map may have");
  }
  return size;
}

// What the depth maps come from: files, or one map drawn by --shape or --message.
void CheckSources(const Options& o) {
  if (o.Drawn()) {
    if (!o.depths.empty()) {
      throw UsageError(std::string(o.shape.empty() ? "--message" : "--shape") +
                       " draws the depth map: give no DEPTH file with it");
    }
    if (o.output.empty()) throw UsageError("a drawn depth map takes -o FILE, not -O DIR");
    if (o.message && o.message->size() > kMaxMessage) {
      // Drawn byte by byte, as the shape menu took them: a letter beyond ASCII is 2 to 4.
      throw UsageError("--message takes at most 255 bytes, not " +
                       std::to_string(o.message->size()) + " (a letter beyond ASCII takes 2 to 4)");
    }
    if (!o.saveDepth.empty() && !FormatNamed(LowerExtension(o.saveDepth))) {
      throw UsageError("cannot tell the format of --save-depth " + o.saveDepth +
                       " from its name: end it in .bmp, .png, .ppm or .pgm");
    }
    return;
  }
  if (o.depths.empty()) throw UsageError("give a DEPTH map, --shape NAME or --message TEXT");
  if (!o.size.empty()) throw UsageError("--size goes with --shape or --message");
  if (!o.saveDepth.empty()) throw UsageError("--save-depth goes with --shape or --message");
}

std::vector<RenderJob> PlanJobs(const Options& o) {
  const ImageFormat* format = nullptr;
  if (!o.format.empty()) format = FormatNamed(o.format);
  std::vector<RenderJob> jobs;
  if (o.animate) {
    if (o.output.empty() || LowerExtension(o.output) != "gif") {
      throw UsageError("--animate makes a GIF: give -o FILE.gif");
    }
    if (!o.format.empty()) throw UsageError("--animate writes a GIF: leave out --format");
    if (o.Drawn()) {
      jobs.push_back(RenderJob{o.shape.empty() ? "--message" : "--shape " + o.shape, o.output});
    }
    for (const std::string& depth : o.depths) jobs.push_back(RenderJob{depth, o.output});
    return jobs;
  }
  if (!o.output.empty()) {
    if (o.depths.size() > 1) throw UsageError("-o takes one depth map; use -O DIR for several");
    const std::string depth =
        o.Drawn() ? (o.shape.empty() ? "--message" : "--shape " + o.shape) : o.depths.front();
    if (!format) format = FormatNamed(LowerExtension(o.output));
    if (!format) throw UsageError(UnwrittenOutput(o.output));
    jobs.push_back(RenderJob{depth, o.output, format});
    return jobs;
  }
  if (!format) format = &DefaultOutputFormat();
  for (const std::string& depth : o.depths) {
    const std::string name = std::filesystem::path(depth).stem().string() + format->Extension();
    jobs.push_back(RenderJob{depth, (std::filesystem::path(o.outputDir) / name).string(), format});
  }
  return jobs;
}

// Signals that end a render are taken by a thread of their own, which raises the
// flag the render checks: the render then removes its new file and stops. Where the
// run does not stop within a moment (blocked on a read, a write or in work that does
// not look at the flag), the process is ended for it.
class SignalWatch {
 public:
  SignalWatch() {
    sigemptyset(&set_);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&set_, s);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    thread_ = std::thread([this] {
      for (;;) {
        int got = 0;
        if (sigwait(&set_, &got) != 0) continue;
        if (got == SIGUSR1 && stopping_.load()) return;
        if (got != SIGUSR1) {
          int none = 0;
          signal_.compare_exchange_strong(none, got);  // the first is the one told
          cancel_.store(true);
          if (StoppedInTime()) return;
          // The main thread ends the process; this one waits to be stopped like any.
          end_.Now(signal_.load());
        }
      }
    });
  }
  ~SignalWatch() {
    stopping_.store(true);
    pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  const std::atomic<bool>& Cancel() const { return cancel_; }
  int Signal() const { return signal_.load(); }

 private:
  // Whether the run is over within the grace (a second signal cuts it short).
  bool StoppedInTime() {
    constexpr timespec kGrace{0, 250'000'000};
    for (;;) {
      const int got = sigtimedwait(&set_, nullptr, &kGrace);
      if (got < 0 && errno == EINTR) continue;
      if (got == SIGUSR1 && !stopping_.load()) continue;
      return got == SIGUSR1;
    }
  }

  AbruptEnd end_;  // made on the main thread, the one it ends
  sigset_t set_{};
  std::atomic<bool> cancel_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<int> signal_{0};
  std::thread thread_;
};

void Report(const std::string& message) {
  std::fprintf(stderr, "veldan-render: %s\n", message.c_str());
}

// The walk turned by `shift` entries: index i shows the colour of i + shift.
Colors256 Turned(const Colors256& colors, std::size_t shift) {
  Colors256 turned{};
  for (std::size_t i = 0; i < turned.size(); ++i) turned[i] = colors[(i + shift) % turned.size()];
  return turned;
}

// --animate -o FILE.gif: one depth map gives the random palette walk turning once round
// over --frames frames, the pixels fixed; several give one frame each, all made with
// one pattern and one seed so that what stands still keeps its dots.
int Animate(const Options& o, const std::vector<RenderJob>& jobs, const RenderContext& context,
            ProgressBar& bar, const SignalWatch& watch, const RunSummary& summary) {
  const RenderJob* current = nullptr;
  if (jobs.size() == 1) {
    if (context.settings.palette != PaletteSource::kRandom) {
      throw UsageError(
          "--animate with one depth map cycles the random walk: give --palette random=N");
    }
  }
  try {
    std::vector<RenderedPicture> pictures;
    std::vector<GifFrame> frames;
    pictures.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      current = &jobs[i];
      bar.StartFile(current->depthPath, static_cast<int>(i + 1), static_cast<int>(jobs.size()));
      pictures.push_back(RenderPicture(*current, context));
      frames.push_back(GifFrame{&pictures.back(), context.palette});
    }
    current = nullptr;
    if (jobs.size() == 1) {
      if (!pictures.front().indexed) {
        throw UsageError("palette cycling needs an indexed pattern, not a true-colour one");
      }
      // Every frame is the one picture under a turned walk.
      const auto count = static_cast<std::size_t>(o.frames);
      frames.resize(count, frames.front());
      for (std::size_t k = 0; k < count; ++k) {
        frames[k].palette = Turned(context.palette, k * 256 / count);
      }
    }
    bar.Clear();
    WriteGif(o.output, frames, o.delay, o.inPlace);
    summary.Made(1, 1, 0, std::to_string(frames.size()) + " frames");
  } catch (const RenderCancelled&) {
    bar.Clear();
    Report("interrupted: " + o.output + " was not made");
    return 128 + watch.Signal();
  } catch (const ImageError& e) {
    bar.Clear();
    Report((current ? current->depthPath : o.output) + ": " + e.what());
    summary.Made(0, 1, 1);
    return kExitFailed;
  } catch (const OutputError& e) {
    bar.Clear();
    Report(o.output + ": " + e.what());
    summary.Made(0, 1, 1);
    return kExitFailed;
  }
  return 0;
}

bool IsRandomPattern(const std::string& text) {
  return text.empty() || text == "random" || text.rfind("random=", 0) == 0;
}

// The files a run reads.
std::vector<RunFile> RunInputs(const Options& o) {
  std::vector<RunFile> inputs;
  for (const std::string& depth : o.depths) inputs.push_back(RunFile{"the depth map", depth, {}});
  if (!IsRandomPattern(o.pattern)) inputs.push_back(RunFile{"the pattern", o.pattern, {}});
  if (o.palette.rfind("map=", 0) == 0) {
    inputs.push_back(RunFile{"the colour map", o.palette.substr(4), {}});
  }
  if (!o.reveal.empty()) inputs.push_back(RunFile{"the hidden image", o.reveal, {}});
  if (!o.trueDepth.empty()) inputs.push_back(RunFile{"--true-depth", o.trueDepth, {}});
  return inputs;
}

// The files a run makes, in the order it makes them.
std::vector<RunFile> RunOutputs(const Options& o, const std::vector<RenderJob>& jobs) {
  std::vector<RunFile> outputs;
  if (!o.saveDepth.empty()) outputs.push_back(RunFile{"--save-depth", o.saveDepth, {}});
  if (!o.output.empty()) {
    outputs.push_back(RunFile{"-o", o.output, {}});
    return outputs;
  }
  for (const RenderJob& job : jobs) {
    outputs.push_back(RunFile{"the output", job.outputPath, "(made from " + job.depthPath + ")"});
  }
  return outputs;
}

// Before any work: no output over an input or over another output (a usage error),
// no "-" of a standard stream that was closed.
std::optional<std::string> CheckFiles(const std::vector<RunFile>& inputs,
                                      const std::vector<RunFile>& outputs,
                                      const ClosedStreams& closed) {
  if (const auto clash = FindClash(inputs, outputs)) throw UsageError(*clash);
  return ClosedStreamUse(closed, inputs, outputs);
}

int Interrupted(const std::string& output, const SignalWatch& watch) {
  Report("interrupted: " + output + " was not made");
  return 128 + watch.Signal();
}

// --check and --true-depth: where each goes.
void CheckCheckOptions(const Options& o) {
  if (o.check && !o.reveal.empty()) {
    throw UsageError("--check goes with a render: with --reveal, give --true-depth DEPTH");
  }
  if (!o.trueDepth.empty() && o.reveal.empty()) {
    throw UsageError("--true-depth goes with --reveal (a render takes --check)");
  }
  if (o.check && o.animate) throw UsageError("--check reads pictures back, not --animate's GIF");
  if (o.check && o.output == "-") {
    throw UsageError("--check reads the picture back: give -o FILE, not -");
  }
}

// The figures of a check, and a warning where the picture reads poorly.
void SayCheck(const std::string& picture, const DepthCheck& check) {
  Report("checked " + picture + ": " + CheckText(check));
  if (check.correlation < kReadsWell) {
    char text[64];
    std::snprintf(text, sizeof text, "(r below %.2f)", kReadsWell);
    Report(picture + " reads poorly " + text +
           ": its depths may pass what the repeat holds; try a smaller -z or a larger -r");
  }
}

int Run(const Options& options, const ClosedStreams& closed) {
  CheckSources(options);
  const RenderSettings settings = SettingsOf(options);
  if (options.symmetryGiven && settings.algorithm == "hsr") {
    Report("--algorithm hsr centres every depth on its pair: -s " + options.symmetry +
           " changes nothing");
  }
  const Size size = ParseSize(options.size);
  std::vector<RenderJob> jobs = PlanJobs(options);
  if (const auto fault = CheckFiles(RunInputs(options), RunOutputs(options, jobs), closed)) {
    Report(*fault);
    return kExitFailed;
  }
  // Heard from the first read on, before any new file exists; blocked before any
  // thread starts, so every thread leaves the signals to the watch.
  SignalWatch watch;
  PatternTile pattern =
      Magnify(MakePattern(options.pattern.empty() ? "random" : options.pattern, settings.seed),
              settings.magnify);
  CheckRepeat(settings.repeat, pattern.width);
  CheckOversample(settings.oversample, settings.repeat, pattern.width);
  if (pattern.trueColor && settings.palette != PaletteSource::kPattern) {
    throw UsageError("--palette " + options.palette +
                     " colours the indices of an indexed pattern: " + options.pattern +
                     " is true-colour");
  }
  const Colors256 palette = OutputPalette(settings, pattern);

  std::optional<DrawnDepth> drawn;
  if (options.Drawn()) {
    const Shape shape = options.shape.empty() ? Shape::kMessage : *ShapeNamed(options.shape);
    drawn = DrawDepth(shape, size.width, size.height, settings.seed, options.message.value_or(""));
    if (watch.Cancel().load()) return Interrupted(options.output, watch);
    jobs.front().drawn = &*drawn;
    if (drawn->messageCut) {
      Report("--message: the text is wider than " + std::to_string(size.width) +
             " pixels even at its smallest size: its ends are cut");
    }
    if (!options.saveDepth.empty()) {
      try {
        SaveDrawnDepth(*drawn, options.saveDepth, *FormatNamed(LowerExtension(options.saveDepth)),
                       options.inPlace);
      } catch (const OutputError& e) {
        Report(options.saveDepth + ": " + e.what());
        return kExitFailed;
      }
      if (watch.Cancel().load()) return Interrupted(options.output, watch);
    }
  }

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
  const auto warn = [&bar](const std::string& warning) {
    bar.Clear();
    Report(warning);
  };
  if (options.animate) {
    const RenderContext context{
        settings,
        pattern,
        palette,
        watch.Cancel(),
        [&bar](std::int64_t done, std::int64_t total) { bar.Rows(done, total); },
        warn};
    return Animate(options, jobs, context, bar, watch, summary);
  }
  int made = 0;
  int failed = 0;
  std::uint64_t written = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const RenderJob& job = jobs[i];
    bar.StartFile(job.depthPath, static_cast<int>(i + 1), static_cast<int>(jobs.size()));
    const RenderContext context{
        settings,
        pattern,
        palette,
        watch.Cancel(),
        [&bar](std::int64_t done, std::int64_t total) { bar.Rows(done, total); },
        warn};
    try {
      written += RenderFile(job, context);
      ++made;
      if (options.check) {
        bar.Clear();
        try {
          const DepthCheck check = CheckRendered(job, settings, watch.Cancel());
          if (!watch.Cancel().load()) SayCheck(job.outputPath, check);
        } catch (const ImageError& e) {
          Report(job.outputPath + ": not checked: " + e.what());
        }
      }
    } catch (const RenderCancelled&) {
      bar.Clear();
      return Interrupted(job.outputPath, watch);
    } catch (const ClosedPipe&) {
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
  summary.Made(made, static_cast<int>(jobs.size()), failed,
               made > 0 ? SizeText(written) : std::string());
  return failed > 0 ? kExitFailed : 0;
}

// The fewest rows a hidden image may have to be revealed.
constexpr int kRevealRows = 4;

// --reveal HIDDEN -o DEPTH: the depth map back out of a hidden image.
int RunReveal(const Options& o, const ClosedStreams& closed) {
  if (!o.depths.empty() || o.Drawn()) {
    throw UsageError("--reveal reads its hidden image: give no DEPTH file, --shape or --message");
  }
  if (o.output.empty()) throw UsageError("--reveal takes -o FILE for the depth map");
  if (!o.pattern.empty()) throw UsageError("--reveal needs no pattern: leave out -p");
  if (o.depthFraction) throw UsageError("--depth-fraction goes with a render, not --reveal");
  const ImageFormat* format =
      o.format.empty() ? FormatNamed(LowerExtension(o.output)) : FormatNamed(o.format);
  if (!format) throw UsageError(UnwrittenOutput(o.output));
  if (const auto fault = CheckFiles(RunInputs(o), {RunFile{"-o", o.output, {}}}, closed)) {
    Report(*fault);
    return kExitFailed;
  }
  SignalWatch watch;
  RgbPicture picture;
  try {
    picture = ReadRgbPicture(o.reveal);
  } catch (const ImageError& e) {
    Report(o.reveal + ": " + e.what());
    return kExitFailed;
  }
  if (picture.width < 12) {
    Report(o.reveal + ": too narrow to reveal: " + std::to_string(picture.width) +
           " pixels wide, at least 12 are needed");
    return kExitFailed;
  }
  if (o.repeat != 0 && (o.repeat < 4 || o.repeat > picture.width / 3)) {
    throw UsageError("--repeat " + std::to_string(o.repeat) + " is outside 4.." +
                     std::to_string(picture.width / 3) + " (a third of " + o.reveal + "'s width)");
  }
  // Fewer rows give the search's windows too little to match: nothing is ever found.
  if (picture.height < kRevealRows) {
    Report(o.reveal + ": too short to reveal: " + std::to_string(picture.height) +
           (picture.height == 1 ? " row" : " rows") + " high, at least " +
           std::to_string(kRevealRows) + " are needed");
    return kExitFailed;
  }
  std::optional<DepthMap> truth;
  if (!o.trueDepth.empty()) {
    try {
      truth = ReadDepthMap(o.trueDepth, DepthModeOf(o));
    } catch (const ImageError& e) {
      Report(o.trueDepth + ": " + e.what());
      return kExitFailed;
    }
    if (truth->width != picture.width || truth->height != picture.height) {
      Report(o.trueDepth + ": " + std::to_string(truth->width) + "x" +
             std::to_string(truth->height) + ", not " + o.reveal + "'s size (" +
             std::to_string(picture.width) + "x" + std::to_string(picture.height) +
             "): nothing to compare");
      return kExitFailed;
    }
  }
  RevealSettings settings;
  settings.repeatHint = o.repeat;
  settings.crossEyed = o.invert;
  if (o.symmetryGiven) {
    settings.anchor = o.symmetry == "ltr"   ? RevealSettings::Anchor::kLtr
                      : o.symmetry == "rtl" ? RevealSettings::Anchor::kRtl
                                            : RevealSettings::Anchor::kSymm;
  }
  settings.jobs = o.jobs;

  ProgressBar bar(!o.quiet);
  const RunSummary summary(o.quiet, o.verbose);
  bar.StartFile(o.reveal, 1, 1);
  const Revealed revealed = Reveal(picture, settings, watch.Cancel(), [&bar](double share) {
    bar.Rows(static_cast<std::int64_t>(share * 1000), 1000);
  });
  bar.Clear();
  if (watch.Cancel().load()) return Interrupted(o.output, watch);
  if (!revealed.found) {
    Report(o.reveal + ": no part of it repeats as a hidden image does: nothing was made");
    return kExitFailed;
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
  // The picture alone does not tell where its maker placed the depths: say what was read.
  const char* links = !o.symmetryGiven      ? "depths at the pairs' centres (-s: links from an end)"
                      : o.symmetry == "ltr" ? "links from the left"
                      : o.symmetry == "rtl" ? "links from the right"
                                            : "links from the centre";
  char found[224];
  std::snprintf(found, sizeof found,
                " in %.2f s, %s: separations from %.1f (near, white) to %.1f pixels (far, "
                "black), far plane at %d",
                summary.Seconds(), links, revealed.nearest, revealed.farthest, revealed.farPlane);
  summary.Say("revealed " + o.reveal + found);
  if (truth) {
    const int margin = o.repeat > 0 ? o.repeat : revealed.farPlane;
    SayCheck(o.reveal, CheckDepth(revealed, truth->depths, settings.crossEyed, margin));
  }
  return 0;
}

}  // namespace
}  // namespace veldan

int main(int argc, char** argv) {
  using veldan::Options;
  const veldan::ClosedStreams closed = veldan::OpenClosedStreams();
  // Every end a signal brings removes the files being made; a closed pipe or a
  // file-size limit is an error of the write, not the end.
  veldan::InstallFatalSignals(true);
  Options o;
  CLI::App app{"veldan-render: random-dot hidden images (autostereograms) from depth maps.",
               "veldan-render"};
  app.set_version_flag("-V,--version", "veldan-render " VELDAN_VERSION);
  // The parser's own errors in the program's voice: named, with numbers as people write them.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "veldan-render: " + veldan::PlainNumbers(e.what()) + "\n" + veldan::kHint + "\n";
  });
  app.add_option("DEPTH", o.depths, "depth maps (BMP, PNG, JPEG, PGM/PPM/PAM)");
  app.add_option("-p,--pattern", o.pattern,
                 "pattern file, or random[=WxH] (the program's random dots, the default)");
  auto* out = app.add_option("-o,--output", o.output, "output file, - for standard output");
  auto* dir =
      app.add_option("-O,--output-dir", o.outputDir, "output folder: one file per depth map");
  out->excludes(dir);
  app.add_option("-f,--format", o.format,
                 veldan::SpokenList(veldan::WrittenFormatNames()) +
                     " (default: from the output's extension; " +
                     std::string(veldan::DefaultOutputFormat().extensions.front()) + " with -O)")
      ->check(CLI::IsMember(veldan::WrittenFormatNames()));
  auto* zScale =
      app.add_option("-z,--z-scale", o.zScale,
                     "depth multiplier 0..2, the program's (default: depths fitted)")
          ->check(CLI::Range(0.0, 2.0))
          // NaN passes every comparison of a range as false: refused by name.
          ->check(CLI::Validator(
              [](const std::string& text) {
                const double v = std::strtod(text.c_str(), nullptr);
                return std::isfinite(v) ? std::string() : text + " is not a number from 0 to 2";
              },
              "", "finite"));
  app.add_option("--depth-fraction", o.depthFraction,
                 "the nearest separation's share of the farthest, above 0 up to 1 (default 0.8)")
      ->excludes(zScale);
  app.add_option("-r,--repeat", o.repeat,
                 "repeat 30..the pattern's width (default the pattern's width)");
  auto* symmetry = app.add_option("-s,--symmetry", o.symmetry, "ltr, symm or rtl (default symm)")
                       ->check(CLI::IsMember({"ltr", "symm", "rtl"}));
  app.add_flag("--invert,--cross-eyed", o.invert, "hide the picture for cross-eyed viewing");
  app.add_option("--palette", o.palette,
                 "pattern, map=FILE or random=N (N 0..8) for indexed output");
  app.add_option("--caption", o.caption,
                 "none (the default), default (the program's) or a TEXT of your own");
  app.add_flag("--guide-marks", o.guideMarks, "draw the two guide marks at the top");
  auto* magnify =
      app.add_option("--magnify", o.magnify, "scale the pattern tile up N times (1..16)")
          ->check(CLI::Range(1, 16));
  app.add_option("--depth", o.depth, "index, gray or luma: how pixels become depths")
      ->check(CLI::IsMember({"index", "gray", "luma"}));
  app.add_option("-j,--jobs", o.jobs,
                 "threads computing rows (default: the cores it may use, one per 1,048,576 pixels)")
      ->check(CLI::Range(1, 1024));
  app.add_option("--seed", o.seed, "seed of the random pattern and palette (default: the time)");
  auto* quiet = app.add_flag("-q,--quiet", o.quiet, "no progress bar, no summary");
  app.add_flag("-v,--verbose", o.verbose,
               "the summary line even when standard error is no terminal")
      ->excludes(quiet);
  auto* shape = app.add_option("--shape", o.shape,
                               "draw the depth map: doughnut, sphere, pyramid, waves, columns "
                               "or testpattern (the program's shapes)")
                    ->check(CLI::IsMember(
                        {"doughnut", "sphere", "pyramid", "waves", "columns", "testpattern"}));
  auto* message =
      app.add_option("--message", o.message, "draw the depth map: TEXT at depth 10, centred");
  shape->excludes(message);
  app.add_option("--size", o.size, "the drawn depth map's size WxH (default 640x480)");
  app.add_option("--algorithm", o.algorithm,
                 "classic (the program's forward links, default) or hsr (symmetric, with "
                 "hidden-surface removal)")
      ->check(CLI::IsMember(veldan::RowEngineNames()));
  app.add_option("--oversample", o.oversample,
                 "1..8: links in shifts of 1/N pixel, for smoother depth (default 1)")
      ->check(CLI::Range(1, 8));
  app.add_option("--reveal", o.reveal,
                 "recover the depth map from the hidden image HIDDEN into -o (--repeat: the far "
                 "plane's separation, if known; --invert: for cross-eyed viewing)");
  app.add_option("--true-depth", o.trueDepth,
                 "with --reveal: compare the revealed depth with this depth map");
  app.add_flag("--check", o.check,
               "reveal each picture made and say how well it reads against its depth map");
  app.add_flag("--animate", o.animate,
               "an animated GIF in -o FILE.gif: one depth map cycles the --palette random=N walk, "
               "several are one frame each");
  auto* frames = app.add_option("--frames", o.frames, "palette-cycling frames 2..256 (default 32)")
                     ->check(CLI::Range(2, 256));
  auto* delay = app.add_option("--delay", o.delay, "milliseconds between frames (default 100)")
                    ->check(CLI::Range(10, 655350));
  app.add_option("--save-depth", o.saveDepth, "keep the drawn depth map in FILE (.bmp .png .ppm)");
  app.add_flag("--in-place", o.inPlace,
               "where no new file can be made beside an earlier output (a folder you may not "
               "write in), write over it (a failed render then leaves it half-made)");
  if (argc <= 1) {
    std::fprintf(stderr, "%s%s\n", veldan::kUsage, veldan::kHint);
    return veldan::kExitUsage;
  }
  try {
    app.parse(argc, argv);
    o.symmetryGiven = symmetry->count() > 0;
    o.zGiven = zScale->count() > 0;
    o.magnifyGiven = magnify->count() > 0;
    if (!o.animate && (frames->count() > 0 || delay->count() > 0)) {
      throw veldan::UsageError("--frames and --delay go with --animate");
    }
    if (o.animate && !o.reveal.empty())
      throw veldan::UsageError("--animate makes hidden images, not --reveal");
    veldan::CheckCheckOptions(o);

    if (o.output.empty() && o.outputDir.empty()) throw veldan::UsageError("give -o FILE or -O DIR");
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : veldan::kExitUsage;
  } catch (const veldan::UsageError& e) {
    std::fprintf(stderr, "veldan-render: %s\n%s\n", e.what(), veldan::kHint);
    return veldan::kExitUsage;
  }
  try {
    return o.reveal.empty() ? veldan::Run(o, closed) : veldan::RunReveal(o, closed);
  } catch (const veldan::UsageError& e) {
    std::fprintf(stderr, "veldan-render: %s\n%s\n", e.what(), veldan::kHint);
    return veldan::kExitUsage;
  } catch (const veldan::ImageError& e) {
    veldan::Report(e.what());
    return veldan::kExitFailed;
  } catch (const std::exception& e) {
    veldan::Report(e.what());
    return veldan::kExitFailed;
  }
}
