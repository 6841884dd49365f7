#pragma once
// The row algorithm's link model for rows of any width (the program's is bounded by
// its 2048-pixel row buffer). It carries pattern columns instead of colours: the fill
// is the same for every row, so it is made once, and a row costs its links and its
// cut. Its extended row is wide enough that no link ever leaves it.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/stereo/hidden_row.h"

namespace veldan {

class WideRow {
 public:
  WideRow(const HiddenRowSettings& settings, int width);
  // out[x] (width entries): the pattern column pixel x takes, for depth row `depth`.
  void Compute(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out);

 private:
  HiddenRowSettings settings_;
  int width_;
  int first_ = 0;  // position of entry 0 of the extended row
  std::array<std::int16_t, 256> shiftTable_{};
  std::vector<std::uint16_t> fill_;    // the pattern column of every position
  std::vector<std::uint16_t> column_;  // the extended row being linked
  std::vector<std::int16_t> shift_;    // shifts of the picture's pixels
};

}  // namespace veldan
