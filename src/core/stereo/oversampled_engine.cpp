/*
 * Repeats each depth n times, has the links engine work out columns for a row n times as wide,
 * then reduces every n of them to one pixel. Start sizes the two buffers and must come before
 * Make, which overwrites them on each row.
 */
#include "core/stereo/oversampled_engine.h"

#include <algorithm>

namespace veldan {

HiddenRowSettings OversampledEngine::Finer(const HiddenRowSettings& settings, int n) {
  HiddenRowSettings fine = settings;
  fine.zScale = settings.zScale * n;
  fine.repeatScale = static_cast<std::int16_t>(settings.repeatScale * n);
  fine.patternWidth = static_cast<std::int16_t>(settings.patternWidth * n);
  return fine;
}

OversampledEngine::OversampledEngine(int n) : n_(n) {}

void OversampledEngine::Start(const HiddenRowSettings& settings, int width, RowPixels pixels) {
  width_ = std::max(width, 0);
  pixels_ = pixels;
  // Indices whatever `pixels` says: only the inner engine's Columns is called, and Make looks the
  // colours up itself.
  fine_.Start(Finer(settings, n_), width_ * n_, RowPixels::kIndices);
  depth_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(n_));
  columns_.resize(depth_.size());
}

void OversampledEngine::Make(std::span<const std::uint8_t> depth,
                             std::span<const std::uint8_t> patternRow,
                             std::span<std::uint8_t> out) {
  const auto n = static_cast<std::size_t>(n_);
  const auto w = static_cast<std::size_t>(width_);
  for (std::size_t x = 0; x < w; ++x) {
    for (std::size_t k = 0; k < n; ++k) depth_[x * n + k] = depth[x];
  }
  // Column c of the fine pattern row is column c / n of the pattern's row.
  fine_.Columns(depth_, columns_);
  if (pixels_ == RowPixels::kIndices) {
    // Indices cannot be averaged. With n = 4, pixel 2 reads entry 10; a fine column of 13 there is
    // pattern column 3.
    for (std::size_t x = 0; x < w; ++x) out[x] = patternRow[columns_[x * n + n / 2] / n];
    return;
  }
  for (std::size_t x = 0; x < w; ++x) {
    unsigned sum[3] = {0, 0, 0};
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint8_t* c =
          patternRow.data() + 3 * static_cast<std::size_t>(columns_[x * n + k] / n);
      sum[0] += c[0];
      sum[1] += c[1];
      sum[2] += c[2];
    }
    for (std::size_t i = 0; i < 3; ++i) {
      // Adding n / 2 rounds to nearest: with n = 4, a sum of 10 gives 3.
      out[3 * x + i] = static_cast<std::uint8_t>((sum[i] + n / 2) / n);
    }
  }
}

}  // namespace veldan
