#include "screens/settings/pattern_headers.h"

#include <cstdint>
#include <limits>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/bmp_reading.h"
#include "core/file/byte_file.h"

namespace veldan {
namespace {

// The width lives in a signed 16-bit setting. A header beyond that range is
// held at the nearest end rather than wrapped, so that a huge width never turns
// into a small plausible one (or a negative one) that the run would then use.
std::int16_t PatternWidthOf(std::int32_t biWidth) {
  constexpr std::int32_t kLow = std::numeric_limits<std::int16_t>::min();
  constexpr std::int32_t kHigh = std::numeric_limits<std::int16_t>::max();
  if (biWidth < kLow) return static_cast<std::int16_t>(kLow);
  if (biWidth > kHigh) return static_cast<std::int16_t>(kHigh);
  return static_cast<std::int16_t>(biWidth);
}

}  // namespace

void LoadPatternHeaders(Program& program) {
  ByteFile file = ByteFile::OpenRead(program.state.patternName);
  program.patternHeaders = ReadBmpHeaders(file);
  file.Close();
  program.state.patternWidth = PatternWidthOf(program.patternHeaders.info.biWidth);
  program.state.repeatScale = program.state.patternWidth;
}

}  // namespace veldan
