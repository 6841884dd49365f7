// The shape menu and the seven depth-map shapes: sizes per mode, exact values,
// drawing order, and the keys that select no shape.
#include "screens/generate/depth_map_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/shapes/shapes.h"
#include "generate/generate_fixture.h"
#include "pc/font8x8.h"

namespace veldan::test {
namespace {

constexpr std::uint8_t kUntouched = 200;  // a value no shape here draws

struct ModeSizes {
  int mode;
  int doughnutA;
  int doughnutHighest;
  int sphereRim;
  int sphereCrown;
  int pyramidM;
  int messageSize;
  int cellWidth;
  int cellHeight;
};

// The sizes each selectable mode gives, worked out from the formulas by hand.
const ModeSizes kModes[] = {
    {0, 28, 9, 90, 19, 99, 4, 20, 12},      {5, 49, 16, 157, 26, 174, 9, 40, 21},
    {1, 57, 19, 180, 28, 199, 9, 40, 25},   {2, 68, 23, 216, 32, 239, 9, 40, 30},
    {3, 85, 28, 270, 37, 299, 12, 50, 37},  {4, 109, 36, 345, 45, 383, 15, 64, 48},
    {6, 146, 49, 460, 56, 511, 19, 80, 64},
};

class ShapeTest : public GenerateTest {
 protected:
  int Cx() const { return graphics.GetMaxX() / 2; }
  int Cy() const { return graphics.GetMaxY() / 2; }
  // Highest and lowest of the pixels a shape drew over a screen of kUntouched.
  std::pair<int, int> DrawnRange() const {
    int lo = 256;
    int hi = -1;
    for (std::uint8_t p : pc.framebuffer.Pixels()) {
      if (p == kUntouched) continue;
      lo = std::min<int>(lo, p);
      hi = std::max<int>(hi, p);
    }
    return {lo, hi};
  }
  // GenerateDepthMap with `keys`, in mode `mode`.
  void Generate(int mode, std::string_view keys) {
    DrawingScreen(mode);
    Type(keys);
    GenerateDepthMap(program);
  }
};

TEST_F(ShapeTest, DoughnutRingsRunFromThreeAToAWithTheHighestDepthAtTwoA) {
  for (const ModeSizes& m : kModes) {
    SCOPED_TRACE("mode " + std::to_string(m.mode));
    DrawingScreen(m.mode);
    Fill(kUntouched);
    DrawDoughnut(graphics);
    const int a = m.doughnutA;
    EXPECT_EQ(DrawnRange(), std::make_pair(0, m.doughnutHighest));
    // The rings reach from radius 3a to radius a, 3 pixels thick about each radius.
    // The outermost ones are depth 0 to 3 (later rings of the same radius cover
    // the first); the innermost pixel is the last ring's, depth 0.
    EXPECT_NE(Pixel(Cx() + 3 * a + 1, Cy()), kUntouched);
    EXPECT_LE(Pixel(Cx() + 3 * a + 1, Cy()), m.doughnutHighest / 4);
    EXPECT_EQ(Pixel(Cx() + 3 * a + 2, Cy()), kUntouched);
    EXPECT_EQ(Pixel(Cx(), Cy() - 3 * a - 2), kUntouched);
    EXPECT_EQ(Pixel(Cx() - a + 1, Cy()), 0);
    EXPECT_EQ(Pixel(Cx(), Cy() + a - 1), 0);
    EXPECT_EQ(Pixel(Cx() - a + 2, Cy()), kUntouched);
    EXPECT_EQ(Pixel(Cx(), Cy()), kUntouched);
    EXPECT_EQ(Pixel(Cx() + 2 * a, Cy()), m.doughnutHighest);
  }
}

TEST_F(ShapeTest, SphereRimStandsAtTenAndTheCrownAtTheCentre) {
  for (const ModeSizes& m : kModes) {
    SCOPED_TRACE("mode " + std::to_string(m.mode));
    DrawingScreen(m.mode);
    Fill(kUntouched);
    DrawSphere(graphics);
    // The rim ring is depth 10; the next rings, of the same radius and a little
    // higher, may cover it, but nothing lies below it.
    const auto [lowest, highest] = DrawnRange();
    EXPECT_GE(lowest, 10);
    EXPECT_LE(lowest, 10 + m.sphereCrown / 16);
    EXPECT_EQ(highest, m.sphereCrown);
    EXPECT_EQ(Pixel(Cx() + m.sphereRim + 1, Cy()), lowest);
    EXPECT_EQ(Pixel(Cx() + m.sphereRim + 2, Cy()), kUntouched);
    EXPECT_EQ(Pixel(Cx(), Cy() + m.sphereRim + 2), kUntouched);
    EXPECT_NE(Pixel(Cx(), Cy() + m.sphereRim + 1), kUntouched);
    EXPECT_EQ(Pixel(Cx(), Cy()), m.sphereCrown);
  }
}

TEST_F(ShapeTest, PyramidRisesFromZeroAtTheOuterSquareToThirtyAtTheCentre) {
  for (const ModeSizes& m : kModes) {
    SCOPED_TRACE("mode " + std::to_string(m.mode));
    DrawingScreen(m.mode);
    Fill(kUntouched);
    DrawPyramid(graphics);
    ASSERT_EQ(graphics.GetMaxY() / 2, m.pyramidM);
    const int half = m.pyramidM;
    EXPECT_EQ(Pixel(Cx(), Cy()), 30);
    EXPECT_EQ(Pixel(Cx() + half + 1, Cy()), 0);  // outer edge of the outermost outline
    EXPECT_EQ(Pixel(Cx() - half - 1, Cy() - half - 1), 0);
    EXPECT_EQ(Pixel(Cx() + half + 2, Cy()), kUntouched);
    // The square of half-side m - 1 covers the outermost one's inner edge.
    EXPECT_EQ(Pixel(Cx() + half, Cy()), 30 - 30 * (half - 1) / half);
    // Along a ray from the centre the depth never rises.
    int previous = 30;
    for (int i = 0; i <= half + 1; ++i) {
      const int depth = Pixel(Cx() + i, Cy());
      ASSERT_LE(depth, previous) << "at " << i;
      previous = depth;
    }
  }
}

// round(16 (cos(x/64) sin(y/64))^2), an exact half going to the even neighbour.
int Wave(int x, int y) {
  const double w = std::cos(x / 64.0) * std::sin(y / 64.0);
  return static_cast<int>(std::nearbyint(16.0 * w * w));
}

TEST_F(ShapeTest, WavesSetEveryPixelOfASmallModeByTheFormula) {
  Generate(0, "W");
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Pixel(x, y), Wave(x, y)) << x << "," << y;
  }
  // A few values worked out by hand: the top row is flat, the crests reach 16.
  EXPECT_EQ(Pixel(0, 0), 0);
  EXPECT_EQ(Pixel(319, 0), 0);
  EXPECT_EQ(Pixel(0, 101), 16);    // cos 0 = 1, sin 1.578 = 0.99997
  EXPECT_EQ(Pixel(201, 101), 16);  // cos 3.14 = -1
  EXPECT_EQ(Pixel(101, 101), 0);   // cos 1.578 = -0.0070
  EXPECT_EQ(Pixel(50, 50), 4);     // 16 (0.7099 * 0.7038)^2 = 3.99
  EXPECT_EQ(Highest(), 16);
}

