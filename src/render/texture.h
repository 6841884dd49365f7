#pragma once
// A picture laid onto the surface: tiled from the picture's top left corner, so a
// smaller texture repeats right and down and a larger one is cut at the right and
// bottom edges.
#include <cstdint>
#include <string>
#include <vector>

#include "render/pattern_tile.h"

namespace veldan {

struct Texture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first
};

// The picture at `path` in red, green, blue; an ImageError when it cannot be read.
Texture LoadTexture(const std::string& path);

// The texture over a width x height picture, top row first.
std::vector<std::uint8_t> TextureOver(const Texture& texture, int width, int height);

// The same as a pattern as wide and high as the picture, for the row algorithm: a
// chain then takes the texture's colour at its root.
PatternTile TexturePattern(const Texture& texture, int width, int height);

}  // namespace veldan
