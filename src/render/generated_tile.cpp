/*
 * Makes a dot or noise tile from a seed and stores it in the tile's bottom-up row order. PutRows
 * takes its row size from the tile, so width, height and trueColor must be set before it is
 * called.
 */
#include "render/generated_tile.h"

#include <algorithm>

#include "core/patterns/dot_tile.h"
#include "core/patterns/noise_tile.h"

namespace veldan {
namespace {

// Rows top row first into the tile's bottom-up rows.
void PutRows(const std::vector<std::uint8_t>& topFirst, PatternTile& tile) {
  const std::size_t rowBytes = static_cast<std::size_t>(tile.width) * tile.BytesPerPixel();
  tile.pixels.resize(topFirst.size());
  for (int y = 0; y < tile.height; ++y) {
    // In a tile of height 3, source row 0 lands in row 2 and row 1 stays in place.
    std::copy_n(
        topFirst.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
        tile.pixels.begin() + static_cast<std::ptrdiff_t>((tile.height - 1 - y) * rowBytes));
  }
}

}  // namespace

PatternTile GeneratedTile(const GeneratedPattern& pattern, int width, int height,
                          std::uint32_t seed) {
  PatternTile tile;
  tile.width = width;
  tile.height = height;
  if (pattern.kind == GeneratedPattern::Kind::kDots) {
    const DotTile dots = MakeDotTile(width, height, pattern.colours, seed);
    tile.palette = dots.colours;
    // Filled up to 256 entries so that any byte used as an index has one.
    tile.palette.resize(256);
    PutRows(dots.indices, tile);
    return tile;
  }
  tile.trueColor = !pattern.grey;
  if (pattern.grey) {
    for (int v = 0; v < 256; ++v) {
      const auto g = static_cast<std::uint8_t>(v);
      tile.palette.push_back(Rgb8{g, g, g});
    }
  }
  // One channel for grey, whose value is its own palette index, or three for colour, matching the
  // trueColor set above.
  PutRows(NoiseTile(pattern.noise, width, height, pattern.grey ? 1 : 3, seed), tile);
  return tile;
}

}  // namespace veldan