// The three draws of each column, replayed from the same seed.
struct ColumnDraw {
  int r, x, y;
};

TEST_F(ShapeTest, ColumnsAreNinetyDiscsOfRisingDepthEachOverTheOnesBefore) {
  DrawingScreen(2);
  Random replay = program.random;
  DrawColumns(graphics, program.random);
  std::vector<ColumnDraw> draws;
  for (int i = 1; i <= 90; ++i) {
    const int r = static_cast<int>(replay.Next(50));
    const int x = static_cast<int>(replay.Next(639));
    const int y = static_cast<int>(replay.Next(479));
    draws.push_back({r, x, y});
  }
  // Exactly three draws per column.
  EXPECT_EQ(program.random.Next(1u << 30), replay.Next(1u << 30));

  // Whether a disc after column i, with its 3-pixel outline, can reach (px, py).
  const auto coveredLater = [&](int i, int px, int py) {
    for (int j = i + 1; j <= 90; ++j) {
      const ColumnDraw& later = draws[static_cast<std::size_t>(j - 1)];
      if (std::hypot(later.x - px, later.y - py) <= later.r + 2) return true;
    }
    return false;
  };
  int checked = 0;
  for (int i = 1; i <= 90; ++i) {
    const ColumnDraw& d = draws[static_cast<std::size_t>(i - 1)];
    ASSERT_LT(d.x, 639);
    ASSERT_LT(d.y, 479);
    // A point of the disc that no later disc reaches shows this column's own
    // depth, i/3 rounded: 0, 1, 1, 1, 2, ..., 30, 30; inside and outline alike.
    const int depth = static_cast<int>(std::nearbyint(i / 3.0));
    if (!coveredLater(i, d.x, d.y)) {
      EXPECT_EQ(Pixel(d.x, d.y), depth) << "column " << i;
      ++checked;
    }
    const int edge = d.x - d.r - 1;
    if (edge >= 0 && !coveredLater(i, edge, d.y)) {
      EXPECT_EQ(Pixel(edge, d.y), depth) << "column " << i << " outline";
      EXPECT_NE(Pixel(edge - 1, d.y), depth) << "column " << i << " outside";
    }
  }
  EXPECT_GE(checked, 30);
  EXPECT_LE(Highest(), 30);
}

