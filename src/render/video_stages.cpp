/*
 * Passes frames between threads through handoffs with few places. FramesAhead fills one from a
 * reading thread, while VideoOut chains two workers, the colour conversion feeding the encoder.
 * What a reading thread throws is kept and raised again in the thread that takes its frames.
 */
#include "render/video_stages.h"

namespace veldan {

std::vector<std::uint8_t> FrameColours(VideoFrame&& frame) {
  RenderedPicture& picture = frame.picture;
  if (!picture.indexed) return std::move(picture.pixels);
  // Each index grows to three bytes: pixel 2 fills bytes 6, 7 and 8.
  std::vector<std::uint8_t> rgb(picture.pixels.size() * 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const Rgb8& c = frame.palette[picture.pixels[i]];
    rgb[3 * i] = c.red;
    rgb[3 * i + 1] = c.green;
    rgb[3 * i + 2] = c.blue;
  }
  return rgb;
}

FramesAhead::FramesAhead(Read read, std::size_t ahead) : frames_(ahead) {
  thread_ = std::thread([this, read = std::move(read)] {
    try {
      for (;;) {
        DepthFrame frame;
        if (!read(frame) || !frames_.Give(std::move(frame))) break;
      }
    } catch (...) {
      fault_ = std::current_exception();
    }
    frames_.Close();
  });
}

FramesAhead::~FramesAhead() {
  // Stop has to come before the join: the reading thread may be waiting for a free place that
  // nobody will empty any more.
  frames_.Stop();
  thread_.join();
}

bool FramesAhead::Next(DepthFrame& frame) {
  std::optional<DepthFrame> next = frames_.Take();
  if (next) {
    frame = std::move(*next);
    return true;
  }
  // Closed and emptied: the reading thread has ended, its fault kept before.
  if (fault_) std::rethrow_exception(fault_);
  return false;
}

VideoOut::VideoOut(const std::string& path, const VideoSettings& settings)
    : writer_(path, settings),
      encoder_([this](EncoderFrame& frame) { writer_.Encode(std::move(frame)); }, kFramePlaces),
      colours_(
          [this](VideoFrame& frame) {
            encoder_.Add(writer_.Convert(FrameColours(std::move(frame))));
          },
          kFramePlaces) {}

void VideoOut::Commit() {
  // The colours are finished first because their work still adds frames to the encoder; closing
  // the encoder before them would lose the last ones.
  colours_.Finish();
  encoder_.Finish();
  writer_.Commit();
}

}  // namespace veldan
