#include "render/video_frames.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/threads/workers.h"
#include "core/views/side_by_side.h"
#include "image/image_rows.h"
#include "render/view_run.h"

namespace veldan {
namespace {

// At most this many frames at once, and no more than their memory allows: each frame
// holds about this many bytes a pixel while it is made (its depths, its picture in
// colour, a view's or hidden-surface rows' own).
constexpr int kMostAtOnce = 8;
constexpr std::int64_t kFramesBytes = std::int64_t{64} << 20;
constexpr std::int64_t kBytesPerPixel = 8;

// A stereogram's plain rows are made faster than the encoder takes them (a 1280x720
// frame in under a millisecond on one thread): one frame at a time, its rows on the pool
// as a still's, is as quick as eight and holds less memory. Hidden-surface rows,
// oversampling, a texture's chains and the views take fifty to a hundred times as long:
// as many frames at once as the cores and memory allow.
int FramesAtOnceFor(const Options& o, const RenderSettings& settings, int width, int height) {
  const bool plainRows =
      !o.View() && settings.algorithm == "classic" && settings.oversample <= 1 && o.texture.empty();
  if (plainRows) return 1;
  const int threads = settings.jobs > 0 ? settings.jobs : UsableCores();
  const std::int64_t bytes = std::int64_t{width} * height * kBytesPerPixel;
  const auto byMemory = static_cast<int>(std::max<std::int64_t>(1, kFramesBytes / bytes));
  return std::max(1, std::min({threads, kMostAtOnce, byMemory}));
}

// One thread's making of frames, into their slots.
class FrameWork : public BlockWork {
 public:
  using Step = std::function<void(std::int64_t sequence, std::size_t slot)>;
  explicit FrameWork(const Step& make) : make_(make) {}
  void Make(std::int64_t sequence, std::size_t slot) override { make_(sequence, slot); }

 private:
  const Step& make_;
};

}  // namespace

FrameMaker::FrameMaker(const Options& o, const RenderContext& context, int width, int height,
                       double fps)
    : context_(context),
      settings1_(context.settings),
      frameContext_{settings1_,
                    context.pattern,
                    context.palette,
                    context.cancel,
                    nullptr,  // the bar counts frames, not a frame's rows
                    [this](const std::string& warning) { Warn(warning); },
                    context.texture},
      atOnce_(FramesAtOnceFor(o, context.settings, width, height)),
      width_(width),
      fps_(fps),
      view_(o.View()) {
  // Several frames at once keep every core busy; each one's rows on one thread.
  if (atOnce_ > 1) settings1_.jobs = 1;
  if (!view_) return;
  settings_ = ViewSettingsOf(o);
  if (settings_.kind == ViewKind::kWiggle) viewpoints_ = WiggleViewpoints(settings_.frames);
}

int FrameMaker::Width() const {
  const bool pair =
      view_ && (settings_.kind == ViewKind::kPair || settings_.kind == ViewKind::kCross);
  return pair ? SideBySideWidth(width_, settings_.halfWidth) : width_;
}

VideoFrame FrameMaker::Make(const RenderJob& job, std::int64_t n) const {
  if (!view_) return VideoFrame{RenderPicture(job, frameContext_), context_.palette};
  const DrawnDepth& drawn = *job.drawn;
  // A video's grey depths span 0..255, as a grey depth map's do.
  const DepthPicture depth{drawn.width, drawn.height, drawn.pixels, 255};
  double viewpoint = 0;
  if (!viewpoints_.empty()) {
    const auto step = static_cast<std::int64_t>(
        std::floor(static_cast<double>(n) * 1000.0 / (fps_ * settings_.delayMs)));
    viewpoint = viewpoints_[static_cast<std::size_t>(step) % viewpoints_.size()];
  }
  return VideoFrame{ViewPicture(settings_, depth, context_.texture, viewpoint), {}};
}

// Every frame of a video would warn alike: each warning is told once, by one thread at a time.
void FrameMaker::Warn(const std::string& warning) const {
  const std::lock_guard lock(warned_lock_);
  if (!context_.warn || !warned_.insert(warning).second) return;
  context_.warn(warning);
}

FramesAtOnce::FramesAtOnce(const FrameMaker& maker, const RenderJob& job, int width, int height,
                           Out out)
    : slots_(static_cast<std::size_t>(maker.AtOnce() + 2)),
      out_(std::move(out)),
      make_([this, &maker](std::int64_t sequence, std::size_t slot) {
        Slot& s = slots_[slot];
        try {
          s.frame = maker.Make(s.job, sequence);
        } catch (const ImageError& e) {
          throw ImageError(s.name + ": " + e.what());  // the frame's own fault
        }
      }),
      pool_(maker.AtOnce(), static_cast<int>(slots_.size()),
            [this] { return std::make_unique<FrameWork>(make_); }) {
  for (Slot& slot : slots_) {
    slot.depth = DrawnDepth{width, height, {}, {}, false, true};
    slot.job = job;
    slot.job.drawn = &slot.depth;
  }
}

void FramesAtOnce::Add(DepthFrame& frame) {
  while (!pool_.IsFree(added_)) HandOn();
  Slot& slot = slots_[pool_.SlotOf(added_)];
  std::swap(slot.depth.pixels, frame.depths);
  slot.name = frame.name;
  pool_.Submit(added_++);
}

void FramesAtOnce::Finish() {
  while (handed_ < added_) HandOn();
}

void FramesAtOnce::HandOn() {
  pool_.Take(handed_);
  Slot& slot = slots_[pool_.SlotOf(handed_)];
  VideoFrame frame = std::move(slot.frame);
  pool_.Release(handed_++);
  out_(std::move(frame));
}

}  // namespace veldan
