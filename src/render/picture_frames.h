#pragma once
// Pictures as a video's depth frames, read with the renderer's own readers (any format it
// reads, one file at a time). The first pass opens every file, so a frame of another size
// is told before a video is begun; 16-bit grey frames are read whole in it for their range.
#include <atomic>
#include <string>
#include <vector>

#include "render/depth_frames.h"
#include "render/wide_range.h"

namespace veldan {

class PictureFrames : public DepthFrames {
 public:
  PictureFrames(std::vector<std::string> files, DepthMode mode, const std::atomic<bool>& cancel);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double Fps() const override { return 30; }
  std::int64_t Count() const override { return static_cast<std::int64_t>(files_.size()); }
  std::string Current() const override;
  bool Next(std::vector<std::uint8_t>& depths) override;

 private:
  void Survey(std::size_t index);
  std::vector<std::string> files_;
  DepthMode mode_;
  int width_ = 0;
  int height_ = 0;
  bool wide_ = false;
  WideRange range_;
  std::size_t next_ = 0;
};

}  // namespace veldan
