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
  places_.resize(static_cast<std::size_t>(width_));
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
  repeats_ = static_cast<int>(whole);
  scale = whole / total;
  for (double& p : out) p *= scale;
}

namespace {

// Phases a hair below a whole number of steps count as that number: the far plane's
// phases are sums of 1 / repeat, which binary fractions miss by an ulp.
constexpr double kSlack = 1e-9;

// Whether `places` (from 0, rising) leave no step of `total` empty.
bool EveryStepHeld(std::span<const int> places, int total) {
  if (places.empty() || places.front() != 0 || places.back() != total - 1) return false;
  for (std::size_t x = 1; x < places.size(); ++x) {
    if (places[x] - places[x - 1] > 1) return false;
  }
  return true;
}

}  // namespace

int TileableEngine::Places(std::span<const std::uint8_t> depth, std::span<int> out) {
  if (width_ == 0) return 1;
  double scale = 1;
  Phases(depth, phase_, scale);
  const int whole = repeats_;
  // The widest stretch between neighbouring pixels (round the join too) sets the
  // steps: no step may be narrower than it, or a repeat would leave one empty.
  double widest = static_cast<double>(whole) - phase_.back();
  for (std::size_t x = 1; x < phase_.size(); ++x)
    widest = std::max(widest, phase_[x] - phase_[x - 1]);
  int steps = std::clamp(static_cast<int>(std::floor(1 / widest + kSlack)), 1, columns_of_);
  // Rounding may still leave a step empty where a stretch is as wide as a step: one
  // step fewer then.
  for (;; --steps) {
    for (std::size_t x = 0; x < phase_.size(); ++x) {
      out[x] = static_cast<int>(std::floor(phase_[x] * steps + kSlack));
    }
    if (steps == 1 || EveryStepHeld(out.first(phase_.size()), whole * steps)) return steps;
  }
}

void TileableEngine::Make(std::span<const std::uint8_t> depth,
                          std::span<const std::uint8_t> patternRow, std::span<std::uint8_t> out) {
  const int steps = Places(depth, places_);
  // Each step takes the pattern's column at its middle.
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const int step = places_[x] % steps;
    columns_[x] = static_cast<std::uint16_t>((2 * step + 1) * columns_of_ / (2 * steps));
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
