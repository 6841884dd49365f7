// JPEG files through libjpeg, read row by row as the renderer reads them: a clear error
// (ImageError) or rows, never a crash, a hang or a read past what was given.
#include "image/jpeg_rows.h"

#include <cstdint>

#include "image/byte_source.h"
#include "read_image_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  try {
    JpegRows reader(MemorySource({data, size}));
    fuzz::ReadFirstRows(reader);
  } catch (const ImageError&) {
    // The orderly end of a file that cannot be read.
  }
  return 0;
}
