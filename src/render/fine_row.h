#pragma once
// Rows made N times finer (--oversample): the depth row and the pattern sampled N
// times finer, the links computed there in shifts of 1/N pixel, each output pixel
// the mean of its N samples' colours, or for indices the sample at its centre.
#include <cstdint>
#include <span>
#include <vector>

#include "render/row_algorithm.h"

namespace veldan {

class FineRow {
 public:
  // `settings` are the row's at pixel scale; `n` 2..8.
  FineRow(const HiddenRowSettings& settings, int width, int n);
  // One row: `depth` the width's depths, `patternRow` the tile's row (indices, or
  // red, green, blue when `trueColor`), `out` the width's pixels.
  void Compute(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> patternRow,
               bool trueColor, std::span<std::uint8_t> out);

  // The settings N times finer.
  static HiddenRowSettings Finer(const HiddenRowSettings& settings, int n);

 private:
  int width_;
  int n_;
  RowAlgorithm fine_;
  std::vector<std::uint8_t> depth_;     // width x n
  std::vector<std::uint16_t> columns_;  // of the fine pattern row
};

}  // namespace veldan
