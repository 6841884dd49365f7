// The colour-map text reader on any bytes, whole and fed in pieces.
#include <algorithm>

#include "core/palette/color_map_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto entries = veldan::ReadColorMap(bytes);
  if (entries.size() > veldan::kColorMapEntries) __builtin_trap();
  // Each entry takes at least one byte of the file.
  if (entries.size() > size) __builtin_trap();
  // A file's read-ahead cuts the bytes anywhere: the pieces must read the same.
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 17;
  veldan::ColorMapParser parser;
  for (std::size_t at = 0; at < size && !parser.Complete(); at += piece) {
    const std::size_t used = parser.Feed(bytes.subspan(at, std::min(piece, size - at)));
    if (used < std::min(piece, size - at) && !parser.Complete()) __builtin_trap();
  }
  if (parser.Finish() != entries) __builtin_trap();
  return 0;
}
