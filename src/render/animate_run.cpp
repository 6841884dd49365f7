/*
 * Renders every job in order and writes the pictures as one GIF; a lone job's picture is repeated
 * under turned palettes instead. The palette source is checked before any rendering, but whether
 * the picture is indexed shows only once it is rendered. Cancelling and image or output errors
 * become the exit code here; usage errors are thrown.
 */
#include "render/animate_run.h"

#include <string>

#include "image/gif_writer.h"
#include "image/image_rows.h"

namespace veldan {

Colors256 Turned(const Colors256& colors, std::size_t shift) {
  Colors256 turned{};
  for (std::size_t i = 0; i < turned.size(); ++i) turned[i] = colors[(i + shift) % turned.size()];
  return turned;
}

void CheckCycling(const RenderContext& context) {
  if (context.settings.palette != PaletteSource::kRandom) {
    throw UsageError(
        "--animate with one depth map cycles the random walk: give --palette random=N");
  }
}

void CheckCycled(const RenderedPicture& picture) {
  if (!picture.indexed) {
    throw UsageError("palette cycling needs an indexed pattern, not a true-colour one");
  }
}

int Animate(const Options& o, const std::vector<RenderJob>& jobs, const RenderContext& context,
            ProgressBar& bar, const SignalWatch& watch, const RunSummary& summary) {
  const RenderJob* current = nullptr;
  if (jobs.size() == 1) CheckCycling(context);
  try {
    std::vector<RenderedPicture> pictures;
    std::vector<GifFrame> frames;
    // Each frame points into this vector, so it must not reallocate while it grows.
    pictures.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      current = &jobs[i];
      bar.StartFile(current->depthPath, static_cast<int>(i + 1), static_cast<int>(jobs.size()));
      pictures.push_back(RenderPicture(*current, context));
      frames.push_back(GifFrame{&pictures.back(), context.palette});
    }
    // From here an ImageError is reported against the output, no longer against the last depth
    // map.
    current = nullptr;
    if (jobs.size() == 1) {
      CheckCycled(pictures.front());
      // Every frame is the one picture under a turned walk.
      const auto count = static_cast<std::size_t>(o.frames);
      frames.resize(count, frames.front());
      for (std::size_t k = 0; k < count; ++k) {
        // Four frames get shifts 0, 64, 128 and 192. The shift stays below 256, a full turn, so
        // the last frame doesn't repeat the first.
        frames[k].palette = Turned(context.palette, k * 256 / count);
      }
    }
    bar.Clear();
    WriteGif(o.output, frames, o.delay, o.inPlace);
    summary.Made(1, 1, 0, std::to_string(frames.size()) + " frames");
  } catch (const RenderCancelled&) {
    bar.Clear();
    return watch.Interrupted(o.output);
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

}  // namespace veldan
