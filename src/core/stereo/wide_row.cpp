#include "core/stereo/wide_row.h"

#include <algorithm>
#include <cstring>

#include "core/stereo/row_links.h"

namespace veldan {

WideRow::WideRow(const HiddenRowSettings& settings, int width)
    : settings_(settings), width_(std::max(width, 0)) {
  const DepthShifts shifts = DepthShiftsOf(settings);
  shiftTable_ = shifts.table;
  // Every source a link may have (under SYMM the loops may start beyond the centre),
  // widened by the farthest a link or the window can reach from it.
  const int rs = std::max<int>(settings.repeatScale, 0);
  const int center = width_ / 2;
  const int sourceFirst = std::min(0, center + shifts.min / 2);
  const int sourceLast = std::max(width_ - 1, center - shifts.min / 2);
  const int reach = rs + std::max(-shifts.min, shifts.max) + rs / 2 + 1;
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
  for (int x = n; x < w; ++x) shift_[static_cast<std::size_t>(x)] = shiftTable_[0];

  std::uint16_t* c = column_.data() - first_;  // c[x] is position x
  const std::int16_t* s = shift_.data();
  const int rs = settings_.repeatScale;
  // Under SYMM the loops may start outside the picture, where pixels have no depth
  // (shift 0); the extended row holds every target, so no link needs a guard.
  LinkInOrder(
      settings_.symmetry, w, s,
      [&](int from, int to) {
        int x = from;
        for (; x < 0 && x < to; ++x) c[x + rs] = c[x];
        LinkRightInside(c, s, rs, x, to);
      },
      [&](int from) {
        int x = from;
        for (; x >= w; --x) c[x - rs] = c[x];
        LinkLeftInside(c, s, rs, x);
      });
  CutInOrder(settings_.symmetry, w, rs / 2,
             [&](int from, int to, int offset) { CutWindow(c, from, to, offset, out.data()); });
}

}  // namespace veldan
