#include "platform/terminal/frame_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace veldan {
namespace {

std::array<Rgb6, 256> Palette(std::initializer_list<std::pair<int, Rgb6>> entries) {
  std::array<Rgb6, 256> palette{};
  for (const auto& [index, color] : entries) palette[static_cast<std::size_t>(index)] = color;
  return palette;
}

std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++n;
  return n;
}

TEST(FrameImage, SixBitComponentsSpreadOverTheFullRange) {
  EXPECT_EQ(Expand6(0), 0);
  EXPECT_EQ(Expand6(63), 255);
  EXPECT_EQ(Expand6(32), 130);
  for (int c = 1; c < 64; ++c) {
    EXPECT_GT(Expand6(static_cast<std::uint8_t>(c)), Expand6(static_cast<std::uint8_t>(c - 1)));
  }
}

TEST(FrameImage, RgbaFollowsThePaletteChannelByChannel) {
  Framebuffer frame;
  // Distinct values per channel, so a swap of red and blue shows.
  frame.SetMode(3, 2, Palette({{1, {63, 0, 0}}, {2, {1, 2, 3}}, {255, {10, 20, 30}}}));
  frame.Row(0)[1] = 1;
  frame.Row(0)[2] = 2;
  frame.Row(1)[0] = 255;
  std::vector<std::uint8_t> rgba;
  FrameToRgba(frame, rgba);
  ASSERT_EQ(rgba.size(), 3u * 2 * 4);
  const std::vector<std::uint8_t> expected = {
      0,  0,  0,   255, 255, 0, 0, 255, 4, 8, 12, 255,  // row 0: colours 0, 1, 2
      40, 81, 121, 255, 0,   0, 0, 255, 0, 0, 0,  255,  // row 1: colours 255, 0, 0
  };
  EXPECT_EQ(rgba, expected);
}

TEST(FrameImage, CanvasKeepsThePictureUndistorted) {
  struct Case {
    int width, height, maxColumns, maxRows;
    CanvasSize expected;
  };
  const Case cases[] = {
      {320, 200, 80, 25, {80, 25}},    // mode 0 fills an 80 x 25 terminal exactly
      {640, 480, 80, 25, {67, 25}},    // limited by the rows
      {1280, 1024, 80, 25, {63, 25}},  //
      {640, 350, 80, 25, {80, 22}},    // limited by the columns
      {640, 480, 200, 60, {160, 60}},  // a larger terminal gets a larger picture
      {100, 1, 80, 25, {80, 1}},       // never less than one row
      {0, 0, 80, 25, {0, 0}},          // nothing to show
      {640, 480, 0, 25, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitCanvas(c.width, c.height, c.maxColumns, c.maxRows), c.expected)
        << c.width << "x" << c.height << " in " << c.maxColumns << "x" << c.maxRows;
  }
}

// A 4 x 4 frame: upper half red, lower half green on the left and blue on the right.
Framebuffer TwoBandFrame() {
  Framebuffer frame;
  frame.SetMode(4, 4, Palette({{1, {63, 0, 0}}, {2, {0, 0, 63}}, {3, {0, 63, 0}}}));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) frame.Row(y)[x] = y < 2 ? 1 : (x < 2 ? 3 : 2);
  }
  return frame;
}

TEST(FrameImage, BlockImageShowsTwoPixelsPerCell) {
  // A square picture in at most 4 x 1 cells: 2 x 1 cells, each 2 x 4 pixels.
  ImageTarget target;
  target.colors = ImageColors::kTrue;
  auto image = MakeBlockImage(target);
  std::string out = image->Render(TwoBandFrame(), 4, 1);
  // One row placed at the top left; top halves red, bottom halves blue or green.
  EXPECT_EQ(out.rfind("\x1b[1;1H", 0), 0u);
  EXPECT_EQ(Count(out, "\xE2\x96\x80"), 2u);
  EXPECT_NE(out.find("38;2;255;0;0;48;2;0;255;0m"), std::string::npos) << out;
  EXPECT_NE(out.find("38;2;255;0;0;48;2;0;0;255m"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 4), "\x1b[0m");
}

