/*
 * Turns a picture file into plain RGB rows and spreads them over a picture of another size.
 * LoadTexture unpacks the tile to three bytes a pixel, TextureOver repeats it by remainders, and
 * TexturePattern turns that result upside down into a pattern's row order. The texture's width and
 * height must be above 0, as both are divisors.
 */
#include "render/texture.h"

#include <algorithm>

namespace veldan {

Texture LoadTexture(const std::string& path) {
  const PatternTile tile = LoadPattern(path);
  Texture t{tile.width, tile.height, {}};
  t.rgb.reserve(static_cast<std::size_t>(tile.width) * tile.height * 3);
  for (int y = 0; y < tile.height; ++y) {
    // The tile counts its rows from the bottom: in one 100 high, y = 0 asks for row 99, the top
    // one.
    const std::span<const std::uint8_t> row = tile.RowFromBottom(tile.height - 1 - y);
    for (int x = 0; x < tile.width; ++x) {
      if (tile.trueColor) {
        t.rgb.insert(t.rgb.end(), row.begin() + 3 * x, row.begin() + 3 * x + 3);
      } else {
        // Without true colour a pixel is one byte, an index into the palette.
        const Rgb8 c = tile.palette[row[static_cast<std::size_t>(x)]];
        t.rgb.insert(t.rgb.end(), {c.red, c.green, c.blue});
      }
    }
  }
  return t;
}

std::vector<std::uint8_t> TextureOver(const Texture& texture, int width, int height) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // With a texture 100 high, picture row 250 takes texture row 50. The cast comes before the
    // products, so they are made in std::size_t and not in int.
    const std::uint8_t* row =
        texture.rgb.data() + static_cast<std::size_t>(y % texture.height) * texture.width * 3;
    std::uint8_t* to = out.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* c = row + static_cast<std::size_t>(x % texture.width) * 3;
      to[3 * x] = c[0];
      to[3 * x + 1] = c[1];
      to[3 * x + 2] = c[2];
    }
  }
  return out;
}

PatternTile TexturePattern(const Texture& texture, int width, int height) {
  PatternTile tile;
  tile.width = width;
  tile.height = height;
  tile.trueColor = true;
  const std::vector<std::uint8_t> over = TextureOver(texture, width, height);
  tile.pixels.resize(over.size());
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    // Stored from the bottom row up, as every pattern is.
    std::copy_n(over.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
                tile.pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * rowBytes));
  }
  return tile;
}

}  // namespace veldan
