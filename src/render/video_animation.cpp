/*
 * Makes an animated video one frame at a time, from one job or several. MakeAnimatedVideo gives a
 * single job to CyclePalette, which renders once and turns the palette for each frame; several
 * jobs are rendered one by one under the same palette. Either way the first picture sets the size
 * VideoOut is made with, and Commit comes after the last Add, so an exception on the way skips it.
 */
#include "render/video_animation.h"

#include <optional>

#include "image/image_format.h"
#include "image/image_rows.h"
#include "image/video_reader.h"
#include "render/animate_run.h"
#include "render/video_stages.h"

namespace veldan {
namespace {

VideoSettings SettingsOf(const Options& o, const RenderedPicture& first) {
  return VideoSettings{first.width, first.height,      o.fps > 0 ? o.fps : 1000.0 / o.delay,
                       o.crf,       o.chroma == "444", o.inPlace};
}

// One depth map: the one picture under the walk turned once round.
void CyclePalette(const Options& o, const RenderJob& job, const RenderContext& context,
                  ProgressBar& bar) {
  // The context is checked before the render is paid for; CheckCycled needs the picture, and still
  // runs before VideoOut is made.
  CheckCycling(context);
  bar.StartFile(job.depthPath, 1, 1);
  RenderedPicture picture = RenderPicture(job, context);
  CheckCycled(picture);
  bar.Clear();
  VideoOut video(o.output, SettingsOf(o, picture));
  const auto count = static_cast<std::size_t>(o.frames);
  for (std::size_t k = 0; k < count; ++k) {
    if (context.cancel.load()) throw RenderCancelled();
    // The steps share one turn of 256 among the frames: 64 frames get 0, 4, 8 and on to 252, so
    // the last stops one step short of the first and the loop closes without a doubled frame.
    // Multiplying before dividing keeps the steps even; 256 / count would be 0 above 256 frames.
    video.Add(VideoFrame{picture, Turned(context.palette, k * 256 / count)});
  }
  video.Commit();
}

}  // namespace

void CheckAnimatedVideo(const Options& o) {
  for (const std::string& depth : o.depths) {
    if (IsVideoExtension(LowerExtension(depth))) {
      throw UsageError("--animate makes a video of depth maps or a model: " + depth +
                       " is a video already (leave out --animate)");
    }
  }
  if (o.delayGiven && o.fps > 0) {
    throw UsageError("--delay and --fps both time a video's frames: give one");
  }
}

void MakeAnimatedVideo(const Options& o, const std::vector<RenderJob>& jobs,
                       const RenderContext& context, ProgressBar& bar) {
  // Declared outside the try, so that the handler can name the depth map that was in hand.
  std::string source = jobs.front().depthPath;
  try {
    if (jobs.size() == 1) {
      CyclePalette(o, jobs.front(), context, bar);
      return;
    }
    // Opened with the first frame, whose size every other frame must have.
    std::optional<VideoOut> video;
    // Kept apart from the picture, which is moved into the video at the end of each round.
    int width = 0;
    int height = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      source = jobs[i].depthPath;
      bar.StartFile(source, static_cast<int>(i + 1), static_cast<int>(jobs.size()));
      RenderedPicture picture = RenderPicture(jobs[i], context);
      if (!video) {
        width = picture.width;
        height = picture.height;
        video.emplace(o.output, SettingsOf(o, picture));
      } else if (picture.width != width || picture.height != height) {
        throw ImageError("is " + std::to_string(picture.width) + "x" +
                         std::to_string(picture.height) + ": the video's frames are " +
                         std::to_string(width) + "x" + std::to_string(height));
      }
      video->Add(VideoFrame{std::move(picture), context.palette});
    }
    // A cancel raised after the last frame was rendered is seen here, before the video is
    // committed.
    if (context.cancel.load()) throw RenderCancelled();
    video->Commit();
  } catch (const ImageError& e) {
    throw ImageError(source + ": " + e.what());
  }
}

}  // namespace veldan
