/*
 * Hands out a depth video's frames as 8-bit depths. For wide samples the constructor runs a second
 * reader through the whole video to gather the range, which leaves reader_ at the first frame;
 * Next then maps each frame by that finished range. Other videos skip the survey and are read
 * straight into the caller's buffer.
 */
#include "render/video_depth_frames.h"

#include "image/image_rows.h"
#include "render/render_job.h"

namespace veldan {

VideoDepthFrames::VideoDepthFrames(std::string path, const std::atomic<bool>& cancel)
    : path_(std::move(path)) {
  try {
    reader_ = std::make_unique<VideoReader>(path_);
    // Widened before the product, which could overflow an int.
    if (static_cast<std::int64_t>(reader_->Width()) * reader_->Height() > kMaxFramePixels) {
      throw ImageError("too large for a video's frame: " + std::to_string(reader_->Width()) + "x" +
                       std::to_string(reader_->Height()));
    }
    wide_ = reader_->Wide();
    if (!wide_) return;
    VideoReader survey(path_);
    while (survey.NextWide(samples_)) {
      if (cancel.load()) throw RenderCancelled();
      range_.Take(samples_);
    }
  } catch (const ImageError& e) {
    throw ImageError(path_ + ": " + e.what());
  }
}

std::string VideoDepthFrames::Current() const {
  // handed_ goes up only once a frame is delivered, so this names the last one handed out,
  // counting from 1.
  return path_ + " frame " + std::to_string(handed_);
}

bool VideoDepthFrames::Next(std::vector<std::uint8_t>& depths) {
  try {
    if (!wide_) {
      if (!reader_->Next(depths)) return false;
    } else {
      if (!reader_->NextWide(samples_)) return false;
      depths.resize(samples_.size());
      range_.Map(samples_, depths);
    }
  } catch (const ImageError& e) {
    throw ImageError(path_ + ": " + e.what());
  }
  ++handed_;
  return true;
}

}  // namespace veldan
