// BMP files of every kind, read row by row as the renderer reads them: a clear error
// (ImageError) or rows, never a crash, a hang or a read past what was given.
#include "image/bmp_rows.h"

#include <cstdint>

#include "image/byte_source.h"
#include "read_image_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  try {
    BmpRows reader(MemorySource({data, size}));
    // Every other input is also read turned over, as a PNG output of it would be
    // (turning over walks every row once: only for pictures of a sane size here).
    if (size % 2 == 1 && reader.Info().width * reader.Info().height <= (1 << 24)) reader.Reverse();
    fuzz::ReadFirstRows(reader);
  } catch (const ImageError&) {
    // The orderly end of a file that cannot be read.
  }
  return 0;
}
