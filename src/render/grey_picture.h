#pragma once
// Depth maps written out: one byte a pixel, grey value = depth.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/bmp/bmp_headers.h"
#include "image/image_format.h"
#include "image/image_sink.h"

namespace veldan {

// `pixels` (width x height, top row first) to `path` in `format` safely: an
// indexed picture with a grey colour table (PNG, an 8-bit BMP with `headers` when
// given), a PPM of greys or a PGM. OutputError when it cannot be written; `inPlace`
// as for OutputFile.
void WriteGreyPicture(const std::string& path, const ImageFormat& format, int width, int height,
                      std::span<const std::uint8_t> pixels,
                      const std::optional<BmpHeaders>& headers = std::nullopt,
                      bool inPlace = false);

// A depth map written as its rows come, top row first (a BMP is written top-down):
// the file takes its name at Finish() only, as WriteGreyPicture's does.
class GreyRowWriter {
 public:
  GreyRowWriter(const std::string& path, const ImageFormat& format, int width, int height,
                bool inPlace = false);
  void Row(int y, std::span<const std::uint8_t> row) { sink_->WriteRow(y, row); }
  void Finish();

 private:
  OutputFile file_;
  std::unique_ptr<ImageSink> sink_;
};

}  // namespace veldan
