/*
 * Works out from the parsed options what a run reads and writes, and refuses combinations that
 * don't fit together with a UsageError. The source check has to come before the job planning,
 * which takes the first depth path without looking whether there is one. The planned jobs then
 * give the output list, and that list and the inputs are compared before any file is made.
 */
#include "render/run_plan.h"

#include <filesystem>

#include "render/model_options.h"
#include "render/text_options.h"
#include "render/unwritten_output.h"
#include "render/video_run.h"

namespace veldan {
namespace {

// Patterns made by the renderer, not read.
bool IsRandomPattern(const std::string& text) {
  // An empty pattern counts as made too. rfind at position 0 matches only a prefix, so a file
  // called my-random=1.bmp is still listed as one to read.
  return text.empty() || text == "random" || text.rfind("random=", 0) == 0 ||
         text.rfind("noise=", 0) == 0 || text.rfind("dots=", 0) == 0;
}

void CheckSaveDepthName(const Options& o) {
  if (!o.saveDepth.empty() && !WrittenFormat(LowerExtension(o.saveDepth))) {
    throw UsageError("cannot tell the format of --save-depth " + o.saveDepth +
                     " from its name: end it in .bmp, .png, .ppm or .pgm");
  }
}

}  // namespace

const ImageFormat* FormatNamed(const std::string& name) {
  return WrittenFormat(name);
}

void CheckSources(const Options& o) {
  CheckModelOptions(o);
  CheckTextOptions(o);
  // A drawn map has no input file and a single output, so this branch checks just that and
  // returns; the rules below are for depth maps read from files.
  if (o.Drawn()) {
    if (!o.depths.empty()) {
      throw UsageError(o.DrawnBy() + " draws the depth map: give no DEPTH file with it");
    }
    if (o.output.empty()) throw UsageError("a drawn depth map takes -o FILE, not -O DIR");
    if (o.message && o.message->size() > kMaxMessage) {
      // Drawn byte by byte, as the shape menu took them: a letter beyond ASCII is 2 to 4.
      throw UsageError("--message takes at most 255 bytes, not " +
                       std::to_string(o.message->size()) + " (a letter beyond ASCII takes 2 to 4)");
    }
    CheckSaveDepthName(o);
    return;
  }
  if (o.depths.empty()) {
    throw UsageError("give a DEPTH map, --shape NAME, --message TEXT or --text TEXT");
  }
  if (!o.size.empty() && !AnyModel(o)) {
    throw UsageError("--size goes with --shape, --message, --text or a 3D model");
  }
  if (!o.saveDepth.empty()) {
    if (!KeepsModelDepth(o) && !ProfilesDepthMap(o)) {
      throw UsageError(
          "--save-depth goes with --shape, --message, --text or one 3D model with -o FILE, or "
          "with --text-profile");
    }
    CheckSaveDepthName(o);
  }
}

std::vector<RenderJob> PlanJobs(const Options& o) {
  const ImageFormat* format = nullptr;
  if (!o.format.empty()) format = FormatNamed(o.format);
  std::vector<RenderJob> jobs;
  if (o.animate) {
    // Frames share the one output path, and their jobs are given no still format, unlike the jobs
    // further down.
    if (o.output.empty() || (LowerExtension(o.output) != "gif" && !IsVideoRun(o))) {
      throw UsageError("--animate makes a GIF or a video: give -o FILE.gif, FILE.mp4 or FILE.webm");
    }
    if (!o.format.empty())
      throw UsageError("--animate writes its name's format: leave out --format");
    if (o.Drawn()) jobs.push_back(RenderJob{o.DrawnBy(), o.output});
    // --turntable: one model, a frame at each turn.
    for (int k = 0; k < o.turntable; ++k) {
      RenderJob frame{o.depths.front(), o.output};
      // Four frames turn by 0, 90, 180 and 270 degrees; 360 is left out because it would repeat
      // the first. The 360.0 keeps the division in floating point, so 7 frames are not cut to
      // whole degrees.
      frame.turn = 360.0 * k / o.turntable;
      jobs.push_back(frame);
    }
    if (o.turntable > 0) return jobs;
    // Without a turntable each depth map is a frame, in the order given. After CheckSources a
    // drawn run has no depth files, so the job added above stays its only one.
    for (const std::string& depth : o.depths) jobs.push_back(RenderJob{depth, o.output});
    return jobs;
  }
  if (!o.output.empty()) {
    if (o.depths.size() > 1) throw UsageError("-o takes one depth map; use -O DIR for several");
    const std::string depth = o.Drawn() ? o.DrawnBy() : o.depths.front();
    // The extension is asked only when --format has given nothing, so a format named there wins
    // over the output's name.
    if (!format) format = FormatNamed(LowerExtension(o.output));
    if (!format) throw UsageError(UnwrittenOutput(o.output));
    jobs.push_back(RenderJob{depth, o.output, format});
    return jobs;
  }
  if (!format) format = &DefaultOutputFormat();
  for (const std::string& depth : o.depths) {
    // Only the stem is kept, so a/cat.bmp and b/cat.bmp plan the same output name; CheckFiles is
    // where such a clash is caught.
    const std::string name = std::filesystem::path(depth).stem().string() + format->Extension();
    jobs.push_back(RenderJob{depth, (std::filesystem::path(o.outputDir) / name).string(), format});
  }
  return jobs;
}

std::vector<RunFile> RunInputs(const Options& o) {
  std::vector<RunFile> inputs;
  for (const std::string& depth : o.depths) inputs.push_back(RunFile{"the depth map", depth, {}});
  if (!IsRandomPattern(o.pattern)) inputs.push_back(RunFile{"the pattern", o.pattern, {}});
  if (o.palette.rfind("map=", 0) == 0) {
    inputs.push_back(RunFile{"the colour map", o.palette.substr(4), {}});
  }
  if (!o.reveal.empty()) inputs.push_back(RunFile{"the hidden image", o.reveal, {}});
  if (!o.trueDepth.empty()) inputs.push_back(RunFile{"--true-depth", o.trueDepth, {}});
  if (!o.texture.empty()) inputs.push_back(RunFile{"the texture", o.texture, {}});
  return inputs;
}

std::vector<RunFile> RunOutputs(const Options& o, const std::vector<RenderJob>& jobs) {
  std::vector<RunFile> outputs;
  if (!o.saveDepth.empty()) outputs.push_back(RunFile{"--save-depth", o.saveDepth, {}});
  // With -o every job writes the same file, so it is listed once: an entry per frame would make an
  // animation clash with itself.
  if (!o.output.empty()) {
    outputs.push_back(RunFile{"-o", o.output, {}});
    return outputs;
  }
  for (const RenderJob& job : jobs) {
    outputs.push_back(RunFile{"the output", job.outputPath, "(made from " + job.depthPath + ")"});
  }
  return outputs;
}

std::optional<std::string> CheckFiles(const std::vector<RunFile>& inputs,
                                      const std::vector<RunFile>& outputs,
                                      const ClosedStreams& closed) {
  // A clash ends the run by throwing, whereas trouble with a closed stream is returned as text for
  // the caller to act on, and is looked for only once no clash is found.
  if (const auto clash = FindClash(inputs, outputs)) throw UsageError(*clash);
  return ClosedStreamUse(closed, inputs, outputs);
}

}  // namespace veldan
