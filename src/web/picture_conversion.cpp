/*
 * Turns RGBA pixels into an 8-bit indexed picture and stores such a picture as a BMP. ToIndexed
 * picks one palette for the whole picture and then maps each pixel on its own to an index into it,
 * so the palette builders and the index functions must agree on the numbering. WriteIndexedBmp
 * takes the result, fills in the headers, then writes headers, colour table and rows in that order
 * and commits at the end.
 */
#include "web/picture_conversion.h"

#include <cstddef>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/bmp_writing.h"
#include "core/file/replacing_file.h"
#include "core/stereo/hidden_row.h"
#include "render/depth_values.h"

namespace veldan {
namespace {

// Levels of the colour cube: 6 x 7 x 6 = 252 colours, green finest as the eye sees it.
constexpr int kRedLevels = 6;
constexpr int kGreenLevels = 7;
constexpr int kBlueLevels = 6;

// The nearest of `levels` evenly spaced levels over 0..255.
int Level(std::uint8_t value, int levels) {
  // Adding 127, about half of 255, rounds to the nearest level: with 6 levels, 25 gives 252 / 255
  // = 0 and 26 gives 257 / 255 = 1.
  return (value * (levels - 1) + 127) / 255;
}
std::uint8_t LevelValue(int level, int levels) {
  // The way back from Level, rounded too: level 1 of 7 gives (255 + 3) / 6 = 43, and the top level
  // gives exactly 255.
  return static_cast<std::uint8_t>((level * 255 + (levels - 1) / 2) / (levels - 1));
}

Palette GreyPalette() {
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const auto grey = static_cast<std::uint8_t>(i);
    palette[i] = PaletteEntry{grey, grey, grey, 0};
  }
  return palette;
}

// Entry (r * 7 + g) * 6 + b is the colour of levels r, g, b; entries 252..255 stay black.
Palette CubePalette() {
  Palette palette{};
  for (int r = 0; r < kRedLevels; ++r) {
    for (int g = 0; g < kGreenLevels; ++g) {
      for (int b = 0; b < kBlueLevels; ++b) {
        palette[static_cast<std::size_t>((r * kGreenLevels + g) * kBlueLevels + b)] = PaletteEntry{
            LevelValue(b, kBlueLevels), LevelValue(g, kGreenLevels), LevelValue(r, kRedLevels), 0};
      }
    }
  }
  return palette;
}

std::uint8_t CubeIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Must number the colours as CubePalette does. The largest index is (5 * 7 + 6) * 6 + 5 = 251,
  // so the cast to a byte loses nothing.
  return static_cast<std::uint8_t>(
      (Level(red, kRedLevels) * kGreenLevels + Level(green, kGreenLevels)) * kBlueLevels +
      Level(blue, kBlueLevels));
}

}  // namespace

int MaxWidthFor(PictureUse use) {
  return use == PictureUse::kDepthMap ? kMaxHiddenRowWidth : -HiddenRowWork::kFirst;
}

IndexedPicture ToIndexed(std::span<const std::uint8_t> rgba, int width, int height,
                         PictureUse use) {
  IndexedPicture picture;
  // Tested before the casts below, which would turn a negative side into a huge count. The caller
  // gets a picture of width 0.
  if (width <= 0 || height <= 0) return picture;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (rgba.size() < count * 4) return picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(count);
  const bool depth = use == PictureUse::kDepthMap;
  picture.palette = depth ? GreyPalette() : CubePalette();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t red = rgba[4 * i];
    const std::uint8_t green = rgba[4 * i + 1];
    const std::uint8_t blue = rgba[4 * i + 2];
    picture.pixels[i] = depth ? Luma(red, green, blue) : CubeIndex(red, green, blue);
  }
  return picture;
}

void WriteIndexedBmp(const IndexedPicture& picture, std::string_view name) {
  BmpHeaders headers;
  SetStandardHeader(headers);
  const std::int64_t rowBytes = RowBytes(picture.width, 8);
  headers.info.biWidth = picture.width;
  headers.info.biHeight = picture.height;
  headers.info.biSizeImage = static_cast<std::int32_t>(rowBytes * picture.height);
  // The offset comes from SetStandardHeader, so that call has to stay ahead of this sum.
  headers.file.bfSize = headers.file.bfOffBits + headers.info.biSizeImage;
  ReplacingFile out(name);
  out.Reserve(headers.file.bfSize);
  WriteBmpHeaders(out.File(), headers);
  WriteColorTable(out.File(), picture.palette, picture.palette.size());
  const std::span<const std::uint8_t> pixels(picture.pixels);
  const auto width = static_cast<std::size_t>(picture.width);
  // Rows are stored bottom-up.
  for (int y = picture.height - 1; y >= 0; --y) {
    WriteBmpRow(out.File(), pixels.subspan(static_cast<std::size_t>(y) * width, width), rowBytes);
  }
  // An exception in any write above skips this call.
  out.Commit();
}

}  // namespace veldan
