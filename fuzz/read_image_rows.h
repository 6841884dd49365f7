// The renderer's readers fuzzed alike: the first rows of whatever the reader says it
// holds are read, so that a damaged file ends in a clear error (ImageError) or rows,
// never a crash, a hang or a read past what was given.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "image/image_rows.h"

namespace veldan::fuzz {

template <typename Reader>
void ReadFirstRows(Reader& reader) {
  const ImageInfo& info = reader.Info();
  // A few hundred rows reach every path; a row of its own heap block shows a
  // write past it at once.
  const std::int64_t rows = std::min<std::int64_t>(info.height, 300);
  auto row = std::make_unique<std::uint8_t[]>(info.RowBytes());
  for (std::int64_t y = 0; y < rows; ++y) reader.ReadRow({row.get(), info.RowBytes()});
}

}  // namespace veldan::fuzz
