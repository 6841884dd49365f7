// The text layer beside the pixels: what text the screen shows as strings, for presenters
// that cannot show 8x8 glyphs. An entry must never outlive the pixels it stands for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics_fixture.h"

namespace veldan::test {
namespace {

class TextLayerTest : public GraphicsTest {
 protected:
  void SetUp() override {
    Screen(160, 100);
    device.SetColor(7);
  }
  std::vector<std::string> Strings() const {
    std::vector<std::string> out;
    for (const TextEntry& entry : pc.framebuffer.Texts().Entries()) out.push_back(entry.text);
    return out;
  }
};

TEST_F(TextLayerTest, RecordsWhatWasDrawnWhereAndInWhichColourAndSize) {
  device.OutTextXY(10, 20, "255");
  device.SetTextJustify(1, 1);  // centred on (80, 60)
  device.SetTextStyle(0, 0, 2);
  device.SetColor(100);
  device.OutTextXY(80, 60, "Hi");
  const auto entries = pc.framebuffer.Texts().Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (TextEntry{"255", 10, 20, 8, 7, TextAnchor::kLeft}));
  EXPECT_EQ(entries[1], (TextEntry{"Hi", 64, 52, 16, 100, TextAnchor::kCenter}));
}

TEST_F(TextLayerTest, TheSameTextDrawnAgainReplacesItselfAndTextOverTextLeavesTheNewest) {
  device.OutTextXY(10, 20, "R63");
  device.SetColor(9);
  device.OutTextXY(10, 20, "R63");
  ASSERT_EQ(pc.framebuffer.Texts().Entries().size(), 1u);
  EXPECT_EQ(pc.framebuffer.Texts().Entries()[0].color, 9);
  device.OutTextXY(30, 24, "G1");  // meets the last column of "R63" four rows down
  EXPECT_EQ(Strings(), (std::vector<std::string>{"G1"}));
}

// Each drawing is tried against a text at (40, 40)..(63, 47): one that touches a single
// pixel of its box takes it away, one that stops a pixel short leaves it.
TEST_F(TextLayerTest, AnyOtherDrawingInTheBoxDropsTheText) {
  struct Case {
    const char* what;
    std::function<void(GraphicsDevice&)> draw;
    bool drops;
  };
  const std::vector<std::uint8_t> row(160, 3);
  const std::vector<Case> cases = {
      {"bar over the last row", [](GraphicsDevice& g) { g.Bar(0, 47, 10, 60); }, false},
      {"bar reaching it", [](GraphicsDevice& g) { g.Bar(40, 47, 10, 60); }, true},
      {"bar just below", [](GraphicsDevice& g) { g.Bar(0, 48, 159, 60); }, false},
      {"row through it", [&](GraphicsDevice& g) { g.PutRow(44, row); }, true},
      {"row above it", [&](GraphicsDevice& g) { g.PutRow(39, row); }, false},
      {"line across", [](GraphicsDevice& g) { g.Line(100, 45, 0, 45); }, true},
      {"circle round a point inside", [](GraphicsDevice& g) { g.Circle(50, 44, 1); }, true},
      {"filled ellipse over it", [](GraphicsDevice& g) { g.FillEllipse(52, 60, 5, 13); }, true},
      {"pie slice far off", [](GraphicsDevice& g) { g.PieSlice(120, 80, 0, 90, 10); }, false},
      {"frame round it", [](GraphicsDevice& g) { g.Rectangle(38, 38, 65, 49); }, false},
      {"frame through it", [](GraphicsDevice& g) { g.Rectangle(50, 30, 70, 60); }, true},
      {"thick frame touching it",
       [](GraphicsDevice& g) {
         g.SetLineStyle(0, 0, 3);
         g.Rectangle(38, 38, 64, 50);  // the right side covers 63..65
       },
       true},
      {"clear", [](GraphicsDevice& g) { g.ClearDevice(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen(160, 100);
    device.SetLineStyle(0, 0, 1);
    device.OutTextXY(40, 40, "abc");
    device.OutTextXY(100, 10, "far");  // far from every drawing but the clear
    c.draw(device);
    std::vector<std::string> expected;
    if (!c.drops) expected.push_back("abc");
    if (std::string(c.what) != "clear") expected.push_back("far");
    EXPECT_EQ(Strings(), expected);
  }
}

// A filled drawing across the whole width of "abc" at (40, 40)..(63, 47) from its top or
// its bottom edge cuts those rows off; anything else that meets it still drops it.
TEST_F(TextLayerTest, AFillAcrossTheWidthFromAnEdgeCutsTheTextAndLaterDrawingsMeetOnlyTheRest) {
  struct Case {
    const char* what;
    std::function<void(GraphicsDevice&)> draw;
    bool kept;
    std::int64_t cutTop, cutBottom;
  };
  const std::vector<std::uint8_t> row(160, 3);
  const std::vector<Case> cases = {
      {"bar over its last two rows", [](GraphicsDevice& g) { g.Bar(40, 46, 70, 60); }, true, 0, 2},
      {"bar over its first row", [](GraphicsDevice& g) { g.Bar(30, 30, 63, 40); }, true, 1, 0},
      {"a row over its last row", [&](GraphicsDevice& g) { g.PutRow(47, row); }, true, 0, 1},
      {"two bars from below",
       [](GraphicsDevice& g) { g.Bar(40, 45, 63, 60), g.Bar(40, 44, 63, 44); }, true, 0, 4},
      {"bar one column short", [](GraphicsDevice& g) { g.Bar(41, 46, 70, 60); }, false, 0, 0},
      {"a row through its middle", [&](GraphicsDevice& g) { g.PutRow(44, row); }, false, 0, 0},
      {"bar over all of it", [](GraphicsDevice& g) { g.Bar(0, 40, 159, 47); }, false, 0, 0},
      {"bars from both edges",
       [](GraphicsDevice& g) { g.Bar(40, 30, 63, 41), g.Bar(40, 46, 63, 50); }, true, 2, 2},
      {"bars that meet in the middle",
       [](GraphicsDevice& g) { g.Bar(40, 30, 63, 43), g.Bar(40, 44, 63, 50); }, false, 0, 0},
      // A circle paints only its outline, not every pixel of its box.
      {"circle whose box spans it", [](GraphicsDevice& g) { g.Circle(52, 60, 14); }, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen(160, 100);
    device.SetLineStyle(0, 0, 1);
    device.OutTextXY(40, 40, "abc");
    c.draw(device);
    const auto entries = pc.framebuffer.Texts().Entries();
    ASSERT_EQ(entries.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    EXPECT_EQ(entries[0].cutTop, c.cutTop);
    EXPECT_EQ(entries[0].cutBottom, c.cutBottom);
    EXPECT_FALSE(entries[0].Whole());
  }
  // Text drawn over the rows cut off meets nothing; over the rows left, it replaces it.
  Screen(160, 100);
  device.OutTextXY(40, 40, "abc");
  device.Bar(40, 46, 63, 60);
  device.OutTextXY(40, 46, "next");
  EXPECT_EQ(Strings(), (std::vector<std::string>{"abc", "next"}));
  device.OutTextXY(40, 39, "over");
  EXPECT_EQ(Strings(), (std::vector<std::string>{"over"}));
}

TEST_F(TextLayerTest, ANewModeStartsWithoutText) {
  device.OutTextXY(0, 0, "Options");
  pc.framebuffer.SetMode(320, 200, StartPalette());
  EXPECT_TRUE(pc.framebuffer.Texts().Entries().empty());
  // Dropping every entry and drawing again starts afresh, not with the old bounds.
  device.OutTextXY(0, 0, "A");
  device.ClearDevice();
  device.OutTextXY(200, 150, "B");
  device.PutPixel(0, 0, 1);
  EXPECT_EQ(Strings(), (std::vector<std::string>{"B"}));
}

// Single pixels leave the layer as it is (they are the per-pixel path); whether an entry's
// box still shows its glyphs is asked of the pixels.
TEST_F(TextLayerTest, AnEntryIsShownOnlyWhileItsBoxHoldsExactlyItsGlyphs) {
  struct Case {
    const char* what;
    int x, y, color;
    bool shown;
  };
  // "T" at (40, 40) in colour 7: its top row is lit from x = 41 to 46, x = 40 is not.
  const std::vector<Case> cases = {
      {"a lit pixel put again in its colour", 41, 40, 7, true},
      {"a lit pixel in another colour", 41, 40, 3, false},
      {"an unlit pixel in the text's colour", 40, 40, 7, true},
      {"an unlit pixel in another colour", 40, 40, 3, true},
      {"a pixel beside the box", 48, 40, 7, true},
      {"a patch of the text's colour", 40, 40, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen(160, 100);
    device.SetColor(7);
    device.OutTextXY(40, 40, "T");
    ASSERT_TRUE(pc.framebuffer.Shows(pc.framebuffer.Texts().Entries()[0]));
    device.PutPixel(c.x, c.y, c.color);
    if (std::string(c.what) == "a patch of the text's colour") {
      for (int y = 40; y < 48; ++y) {
        for (int x = 40; x < 48; ++x) device.PutPixel(x, y, 7);
      }
    }
    ASSERT_EQ(pc.framebuffer.Texts().Entries().size(), 1u);
    EXPECT_EQ(pc.framebuffer.Shows(pc.framebuffer.Texts().Entries()[0]), c.shown);
  }
}

}  // namespace
}  // namespace veldan::test
