/*
 * Builds the tiles a render repeats: read from a picture file, drawn from random numbers, or
 * enlarged from another tile. Each is stored from the bottom row up, the order in which
 * RowFromBottom looks rows up. Loading and magnifying throw ImageError for a tile over the width
 * or byte limit, before its pixels are allocated.
 */
#include "render/pattern_tile.h"

#include <cstring>

#include "core/palette/start_palette.h"
#include "render/open_image.h"

namespace veldan {
namespace {

// A pattern is held whole: at most this many bytes.
constexpr std::size_t kMaxPatternBytes = std::size_t{256} << 20;

std::vector<Rgb8> StartPalette8() {
  std::vector<Rgb8> palette;
  for (const Rgb6& c : StartPalette()) palette.push_back(Widen6(c));
  return palette;
}

}  // namespace

PatternTile LoadPattern(const std::string& path) {
  std::unique_ptr<ImageRows> image = OpenImage(path);
  const ImageInfo& info = image->Info();
  if (info.width > kMaxPatternWidth) {
    throw ImageError("too wide for a pattern: " + std::to_string(info.width) + " pixels (at most " +
                     std::to_string(kMaxPatternWidth) + ")");
  }
  const std::size_t rowBytes = info.RowBytes();
  if (rowBytes * static_cast<std::size_t>(info.height) > kMaxPatternBytes) {
    throw ImageError("too large for a pattern");
  }
  PatternTile tile;
  tile.width = static_cast<int>(info.width);
  tile.height = static_cast<int>(info.height);
  tile.trueColor = info.kind == PixelKind::kRgb;
  if (info.kind == PixelKind::kIndexed) {
    tile.palette = info.palette;
    // With 256 entries, every possible index byte has a colour to look up.
    tile.palette.resize(256);
  } else if (info.kind == PixelKind::kGrey) {
    // Entry v is grey v, so grey samples serve as indices unchanged.
    for (int v = 0; v < 256; ++v) {
      const auto g = static_cast<std::uint8_t>(v);
      tile.palette.push_back(Rgb8{g, g, g});
    }
  }
  tile.pixels.resize(rowBytes * static_cast<std::size_t>(info.height));
  for (int r = 0; r < tile.height; ++r) {
    // Stored from the bottom row up, whatever order the file has.
    const int k = info.bottomUp ? r : tile.height - 1 - r;
    // In a top-down file of 3 rows, reads 0, 1 and 2 land in tile rows 2, 1 and 0.
    image->ReadRow(
        std::span(tile.pixels).subspan(static_cast<std::size_t>(k) * rowBytes, rowBytes));
  }
  return tile;
}

PatternTile RandomPattern(int width, int height, Random& random) {
  PatternTile tile;
  tile.width = width;
  tile.height = height;
  tile.palette = StartPalette8();
  tile.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Made as the program makes its file: the top screen row first, which is the
  // file's bottom row; one draw per pixel.
  const int midColumn = width / 2;
  const int midRow = height / 2;
  std::size_t at = 0;
  for (int r = height - 1; r >= 0; --r) {
    for (int c = 0; c < width; ++c) {
      // Drawn even on the middle row, where it is multiplied by zero: skipping a draw would shift
      // the random sequence for all later pixels.
      const auto R = static_cast<std::int64_t>(random.Next(5));
      // In a 100 x 100 tile, c = 0 and r = 99 with R = 4 give 1024 + 50 - 98 = 976, which is 208
      // modulo 256.
      const std::int64_t value = (1024 + (midColumn - c) + (R - 2) * (midRow - r)) % 256;
      // The remainder keeps the sign of the sum, which can fall below zero in a tall tile: -1974
      // leaves -182, stored as 74.
      tile.pixels[at++] = static_cast<std::uint8_t>(value < 0 ? value + 256 : value);
    }
  }
  return tile;
}

PatternTile Magnify(const PatternTile& tile, int factor) {
  if (factor <= 1) return tile;
  PatternTile big = tile;
  big.width = tile.width * factor;
  big.height = tile.height * factor;
  const int bpp = tile.BytesPerPixel();
  const std::size_t rowBytes = static_cast<std::size_t>(big.width) * bpp;
  if (big.width > kMaxPatternWidth ||
      rowBytes * static_cast<std::size_t>(big.height) > kMaxPatternBytes) {
    throw ImageError("too large for a pattern once magnified " + std::to_string(factor) + " times");
  }
  big.pixels.assign(rowBytes * static_cast<std::size_t>(big.height), 0);
  for (int y = 0; y < big.height; ++y) {
    // Integer division repeats the source: with factor 3, rows 0 to 2 all copy tile row 0, and
    // columns likewise.
    const std::uint8_t* from =
        tile.pixels.data() + static_cast<std::size_t>(y / factor) * tile.width * bpp;
    std::uint8_t* to = big.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
    for (int x = 0; x < big.width; ++x) {
      std::memcpy(to + static_cast<std::size_t>(x) * bpp,
                  from + static_cast<std::size_t>(x / factor) * bpp, static_cast<std::size_t>(bpp));
    }
  }
  return big;
}

}  // namespace veldan
