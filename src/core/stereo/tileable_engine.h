#pragma once
// Rows that join themselves round the picture's width, for pictures that tile side
// by side with no seam. Links that wrap round a row close only when the row holds a
// whole number of repeats; a row's nearer parts hold more than the far plane does, so
// each row's separations are scaled alike, by the least that makes its repeats a
// whole number (at most half a repeat over the width).
//
// A pixel's colour is the pattern's at its place within its repeat, counted along the
// row and round the join. The places are steps of the repeat no finer than the row's
// nearest part holds pixels, so that every step holds a pixel in every repeat: each
// pixel's colour comes again at its own place one repeat on, its separation to the
// right give or take less than a pixel, across the join as inside. (Linking the
// separations' whole pixels round the width instead merges a row's chains into a
// handful: a circle's links close into few loops.)
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/stereo/row_engine.h"
#include "core/stereo/row_links.h"

namespace veldan {

class TileableEngine final : public RowEngine {
 public:
  void Start(const HiddenRowSettings& settings, int width, RowPixels pixels) override;
  void Make(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> patternRow,
            std::span<std::uint8_t> out) override;
  // out[x]: the repeats counted from pixel 0 to pixel x, the row's scale applied
  // (a whole number at the width); the row's scale into `scale`.
  void Phases(std::span<const std::uint8_t> depth, std::span<double> out, double& scale);
  // out[x]: pixel x's place, counted in steps from pixel 0 (step s lies in repeat
  // s / steps); the steps of one repeat returned. Every step of the row holds a pixel.
  int Places(std::span<const std::uint8_t> depth, std::span<int> out);

 private:
  int width_ = 0;
  int repeat_ = 1;
  int columns_of_ = 1;  // the pattern's columns one repeat takes
  RowPixels pixels_ = RowPixels::kIndices;
  DepthShifts shifts_;
  int repeats_ = 1;  // the last row's, a whole number
  std::vector<double> phase_;
  std::vector<int> places_;
  std::vector<std::uint16_t> columns_;
};

RowEngineMaker TileableEngineMaker();

// The far plane's separation of a tileable row `width` pixels wide: the divisor of
// the width nearest `repeat` (the smaller of two as near), from two thirds of it to
// half as much again; nullopt when the width has none there.
std::optional<int> TileableRepeat(int width, int repeat);

}  // namespace veldan