TEST_F(ShapeTest, TestPatternCellsShowEveryValueAndTheStripBeyondStaysZero) {
  for (const ModeSizes& m : kModes) {
    SCOPED_TRACE("mode " + std::to_string(m.mode));
    Generate(m.mode, "T");
    const int width = graphics.GetMaxX() + 1;
    const int height = graphics.GetMaxY() + 1;
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The bar drawn later covers the shared edge line: pixel k*cw is in cell k.
        int want = 0;
        if (x <= 16 * m.cellWidth && y <= 16 * m.cellHeight) {
          want = std::min(y / m.cellHeight, 15) * 16 + std::min(x / m.cellWidth, 15);
        }
        if (Pixel(x, y) != want && ++mismatches < 5) {
          ADD_FAILURE() << x << "," << y << ": " << int(Pixel(x, y)) << " not " << want;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
  // 640x480 tiles exactly; on 800x600 rows 593..599 stay 0.
  Generate(2, "T");
  EXPECT_EQ(Pixel(639, 479), 255);
  EXPECT_EQ(Pixel(0, 0), 0);
  EXPECT_EQ(Pixel(40, 0), 1);
  EXPECT_EQ(Pixel(0, 30), 16);
  Generate(3, "T");
  EXPECT_EQ(Pixel(799, 592), 255);
  for (int y = 593; y < 600; ++y) EXPECT_EQ(Pixel(799, y), 0) << y;
}

TEST_F(ShapeTest, MessageIsDrawnAtDepthTenInCharactersMaxXDiv64Wide) {
  for (const ModeSizes& m : kModes) {
    SCOPED_TRACE("mode " + std::to_string(m.mode));
    presenter.graphicsScreens.clear();
    Generate(m.mode, "MA\n");
    const int size = m.messageSize;
    EXPECT_EQ(graphics.TextHeight("A"), 8 * size);
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = 0; y <= graphics.GetMaxY(); ++y) {
      for (int x = 0; x <= graphics.GetMaxX(); ++x) {
        const int p = Pixel(x, y);
        if (p == 0) continue;
        ASSERT_EQ(p, 10) << x << "," << y;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    // One glyph, centred: it lies inside the 8n x 8n cell about the centre, and
    // fills most of it.
    const int left = Cx() - 4 * size;
    const int top = Cy() - 4 * size;
    EXPECT_GE(x0, left - 1);
    EXPECT_LE(x1, left + 8 * size);
    EXPECT_GE(y0, top - 1);
    EXPECT_LE(y1, top + 8 * size);
    EXPECT_GE(x1 - x0 + 1, 5 * size);
    EXPECT_GE(y1 - y0 + 1, 6 * size);
    // The prompt was on the screen, centred, in colour 100, while the line was read.
    ASSERT_GE(presenter.graphicsScreens.size(), 2u);
    const Snapshot& prompt = presenter.graphicsScreens[1];
    EXPECT_EQ(prompt.At(Cx(), Cy() - 9), 0);  // above the 16-pixel high prompt
    int promptPixels = 0;
    for (int y = Cy() - 8; y < Cy() + 8; ++y) {
      for (int x = 0; x < prompt.width; ++x) promptPixels += prompt.At(x, y) == 100;
    }
    EXPECT_GT(promptPixels, 100);
  }
}

TEST_F(ShapeTest, TypedMessageIsEchoedBelowThePromptAndGoesBeforeTheMessageIsDrawn) {
  const std::string wide(60, 'W');  // 60 characters of 16 pixels: wider than 640
  struct Case {
    std::string keys;
    std::vector<std::string> echoes;  // at the key waits after the menu's
    std::string message;
  };
  const Case cases[] = {
      {"MHi\b\n", {"", "H", "Hi", "H"}, "H"},  // Backspace erases the echo
      {"M" + wide + "Z\nx", {}, wide + "Z"},   // only the end that fits is shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    presenter.graphicsScreens.clear();
    Generate(2, c.keys);
    const std::vector<std::uint8_t> saved(pc.framebuffer.Pixels().begin(),
                                          pc.framebuffer.Pixels().end());
    const auto expected = [&](std::string_view typed) {
      EnterMode(2);
      graphics.SetTextStyle(0, 0, 2);
      graphics.SetTextJustify(1, 1);
      graphics.SetColor(100);
      graphics.OutTextXY(Cx(), Cy(), "Write a short Message");
      graphics.OutTextXY(Cx(), Cy() + graphics.TextHeight("H") + 2, typed);
      return std::vector<std::uint8_t>(pc.framebuffer.Pixels().begin(),
                                       pc.framebuffer.Pixels().end());
    };
    std::vector<std::string> echoes = c.echoes;
    if (echoes.empty()) echoes = {"", c.message.substr(c.message.size() - 40)};
    for (std::size_t i = 0; i < c.echoes.size(); ++i) {
      ASSERT_GT(presenter.graphicsScreens.size(), i + 1);
      EXPECT_EQ(presenter.graphicsScreens[i + 1].pixels, expected(echoes[i]))
          << "echo " << echoes[i];
    }
    if (c.echoes.empty()) {
      // The last echo, before the warning of a message that is cut.
      ASSERT_GE(presenter.graphicsScreens.size(), 2u);
      EXPECT_EQ(presenter.graphicsScreens.end()[-2].pixels, expected(echoes[1]))
          << "the last 40 characters";
    }
    // Prompt and echo are cleared: the depth map is the message alone.
    EnterMode(2);
    DrawMessage(graphics, c.message);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), pc.framebuffer.Pixels().begin()));
  }
}

