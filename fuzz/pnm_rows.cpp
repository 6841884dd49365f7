// Netpbm files, read row by row as the renderer reads them: a clear error
// (ImageError) or rows, never a crash, a hang or a read past what was given.
#include "core/image/pnm_rows.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  try {
    PnmRows reader(MemorySource({data, size}));
    const ImageInfo& info = reader.Info();
    // A few hundred rows reach every path; a row of its own heap block shows a
    // write past it at once.
    const std::int64_t rows = std::min<std::int64_t>(info.height, 300);
    auto row = std::make_unique<std::uint8_t[]>(info.RowBytes());
    for (std::int64_t y = 0; y < rows; ++y) reader.ReadRow({row.get(), info.RowBytes()});
  } catch (const ImageError&) {
    // The orderly end of a file that cannot be read.
  }
  return 0;
}
