// A video's depth frames as veldan-render takes them: up to six files from the input
// opened as pictures in a sequence (or the first as a depth video), each frame handed on
// and rendered as the video's frames are. Every frame has the first's size and makes a
// picture of it, or a clear error (ImageError) ends the run; 16-bit grey maps alike in
// every frame, keeping the samples' order and spanning 0..255 (the samples read again on
// their own). Never a crash or a hang.
#include "render/depth_frames.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "image/image_rows.h"
#include "image/video_reader.h"
#include "render/drawn_depth.h"
#include "render/open_image.h"
#include "render/pattern_tile.h"
#include "render/picture_frames.h"
#include "render/render_job.h"
#include "render/video_depth_frames.h"

namespace {

using namespace veldan;

constexpr std::size_t kMaxFrames = 6;
constexpr std::int64_t kMaxPixels = 1 << 16;  // a fuzzer's moment per frame

// The depth each 16-bit sample was given, -1 for none yet: a sample maps to one depth in
// every frame, and the depths rise with the samples.
class WideOracle {
 public:
  WideOracle() { depths_.fill(-1); }
  // A picture's samples, read again on their own, against the depths handed on.
  void Picture(const std::string& file, const std::vector<std::uint8_t>& depths) {
    const std::unique_ptr<ImageRows> rows = OpenImage(file);
    if (!rows->Widen()) __builtin_trap();
    const ImageInfo& info = rows->Info();
    std::vector<std::uint8_t> row(info.RowBytes());
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(info.width * info.height));
    for (std::int64_t y = 0; y < info.height; ++y) {
      rows->ReadRow(row);
      std::memcpy(samples.data() + y * info.width, row.data(), row.size());
    }
    Take(samples, depths);
  }
  void Take(const std::vector<std::uint16_t>& samples, const std::vector<std::uint8_t>& depths) {
    if (samples.size() != depths.size()) __builtin_trap();
    for (std::size_t i = 0; i < samples.size(); ++i) {
      int& seen = depths_[samples[i]];
      if (seen >= 0 && seen != depths[i]) __builtin_trap();
      seen = depths[i];
    }
  }
  void Check() const {
    int last = -1;
    int distinct = 0;
    for (const int depth : depths_) {
      if (depth < 0) continue;
      if (depth < last || (distinct == 0 && depth != 0)) __builtin_trap();
      last = depth;
      ++distinct;
    }
    if (distinct > 1 && last != 255) __builtin_trap();
  }

 private:
  std::array<int, 65536> depths_;
};

void Render(const DrawnDepth& depth, bool hsr) {
  RenderSettings settings;
  settings.fitDepth = true;
  settings.jobs = 1;
  if (hsr) settings.algorithm = "hsr";
  Random random;
  random.Seed(7);
  const PatternTile pattern = RandomPattern(24, 24, random);
  const Colors256 palette{};
  const std::atomic<bool> cancel{false};
  const RenderContext context{settings, pattern, palette, cancel, nullptr, nullptr, nullptr};
  RenderJob job{"frames", "-"};
  job.drawn = &depth;
  const RenderedPicture picture = RenderPicture(job, context);
  const auto pixels =
      static_cast<std::size_t>(depth.width) * static_cast<std::size_t>(depth.height);
  if (picture.width != depth.width || picture.height != depth.height ||
      picture.pixels.size() != pixels * (picture.indexed ? 1 : 3)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputCursor input(data, size);
  const std::uint8_t flags = input.Byte();
  const bool video = (flags & 1) != 0;
  const auto mode = static_cast<DepthMode>((flags >> 1) % 4);
  const bool hsr = (flags & 8) != 0;
  // The files: each a 16-bit length and its bytes, the last one whatever is left.
  std::vector<std::unique_ptr<fuzz::MemoryFile>> files;
  std::vector<std::string> names;
  while (files.size() < kMaxFrames && !input.Rest().empty()) {
    const std::size_t length = std::min<std::size_t>(input.U16(), input.Rest().size());
    files.push_back(std::make_unique<fuzz::MemoryFile>(input.Rest().first(length)));
    names.push_back(files.back()->Name());
    for (std::size_t i = 0; i < length; ++i) input.Byte();
  }
  if (names.empty()) return 0;
  const std::atomic<bool> cancel{false};
  try {
    std::unique_ptr<DepthFrames> frames;
    if (video) {
      frames = std::make_unique<VideoDepthFrames>(names.front(), cancel);
    } else {
      frames = std::make_unique<PictureFrames>(names, mode, cancel);
    }
    if (std::int64_t{frames->Width()} * frames->Height() > kMaxPixels) return 0;
    // Whether the frames are 16-bit grey, as the first says (the rest must agree); a
    // video's samples are read again alongside.
    std::unique_ptr<VideoReader> samplesAgain;
    if (video) samplesAgain = std::make_unique<VideoReader>(names.front());
    const bool wide = video ? samplesAgain->Wide() : OpenImage(names.front())->Widen();
    std::vector<std::uint16_t> samples;
    WideOracle oracle;
    DrawnDepth depth{frames->Width(), frames->Height(), {}, {}, false, true};
    std::size_t handed = 0;
    bool ended = false;
    for (; handed < 16; ++handed) {
      if (!frames->Next(depth.pixels)) {
        ended = true;
        break;
      }
      const auto pixels =
          static_cast<std::size_t>(depth.width) * static_cast<std::size_t>(depth.height);
      if (depth.pixels.size() != pixels) __builtin_trap();
      if (wide && video) {
        if (!samplesAgain->NextWide(samples)) __builtin_trap();
        oracle.Take(samples, depth.pixels);
      } else if (wide) {
        oracle.Picture(names[handed], depth.pixels);
      }
      Render(depth, hsr);
    }
    if (!video && handed != names.size()) __builtin_trap();  // every picture is a frame
    if (wide && ended) oracle.Check();                       // the range is all the frames'
  } catch (const ImageError&) {
    return 0;  // the orderly end of frames that cannot be read or do not fit
  }
  return 0;
}
