#pragma once
// A depth video's frames as depths: its luma, or 16-bit grey mapped by the range of all
// its frames, found by decoding it once before (wide_range.h).
#include <atomic>
#include <memory>
#include <string>

#include "image/video_reader.h"
#include "render/depth_frames.h"
#include "render/wide_range.h"

namespace veldan {

class VideoDepthFrames : public DepthFrames {
 public:
  VideoDepthFrames(std::string path, const std::atomic<bool>& cancel);
  int Width() const override { return reader_->Width(); }
  int Height() const override { return reader_->Height(); }
  double Fps() const override { return reader_->Fps(); }
  std::int64_t Count() const override { return reader_->FrameCount(); }
  std::string Current() const override;
  bool Next(std::vector<std::uint8_t>& depths) override;

 private:
  std::string path_;
  std::unique_ptr<VideoReader> reader_;
  bool wide_ = false;
  WideRange range_;
  std::int64_t handed_ = 0;
  std::vector<std::uint16_t> samples_;
};

}  // namespace veldan
