// The window itself under SDL's dummy video: what the renderer shows after an
// upload must be the PC's screen, pixel for pixel.
#include "platform/window/window_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "window/expected_pictures.h"

namespace veldan {
namespace {

class WindowScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver renders in software: exact pixels, and resizing works.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
};

std::array<Rgb6, 256> DistinctPalette() {
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[i] = Rgb6{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i / 4) % 64),
                      static_cast<std::uint8_t>(63 - i % 64)};
  }
  return palette;
}

void Fill(Framebuffer& frame) {
  for (int y = 0; y < frame.Height(); ++y) {
    std::uint8_t* row = frame.Row(y);
    for (int x = 0; x < frame.Width(); ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
  }
  frame.MarkChanged();
}

int CountWrong(const std::vector<std::uint32_t>& shown, int width, int height,
               const auto& expected) {
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t got = shown[static_cast<std::size_t>(y) * width + x];
      const std::uint32_t want = expected(x, y);
      if (got != want && ++wrong <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " != " << want;
      }
    }
  }
  return wrong;
}

TEST_F(WindowScreenTest, GraphicsScreenShowsThroughItsPaletteAtEachScale) {
  struct Case {
    int width, height, scale;
  };
  for (const Case c : {Case{320, 200, 2}, Case{640, 350, 1}, Case{1280, 1024, 1}}) {
    WindowScreen screen("VELDAN test");
    Framebuffer frame;
    frame.SetMode(c.width, c.height, DistinctPalette());
    Fill(frame);
    screen.SetScreenSize(c.width, c.height, c.scale);
    screen.UploadFrame(frame);
    screen.Present();
    int outputWidth = 0;
    int outputHeight = 0;
    const std::vector<std::uint32_t> shown = screen.ReadBack(outputWidth, outputHeight);
    ASSERT_EQ(outputWidth, c.width * c.scale);
    ASSERT_EQ(outputHeight, c.height * c.scale);
    EXPECT_EQ(
        CountWrong(shown, outputWidth, outputHeight,
                   [&](int x, int y) { return test::ExpectedFramePixel(frame, x, y, c.scale); }),
        0)
        << c.width << "x" << c.height;
  }
}

TEST_F(WindowScreenTest, TextScreenShowsEveryCell) {
  WindowScreen screen("VELDAN test");
  TextScreen text;
  text.Clear();
  for (int i = 0; i < 80 * 25 - 1; ++i) {
    text.SetForeground(1 + i % 15);
    text.Put(static_cast<std::uint8_t>(32 + i % 95));
  }
  screen.UploadText(text, true);
  screen.Present();
  int width = 0;
  int height = 0;
  const std::vector<std::uint32_t> shown = screen.ReadBack(width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 400);
  EXPECT_EQ(CountWrong(shown, width, height,
                       [&](int x, int y) { return test::ExpectedTextPixel(text, x, y, true); }),
            0);
}

TEST_F(WindowScreenTest, PictureStaysWholeInAResizedWindow) {
  WindowScreen screen("VELDAN test");
  Framebuffer frame;
  frame.SetMode(320, 200, DistinctPalette());
  Fill(frame);
  screen.SetScreenSize(320, 200, 1);
  SDL_SetWindowSize(screen.Window(), 700, 450);  // as a person might drag it
  SDL_PumpEvents();
  screen.UploadFrame(frame);
  screen.Present();
  int width = 0;
  int height = 0;
  const std::vector<std::uint32_t> shown = screen.ReadBack(width, height);
  ASSERT_EQ(width, 700);
  ASSERT_EQ(height, 450);
  // Scale 2, centred: a 30-pixel black border left and right, 25 above and below.
  EXPECT_EQ(CountWrong(shown, width, height,
                       [&](int x, int y) -> std::uint32_t {
                         if (x < 30 || x >= 670 || y < 25 || y >= 425) return 0xFF000000;
                         return test::ExpectedFramePixel(frame, x - 30, y - 25, 2);
                       }),
            0);
}

TEST_F(WindowScreenTest, UploadOfTheWrongSizeIsIgnored) {
  WindowScreen screen("VELDAN test");
  Framebuffer frame;
  frame.SetMode(320, 200, DistinctPalette());
  Fill(frame);
  screen.SetScreenSize(640, 480, 1);
  screen.UploadFrame(frame);  // a frame that is not the screen's size must not be copied
  screen.Present();
  int width = 0;
  int height = 0;
  const std::vector<std::uint32_t> shown = screen.ReadBack(width, height);
  ASSERT_EQ(shown.size(), 640u * 480u);
  EXPECT_EQ(shown, std::vector<std::uint32_t>(640 * 480, 0xFF000000));
}

}  // namespace
}  // namespace veldan
