// The symmetric algorithm with hidden-surface removal on any depth row, width,
// repeat and z-scale, both ways of viewing: every pixel takes a column of the
// pattern, and a row computed after another comes out the same as alone.
#include "core/stereo/hsr_row.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  fuzz::InputCursor in(data, size);
  const std::uint8_t modes = in.Byte();
  const double zScale = in.U16() / 16384.0;  // 0 .. 4, past the flag's 2
  const int repeat = in.U16() % 1024;        // 0 and 1 too
  const int width = in.U16() % 4097;
  const auto rest = in.Rest();
  std::vector<std::uint8_t> depth(static_cast<std::size_t>(width));
  for (std::size_t x = 0; x < depth.size() && !rest.empty(); ++x) depth[x] = rest[x % rest.size()];
  HsrRow row(width, repeat, zScale, (modes & 1) != 0);
  std::vector<std::uint16_t> alone(depth.size());
  row.Compute(depth, alone);
  for (std::uint16_t column : alone) {
    if (column >= std::max(1, repeat)) __builtin_trap();
  }
  const std::vector<std::uint8_t> other(depth.rbegin(), depth.rend());
  std::vector<std::uint16_t> after(depth.size());
  row.Compute(other, after);
  row.Compute(depth, after);
  if (after != alone) __builtin_trap();
  return 0;
}
