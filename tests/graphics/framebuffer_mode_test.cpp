// The screen's pixels across starts of graphics: every start gives a cleared
// screen of the new size, whether the block is reused or a bigger one comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

#include "pc/framebuffer.h"
#include "pc/zeroed_block.h"

namespace veldan {
namespace {

TEST(Framebuffer, EveryModeStartsClearedAtItsSize) {
  const std::array<Rgb6, 256> palette{};
  // Smaller after larger reuses the block; larger after smaller takes a new one.
  const std::array<std::pair<int, int>, 5> sizes{
      {{320, 200}, {1280, 1024}, {640, 480}, {1280, 1024}, {800, 600}}};
  Framebuffer screen;
  for (const auto& [w, h] : sizes) {
    screen.SetMode(w, h, palette);
    ASSERT_EQ(screen.Width(), w);
    ASSERT_EQ(screen.Pixels().size(), static_cast<std::size_t>(w) * h);
    EXPECT_TRUE(std::all_of(screen.Pixels().begin(), screen.Pixels().end(),
                            [](std::uint8_t p) { return p == 0; }))
        << w << "x" << h;
    // Leave every pixel and the last row's end dirty for the next start.
    std::span<std::uint8_t> pixels = screen.MutablePixels();
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0xA5});
    EXPECT_EQ(screen.Row(h - 1)[w - 1], 0xA5);
  }
}

TEST(ZeroedBlock, IsZeroAndMovesWithoutCopying) {
  ZeroedBlock block(3 << 20);  // more than one huge page
  ASSERT_EQ(block.size(), std::size_t{3} << 20);
  EXPECT_TRUE(std::all_of(block.Bytes().begin(), block.Bytes().end(),
                          [](std::uint8_t b) { return b == 0; }));
  block.data()[block.size() - 1] = 7;
  const std::uint8_t* at = block.data();
  ZeroedBlock moved = std::move(block);
  EXPECT_EQ(moved.data(), at);
  EXPECT_EQ(moved.data()[moved.size() - 1], 7);
  EXPECT_EQ(block.size(), 0u);  // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_EQ(ZeroedBlock(0).data(), nullptr);
}

}  // namespace
}  // namespace veldan
