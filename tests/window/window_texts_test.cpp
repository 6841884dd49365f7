// The texts the window draws itself over the colour-map grid: each value of a cell whose
// last line the next cell cuts comes back whole where the window has the rows for it,
// and no two texts on the window share a pixel.
#include "platform/window/window_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/font8x8.h"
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

// The glyph rows of `text` that hold a lit pixel: first and one past the last.
std::pair<int, int> LitRows(const std::string& text) {
  int first = 8;
  int last = 0;
  for (char c : text) {
    const auto glyph = Glyph8x8(static_cast<std::uint8_t>(c));
    for (int row = 0; row < 8; ++row) {
      if (glyph[static_cast<std::size_t>(row)] == 0) continue;
      first = std::min(first, row);
      last = std::max(last, row + 1);
    }
  }
  return {first, last};
}

// The window rectangle of an entry's lit rows as the scaled picture shows them.
ScreenRect ScaledBox(const TextEntry& entry, const Framebuffer& frame, const ScreenRect& picture) {
  const auto count = static_cast<std::int64_t>(entry.text.size());
  const auto [first, last] = LitRows(entry.text);
  const std::int64_t n = entry.charSize / 8;
  const auto x0 = WindowX(entry.left, frame.Width(), picture);
  const auto x1 = WindowX(entry.left + count * entry.charSize, frame.Width(), picture);
  const auto y0 = WindowY(entry.top + first * n, frame.Height(), picture);
  const auto y1 = WindowY(entry.top + last * n, frame.Height(), picture);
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
      // (the bottom row's by the screen's edge); with the blank row the line above leaves,
      // the seven lit rows of its glyphs fit at the picture's own scale.
      {2, 1920, 1200, 240, 256},
      // At its own size too: six rows are left, and the blank one above makes seven.
      {2, 1280, 800, 240, 256},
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
      const bool drawnByTheWindow =
          std::any_of(placed->begin(), placed->end(), [&](const WindowText& t) {
            return t.text == e.text && t.paper.x == box.x && Meet(t.paper, box);
          });
      if (e.Whole() && !drawnByTheWindow) shown.push_back(box);
    }
    for (const WindowText& t : *placed) {
      const auto [first, last] = LitRows(t.text);
      const ScreenRect glyphs{t.left, t.top + first * t.pixel,
                              8 * t.pixel * static_cast<int>(t.text.size()),
                              (last - first) * t.pixel};
      EXPECT_TRUE(Inside(glyphs, t.paper)) << t.text;
      // As large as the picture draws the other lines.
      EXPECT_EQ(t.pixel, c.outputWidth / 640 >= 2 && c.outputHeight / 480 >= 2 ? 2 : 1);
      shown.push_back(glyphs);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        ASSERT_FALSE(Meet(shown[i], shown[j]))
            << i << " and " << j << ": " << shown[i].x << "," << shown[i].y << " " << shown[i].width
            << "x" << shown[i].height << " / " << shown[j].x << "," << shown[j].y << " "
            << shown[j].width << "x" << shown[j].height;
      }
    }
  }
}

}  // namespace
}  // namespace veldan::test
