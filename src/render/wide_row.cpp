/*
 * Builds a row by copying column numbers along links one repeat minus the depth's shift long. The
 * constructor prepares what all rows share: the shift table, the unlinked fill and an extended row
 * with margins for the longest link. Compute restores the fill, looks up the row's shifts, runs
 * the links in the order the symmetry asks for and cuts the picture's pixels out half a repeat to
 * the side.
 */
#include "render/wide_row.h"

#include <algorithm>
#include <cstring>

namespace veldan {

int FillColumn(std::int64_t x, int patternWidth, int repeat) {
  // The quotient truncates toward zero, as the core's fill does.
  const std::int64_t q = std::int64_t{patternWidth} * x / repeat;
  // The remainder can be negative left of the picture. With a pattern of 100 and a repeat of 80, x
  // = -90 gives q = -112 and r = -12, which becomes column 68.
  const auto r = static_cast<int>((patternWidth + q) % repeat);
  return r < 0 ? r + repeat : r;
}

WideRow::WideRow(const HiddenRowSettings& settings, int width)
    : settings_(settings), width_(std::max(width, 0)) {
  int minShift = 0;
  int maxShift = 0;
  for (int depth = 0; depth < 256; ++depth) {
    const std::int16_t s = DepthShift(depth, settings.zScale, settings.hideType);
    shiftTable_[static_cast<std::size_t>(depth)] = s;
    minShift = std::min<int>(minShift, s);
    maxShift = std::max<int>(maxShift, s);
  }
  // Every source a link may have (under SYMM the loops may start beyond the centre),
  // widened by the farthest a link or the window can reach from it.
  const int rs = std::max<int>(settings.repeatScale, 0);
  const int center = width_ / 2;
  // minShift is at most 0, so halving it here covers the lowest start of the right loop and,
  // mirrored below, the highest start of the left loop.
  const int sourceFirst = std::min(0, center + minShift / 2);
  const int sourceLast = std::max(width_ - 1, center - minShift / 2);
  const int reach = rs + std::max(-minShift, maxShift) + rs / 2 + 1;
  first_ = sourceFirst - reach;
  const int last = sourceLast + reach;
  const auto size = static_cast<std::size_t>(last - first_ + 1);
  fill_.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    const std::int64_t x = first_ + static_cast<std::int64_t>(i);
    fill_[i] = static_cast<std::uint16_t>(rs > 0 ? FillColumn(x, settings.patternWidth, rs) : 0);
  }
  column_.resize(size);
  shift_.assign(static_cast<std::size_t>(width_), 0);
}

void WideRow::Compute(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out) {
  const int w = width_;
  if (w == 0) return;
  std::memcpy(column_.data(), fill_.data(), fill_.size() * sizeof(std::uint16_t));
  const int n = std::min(w, static_cast<int>(depth.size()));
  for (int x = 0; x < n; ++x)
    shift_[static_cast<std::size_t>(x)] = shiftTable_[depth[static_cast<std::size_t>(x)]];
  // Pixels beyond a short depth row count as depth 0, which need not mean shift 0.
  for (int x = n; x < w; ++x) shift_[static_cast<std::size_t>(x)] = shiftTable_[0];

  std::uint16_t* c = column_.data() - first_;  // c[x] is position x
  const std::int16_t* s = shift_.data();
  const int rs = settings_.repeatScale;
  // Pixels outside the picture have no depth: shift 0.
  auto shiftOf = [&](int x) { return (x >= 0 && x < w) ? s[x] : 0; };
  auto right = [&](int from, int to) {
    // Ascending order lets links chain: with a repeat of 100 and a shift of 10, position 5 sets
    // 95, which later sets 185. Running downwards would copy columns not yet linked.
    int x = from;
    for (; x < 0 && x < to; ++x) c[x + rs] = c[x];
    for (; x < to; ++x) c[x + rs - s[x]] = c[x];
  };
  auto left = [&](int from) {
    int x = from;
    for (; x >= w; --x) c[x - rs + shiftOf(x)] = c[x];
    for (; x >= 0; --x) c[x - rs + s[x]] = c[x];
  };
  const int center = w / 2;
  const int hr = rs / 2;
  switch (settings_.symmetry) {
    case Symmetry::kLtr:
      right(0, w);
      for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(x)] = c[x + hr];
      break;
    case Symmetry::kRtl:
      left(w - 1);
      for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(x)] = c[x - hr];
      break;
    case Symmetry::kSymm: {
      // Both loops start from the shift at the centre, moved by half of it in opposite directions.
      // The cuts then meet at the centre: with a repeat of 100 the neighbours come from center -
      // 51 and center + 50.
      const int h = s[center] / 2;
      right(center + h, w);
      left(center - h);
      for (int x = center; x < w; ++x) out[static_cast<std::size_t>(x)] = c[x + hr];
      for (int x = 0; x < center; ++x) out[static_cast<std::size_t>(x)] = c[x - hr];
      break;
    }
  }
}

}  // namespace veldan