TEST(FrameImage, BlockImageOnEachRowAndColourDepth) {
  ImageTarget target;
  target.colors = ImageColors::k256;
  std::string out = MakeBlockImage(target)->Render(TwoBandFrame(), 8, 2);
  EXPECT_NE(out.find("\x1b[2;1H"), std::string::npos);  // each row placed on its own
  EXPECT_EQ(out.find('\n'), std::string::npos);         // never a line feed
  EXPECT_NE(out.find("38;5;196;48;5;196m"), std::string::npos) << out;  // red over red
  EXPECT_NE(out.find("38;5;21;48;5;21m"), std::string::npos) << out;    // blue over blue

  target.colors = ImageColors::k16;
  out = MakeBlockImage(target)->Render(TwoBandFrame(), 8, 2);
  EXPECT_NE(out.find("31;41m"), std::string::npos) << out;  // pure red is nearest the PC's red
  EXPECT_NE(out.find("34;44m"), std::string::npos) << out;
  Framebuffer yellow;
  yellow.SetMode(2, 2, Palette({{0, {63, 63, 21}}}));  // the PC's yellow exactly
  out = MakeBlockImage(target)->Render(yellow, 1, 1);
  EXPECT_NE(out.find("93;103m"), std::string::npos) << out;

  target.colors = ImageColors::k8;
  out = MakeBlockImage(target)->Render(TwoBandFrame(), 8, 2);
  EXPECT_NE(out.find("31;41m"), std::string::npos) << out;
  EXPECT_EQ(out.find("101m"), std::string::npos) << out;  // no bright colours on 8

  target.utf8 = false;
  target.colors = ImageColors::kTrue;
  out = MakeBlockImage(target)->Render(TwoBandFrame(), 8, 2);
  EXPECT_EQ(out.find("\xE2"), std::string::npos);  // plain blanks without UTF-8
  EXPECT_EQ(Count(out, " "), 8u);
}

TEST(FrameImage, SampledCoordinatesStayInsideLargeFrames) {
  Framebuffer frame;
  frame.SetMode(1280, 1024, Palette({{9, {63, 63, 63}}}));
  for (int y = 1000; y < frame.Height(); ++y) {
    for (int x = 1260; x < frame.Width(); ++x) frame.Row(y)[x] = 9;  // the bottom-right corner
  }
  std::string out = MakeBlockImage(ImageTarget{})->Render(frame, 80, 25);
  EXPECT_EQ(Count(out, "\xE2\x96\x80"), 63u * 25u);
  EXPECT_NE(out.find("255;255;255"), std::string::npos);
}

// chafa's description of tmux lacks direct colours; without the supplement a
// canvas prints no colour at all.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(FrameImage, ImagesInTmuxKeepTheirColours) {
  ScopedEnv term("TERM", "tmux-256color");
  ScopedEnv tmux("TMUX", "/tmp/tmux-1/default,1,0");
  ImageTarget target = DetectImageTarget(256, true);
  EXPECT_EQ(target.pixels, ImagePixels::kSymbols);  // no protocol passes through tmux
  EXPECT_EQ(target.colors, ImageColors::kTrue);
  std::string out = MakeFrameImage(target)->Render(TwoBandFrame(), 8, 2);
  ASSERT_FALSE(out.empty());
  EXPECT_NE(out.find(";255;0;0"), std::string::npos) << "no red in the image";
  EXPECT_NE(out.find(";0;0;255"), std::string::npos) << "no blue in the image";
  EXPECT_EQ(out.find('\n'), std::string::npos);
  EXPECT_NE(out.find("\x1b[2;1H"), std::string::npos);
}

TEST(FrameImage, DetectsColoursAndProtocols) {
  ScopedEnv noTmux("TMUX", nullptr);
  ScopedEnv noScreen("STY", nullptr);
  {
    ScopedEnv term("TERM", "xterm-256color");
    ScopedEnv colorterm("COLORTERM", nullptr);
    EXPECT_EQ(DetectImageTarget(256, true).colors, ImageColors::k256);
    EXPECT_EQ(DetectImageTarget(16, true).colors, ImageColors::k16);
    EXPECT_EQ(DetectImageTarget(8, true).colors, ImageColors::k8);
  }
  {
    ScopedEnv term("TERM", "xterm-256color");
    ScopedEnv colorterm("COLORTERM", "truecolor");
    EXPECT_EQ(DetectImageTarget(256, true).colors, ImageColors::kTrue);
  }
#if VELDAN_HAVE_CHAFA
  {
    ScopedEnv term("TERM", "xterm-kitty");
    EXPECT_EQ(DetectImageTarget(256, true).pixels, ImagePixels::kKitty);
  }
  {
    ScopedEnv term("TERM", "xterm-kitty");
    ScopedEnv tmux("TMUX", "/tmp/tmux-1/default,1,0");  // kitty outside, tmux in between
    EXPECT_EQ(DetectImageTarget(256, true).pixels, ImagePixels::kSymbols);
  }
#endif
}

}  // namespace
}  // namespace veldan
