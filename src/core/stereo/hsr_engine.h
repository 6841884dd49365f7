#pragma once
// The symmetric algorithm with hidden-surface removal (hsr_row.h) as a row engine
// ("hsr"): the eyes cross in front of the picture for INVERT.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/stereo/hsr_row.h"
#include "core/stereo/row_engine.h"

namespace veldan {

class HsrEngine final : public RowEngine {
 public:
  void Start(const HiddenRowSettings& settings, int width, RowPixels pixels) override;
  void Make(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> patternRow,
            std::span<std::uint8_t> out) override;

 private:
  RowPixels pixels_ = RowPixels::kIndices;
  std::optional<HsrRow> row_;
  std::vector<std::uint16_t> columns_;
};

}  // namespace veldan
