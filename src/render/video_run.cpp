/*
 * Turns a run of depth frames into one video file. Frames are pulled from a reading thread,
 * rendered through FramesAtOnce and passed on to VideoOut, and the output is committed only after
 * all of them are through. RenderVideo turns the ways a run can end into exit codes. MakeVideo
 * takes the first depth path untested, so the list must not be empty when it is called.
 */
#include "render/video_run.h"

#include <string>
#include <vector>

#include "image/image_format.h"
#include "image/image_rows.h"
#include "image/output_file.h"
#include "image/video_reader.h"
#include "image/video_writer.h"
#include "render/depth_frames.h"
#include "render/video_animation.h"
#include "render/video_frames.h"
#include "render/video_stages.h"

namespace veldan {
namespace {

// The order of the locals matters: they are destroyed in reverse, so the decoder's thread is
// joined while `inputs` still exists, and `making` goes before the writer its callback adds to.
void MakeVideo(const Options& o, const RenderContext& context, ProgressBar& bar,
               std::string& frameName) {
  const std::string& input = o.depths.front();
  const std::unique_ptr<DepthFrames> inputs =
      OpenDepthFrames(o.depths, context.settings.depth, context.cancel);
  VideoSettings settings{inputs->Width(), inputs->Height(),  o.fps > 0 ? o.fps : inputs->Fps(),
                         o.crf,           o.chroma == "444", o.inPlace};
  const FrameMaker frames(o, context, inputs->Width(), inputs->Height(), settings.fps);
  // A made frame can differ in width from its depth frame, so the writer is opened with the
  // maker's width; the height stays that of the input.
  settings.width = frames.Width();
  VideoOut writer(o.output, settings);
  const std::int64_t total = inputs->Count();
  FramesAhead decoder(
      [&](DepthFrame& frame) {
        if (!inputs->Next(frame.depths)) return false;
        frame.name = inputs->Current();
        return true;
      },
      kFramePlaces);
  FramesAtOnce making(frames, RenderJob{input, o.output}, inputs->Width(), inputs->Height(),
                      [&](VideoFrame frame) { writer.Add(std::move(frame)); });
  DepthFrame frame;
  std::int64_t made = 0;
  while (true) {
    frameName = "frame " + std::to_string(made + 1);
    if (!decoder.Next(frame)) break;
    if (context.cancel.load()) throw RenderCancelled();
    // The total gives way when more frames arrive than were counted: with a total of 10 and 10
    // made, the next shows as 11 of 11.
    bar.StartFile(frame.name, static_cast<int>(made + 1),
                  static_cast<int>(total > made ? total : made + 1));
    making.Add(frame);
    ++made;
    bar.Frames(made, total);
  }
  // Thrown before the commit, so an input without frames leaves no empty video.
  if (made == 0) throw ImageError(input + ": holds no frames");
  making.Finish();
  // The loop looks at the flag only when a frame arrives; without this second look, a cancel
  // during the last frames would still be committed.
  if (context.cancel.load()) throw RenderCancelled();
  writer.Commit();
}

}  // namespace

// Several depth files count only through the output's extension: the first test needs exactly one
// input, so two inputs with -o out.png are no video run.
bool IsVideoRun(const Options& o) {
  return (o.depths.size() == 1 && IsVideoExtension(LowerExtension(o.depths.front()))) ||
         (!o.output.empty() && IsVideoOutputExtension(LowerExtension(o.output)));
}

void CheckVideo(const Options& o) {
  // Comes before the split, so it holds for --animate too.
  if (o.output.empty() || !IsVideoOutputExtension(LowerExtension(o.output))) {
    throw UsageError("a depth video makes a video: give -o FILE.mp4 or -o FILE.webm");
  }
  if (o.animate) {
    CheckAnimatedVideo(o);
    return;
  }
  if (o.Drawn() || !o.reveal.empty()) {
    throw UsageError("a video is made from depth frames or by --animate: leave out " +
                     (o.Drawn() ? o.DrawnBy() : std::string("--reveal")));
  }
  CheckFrameInputs(o.depths);
}

int RenderVideo(const Options& o, const std::vector<RenderJob>& jobs, const RenderContext& context,
                ProgressBar& bar, const SignalWatch& watch, const RunSummary& summary) {
  std::string frameName;
  try {
    if (o.animate) {
      MakeAnimatedVideo(o, jobs, context, bar);
    } else {
      MakeVideo(o, context, bar, frameName);
    }
  } catch (const RenderCancelled&) {
    bar.Clear();
    return watch.Interrupted(o.output);
  } catch (const ImageError& e) {
    bar.Clear();
    Report(e.what());  // the frames' messages name their file
    summary.Made(0, 1, 1);
    return kExitFailed;
  } catch (const OutputError& e) {
    bar.Clear();
    // The output's name is put in front here, while an ImageError above is reported as it stands.
    Report(o.output + ": " + e.what());
    summary.Made(0, 1, 1);
    return kExitFailed;
  }
  bar.Clear();
  summary.Made(1, 1, 0, "a video");
  return 0;
}

}  // namespace veldan
