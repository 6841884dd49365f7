#pragma once
// A video run's stages on threads of their own, so that decoding, rendering, the
// colour conversion and encoding overlap: depth frames are read a few ahead of the
// render, and the frames made are converted and encoded a few behind it. The places
// between the stages are few, so memory stays bounded whatever the video's length.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/threads/handoff.h"
#include "image/image_rows.h"
#include "image/picture.h"
#include "image/video_writer.h"

namespace veldan {

// Frames in the places between two stages: enough that none waits on another's
// hiccups, few enough that memory stays small.
inline constexpr std::size_t kFramePlaces = 3;

// A frame made: indexed pixels in `palette`'s colours, or red, green, blue.
struct VideoFrame {
  RenderedPicture picture;
  Colors256 palette{};
};

// The frame as red, green, blue, top row first.
std::vector<std::uint8_t> FrameColours(VideoFrame&& frame);

// A depth frame read: its depths and its name as the user knows it (a file, or a frame of
// a video).
struct DepthFrame {
  std::vector<std::uint8_t> depths;
  std::string name;
};

// Depth frames read on a thread of their own by `read` (false at the end).
class FramesAhead {
 public:
  using Read = std::function<bool(DepthFrame& frame)>;
  FramesAhead(Read read, std::size_t ahead);
  ~FramesAhead();  // stops the reading after the frame it is on
  FramesAhead(const FramesAhead&) = delete;
  FramesAhead& operator=(const FramesAhead&) = delete;

  // The next frame, in order; false at the end. What the reading threw is raised here
  // once the frames read before it have been taken.
  bool Next(DepthFrame& frame);

 private:
  Handoff<DepthFrame> frames_;
  std::exception_ptr fault_;  // set by the reading thread before it closes the handoff
  std::thread thread_;
};

// Frames handed to `work` in order on a thread of their own.
template <typename Frame>
class FramesBehind {
 public:
  FramesBehind(std::function<void(Frame&)> work, std::size_t behind) : frames_(behind) {
    thread_ = std::thread([this, work = std::move(work)] {
      try {
        while (std::optional<Frame> frame = frames_.Take()) work(*frame);
      } catch (...) {
        fault_ = std::current_exception();
      }
      frames_.Close();
    });
  }
  ~FramesBehind() {  // frames not yet worked on are dropped
    frames_.Stop();
    if (thread_.joinable()) thread_.join();
  }
  FramesBehind(const FramesBehind&) = delete;
  FramesBehind& operator=(const FramesBehind&) = delete;

  // Waits for a free place; raises what the work on an earlier frame threw (only the
  // working thread closes the handoff early, once its fault is kept).
  void Add(Frame frame) {
    if (!frames_.Give(std::move(frame)) && fault_) std::rethrow_exception(fault_);
  }
  // Waits until every frame is worked on; raises what the work threw.
  void Finish() {
    frames_.Close();
    thread_.join();
    if (fault_) std::rethrow_exception(fault_);
  }

 private:
  Handoff<Frame> frames_;
  std::exception_ptr fault_;
  std::thread thread_;
};

// A video written behind the render: its frames coloured and converted on one
// thread, encoded on another. Whole or not at all, as VideoWriter.
class VideoOut {
 public:
  VideoOut(const std::string& path, const VideoSettings& settings);
  // Raises an OutputError of an earlier frame's.
  void Add(VideoFrame frame) { colours_.Add(std::move(frame)); }
  void Commit();

 private:
  VideoWriter writer_;
  FramesBehind<EncoderFrame> encoder_;
  FramesBehind<VideoFrame> colours_;
};

}  // namespace veldan
