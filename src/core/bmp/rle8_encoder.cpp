#include "core/bmp/rle8_encoder.h"

#include <algorithm>
#include <cstddef>

namespace veldan {
namespace {

constexpr std::size_t kMaxRun = 255;
// Absolute runs of 1 or 2 bytes would read as the end-of-bitmap and position-jump
// pairs to other decoders, so they are never written.
constexpr std::size_t kMinAbsolute = 3;
// A run this long is cheaper as one encoded pair than inside an absolute run.
constexpr std::size_t kWorthEncoding = 3;

// Equal bytes from `at` on, at most kMaxRun.
std::size_t RunAt(std::span<const std::uint8_t> row, std::size_t at) {
  const std::size_t end = std::min(row.size(), at + kMaxRun);
  std::size_t i = at + 1;
  while (i < end && row[i] == row[at]) ++i;
  return i - at;
}

void Pair(std::vector<std::uint8_t>& out, std::size_t count, std::uint8_t value) {
  out.push_back(static_cast<std::uint8_t>(count));
  out.push_back(value);
}

// Bytes from `at` on that no long run interrupts, at most kMaxRun.
std::size_t LiteralAt(std::span<const std::uint8_t> row, std::size_t at) {
  std::size_t i = at;
  while (i < row.size() && i - at < kMaxRun && RunAt(row, i) < kWorthEncoding) ++i;
  return i - at;
}

}  // namespace

void EncodeRle8Row(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out) {
  std::size_t at = 0;
  while (at < row.size()) {
    const std::size_t run = RunAt(row, at);
    if (run >= kWorthEncoding) {
      Pair(out, run, row[at]);
      at += run;
      continue;
    }
    const std::size_t literal = LiteralAt(row, at);
    if (literal >= kMinAbsolute) {
      Pair(out, 0, static_cast<std::uint8_t>(literal));
      out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(at),
                 row.begin() + static_cast<std::ptrdiff_t>(at + literal));
      // Absolute runs keep the data word-aligned: an odd one is followed by a pad byte.
      if (literal % 2 == 1) out.push_back(0);
      at += literal;
      continue;
    }
    // One or two bytes before a long run or the row's end: short encoded runs.
    const std::size_t end = at + literal;
    while (at < end) {
      const std::size_t same = std::min(RunAt(row, at), end - at);
      Pair(out, same, row[at]);
      at += same;
    }
  }
  Pair(out, 0, 0);
}

void EndRle8Bitmap(std::vector<std::uint8_t>& out) {
  Pair(out, 0, 1);
}

}  // namespace veldan
