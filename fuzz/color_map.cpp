// The colour-map text reader on any bytes.
#include "core/palette/color_map_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto entries = veldan::ReadColorMap({data, size});
  if (entries.size() > veldan::kColorMapEntries) __builtin_trap();
  // Each entry takes at least one byte of the file.
  if (entries.size() > size) __builtin_trap();
  return 0;
}
