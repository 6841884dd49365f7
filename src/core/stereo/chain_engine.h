#pragma once
// Rows whose linked pixels form chains, each chain coloured from its root, the
// chain's leftmost pixel: the rows of texture-mapped pictures, where a chain takes the
// texture's colour at its root. Every pixel's pair is placed symmetrically about it,
// the far plane's pairs a repeat apart.
#include <cstdint>
#include <span>
#include <vector>

#include "core/stereo/row_engine.h"
#include "core/stereo/row_links.h"

namespace veldan {

class ChainEngine final : public RowEngine {
 public:
  ChainEngine() = default;
  void Start(const HiddenRowSettings& settings, int width, RowPixels pixels) override;
  // Pixel x takes column root(x) mod the pattern's width of `patternRow`: a pattern
  // as wide as the picture gives each chain the colour at its root.
  void Make(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> patternRow,
            std::span<std::uint8_t> out) override;
  // out[x]: the root of pixel x's chain.
  void Roots(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out);

 private:
  int Find(int x);

  int width_ = 0;
  int repeat_ = 1;
  int patternWidth_ = 1;
  RowPixels pixels_ = RowPixels::kIndices;
  DepthShifts shifts_;
  std::vector<int> parent_;
  std::vector<std::uint16_t> columns_;
};

RowEngineMaker ChainEngineMaker();

}  // namespace veldan
