/*
 * Computes a row at n times the width and brings it back to pixel width. Compute repeats each
 * depth n times, has the row algorithm choose a pattern column for each fine sample, then reduces
 * every n samples to one pixel. The buffers are members reused from row to row, so one object
 * handles one row at a time.
 */
#include "render/fine_row.h"

namespace veldan {

HiddenRowSettings FineRow::Finer(const HiddenRowSettings& settings, int n) {
  HiddenRowSettings fine = settings;
  fine.zScale = settings.zScale * n;
  fine.repeatScale = static_cast<std::int16_t>(settings.repeatScale * n);
  fine.patternWidth = static_cast<std::int16_t>(settings.patternWidth * n);
  return fine;
}

FineRow::FineRow(const HiddenRowSettings& settings, int width, int n)
    : width_(width),
      n_(n),
      fine_(Finer(settings, n), width * n),
      depth_(static_cast<std::size_t>(width) * static_cast<std::size_t>(n)),
      columns_(depth_.size()) {}

void FineRow::Compute(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> patternRow,
                      bool trueColor, std::span<std::uint8_t> out) {
  const auto n = static_cast<std::size_t>(n_);
  const auto w = static_cast<std::size_t>(width_);
  for (std::size_t x = 0; x < w; ++x) {
    for (std::size_t k = 0; k < n; ++k) depth_[x * n + k] = depth[x];
  }
  // Column c of the fine pattern row is column c / n of the tile's row.
  fine_.ComputeColumns(depth_, columns_);
  if (!trueColor) {
    // Indices cannot be averaged, as the mean of two may name an unrelated colour. With n = 4 the
    // pixel takes sample 2, and fine column 10 there means tile column 2.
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
      // Adding n / 2 rounds to nearest: with n = 2, a sum of 255 gives 128.
      out[3 * x + i] = static_cast<std::uint8_t>((sum[i] + n / 2) / n);
    }
  }
}

}  // namespace veldan
