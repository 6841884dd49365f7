#pragma once
// Rows made N times finer ("classic" oversampled): the depth row and the pattern
// sampled N times finer, the links computed there in shifts of 1/N pixel, each output
// pixel the mean of its N samples' colours, or for indices the sample at its centre.
#include <cstdint>
#include <span>
#include <vector>

#include "core/stereo/links_engine.h"

namespace veldan {

class OversampledEngine final : public RowEngine {
 public:
  explicit OversampledEngine(int n);  // 2..kMaxOversample
  void Start(const HiddenRowSettings& settings, int width, RowPixels pixels) override;
  void Make(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> patternRow,
            std::span<std::uint8_t> out) override;

  // The settings N times finer.
  static HiddenRowSettings Finer(const HiddenRowSettings& settings, int n);

 private:
  int n_;
  int width_ = 0;
  RowPixels pixels_ = RowPixels::kIndices;
  LinksEngine fine_;
  std::vector<std::uint8_t> depth_;     // width x n
  std::vector<std::uint16_t> columns_;  // of the fine pattern row
};

}  // namespace veldan
