#pragma once
// A picture the browser has decoded (any format it reads) made into the 8-bit BMP
// the program reads: grey levels for a depth map, 256 colours for a pattern.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/palette/palette.h"

namespace veldan {

enum class PictureUse { kDepthMap, kPattern };

// The widest picture of each use: a depth map as wide as the program's row buffer; a
// pattern no wider than the widest repeat whose fill stays within the hidden row's
// margins (a pattern's width becomes the repeat scale when it is chosen).
int MaxWidthFor(PictureUse use);

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width x height indices, top row first
  Palette palette{};
};

// `rgba` is width x height pixels of red, green, blue and alpha bytes, top row first,
// as a canvas gives them; alpha is ignored (the page draws the picture over black).
// A depth map takes each pixel's luma as its depth, with a grey palette; a pattern
// takes the nearest colour of a fixed 6 x 7 x 6 cube of red, green and blue.
IndexedPicture ToIndexed(std::span<const std::uint8_t> rgba, int width, int height, PictureUse use);

// Writes `picture` as an uncompressed 8-bit BMP under `name`, replacing the file
// there only when the whole file is written; a failure is a ProgramExit.
void WriteIndexedBmp(const IndexedPicture& picture, std::string_view name);

}  // namespace veldan
