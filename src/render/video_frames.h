#pragma once
// What each frame of a depth video becomes: its stereogram, or the --view asked for
// (a pair, a crossed pair, an anaglyph, or a wiggle whose viewpoint moves on every
// --delay milliseconds of the video); and frames made several at once on the worker
// pool, each on a thread of its own, handed on in order.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/threads/worker_pool.h"
#include "render/drawn_depth.h"
#include "render/options.h"
#include "render/render_job.h"
#include "render/video_stages.h"
#include "render/view_picture.h"

namespace veldan {

class FrameMaker {
 public:
  // Frames of `width` x `height` depths at `fps` frames a second. What a frame's render
  // warns of is told once in the video, not for every frame.
  FrameMaker(const Options& o, const RenderContext& context, int width, int height, double fps);

  // The width of the frames made (a pair's is the two views').
  int Width() const;
  // How many frames are made at once (each on one thread).
  int AtOnce() const { return atOnce_; }
  // Frame `n` of the depths `job` draws; on any thread.
  VideoFrame Make(const RenderJob& job, std::int64_t n) const;

 private:
  void Warn(const std::string& warning) const;
  const RenderContext& context_;
  RenderSettings settings1_;  // the run's, the rows of a frame on one thread
  RenderContext frameContext_;
  int atOnce_ = 1;
  mutable std::mutex warned_lock_;
  mutable std::set<std::string> warned_;
  const int width_;
  const double fps_;
  const bool view_;
  ViewSettings settings_;
  std::vector<double> viewpoints_;  // a wiggle's
};

// Frames made `maker.AtOnce()` at once, handed to `out` in order on this thread.
class FramesAtOnce {
 public:
  using Out = std::function<void(VideoFrame frame)>;
  // Frames of `width` x `height` depths, each made as `job` (its file named in warnings).
  FramesAtOnce(const FrameMaker& maker, const RenderJob& job, int width, int height, Out out);

  // Starts the next frame (its depths taken: `frame` gets a spent buffer), handing on
  // the frames made before it while it waits for a place. Raises what a frame's making
  // threw, an ImageError named with its frame.
  void Add(DepthFrame& frame);
  // Hands on every frame left.
  void Finish();

 private:
  struct Slot {
    DrawnDepth depth;
    std::string name;  // the frame's, as the user knows it
    RenderJob job;
    VideoFrame frame;
  };
  void HandOn();
  std::vector<Slot> slots_;
  Out out_;
  std::function<void(std::int64_t sequence, std::size_t slot)> make_;
  std::int64_t added_ = 0;
  std::int64_t handed_ = 0;
  WorkerPool pool_;
};

}  // namespace veldan
