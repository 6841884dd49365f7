#pragma once
// The pattern a render repeats: a tile held whole, from a file or made by the
// program's own random-dot generator, optionally magnified.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/random.h"
#include "image/image_rows.h"

namespace veldan {

// The widest pattern the row algorithm takes (its pattern width is 16-bit).
inline constexpr int kMaxPatternWidth = 32767;

struct PatternTile {
  int width = 0;
  int height = 0;
  bool trueColor = false;            // rows of red, green, blue; else palette indices
  std::vector<Rgb8> palette;         // indexed: 256 entries (a short table filled with black)
  std::vector<std::uint8_t> pixels;  // rows from the bottom row up

  int BytesPerPixel() const { return trueColor ? 3 : 1; }
  // Row k counted from the bottom; the tile repeats upward.
  std::span<const std::uint8_t> RowFromBottom(std::int64_t k) const {
    const auto r = static_cast<std::size_t>(k % height);
    const std::size_t bytes = static_cast<std::size_t>(width) * BytesPerPixel();
    return std::span(pixels).subspan(r * bytes, bytes);
  }
};

// The picture at `path` (grey pictures become indices with a grey palette); an
// ImageError when it cannot be read or is too big for a pattern.
PatternTile LoadPattern(const std::string& path);
// The program's random-dot pattern of width x height (its own is 100 x 100): a
// ramp leaving the middle row by random multiples of the distance from it, with the
// program's start palette.
PatternTile RandomPattern(int width, int height, Random& random);
// Every pixel made a factor x factor block.
PatternTile Magnify(const PatternTile& tile, int factor);

}  // namespace veldan
