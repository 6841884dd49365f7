// The window itself under SDL's dummy video: what the renderer shows after an
// upload must be the PC's screen, pixel for pixel.
#include "platform/window/window_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <utility>
#include <vector>

#include "window/expected_pictures.h"

namespace veldan {
namespace {

// Shows known screens through WindowScreen and compares what the renderer holds with pictures
// worked out separately. The graphics tests fill a frame, set the screen size, upload and present;
// those that compare pixels then read the picture back. The fixture opens and closes SDL itself,
// and the screens are locals of the test bodies, so each window is gone before SDL_Quit runs.
class WindowScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver renders in software: exact pixels, and resizing works.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A fatal failure in SetUp makes the test framework skip the test body, so no window is tried
    // without video.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
};

std::array<Rgb6, 256> DistinctPalette() {
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    // No two entries are alike, so a wrong index cannot pass for the right one. Entry 200, for
    // example, is 8, 50, 55, all within the six-bit range of 0 to 63.
    palette[i] = Rgb6{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i / 4) % 64),
                      static_cast<std::uint8_t>(63 - i % 64)};
  }
  return palette;
}

void Fill(Framebuffer& frame) {
  for (int y = 0; y < frame.Height(); ++y) {
    std::uint8_t* row = frame.Row(y);
    // The cast wraps at 256, so x = 40 in row 0 gives 280, stored as 24. Neighbours differ by 7
    // across and 13 down, so a picture shifted by one pixel or one row does not match.
    for (int x = 0; x < frame.Width(); ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
  }
  frame.MarkChanged();
}

// `expected` is any callable that gives the ARGB colour at (x, y). `shown` must hold width *
// height pixels, so callers check the size first.
int CountWrong(const std::vector<std::uint32_t>& shown, int width, int height,
               const auto& expected) {
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t got = shown[static_cast<std::size_t>(y) * width + x];
      const std::uint32_t want = expected(x, y);
      // The count rises only on a mismatch and goes on past three; the limit just keeps a wholly
      // wrong picture from flooding the log.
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
    screen.SetScreenSize(c.width, c.height);
    SDL_SetWindowSize(screen.Window(), c.width * c.scale, c.height * c.scale);
    // Lets SDL process the resize before the picture is placed and drawn.
    SDL_PumpEvents();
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
  // Stops after 1999 of the 2000 cells, leaving the last one for the cursor. The colours run from
  // 1 to 15, leaving out black, and the characters from 32 to 126, the printable ASCII range.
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
  screen.SetScreenSize(320, 200);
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
                         // The picture covers 30 to 669 across and 25 to 424 down, as 320x200
                         // doubled is 640x400. Taking off the border turns a window position into
                         // a picture position, so (30, 25) is pixel (0, 0).
                         if (x < 30 || x >= 670 || y < 25 || y >= 425) return 0xFF000000;
                         return test::ExpectedFramePixel(frame, x - 30, y - 25, 2);
                       }),
            0);
}

TEST_F(WindowScreenTest, ScreensComeAndGoInAWindowThatKeepsItsSize) {
  WindowScreen screen("VELDAN test");
  int firstWidth = 0;
  int firstHeight = 0;
  SDL_GetWindowSize(screen.Window(), &firstWidth, &firstHeight);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  // Cross-multiplying compares the shapes in whole numbers: 1280x800 passes, as both sides are
  // 512000.
  EXPECT_EQ(firstWidth * 400, firstHeight * 640) << "the text screen's shape";
  EXPECT_LE(firstWidth, usable.w);
  EXPECT_LE(firstHeight, usable.h);
  // One screen larger than the text screen, one smaller and one equal to it. The test never
  // resizes the window, so any change in its size would come from the calls on `screen`.
  for (const auto& [width, height] :
       {std::pair{1280, 1024}, std::pair{320, 200}, std::pair{640, 400}}) {
    Framebuffer frame;
    frame.SetMode(width, height, DistinctPalette());
    Fill(frame);
    screen.SetScreenSize(width, height);
    screen.UploadFrame(frame);
    screen.Present();
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(screen.Window(), &windowWidth, &windowHeight);
    EXPECT_EQ(windowWidth, firstWidth) << width << "x" << height;
    EXPECT_EQ(windowHeight, firstHeight) << width << "x" << height;
    // The whole picture lies inside the window, its shape kept.
    const ScreenRect fit = screen.PictureRect();
    EXPECT_GE(fit.x, 0);
    EXPECT_GE(fit.y, 0);
    EXPECT_LE(fit.x + fit.width, windowWidth);
    EXPECT_LE(fit.y + fit.height, windowHeight);
    // The sides are whole pixels, so the ratio may be slightly off.
    EXPECT_NEAR(static_cast<double>(fit.width) / fit.height, static_cast<double>(width) / height,
                0.01);
  }
}

TEST_F(WindowScreenTest, UploadOfTheWrongSizeIsIgnored) {
  WindowScreen screen("VELDAN test");
  Framebuffer frame;
  frame.SetMode(320, 200, DistinctPalette());
  Fill(frame);
  screen.SetScreenSize(640, 480);
  SDL_SetWindowSize(screen.Window(), 640, 480);
  SDL_PumpEvents();
  // The frame has 64000 pixels and the screen 307200, so a copy by the screen's size would read
  // far past the frame's end.
  screen.UploadFrame(frame);  // a frame that is not the screen's size must not be copied
  screen.Present();
  int width = 0;
  int height = 0;
  const std::vector<std::uint32_t> shown = screen.ReadBack(width, height);
  ASSERT_EQ(shown.size(), 640u * 480u);
  // Nothing was uploaded before, so the window must be black throughout, without even a part of
  // the frame.
  EXPECT_EQ(shown, std::vector<std::uint32_t>(640 * 480, 0xFF000000));
}

}  // namespace
}  // namespace veldan
