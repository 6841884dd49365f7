#include "core/stereo/hsr_row.h"

#include <algorithm>
#include <cmath>

namespace veldan {

HsrRow::HsrRow(int width, int repeat, double zScale, bool crossEyed)
    : width_(width),
      repeat_(std::max(1, repeat)),
      eye_(2.0 * std::max(1, repeat)),
      same_(static_cast<std::size_t>(width)),
      distance_(static_cast<std::size_t>(width)),
      hidden_(static_cast<std::size_t>(width)),
      linked_(static_cast<std::size_t>(width)) {
  // Each depth d takes the program's separation, repeat -/+ d x zScale (less for the
  // nearer when the eyes look past the picture, more when they cross in front of it),
  // so that both algorithms hide the same surface; nearer than the near plane, at
  // 0.6 repeats from the far one, it stays there. With the eyes one unit from the
  // picture and E apart, a point at distance t is seen at separation E (t - 1) / t
  // behind the picture and E (1 - t) / t in front of it.
  const double sign = crossEyed ? 1 : -1;
  const double deepest = kDepthOfField * repeat_;
  for (int d = 0; d < 256; ++d) {
    const double separation = repeat_ + sign * std::min(d * zScale, deepest);
    separation_[static_cast<std::size_t>(d)] = static_cast<int>(std::lround(separation));
    distanceOf_[static_cast<std::size_t>(d)] = eye_ / (eye_ + sign * separation);
  }
  nearest_ = eye_ / (eye_ + sign * (repeat_ + sign * deepest));
}

// Hidden-surface removal: a point is seen only if nothing nearer stands on either
// line of sight between it and the eyes. Each line comes nearer by 2 t / E of the
// point's distance t pixels aside; past the near plane nothing can stand on it.
bool HsrRow::Visible(int x) const {
  const double distance = distance_[static_cast<std::size_t>(x)];
  for (int t = 1;; ++t) {
    const double line = distance * (1 - 2 * t / eye_);
    if (x - t < 0 || x + t >= width_) return true;
    if (distance_[static_cast<std::size_t>(x - t)] <= line ||
        distance_[static_cast<std::size_t>(x + t)] <= line)
      return false;
    if (line <= nearest_) return true;
  }
}

// Records right as linked to left, keeping every chain ordered left to right.
void HsrRow::Link(int left, int right) {
  linked_[static_cast<std::size_t>(left)] |= kLeftEnd;
  linked_[static_cast<std::size_t>(right)] |= kRightEnd;
  int l = same_[static_cast<std::size_t>(left)];
  while (l != left && l != right) {
    if (l < right) {
      left = l;
      l = same_[static_cast<std::size_t>(left)];
    } else {
      same_[static_cast<std::size_t>(left)] = right;
      left = right;
      l = same_[static_cast<std::size_t>(left)];
      right = l;
    }
  }
  same_[static_cast<std::size_t>(left)] = right;
}

// The pattern's column for a pixel no link ties to a pixel on its right. The last
// repeat of the row starts the chains that carry the pattern leftwards, in order.
// Elsewhere such a pixel is seen by one eye only, beside a nearer surface: its own
// column would repeat the columns the chains carry there and match them at
// separations no surface has, so it takes one scattered by its position, as a
// random dot would be.
std::uint16_t HsrRow::FreeColumn(int x) const {
  if (x >= width_ - repeat_) return static_cast<std::uint16_t>(x % repeat_);
  const std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u;
  return static_cast<std::uint16_t>((h >> 16) % static_cast<std::uint32_t>(repeat_));
}

void HsrRow::Compute(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out) {
  const int w = width_;
  for (int x = 0; x < w; ++x) {
    distance_[static_cast<std::size_t>(x)] = distanceOf_[depth[static_cast<std::size_t>(x)]];
    same_[static_cast<std::size_t>(x)] = x;
  }
  for (int x = 0; x < w; ++x) {
    hidden_[static_cast<std::size_t>(x)] = 0;
    linked_[static_cast<std::size_t>(x)] = 0;
  }
  for (int x = 0; x < w; ++x) {
    const int s = separation_[depth[static_cast<std::size_t>(x)]];
    const int left = x - s / 2;
    const int right = left + s;
    if (left < 0 || right >= w) continue;
    if (!Visible(x)) {
      hidden_[static_cast<std::size_t>(x)] = 1;
      continue;
    }
    Link(left, right);
  }
  // A hidden point's pair is still linked where neither pixel already shows its eye
  // another point: only a pixel seen twice by one eye makes an echo, and a pixel left
  // free beside an edge would match nothing and read as the nearer surface.
  for (int x = 0; x < w; ++x) {
    if (hidden_[static_cast<std::size_t>(x)] == 0) continue;
    const int s = separation_[depth[static_cast<std::size_t>(x)]];
    const int left = x - s / 2;
    const int right = left + s;
    if ((linked_[static_cast<std::size_t>(left)] & kLeftEnd) == 0 &&
        (linked_[static_cast<std::size_t>(right)] & kRightEnd) == 0)
      Link(left, right);
  }
  // Free pixels take the pattern's column; linked ones the colour of their partner.
  for (int x = w - 1; x >= 0; --x) {
    const int partner = same_[static_cast<std::size_t>(x)];
    out[static_cast<std::size_t>(x)] =
        partner == x ? FreeColumn(x) : out[static_cast<std::size_t>(partner)];
  }
}

}  // namespace veldan
