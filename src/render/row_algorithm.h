#pragma once
// The renderer's one door to the row algorithm. Rows up to the program's row buffer
// go through the core's own code, so that they are the interactive program's rows;
// wider rows go through the same link model written for any width (wide_row.h).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/stereo/hidden_row.h"

namespace veldan {

class WideRow;

class RowAlgorithm {
 public:
  RowAlgorithm(const HiddenRowSettings& settings, int width);
  ~RowAlgorithm();
  RowAlgorithm(const RowAlgorithm&) = delete;
  RowAlgorithm& operator=(const RowAlgorithm&) = delete;

  // One hidden row of pattern indices: `depth` and `out` hold the width's pixels,
  // `pattern` the tile's row (at least repeatScale entries).
  void ComputeIndexed(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> pattern,
                      std::span<std::uint8_t> out);
  // One hidden row of pattern columns: out[x] is the column of the tile's row whose
  // colour pixel x takes (what true-colour patterns need).
  void ComputeColumns(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out);

 private:
  int width_;
  int repeat_;
  std::unique_ptr<HiddenRowWork> core_;                  // rows up to kMaxHiddenRowWidth
  std::unique_ptr<WideRow> wide_;                        // wider rows
  std::array<std::uint8_t, kMaxHiddenRowWidth> low_{};   // column ids, low bytes
  std::array<std::uint8_t, kMaxHiddenRowWidth> high_{};  // and high bytes
  std::vector<std::uint8_t> scratch_;                    // the column numbers, a byte of each
  std::vector<std::uint16_t> columns_;                   // a wide row's columns
};

}  // namespace veldan
