// Any file opened as a depth video: its frames read one by one into depths, as
// veldan-render reads them, until the end, a clear error (ImageError), or enough frames.
// Every frame handed on has the video's size, never a crash, a hang or a read past
// what was given, whatever sizes, pixel formats and counts the frames claim.
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "image/image_rows.h"
#include "image/video_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  const fuzz::MemoryFile file({data, size});
  try {
    VideoReader reader(file.Name());
    const auto pixels =
        static_cast<std::size_t>(reader.Width()) * static_cast<std::size_t>(reader.Height());
    if (pixels > (std::size_t{1} << 20)) return 0;  // a fuzzer's moment
    std::vector<std::uint8_t> depths;
    for (int n = 0; n < 64 && reader.Next(depths); ++n) {
      if (depths.size() != pixels) __builtin_trap();
    }
  } catch (const ImageError&) {
    return 0;  // the orderly end of a video that cannot be read
  }
  return 0;
}
