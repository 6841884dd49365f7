#pragma once
// The median of n values by a fixed network of comparisons, for many sets of n at
// once so that each comparison runs in vector steps across them.
#include <array>
#include <cstdint>
#include <vector>

namespace veldan {

class MedianNetwork {
 public:
  // The most values a set may have.
  static constexpr int kMaxValues = 64;

  // For sets of n values, 1..kMaxValues.
  explicit MedianNetwork(int n);

  // `values` holds n rows of `count` values, `stride` apart: row k the k-th value of
  // each set. Afterwards row MedianRow() holds each set's (n / 2)-th smallest (from 0:
  // the median, the upper one for even n); the other rows are reordered.
  void Apply(float* values, int stride, int count) const;

  int MedianRow() const { return median_; }
  int Comparisons() const { return static_cast<int>(pairs_.size()); }

 private:
  std::vector<std::array<std::uint8_t, 2>> pairs_;  // (a, b): the smaller to a
  int median_ = 0;
};

}  // namespace veldan
