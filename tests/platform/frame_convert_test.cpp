// The graphics screen through its 6-bit palette into ARGB pixels.
#include "platform/pixels/frame_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldan {
namespace {

TEST(FrameConvert, EveryChannelLandsInItsOwnByte) {
  std::array<Rgb6, 256> palette{};
  // Distinct values per channel, so that swapped channels show.
  for (int i = 0; i < 256; ++i) {
    palette[i] = Rgb6{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64),
                      static_cast<std::uint8_t>((i * 7) % 64)};
  }
  const ArgbPalette argb = ToArgbPalette(palette);
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t c = argb[i];
    EXPECT_EQ(c >> 24, 0xFFu) << i;
    EXPECT_EQ((c >> 16) & 0xFF, Widen6(palette[i].red)) << i;
    EXPECT_EQ((c >> 8) & 0xFF, Widen6(palette[i].green)) << i;
    EXPECT_EQ(c & 0xFF, Widen6(palette[i].blue)) << i;
  }
}

TEST(FrameConvert, RowsGoToTheirPitchAndThePaddingIsLeftAlone) {
  std::array<Rgb6, 256> palette{};
  palette[1] = Rgb6{63, 0, 0};
  palette[2] = Rgb6{0, 63, 0};
  palette[200] = Rgb6{0, 0, 63};
  Framebuffer frame;
  frame.SetMode(3, 2, palette);
  std::uint8_t* top = frame.Row(0);
  top[0] = 1;
  top[1] = 2;
  top[2] = 200;
  frame.Row(1)[1] = 1;
  constexpr std::uint32_t kPad = 0x12345678;
  std::vector<std::uint32_t> dest(5 * 2, kPad);
  ConvertFrame(frame, dest, 5);
  const std::vector<std::uint32_t> expected = {
      0xFFFF0000, 0xFF00FF00, 0xFF0000FF, kPad, kPad,  //
      0xFF000000, 0xFFFF0000, 0xFF000000, kPad, kPad,
  };
  EXPECT_EQ(dest, expected);
}

TEST(FrameConvert, ATargetTooSmallIsNeverOverrun) {
  std::array<Rgb6, 256> palette{};
  palette[0] = Rgb6{63, 63, 63};
  Framebuffer frame;
  frame.SetMode(4, 3, palette);
  std::vector<std::uint32_t> dest(4 * 2 + 1, 0);  // two whole rows and a bit
  ConvertFrame(frame, std::span<std::uint32_t>(dest.data(), dest.size()), 4);
  EXPECT_EQ(dest[7], 0xFFFFFFFFu);  // rows that fit are written
  EXPECT_EQ(dest[8], 0u);           // the third row does not fit and is skipped
  std::vector<std::uint32_t> narrow(12, 0);
  ConvertFrame(frame, narrow, 3);  // pitch below the width: nothing written
  EXPECT_EQ(narrow, std::vector<std::uint32_t>(12, 0));
}

}  // namespace
}  // namespace veldan
