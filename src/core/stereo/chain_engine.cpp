/*
 * Joins the linked pixels of a row into chains with a union-find over its columns. Start must come
 * first, since it sizes the buffers and builds the shift table; Make then finds the roots, folds
 * them into pattern columns and has PatternColours write the row. Roots resets parent_ each time,
 * so no row depends on the last.
 */
#include "core/stereo/chain_engine.h"

#include <algorithm>

#include "core/stereo/pattern_colours.h"

namespace veldan {

void ChainEngine::Start(const HiddenRowSettings& settings, int width, RowPixels pixels) {
  width_ = std::max(width, 0);
  repeat_ = std::max<int>(settings.repeatScale, 1);
  patternWidth_ = std::max<int>(settings.patternWidth, 1);
  pixels_ = pixels;
  shifts_ = DepthShiftsOf(settings);
  parent_.resize(static_cast<std::size_t>(width_));
  columns_.resize(static_cast<std::size_t>(width_));
}

// Ends because a parent is never right of its child.
int ChainEngine::Find(int x) {
  while (parent_[static_cast<std::size_t>(x)] != x) {
    int& up = parent_[static_cast<std::size_t>(x)];
    up = parent_[static_cast<std::size_t>(up)];  // halves the path as it goes
    x = up;
  }
  return x;
}

void ChainEngine::Roots(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out) {
  for (int x = 0; x < width_; ++x) parent_[static_cast<std::size_t>(x)] = x;
  for (int x = 0; x < width_; ++x) {
    const int separation = std::max(1, repeat_ - shifts_.table[depth[static_cast<std::size_t>(x)]]);
    // Repeat 100 and shift 20 link 160 with 240 for x = 200; an odd separation puts the extra
    // pixel on the right.
    const int left = x - separation / 2;
    const int right = left + separation;
    if (left < 0 || right >= width_) continue;
    const int a = Find(left);
    const int b = Find(right);
    // The smaller root stays: a chain's root is its leftmost pixel.
    if (a != b) parent_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
  }
  for (int x = 0; x < width_; ++x) {
    out[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(Find(x));
  }
}

void ChainEngine::Make(std::span<const std::uint8_t> depth,
                       std::span<const std::uint8_t> patternRow, std::span<std::uint8_t> out) {
  // columns_ holds the roots first, then their pattern columns in place.
  Roots(depth, columns_);
  for (std::uint16_t& c : columns_) c = static_cast<std::uint16_t>(c % patternWidth_);
  PatternColours(columns_, patternRow, pixels_, out);
}

RowEngineMaker ChainEngineMaker() {
  return [] { return std::make_unique<ChainEngine>(); };
}

}  // namespace veldan
