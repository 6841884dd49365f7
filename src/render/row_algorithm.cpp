/*
 * Chooses one of two engines by the row's width at construction and hides the choice from callers:
 * exactly one of core_ and wide_ is set. The core yields pattern bytes and the wide engine yields
 * column numbers, so each result the other engine lacks is built here, by looking colours up or by
 * joining bytes.
 */
#include "render/row_algorithm.h"

#include <algorithm>

#include "render/wide_row.h"

namespace veldan {

RowAlgorithm::RowAlgorithm(const HiddenRowSettings& settings, int width)
    : width_(width), repeat_(settings.repeatScale) {
  if (width <= kMaxHiddenRowWidth) {
    core_ = std::make_unique<HiddenRowWork>();
    StartHiddenRun(settings, width, *core_);
  } else {
    wide_ = std::make_unique<WideRow>(settings, width);
    columns_.resize(static_cast<std::size_t>(width));
  }
  scratch_.resize(static_cast<std::size_t>(std::max(repeat_, 0)));
}

// Defined here because destroying wide_ needs the complete WideRow, which the header only
// declares.
RowAlgorithm::~RowAlgorithm() = default;

void RowAlgorithm::ComputeIndexed(std::span<const std::uint8_t> depth,
                                  std::span<const std::uint8_t> pattern,
                                  std::span<std::uint8_t> out) {
  if (core_) {
    ComputeHiddenRow(depth, pattern, *core_, out);
    return;
  }
  wide_->Compute(depth, columns_);
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    out[x] = columns_[x] < pattern.size() ? pattern[columns_[x]] : 0;
  }
}

void RowAlgorithm::ComputeColumns(std::span<const std::uint8_t> depth,
                                  std::span<std::uint16_t> out) {
  if (wide_) {
    wide_->Compute(depth, out);
    return;
  }
  // The core carries bytes: a row of column numbers goes through it as its low
  // bytes, and, when the repeat passes 256 columns, once more as its high bytes.
  const auto w = static_cast<std::size_t>(width_);
  const std::size_t columns = scratch_.size();
  for (std::size_t i = 0; i < columns; ++i) scratch_[i] = static_cast<std::uint8_t>(i & 0xFF);
  // Both passes must use the same depth row, so that the two bytes of a pixel name one column.
  // With a repeat of 300, column 299 travels as 43 and then 1, and 43 | (1 << 8) gives 299 again.
  ComputeHiddenRow(depth, scratch_, *core_, std::span(low_).first(w));
  if (repeat_ > 256) {
    for (std::size_t i = 0; i < columns; ++i) scratch_[i] = static_cast<std::uint8_t>(i >> 8);
    ComputeHiddenRow(depth, scratch_, *core_, std::span(high_).first(w));
  } else {
    std::fill_n(high_.begin(), w, std::uint8_t{0});
  }
  for (std::size_t x = 0; x < w; ++x) {
    out[x] = static_cast<std::uint16_t>(low_[x] | (high_[x] << 8));
  }
}

}  // namespace veldan
