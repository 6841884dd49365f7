#include "render/hsr_row.h"

#include <algorithm>
#include <cmath>

namespace veldan {

HsrRow::HsrRow(int width, int repeat, double zScale)
    : width_(width),
      repeat_(std::max(1, repeat)),
      eye_(2.0 * std::max(1, repeat)),
      same_(static_cast<std::size_t>(width)),
      z_(static_cast<std::size_t>(width)) {
  // The separation (1 - mu z) E / (2 - mu z) is E / 2 = the repeat on the far plane.
  // Each depth d takes the z whose separation is the program's, repeat - d x zScale
  // (nearer than the near plane it stays there), so that both algorithms hide the
  // same surface.
  for (int d = 0; d < 256; ++d) {
    const double shift = d * zScale;
    const double z = 2 * shift / (kMu * (repeat_ + shift));
    depthZ_[static_cast<std::size_t>(d)] = std::clamp(z, 0.0, 1.0);
  }
}

void HsrRow::Compute(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out) {
  const int w = width_;
  for (int x = 0; x < w; ++x) {
    z_[static_cast<std::size_t>(x)] = depthZ_[depth[static_cast<std::size_t>(x)]];
    same_[static_cast<std::size_t>(x)] = x;
  }
  for (int x = 0; x < w; ++x) {
    const double z = z_[static_cast<std::size_t>(x)];
    const int s = static_cast<int>(std::lround((1 - kMu * z) * eye_ / (2 - kMu * z)));
    int left = x - s / 2;
    int right = left + s;
    if (left < 0 || right >= w) continue;
    // Hidden-surface removal: the pair is linked only if nothing nearer stands on
    // either line of sight between the surface and the eyes.
    bool visible = true;
    double zt = z;
    for (int t = 1; visible && zt < 1; ++t) {
      zt = z + 2 * (2 - kMu * z) * t / (kMu * eye_);
      if (x - t < 0 || x + t >= w) break;
      visible =
          z_[static_cast<std::size_t>(x - t)] < zt && z_[static_cast<std::size_t>(x + t)] < zt;
    }
    if (!visible) continue;
    // Record right as linked to left, keeping every chain ordered left to right.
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
  // Free pixels take the pattern's column; linked ones the colour of their partner.
  for (int x = w - 1; x >= 0; --x) {
    const int partner = same_[static_cast<std::size_t>(x)];
    out[static_cast<std::size_t>(x)] = partner == x ? static_cast<std::uint16_t>(x % repeat_)
                                                    : out[static_cast<std::size_t>(partner)];
  }
}

}  // namespace veldan
