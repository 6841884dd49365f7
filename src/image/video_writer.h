#pragma once
// A stereogram video written frame by frame: H.264 in .mp4, VP9 in .webm, through the
// FFmpeg libraries onto an OutputFile (a new file renamed into place when complete).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace veldan {

struct VideoSettings {
  int width = 0;
  int height = 0;
  double fps = 30;
  int crf = 18;
  bool chroma444 = false;  // full-resolution colour, for coloured dots 4:2:0 would smear
  bool inPlace = false;
};

struct VideoEncoder;
struct EncoderPicture;

// A frame in the encoder's colours, made by VideoWriter::Convert.
class EncoderFrame {
 public:
  EncoderFrame();
  ~EncoderFrame();
  EncoderFrame(EncoderFrame&&) noexcept;
  EncoderFrame& operator=(EncoderFrame&&) noexcept;

 private:
  friend class VideoWriter;
  std::unique_ptr<EncoderPicture> picture_;
};

class VideoWriter {
 public:
  // OutputError when the file or the encoder cannot be made.
  VideoWriter(const std::string& path, const VideoSettings& settings);
  ~VideoWriter();  // an uncommitted video leaves no file
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // One frame of red, green, blue, top row first: Encode(Convert(rgb)).
  void Add(const std::vector<std::uint8_t>& rgb);
  // Convert and Encode may run on two threads, each called from one at a time: the
  // conversion of one frame overlaps the encoding of the one before.
  EncoderFrame Convert(const std::vector<std::uint8_t>& rgb);
  void Encode(EncoderFrame frame);
  // Flushes the encoder, completes the file and puts it in place.
  void Commit();

 private:
  std::unique_ptr<VideoEncoder> encoder_;
};

// Whether `extension` (lower case, no dot) is a video this writer makes.
bool IsVideoOutputExtension(const std::string& extension);

}  // namespace veldan
