#include "core/stereo/tileable_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/stereo/pattern_colours.h"

namespace veldan {

void TileableEngine::Start(const HiddenRowSettings& settings, int width, RowPixels pixels) {
  width_ = std::max(width, 0);
  repeat_ = std::max<int>(settings.repeatScale, 1);
  // A pattern narrower than the repeat is stretched over it.
  columns_of_ = std::clamp<int>(settings.patternWidth, 1, repeat_);
  pixels_ = pixels;
  shifts_ = DepthShiftsOf(settings);
  phase_.resize(static_cast<std::size_t>(width_));
  columns_.resize(static_cast<std::size_t>(width_));
}

void TileableEngine::Phases(std::span<const std::uint8_t> depth, std::span<double> out,
                            double& scale) {
  if (width_ == 0) return;
  auto rate = [&](int x) {
    const int s = repeat_ - shifts_.table[depth[static_cast<std::size_t>(x)]];
    return 1.0 / std::max(1, s);
  };
  // Repeats between pixel centres, by the trapezoid rule, round to pixel 0 again.
  double sum = 0;
  out[0] = 0;
  for (int x = 1; x < width_; ++x) {
    sum += (rate(x - 1) + rate(x)) / 2;
    out[static_cast<std::size_t>(x)] = sum;
  }
  const double total = sum + (rate(width_ - 1) + rate(0)) / 2;
  const double whole = std::max(1.0, std::round(total));
  scale = whole / total;
  for (double& p : out) p *= scale;
}

void TileableEngine::Make(std::span<const std::uint8_t> depth,
                          std::span<const std::uint8_t> patternRow, std::span<std::uint8_t> out) {
  double scale = 1;
  Phases(depth, phase_, scale);
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const double within = phase_[x] - std::floor(phase_[x]);
    columns_[x] = static_cast<std::uint16_t>(
        std::min(columns_of_ - 1, static_cast<int>(std::floor(within * columns_of_))));
  }
  PatternColours(columns_, patternRow, pixels_, out);
}

RowEngineMaker TileableEngineMaker() {
  return [] { return std::make_unique<TileableEngine>(); };
}

std::optional<int> TileableRepeat(int width, int repeat) {
  std::optional<int> best;
  const int low = std::max(1, repeat * 2 / 3);
  const int high = repeat * 3 / 2;
  for (int r = low; r <= high && r <= width; ++r) {
    if (width % r != 0) continue;
    if (!best || std::abs(r - repeat) < std::abs(*best - repeat)) best = r;
  }
  return best;
}

}  // namespace veldan
