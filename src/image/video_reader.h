#pragma once
// A depth video read one frame at a time (never all frames in memory): any container
// and codec the FFmpeg libraries read, each frame's luma as its depths. Sound is not read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace veldan {

struct VideoFrames;

class VideoReader {
 public:
  // ImageError when the file cannot be opened or holds no video.
  explicit VideoReader(const std::string& path);
  ~VideoReader();
  VideoReader(const VideoReader&) = delete;
  VideoReader& operator=(const VideoReader&) = delete;

  int Width() const;
  int Height() const;
  double Fps() const;  // the stream's frame rate (30 when it gives none)
  // The frames the container counts, or as many as its duration holds at its rate; 0
  // when it tells neither.
  std::int64_t FrameCount() const;
  // Whether the video is grey of more than 8 bits (a depth camera's 16-bit grey).
  bool Wide() const;
  // The next frame's depths (Width() x Height(), top row first) into `depths`: false
  // at the end; ImageError naming the frame for one that cannot be decoded, and for
  // the first missing when the video ends before the frames its container tells of.
  bool Next(std::vector<std::uint8_t>& depths);
  // The same with the luma's samples scaled to 0..65535 (of a Wide() video).
  bool NextWide(std::vector<std::uint16_t>& samples);

 private:
  bool Decoded();
  bool Ended() const;
  std::unique_ptr<VideoFrames> frames_;
};

// Whether `extension` (lower case, no dot) names a video container read as a depth video.
bool IsVideoExtension(const std::string& extension);

}  // namespace veldan
