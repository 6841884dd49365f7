// The texts the window draws itself over the colour-map grid: each value of a cell whose
// last line the next cell cuts comes back whole where the window has the rows for it,
// and no two texts on the window share a pixel.
#include "platform/window/window_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "screens/display/palette_grid.h"
#include "support/program_harness.h"

namespace veldan::test {
namespace {

bool Meet(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The window rectangle of an entry's box as the scaled picture shows it.
ScreenRect ScaledBox(const TextEntry& entry, const Framebuffer& frame, const ScreenRect& picture) {
  const auto count = static_cast<std::int64_t>(entry.text.size());
  const auto x0 = WindowX(entry.left, frame.Width(), picture);
  const auto x1 = WindowX(entry.left + count * entry.charSize, frame.Width(), picture);
  const auto y0 = WindowY(entry.top, frame.Height(), picture);
  const auto y1 = WindowY(entry.top + entry.charSize, frame.Height(), picture);
  return ScreenRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                    static_cast<int>(y1 - y0)};
}

TEST(WindowTextsTest, GridValuesAreWholeAndApartOnTheWindow) {
  struct Case {
    int mode;
    int outputWidth, outputHeight;  // the window's inside
    int cut;                        // values the next cell cuts
    int placed;  // values, cut or reaching past the screen, the window draws whole
  };
  const Case kCases[] = {
      // 640x480 at twice its size: every cell's last line is cut by two of its eight rows
      // (the bottom row's by the screen's edge), and the twelve window rows left hold it.
      {2, 1920, 1200, 240, 256},
      // At its own size six rows are left: too few for the font, left to the picture.
      {2, 1280, 800, 240, 0},
      // 1024x768 at its own size and at twice it: cells of 48 rows hold all four lines.
      {4, 1280, 800, 0, 0},
      {4, 2560, 1600, 0, 0},
      // 640x400 at twice its size: one row of the last line is left, two window rows.
      {1, 1280, 800, 240, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " in " + std::to_string(c.outputWidth) + "x" +
                 std::to_string(c.outputHeight));
    ProgramHarness h;
    h.EnterMode(c.mode);
    h.program.state.colorMapName = "NUL";
    std::optional<std::vector<WindowText>> placed;
    std::vector<TextEntry> entries;
    ScreenRect picture;
    h.presenter.atKeyWait = [&] {
      const Framebuffer& frame = h.pc.framebuffer;
      picture = FitPicture(frame.Width(), frame.Height(), c.outputWidth, c.outputHeight);
      placed = PlaceWindowTexts(frame, picture);
      entries.assign(frame.Texts().Entries().begin(), frame.Texts().Entries().end());
    };
    h.Type(" ");
    ShowPaletteGrid(h.program);
    ASSERT_TRUE(placed.has_value());

    // Every value of every cell is in the layer: 256 cells of four lines.
    ASSERT_EQ(entries.size(), 256u * 4u);
    int cut = 0;
    for (const TextEntry& e : entries) cut += !e.Whole();
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(static_cast<int>(placed->size()), c.placed);

    // What the window shows of each text: the scaled box of a whole one, the glyphs of
    // one it draws; a cut one it leaves shows only its rows left, inside its box.
    std::vector<ScreenRect> shown;
    for (const TextEntry& e : entries) {
      const ScreenRect box = ScaledBox(e, h.pc.framebuffer, picture);
      const bool drawnByTheWindow = std::any_of(
          placed->begin(), placed->end(),
          [&](const WindowText& t) { return t.text == e.text && Inside(t.paper, box); });
      if (e.Whole() && !drawnByTheWindow) shown.push_back(box);
    }
    for (const WindowText& t : *placed) {
      const ScreenRect glyphs{t.left, t.top, 8 * t.pixel * static_cast<int>(t.text.size()),
                              8 * t.pixel};
      EXPECT_TRUE(Inside(glyphs, t.paper)) << t.text;
      EXPECT_GE(t.pixel, 1);
      shown.push_back(glyphs);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        ASSERT_FALSE(Meet(shown[i], shown[j])) << i << " and " << j;
      }
    }
  }
}

}  // namespace
}  // namespace veldan::test
