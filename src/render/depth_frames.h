#pragma once
// The depth frames a video is made from, handed on one at a time (never all in memory):
// a depth video's frames, or pictures as frames (a list of files, or a pattern such as
// frame%04d.png). 16-bit grey is mapped by the range of all its frames (wide_range.h).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/render_settings.h"

namespace veldan {

class DepthFrames {
 public:
  virtual ~DepthFrames() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual double Fps() const = 0;           // the video's own rate; pictures: 30
  virtual std::int64_t Count() const = 0;   // frames to come in all, 0 when unknown
  virtual std::string Current() const = 0;  // the last frame handed on, as the user knows it
  // The next frame's depths (Width() x Height(), top row first) into `depths`: false at
  // the end; an ImageError whose message names the file and the frame.
  virtual bool Next(std::vector<std::uint8_t>& depths) = 0;
};

// The most pixels a frame may have: one frame is held in memory several times over.
inline constexpr std::int64_t kMaxFramePixels = std::int64_t{1} << 26;

// UsageError when the DEPTH names given cannot be a video's frames: one depth video, one
// pattern of pictures, or pictures.
void CheckFrameInputs(const std::vector<std::string>& inputs);

// The frames of the DEPTH names given (as CheckFrameInputs takes them), pictures' pixels
// made depths by `mode`. A first pass over 16-bit grey frames may take a while:
// RenderCancelled when `cancel` is set meanwhile. ImageError naming the file.
std::unique_ptr<DepthFrames> OpenDepthFrames(const std::vector<std::string>& inputs, DepthMode mode,
                                             const std::atomic<bool>& cancel);

}  // namespace veldan