// Lit pixels of `text` in the 8x8 font, at size `size`.
std::int64_t GlyphPixels(std::string_view text, int size) {
  std::int64_t lit = 0;
  for (char c : text) {
    for (std::uint8_t row : Glyph8x8(static_cast<std::uint8_t>(c))) lit += std::popcount(row);
  }
  return lit * size * size;
}

TEST_F(ShapeTest, MessageCutAtTheEdgesIsWarnedOfBeforeTheSameMapIsMade) {
  struct Case {
    int mode;
    std::string text;
    bool cut;
  };
  const Case kCases[] = {
      // 9 x 72 = 648 of 640 from x = -5, but a letter's first and last columns are blank.
      {2, "ABCDEFGHI", false},
      {2, "ABCDEFGHIJ", true},  // 720 of 640
      {0, "VELDAN", false},     // 6 x 32 of 320
      {0, "Hello, VELDAN!", true},
      {0, std::string(10, 'M'), false},    // 320 of 320 from x = -1
      {0, std::string(10, '\xDB'), true},  // the same box, lit in its first column
      // 26 x 72 of 640, but blanks are not seen.
      {2, std::string(12, ' ') + "AB" + std::string(12, ' '), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " \"" + c.text + "\"");
    // What the picture loses is the oracle: lit pixels drawn against those of the glyphs.
    DrawingScreen(c.mode);
    DrawMessage(graphics, c.text);
    const std::vector<std::uint8_t> alone(pc.framebuffer.Pixels().begin(),
                                          pc.framebuffer.Pixels().end());
    const auto drawn = std::count(alone.begin(), alone.end(), std::uint8_t{10});
    ASSERT_EQ(drawn < GlyphPixels(c.text, graphics.GetMaxX() / 64), c.cut);
    EXPECT_EQ(MessageIsCut(graphics, c.text), c.cut);

    presenter.graphicsScreens.clear();
    presenter.keys.clear();
    // A key for the warning, and a second key that must be left for the caller.
    Generate(c.mode, "M" + c.text + "\nx");
    const std::vector<std::uint8_t> made(pc.framebuffer.Pixels().begin(),
                                         pc.framebuffer.Pixels().end());
    EXPECT_EQ(presenter.keys.empty(), c.cut);
    // The menu's wait, one for each key of the line, and the warning's.
    ASSERT_EQ(presenter.graphicsScreens.size(), c.text.size() + 2 + (c.cut ? 1 : 0));
    const Snapshot& last = presenter.graphicsScreens.back();
    if (c.cut) {
      // The warning's two lines at size 1, centred on the screen, and nothing else.
      EnterMode(c.mode);
      graphics.SetTextStyle(0, 0, 1);
      graphics.SetTextJustify(1, 1);
      graphics.SetColor(100);
      graphics.OutTextXY(Cx(), Cy() - 5, "Message is wider than the picture:");
      graphics.OutTextXY(Cx(), Cy() + 5, "it will be cut -- press a key");
      EXPECT_EQ(last.pixels, std::vector<std::uint8_t>(pc.framebuffer.Pixels().begin(),
                                                       pc.framebuffer.Pixels().end()));
    }
    // The map is the message alone, as without a warning.
    EXPECT_TRUE(made == alone);
  }
}

