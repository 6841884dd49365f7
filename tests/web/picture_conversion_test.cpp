// Pictures the browser decoded, made into the 8-bit BMPs the program reads.
#include "web/picture_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/readable_bmp.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

// RGBA bytes of `colors`, one row; alpha is a value the conversion must ignore.
std::vector<std::uint8_t> Rgba(const std::vector<Rgb>& colors) {
  std::vector<std::uint8_t> bytes;
  for (const Rgb& c : colors) bytes.insert(bytes.end(), {c[0], c[1], c[2], 77});
  return bytes;
}

Rgb ColorOf(const IndexedPicture& picture, std::size_t i) {
  const PaletteEntry& entry = picture.palette[picture.pixels[i]];
  return {entry.red, entry.green, entry.blue};
}

TEST(PictureConversion, DepthMapsTakeTheLumaOfEachPixelWithAGreyPalette) {
  // Distinct channels, so that a swapped red and blue shows.
  const std::vector<Rgb> colors = {{0, 0, 0},   {255, 255, 255}, {90, 90, 90},
                                   {255, 0, 0}, {0, 255, 0},     {0, 0, 255}};
  const IndexedPicture picture = ToIndexed(Rgba(colors), 3, 2, PictureUse::kDepthMap);
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 2);
  EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{0, 255, 90, 76, 150, 29}));
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry& entry = picture.palette[static_cast<std::size_t>(i)];
    EXPECT_TRUE(entry.red == i && entry.green == i && entry.blue == i) << "entry " << i;
  }
}

TEST(PictureConversion, PatternsTakeTheNearestColourOfTheCube) {
  std::vector<Rgb> colors;
  // Every value of each channel alone, and greys: the cube's steps are 51 (red, blue)
  // and 42.5 (green), so no colour may be off by more than half of that.
  for (int v = 0; v < 256; ++v) {
    const auto u = static_cast<std::uint8_t>(v);
    colors.push_back({u, 0, 0});
    colors.push_back({0, u, 0});
    colors.push_back({0, 0, u});
    colors.push_back({u, u, 255});
  }
  const IndexedPicture picture =
      ToIndexed(Rgba(colors), static_cast<int>(colors.size()), 1, PictureUse::kPattern);
  ASSERT_EQ(picture.pixels.size(), colors.size());
  const std::array<int, 3> halfStep = {26, 22, 26};
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const Rgb shown = ColorOf(picture, i);
    for (std::size_t channel = 0; channel < 3; ++channel) {
      EXPECT_LE(std::abs(shown[channel] - colors[i][channel]), halfStep[channel])
          << "colour " << i << " channel " << channel;
    }
    EXPECT_LT(picture.pixels[i], 252);
  }
  // The cube's corners are the pure colours themselves.
  const IndexedPicture corners = ToIndexed(
      Rgba({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}), 4, 1, PictureUse::kPattern);
  EXPECT_EQ(ColorOf(corners, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(ColorOf(corners, 1), (Rgb{0, 255, 0}));
  EXPECT_EQ(ColorOf(corners, 2), (Rgb{0, 0, 255}));
  EXPECT_EQ(ColorOf(corners, 3), (Rgb{255, 255, 255}));
}

TEST(PictureConversion, TooFewPixelsOrNoSizeGiveNoPicture) {
  EXPECT_TRUE(ToIndexed(Rgba({{1, 2, 3}}), 2, 1, PictureUse::kDepthMap).pixels.empty());
  EXPECT_TRUE(ToIndexed({}, 0, 0, PictureUse::kPattern).pixels.empty());
  EXPECT_EQ(MaxWidthFor(PictureUse::kDepthMap), 2048);
  EXPECT_EQ(MaxWidthFor(PictureUse::kPattern), 511);
}

TEST(PictureConversion, WritesAWholeBottomUpBmpTheProgramReads) {
  test::TempDir dir;
  // 3 x 2: rows of 3 bytes filled to 4, the top row first in the picture.
  const IndexedPicture picture = ToIndexed(
      Rgba({{10, 10, 10}, {20, 20, 20}, {30, 30, 30}, {40, 40, 40}, {50, 50, 50}, {60, 60, 60}}), 3,
      2, PictureUse::kDepthMap);
  const std::string path = (dir / "GREY.BMP").string();
  WriteIndexedBmp(picture, path);
  const std::string file = test::ReadFile(path);
  ASSERT_EQ(file.size(), 1078u + 8u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(test::U32At(file, 2), file.size());  // bfSize
  EXPECT_EQ(test::U32At(file, 10), 1078u);       // bfOffBits
  EXPECT_EQ(test::U32At(file, 14), 40u);         // biSize
  EXPECT_EQ(test::U32At(file, 18), 3u);          // biWidth
  EXPECT_EQ(test::U32At(file, 22), 2u);          // biHeight: bottom-up
  EXPECT_EQ(test::U16At(file, 28), 8u);          // biBitCount
  EXPECT_EQ(test::U32At(file, 30), 0u);          // biCompression
  EXPECT_EQ(test::U32At(file, 34), 8u);          // biSizeImage
  // Entry 200 of the grey table: blue, green, red, reserved.
  EXPECT_EQ(file.substr(54 + 4 * 200, 4), std::string("\xC8\xC8\xC8\0", 4));
  EXPECT_EQ(file.substr(1078), std::string("\x28\x32\x3C\0\x0A\x14\x1E\0", 8));
  const auto bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  const BmpInfoHeader info = DecodeInfoHeader(
      std::span<const std::uint8_t, BmpInfoHeader::kSize>(bytes + 14, BmpInfoHeader::kSize));
  EXPECT_FALSE(WhyUnreadable(info).has_value());
}

}  // namespace
}  // namespace veldan
