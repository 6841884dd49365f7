#include "platform/terminal/frame_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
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

TEST(FrameImage, CanvasFollowsTheTerminalsCellShape) {
  struct Case {
    int cellWidth, cellHeight, maxColumns, maxRows;
    CanvasSize expected;
  };
  // 640 x 480 in a 100 x 40 terminal, one row kept free below the picture.
  const Case cases[] = {
      {6, 13, 100, 39, {100, 35}},   // narrow cells: 600 x 455 pixels
      {10, 19, 100, 39, {100, 39}},  // wide cells: 1000 x 741
      {9, 18, 100, 39, {100, 38}},   // exactly 1:2, as without an answer
      {0, 0, 100, 39, {100, 38}},    // no answer: a cell twice as tall as wide
  };
  for (const Case& c : cases) {
    CanvasSize size = FitCanvas(640, 480, c.maxColumns, c.maxRows, c.cellWidth, c.cellHeight);
    EXPECT_EQ(size, c.expected) << c.cellWidth << "x" << c.cellHeight;
    if (c.cellWidth == 0) continue;
    const double shown =
        static_cast<double>(size.columns * c.cellWidth) / (size.rows * c.cellHeight);
    EXPECT_NEAR(shown, 4.0 / 3.0, 0.02) << c.cellWidth << "x" << c.cellHeight;
  }
}

TEST(FrameImage, GraphicsChoiceFromTheVariable) {
  EXPECT_EQ(ChosenPixels("sixel"), ImagePixels::kSixel);
  EXPECT_EQ(ChosenPixels("kitty"), ImagePixels::kKitty);
  EXPECT_EQ(ChosenPixels("iterm"), ImagePixels::kIterm);
  EXPECT_EQ(ChosenPixels("symbols"), ImagePixels::kSymbols);
  EXPECT_EQ(ChosenPixels("auto"), std::nullopt);
  EXPECT_EQ(ChosenPixels(""), std::nullopt);
  EXPECT_EQ(ChosenPixels("Sixel "), std::nullopt);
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
  {
    // The variable wins over the name, inside tmux too (the user may know better).
    ScopedEnv term("TERM", "xterm-kitty");
    ScopedEnv choice("VELDAN_GRAPHICS", "symbols");
    EXPECT_EQ(DetectImageTarget(256, true).pixels, ImagePixels::kSymbols);
    ScopedEnv sixel("VELDAN_GRAPHICS", "sixel");
    bool asked = false;
    EXPECT_EQ(DetectImageTarget(8, true, [&] { return asked = true; }).pixels, ImagePixels::kSixel);
    EXPECT_FALSE(asked);
  }
  {
    ScopedEnv term("TERM", "xterm");
    ScopedEnv choice("VELDAN_GRAPHICS", "auto");
    EXPECT_EQ(DetectImageTarget(8, true, [] { return true; }).pixels, ImagePixels::kSixel);
    EXPECT_EQ(DetectImageTarget(8, true, [] { return false; }).pixels, ImagePixels::kSymbols);
  }
#endif
}

#if VELDAN_HAVE_CHAFA
// A frame of 256 colours in 16 x 16 squares, a colour ramp the eye would miss if flattened.
Framebuffer RampFrame() {
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 16 * 4),
                                            static_cast<std::uint8_t>(i / 16 * 4),
                                            static_cast<std::uint8_t>((i * 7) % 64)};
  }
  Framebuffer frame;
  frame.SetMode(256, 256, palette);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) frame.Row(y)[x] = static_cast<std::uint8_t>(y / 16 * 16 + x / 16);
  }
  return frame;
}

// The colour registers a sixel image defines ("#n;2;r;g;b").
std::size_t SixelRegisters(const std::string& out) {
  std::set<std::string> registers;
  for (std::size_t at = out.find('#'); at != std::string::npos; at = out.find('#', at + 1)) {
    std::size_t end = out.find_first_not_of("0123456789", at + 1);
    if (end != std::string::npos && out.compare(end, 3, ";2;") == 0) {
      registers.insert(out.substr(at + 1, end - at - 1));
    }
  }
  return registers.size();
}

TEST(FrameImage, SixelsWhateverTheTerminalIsCalledAndInAllTheirColours) {
  ScopedEnv noTmux("TMUX", nullptr);
  ScopedEnv noScreen("STY", nullptr);
  ScopedEnv noChoice("VELDAN_GRAPHICS", nullptr);
  // xterm as a VT340 calls itself TERM=xterm, an 8-colour entry without sixels.
  for (const char* name : {"xterm", "mlterm"}) {
    ScopedEnv term("TERM", name);
    ImageTarget target = DetectImageTarget(8, true, [] { return true; });
    ASSERT_EQ(target.pixels, ImagePixels::kSixel) << name;
    EXPECT_EQ(target.colors, ImageColors::k8) << name;  // still 8 for symbols
    std::string out = MakeFrameImage(target)->Render(RampFrame(), 40, 20);
    EXPECT_NE(out.find("\x1bP"), std::string::npos) << name << ": no sixel data";
    EXPECT_GE(SixelRegisters(out), 64u) << name;
    EXPECT_EQ(MakeFrameImage(target)->Remove(), "") << name;  // cleared with its cells
  }
}

TEST(FrameImage, KittyImagesCarryOneIdThatDeletesThem) {
  ScopedEnv term("TERM", "xterm-kitty");
  ImageTarget target;
  target.pixels = ImagePixels::kKitty;
  target.colors = ImageColors::k8;
  auto image = MakeFrameImage(target);
  const std::string remove = image->Remove();
  EXPECT_NE(remove.find("a=d"), std::string::npos) << remove.substr(1);
  EXPECT_NE(remove.find("i=86"), std::string::npos) << remove.substr(1);
  std::string out = image->Render(RampFrame(), 40, 20);
  // The old picture goes before the new one of the same id; kitty never answers.
  EXPECT_EQ(out.rfind(remove, 0), 0u);
  EXPECT_NE(out.find("a=T,i=86,q=2,f=32"), std::string::npos) << out.substr(0, 80);
  // Full colour whatever the terminal's count: raw RGBA pixels, not a palette.
  EXPECT_GT(out.size(), 40u * 20 * 8 * 16);
}
#endif

}  // namespace
}  // namespace veldan