TEST_F(ShapeTest, EmptyMessageIsVeldanAndBlanksDrawNothing) {
  Generate(2, "M\n");
  const std::vector<std::uint8_t> empty(pc.framebuffer.Pixels().begin(),
                                        pc.framebuffer.Pixels().end());
  DrawingScreen(2);
  DrawMessage(graphics, "VELDAN");
  EXPECT_TRUE(std::equal(empty.begin(), empty.end(), pc.framebuffer.Pixels().begin()));
  EXPECT_EQ(Highest(), 10);

  Generate(2, "M   \n");
  EXPECT_TRUE(AllZero());
  // The prompt is cleared before the text is drawn.
  Generate(2, "m.\n");
  int dots = 0;
  for (std::uint8_t p : pc.framebuffer.Pixels()) dots += p != 0;
  EXPECT_GT(dots, 0);
  EXPECT_LT(dots, 9 * 9 * 9);  // a dot of the 8x8 font at size 9, nothing of the prompt
}

TEST_F(ShapeTest, KeysThatSelectNoShapeLeaveEveryPixelZero) {
  for (int key : {int{'X'}, int{'x'}, int{'1'}, int{' '}, int{'\r'}, 27, 255}) {
    SCOPED_TRACE("key " + std::to_string(key));
    presenter.graphicsScreens.clear();
    DrawingScreen(0);
    presenter.keys.push_back(KeyInput::Ascii(static_cast<std::uint8_t>(key)));
    GenerateDepthMap(program);
    EXPECT_TRUE(AllZero());
    // The menu was drawn before the key: eight lines 18 pixels apart in colour 100.
    ASSERT_EQ(presenter.graphicsScreens.size(), 1u);
    const Snapshot& menu = presenter.graphicsScreens[0];
    for (int line = 0; line < 8; ++line) {
      int ink = 0;
      for (int y = line * 18; y < line * 18 + 16; ++y) {
        for (int x = 0; x < menu.width; ++x) ink += menu.At(x, y) == 100;
      }
      int gap = 0;
      for (int y = line * 18 + 16; y < line * 18 + 18; ++y) {
        for (int x = 0; x < menu.width; ++x) gap += menu.At(x, y) != 0;
      }
      EXPECT_GT(ink, 50) << "line " << line;
      EXPECT_EQ(gap, 0) << "line " << line;
    }
    int below = 0;
    for (int y = 144; y < menu.height; ++y) {
      for (int x = 0; x < menu.width; ++x) below += menu.At(x, y) != 0;
    }
    EXPECT_EQ(below, 0);
  }
}

TEST_F(ShapeTest, FunctionKeySelectsNoShapeAndLeavesItsScanCodeWaiting) {
  DrawingScreen(0);
  presenter.keys.push_back(KeyInput::Extended(scan::kF1));
  // 'D' would be a doughnut if the scan code were taken as a shape key.
  presenter.keys.push_back(KeyInput::Ascii('D'));
  GenerateDepthMap(program);
  EXPECT_TRUE(AllZero());
  EXPECT_EQ(console.ReadKey(), scan::kF1);
  EXPECT_EQ(console.ReadKey(), 'D');
}

TEST_F(ShapeTest, LowerCaseKeysSelectTheSameShapes) {
  for (char key : std::string("DSPWCMT")) {
    SCOPED_TRACE(std::string(1, key));
    const std::string tail = key == 'M' ? "Hi\n" : "";
    Random start = program.random;
    Generate(0, std::string(1, key) + tail);
    const std::vector<std::uint8_t> upper(pc.framebuffer.Pixels().begin(),
                                          pc.framebuffer.Pixels().end());
    program.random = start;
    Generate(0, std::string(1, static_cast<char>(key - 'A' + 'a')) + tail);
    EXPECT_TRUE(std::equal(upper.begin(), upper.end(), pc.framebuffer.Pixels().begin()));
    EXPECT_GT(Highest(), 0);
    EXPECT_EQ(graphics.LineThickness(), 3);
  }
}

}  // namespace
}  // namespace veldan::test
